#include "exchange/workbook/WorkBookExport.h"

#include "Common/Model/project/Folder.h"
#include "exchange/workbook/WorkBookReports.h"
#include "exchange/workbook/WorkBookXLSFilter.h"
#include "exchange/workbook/WorkBookXLSXFilter.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// Each folder becomes a sheet named after its caption, and an xls sheet must have a name: a
// folder without one is named by its place, since it has nothing else to be known by.
void CheckSheetNames(const std::vector<TFolder*>& Folders)
{
    for (TFolder* Folder : Folders) {
        if (!Folder->Caption().isEmpty())
            continue;
        const QString Place =
            Folder->GetParent()
                ? u"Mappe nr. %1 i \"%2\""_s.arg(Folder->GetIndex() + 1).arg(Folder->Location())
                : u"Projektet"_s;
        throw Exception(Place + u" har ingen tekst, og et ark i en xls-fil skal have et navn. Giv mappen en "
                                u"tekst, og gem igen."_s);
    }
}

} // namespace

void InstallWorkbookExport()
{
    TFolder::InstallExport([](const std::vector<TFolder*>& Folders, const QString& FileName, bool Xlsx) {
        if (!Xlsx)
            CheckSheetNames(Folders);
        const std::vector<TAbacusNode*> Nodes(Folders.begin(), Folders.end());
        TFolderReport Report;
        Report.AssignNodes(&Nodes);
        Report.Generate();
        std::unique_ptr<TWorkBookFileFilter> Filter;
        if (Xlsx)
            Filter = std::make_unique<TWorkBookXLSXFilter>(FileName);
        else
            Filter = std::make_unique<TWorkBookXLSFilter>(FileName);
        try {
            Report.WriteTo(*Filter);
        } catch (const EWorkBookSizeError& Error) {
            throw Exception(Error.Message() +
                            u" Gem i stedet som Excel (xlsx), der rummer over en million rækker."_s);
        }
        Filter->Finish();
    });
}
