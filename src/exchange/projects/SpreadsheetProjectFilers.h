#pragma once

#include "Common/Model/files/ProjectFiler.h"

// The project as the folder report of a spreadsheet, in the Office Open XML format; save
// only. The report's export writes a temporary file that replaces the target when complete,
// and nothing in the project changes.
class TExcelXmlProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
    TFilerCapabilities GetCapabilities() const override { return fcWrite; }
    void SaveToFile(const QString& FileName) override;
};

// The same report in the Excel 97-2003 format.
class TExcelProjectFiler : public TProjectFiler
{
public:
    using TProjectFiler::TProjectFiler;

    QString GetExtension() const override;
    QString GetDescription() const override;
    TFilerCapabilities GetCapabilities() const override { return fcWrite; }
    void SaveToFile(const QString& FileName) override;
};
