#include "ui/project/startup/MainForm.h"
#include "ui/project/startup/QtTranslation.h"

#include "Common/Agents/AgentsInstall.h"
#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Agents/SubjectReplaceAgent.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Summaries/SummaryClasses.h"
#include "exchange/projects/ProjectFilers.h"
#include "foundation/AppUtils.h"
#include "foundation/forms/GuiServices.h"
#include "ui/project/dialogs/FolderEditForms.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication Application(argc, argv);
    InstallQtTranslation();
    RegisterModelClasses();
    RegisterSummaryClasses();
    RegisterProjectFilers();
    // Folders of fixed costs spread them over their parent's factors through this agent.
    TFactorCalculationAgent::Install();
    // The summaries replace a product through this agent.
    TSubjectReplaceAgent::Install();
    // Freezing, transfers between projects, upgrades and automatic extras walk through these.
    InstallProjectAgents();
    RegisterFolderEditForms();
    // File names on the command line mean the folder the program was started in.
    const QStringList Arguments = AbsoluteArguments(Application.arguments().mid(1));
    QDir::setCurrent(ExeFolder());
    Application.setApplicationName(QStringLiteral("Quorva"));
    // The document windows end the program: the last one that is destroyed quits.
    Application.setQuitOnLastWindowClosed(false);
    TGuiServices GuiServices;
    int Result = 1;
    {
        TMainForm MainForm(Arguments);
        if (MainForm.Start())
            Result = Application.exec();
    }
    return Result;
}
