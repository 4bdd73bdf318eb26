#pragma once

#include "Common/Model/files/ProjectFiler.h"

// The open format: the project's object stream as XML text, saved without the password.
class TXMLProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
    void LoadFromStream(QIODevice& Stream) override;
    // Clears the project's own password first; the safety copy, which writes the stream
    // directly, keeps it.
    void SaveToFile(const QString& FileName) override;
    void SaveToStream(QIODevice& Stream) override;
};
