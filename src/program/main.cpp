#include "ui/project/startup/MainForm.h"
#include "ui/project/startup/ProgramLocale.h"
#include "ui/project/startup/QtTranslation.h"

#include "Common/Agents/AgentsInstall.h"
#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Agents/SubjectReplaceAgent.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Summaries/SummaryClasses.h"
#include "exchange/projects/ProjectFilers.h"
#include "exchange/workbook/WorkBookExport.h"
#include "foundation/AppUtils.h"
#include "foundation/forms/GuiServices.h"
#include "platform/rtl/Halt.h"
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/PrintPreviewForm.h"
#include "ui/project/dialogs/EditForms.h"
#include "ui/project/dialogs/SearchReplaceForm.h"
#include "ui/project/summaries/NodeSummaryView.h"
#include "ui/reports/wizards/ImportWizards.h"
#include "updates/forms/StartupUpdateSteps.h"
#include "updates/forms/WebPageFetcher.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication Application(argc, argv);
    InstallProgramLocale();
    InstallQtTranslation();
    RegisterModelClasses();
    RegisterSummaryClasses();
    RegisterProjectFilers();
    // Folders go out as spreadsheets through the workbook reports.
    InstallWorkbookExport();
    // Folders of fixed costs spread them over their parent's factors through this agent.
    TFactorCalculationAgent::Install();
    // The summaries replace a product through this agent.
    TSubjectReplaceAgent::Install();
    // Freezing, transfers between projects, upgrades and automatic extras walk through these.
    InstallProjectAgents();
    RegisterEditForms();
    // The project views' summary page "Sammenstilling".
    InstallSummaryPage();
    // The catalogue's forms, and the project windows' doors into them.
    InstallCatalogueForms();
    // The supplier card's and the explorer's doors into the import wizards.
    InstallImportWizards();
    // File names on the command line mean the folder the program was started in.
    const QStringList Arguments = AbsoluteArguments(Application.arguments().mid(1));
    QDir::setCurrent(ExeFolder());
    Application.setApplicationName(QStringLiteral("Quorva"));
    // The document windows end the program: the last one that is destroyed quits.
    Application.setQuitOnLastWindowClosed(false);
    TGuiServices GuiServices;
    // The program's windows read web pages over the network layer.
    InstallWebPageFetcher();
    // The product editor's pictures and the publishers' product pages come the same way.
    InstallImageLoader({ProgramProxy()});
    InstallProductPageFetch({ProgramProxy()});
    TStartupUpdateSteps UpdateSteps;
    SetUpdateSteps(&UpdateSteps);
    // Every report preview shows in the program's own window.
    TPrintPreviewer Previewer;
    SetReportPreviewer(&Previewer);
    int Result = 1;
    try {
        TMainForm MainForm(Arguments);
        // Freed before the start-up form frees the application state.
        const TSearchReplaceScope SearchReplace;
        if (MainForm.Start())
            Result = Application.exec();
    } catch (const THaltProgram&) {
        // An update left a new copy of the program, or the user declined the catalogue's download.
        Result = ExitCode();
    }
    SetUpdateSteps(nullptr);
    SetReportPreviewer(nullptr);
    return Result;
}
