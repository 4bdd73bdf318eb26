#include "ui/project/startup/MainForm.h"

#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/InstrumentationGateway.h"
#include "ui/project/startup/DatabaseSteps.h"
#include "ui/project/startup/SplashForm.h"
#include "ui/project/startup/StartupSteps.h"
#include "ui/project/views/ProductInformation.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectValidator.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/Preferences.h"
#include "foundation/SettingsMigration.h"
#include "foundation/WinUtils.h"
#include "platform/rtl/Halt.h"
#include "ui/project/startup/UpdateSteps.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QStringList AbsoluteArguments(const QStringList& Arguments)
{
    QStringList Absolute;
    for (const QString& Argument : Arguments)
        Absolute << (Argument.isEmpty() ? Argument : QFileInfo(Argument).absoluteFilePath());
    return Absolute;
}

bool IsSwitch(const QString& Argument)
{
    // Every full path begins with "/" here: a switch is one word after it, and no file.
    return Argument.startsWith(u'/') && !Argument.mid(1).contains(u'/') && !QFileInfo::exists(Argument);
}

TMainForm::TMainForm(QStringList Arguments)
    : FArguments(std::move(Arguments))
{
    setWindowTitle(u"Quorva"_s);
    resize(234, 124);
}

TMainForm::~TMainForm()
{
    // The gateway's listener may hand work to the windows and the application state: it ends
    // before they go.
    RunGuarded([] { StopGateway(); });
    if (!FStarted)
        return;
    // The windows hold projects, which must go while the application state is still there.
    for (TDocumentForm* Window : std::vector(DocumentWindows()))
        delete Window;
    RunGuarded([] { GlobalObjects().GetPreferences().GetViewSettings().Save(); });
    // Services and threads that may still call into the application state end first: the
    // bridge, and the background reading of saved projects.
    RunGuarded([] { StopExtensionBridge(); });
    RunGuarded([] { TProjectValidator::WaitForAll(); });
    FreeSplash();
    RunGuarded([] { ReleaseGlobalObjects(); });
}

bool TMainForm::Start()
{
    if (!StartUp())
        return false;
    FStarted = true;
    OpenFirstWindow();
    return true;
}

bool TMainForm::StartUp()
{
    DisableWindowsGhosting();
    QApplication::setApplicationDisplayName(GetProductName());
    // A halt unwinds to the program's entry, past the handler that shows errors.
    bool Halted = false;
    const bool Done = RunGuarded([this, &Halted] {
                          try {
                              RunSteps();
                          } catch (const THaltProgram&) {
                              Halted = true;
                          }
                      }) &&
                      !Halted;
    if (!Done) {
        RunGuarded([] { StopGateway(); });
        RunGuarded([] { ReleaseGlobalObjects(); });
        FreeSplash();
    }
    if (Halted)
        HaltProgram();
    return Done;
}

void TMainForm::RunSteps()
{
    RequireIniFile();
    MigrateIniSettings();
    MigrateRegistrySettings();
    MigrateUpdateFileList();
    MigrateInfFileList();
    ApplyStartupOptions();
    ShowNewsletter();
    CheckDatabaseInstalled();
    RunWebUpdate();
    StartExtensionBridge();
    RunSystemUpdate(FArguments);
    PickDatabaseProfile();
    PrepareCatalogueDatabase();
    GetSplash()->show();
    QApplication::processEvents();
    InitializeExtensions();
    InitProductInformation();
    OpenApplicationState([this](const QString& Text, double Position) { ShowProgress(Text, Position); });
}

TDocumentForm* TMainForm::OpenFirstWindow()
{
    TDocumentForm* Window = CreateDocumentForm();
    ShowMaximized(*Window);
    FreeSplash();
    TInstrumentationGateway::Instance().SetReady(true);
    const QString First = FArguments.value(0);
    // The launcher always passes one argument, empty when it got none: that opens nothing. A
    // file that is not there is told as such, once, and the window stays empty.
    const bool OpensFile = !First.isEmpty() && !IsSwitch(First);
    if (OpensFile)
        RunGuarded([Window, &First] { Window->OpenFile(First, false); });
    // After the file's load, which clears the status text it showed.
    if (const QString Notice = TakeUpdateNotice(); !Notice.isEmpty())
        Window->ShowStatus(Notice);
    if (!OpensFile && GlobalObjects().GetStartWizard())
        RunGuarded([Window] { Window->RunProjectWizard(); });
    return Window;
}

void TMainForm::ShowProgress(const QString& Text, double Value)
{
    GetSplash()->ShowProgress(Text, Value);
    QApplication::processEvents();
}

TSplashForm* TMainForm::GetSplash()
{
    if (!FSplash)
        FSplash = CreateSplashForm(GetProductName(), GlobalObjects().GetProgramVersionText(),
                                   GlobalObjects().GetPreferences().RightsText());
    return FSplash.get();
}

void TMainForm::FreeSplash()
{
    FSplash.reset();
}
