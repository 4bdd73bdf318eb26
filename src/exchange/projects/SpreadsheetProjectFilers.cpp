/*
 * Saves a project as a spreadsheet report, one filer for xlsx and one for xls, by passing the file
 * name to the project's own export method.
 */
#include "exchange/projects/SpreadsheetProjectFilers.h"

#include "Common/Model/project/Project.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

TProject& Attached(TProject* Project)
{
    // Thrown before any export method is entered, so a filer without a project does not touch the
    // target file.
    if (!Project)
        throw Exception(u"Unassigned Project"_s);
    return *Project;
}

} // namespace

QString TExcelXmlProjectFiler::GetExtension() const
{
    return SExtXlsx.toString();
}

QString TExcelXmlProjectFiler::GetDescription() const
{
    return SDescXlsx.toString();
}

void TExcelXmlProjectFiler::SaveToFile(const QString& FileName)
{
    Attached(Project()).ExportToXlsx(FileName);
}

QString TExcelProjectFiler::GetExtension() const
{
    return SExtXls.toString();
}

QString TExcelProjectFiler::GetDescription() const
{
    return SDescXls.toString();
}

void TExcelProjectFiler::SaveToFile(const QString& FileName)
{
    Attached(Project()).ExportToXls(FileName);
}
