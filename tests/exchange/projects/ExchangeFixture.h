#pragma once

#include "exchange/projects/ProjectSample.h"

#include <gmock/gmock.h>

// A project for the formats that carry the transport mirror: folders with an environment type,
// time factors and an hour price; lines of every catalogue subject kind, of local subjects, one
// with extras, lines with own texts (one with a note and a unit price of its own), one without
// subject and one whose catalogue subject is missing; a local product with two assemblies, a
// labour, a module with content and one without, and an addition; and a password.
TInstantPtr<TProject> ExchangeSample();

// The formats' test, with files in its own folder named by their bare names.
class ExchangeFixture : public ProjectFileTest
{
protected:
    // Subject lookups by number ask the application state's catalogue.
    void SetUp() override;
    // Through the registry's filer for the name, as the project itself saves.
    void Save(TProject* Project, const QString& Name);
    TInstantPtr<TProject> Load(const QString& Name);
    void LoadInto(TProject* Project, const QString& Name);
    QByteArray ReadFile(const QString& Name) const;
    void WriteFile(const QString& Name, const QByteArray& Content) const;
};
