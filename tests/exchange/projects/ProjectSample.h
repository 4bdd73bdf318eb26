#pragma once

#include "Common/Model/data/DataContext.h"
#include "Common/Model/project/Project.h"
#include "support/ObjectStream.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class TLine;

// A project with something of everything its file holds: folders within folders, lines of
// every catalogue subject kind (assemblies with content and with fixed prices included) and of
// a local subject, a line without subject, local subjects, notes, custom values, special
// discounts, discount-group texts, a notion disabler and a password; its lines name subjects
// of the demo catalogue.
TInstantPtr<TProject> SampleProject();
// The node's article and labour prices at every level, base first.
QList<double> PricesOf(TAbacusNode* Node);
// A new line of Subject (none: a free line) at the end of Folder.
TLine* AddLine(TAbacusFolder* Folder, TInstantObject* Subject, double Quantity);
// Every line of the tree, depth first.
std::vector<TLine*> LinesOf(TAbacusNode* Node);
QVariant ValueOf(const TInstantObject* Object, const QString& Name);
void SetValueOf(TInstantObject* Object, const QString& Name, const QVariant& Value);

// A test with the registered formats, a copy of the demo catalogue connected as the default
// storage, and a folder of its own.
class ProjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString PathOf(const QString& Name) const { return FFolder.filePath(Name); }

private:
    QTemporaryDir FFolder;
    std::unique_ptr<TPublicDataContext> FCatalogue;
};
