#pragma once

#include "Common/Model/files/ProjectFiler.h"

// The older product's project files with scrambled records (pmx); the plain ones (wdx) are
// the descendant below. A save writes a temporary file that replaces the target only when
// complete, so that the target, its backups and its lock fare as with every other format.
class TLegacyProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
    void LoadFromFile(const QString& FileName) override;
    void SaveToFile(const QString& FileName) override;
    QStringList Losses(TProject& Project) override;
};

class TLegacyExProjectFiler : public TLegacyProjectFiler
{
public:
    using TLegacyProjectFiler::TLegacyProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
};
