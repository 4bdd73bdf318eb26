#pragma once

#include "Common/Model/files/ProjectFiler.h"

// The exchange format: the transport mirror of the whole project, without prices, as XML text
// with short element names; saved without the password, as the open format is.
class TPxfProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
    // The whole file is read into the mirror before anything is imported, so that a damaged
    // file leaves the project empty.
    void LoadFromStream(QIODevice& Stream) override;
    // Clears the project's own password first; the safety copy, which writes the stream
    // directly, keeps it.
    void SaveToFile(const QString& FileName) override;
    void SaveToStream(QIODevice& Stream) override;
    QStringList Losses(TProject& Project) override;
};

// The project's own values of the mirror, with prices, as one JSON object; reading gives a
// project without folders or lines.
class TJsonProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
    void LoadFromStream(QIODevice& Stream) override;
    void SaveToStream(QIODevice& Stream) override;
    // Everything but the project's own values.
    QStringList Losses(TProject& Project) override;
};
