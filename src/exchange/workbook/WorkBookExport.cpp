#include "exchange/workbook/WorkBookExport.h"

#include "Common/Model/project/Folder.h"
#include "exchange/workbook/WorkBookReports.h"
#include "exchange/workbook/WorkBookXLSFilter.h"
#include "exchange/workbook/WorkBookXLSXFilter.h"

void InstallWorkbookExport()
{
    TFolder::InstallExport([](const std::vector<TFolder*>& Folders, const QString& FileName, bool Xlsx) {
        const std::vector<TAbacusNode*> Nodes(Folders.begin(), Folders.end());
        TFolderReport Report;
        Report.AssignNodes(&Nodes);
        Report.Generate();
        std::unique_ptr<TWorkBookFileFilter> Filter;
        if (Xlsx)
            Filter = std::make_unique<TWorkBookXLSXFilter>(FileName);
        else
            Filter = std::make_unique<TWorkBookXLSFilter>(FileName);
        Report.WriteTo(*Filter);
        Filter->Finish();
    });
}
