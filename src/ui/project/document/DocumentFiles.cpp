// TDocumentForm's opening, saving and safety copies (ui/project/document/DocumentForm.h).
#include "ui/project/document/DocumentForm.h"

#include "ui/project/dialogs/ProjectFolders.h"
#include "ui/project/document/DocumentStatusBar.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/OpenFilter.h"
#include "ui/project/document/ShortcutBar.h"
#include "ui/project/views/ProjectView.h"

#include "ui/project/dialogs/EnvironmentTypeDialog.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/System.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Preferences.h"
#include "foundation/RecentFileList.h"
#include "foundation/forms/FileDialogs.h"
#include "foundation/forms/SpecialDialogs.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString DamagedHint = u"\r\rFilen er muligvis beskadiget. Projektet bør gemmes påny."_s;
const QString LiftedExtrasNotice =
    u"Projektet er blevet opdateret med standard antal på enhedsrelaterede tillægsydelser"_s;
const QString LiftedNotice = u"Projektet er blevet opgraderet"_s;
const QString SProjectUnreadable = u"Projektet i filen \"%s\" kan ikke læses helt."_s;
const QString SExportedPart =
    u"\"%s\" er skrevet i formatet \"%s\", som ikke kan holde hele projektet. Åbnes filen igen, "
    u"mangler:%s\rSelve projektet er ikke gemt: gem det i standardformatet for at beholde det hele."_s;
const QString SExportedOnly =
    u"\"%s\" er skrevet i formatet \"%s\", som ikke kan åbnes som projekt igen.\rSelve projektet er "
    u"ikke gemt: gem det i standardformatet for at beholde det hele."_s;

// Each on a line of its own after a dash.
QString Listed(const QStringList& Items)
{
    QString Text;
    for (const QString& Item : Items)
        Text += u"\r- "_s + Item;
    return Text;
}

// A project without environment type is asked for one while the catalogue has any.
void AskMissingEnvironmentType(TProject& Project, TLapTimer& Timer)
{
    if (Project.GetEnvironmentType() || !CatalogueHasEnvironmentTypes())
        return;
    Timer.BeginLap(u"Change Environment Type"_s);
    const auto EndLap = qScopeGuard([&Timer] { Timer.EndLap(); });
    TInstantPtr<TEnvironmentType> Chosen;
    if (!AskEnvironmentType(nullptr, Chosen))
        return;
    const TInstantNotificationSuspender Quiet;
    Project.SetEnvironmentType(Chosen.get());
}

} // namespace

bool TDocumentForm::QuerySave()
{
    if (!IsModified())
        return true;
    const QString Title = QFileInfo(ProjectFileName()).completeBaseName();
    const auto Dialog = CreateMessageDialog(Format(SSaveChanges, Title), QMessageBox::Question,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    Dialog->setEscapeButton(QMessageBox::Cancel);
    Dialog->exec();
    if (Dialog->clickedButton() == Dialog->button(QMessageBox::No))
        return true;
    if (Dialog->clickedButton() == Dialog->button(QMessageBox::Yes))
        FileSaveActionExecute();
    return !IsModified();
}

void TDocumentForm::OpenFile(const QString& FileName, bool InNewWindow)
{
    if (ActivateWindowShowing(FileName))
        return;
    if (!QFileInfo::exists(FileName))
        throw Exception(Format(SFileNotFound, FileName));
    // A file no format opens is refused before anything is read or any window made for it.
    GetProjectFiler(FileName, TProjectFilerOperation::Load);
    FShortcutBar->setEnabled(false);
    const auto Enable = qScopeGuard([Bar = QPointer<TShortcutBar>(FShortcutBar)] {
        if (Bar)
            Bar->setEnabled(true);
    });
    if (InNewWindow && !IsEmpty() && (!IsUnnamed() || IsModified())) {
        TDocumentForm* Window = CreateCascaded();
        if (!RunGuarded([Window, &FileName] { Window->OpenProject(FileName); }))
            Window->close();
        return;
    }
    RunGuarded([this, &FileName] { OpenProject(FileName); });
}

void TDocumentForm::OpenProject(const QString& FileName)
{
    // Refused as it stands: the window keeps its project and the file joins no list.
    GetProjectFiler(FileName, TProjectFilerOperation::Load);
    if (!QuerySave())
        return;
    TInstantPtr<TProject> Loaded = InstantCreate<TProject>();
    TLapTimer Timer;
    {
        THourglass Hourglass;
        ShowStatus(Format(SOpening, FileName));
        FStatusBar->SetProgress(0);
        const QScopedValueRollback<int> Phases(FLoadPhases, 2);
        const QScopedValueRollback<int> Phase(FLoadPhase, 0);
        // Told for every object read: the bar moves only when the phase or percentage does.
        Loaded->OnProgress = [this, Shown = std::pair(-1, -1)](int Percent, bool&) mutable {
            if (const std::pair Now(FLoadPhase, Percent); std::exchange(Shown, Now) != Now)
                ProjectViewProgress(Percent);
        };
        // A refused password hands the project to the window before the error goes on.
        const auto Done = qScopeGuard([this, Project = Loaded.get()] {
            Project->OnProgress = nullptr;
            FStatusBar->SetProgress(0);
            ShowStatus({});
        });
        LoadPhases(Loaded, FileName, Timer);
    }
    GlobalObjects().LogEntry(u"--- PROJECT LOADED ---"_s, Timer.Report(u"Project loaded"_s));
    ProjectLoaded(std::move(Loaded));
}

void TDocumentForm::LoadPhases(TInstantPtr<TProject>& Project, const QString& FileName, TLapTimer& Timer)
{
    Timer.BeginLap(u"Load"_s);
    GlobalObjects().LogEntry(u"--- LOADING PROJECT ---"_s);
    try {
        Project->LoadFromFile(true, FileName);
    } catch (const EOpenError&) {
        // Nothing was read: the file is not damaged, it cannot be opened (the message says why).
        throw;
    } catch (const EInstantStreamError&) {
        // The stream's own words (a position in English) tell a user nothing.
        UserInteraction().ShowError(Format(SProjectUnreadable, FileName) + DamagedHint);
    } catch (const Exception& Error) {
        UserInteraction().ShowError(Error.Message() + DamagedHint);
    }
    Timer.EndLap();
    FLoadPhase = 1;
    try {
        CheckPassword(*Project);
    } catch (...) {
        // What the file held is gone: the window shows the emptied project.
        ProjectLoaded(std::move(Project));
        throw;
    }
    // A file of the current format whose lines need nothing is not walked.
    if (Project->NeedsUpgrade()) {
        Timer.BeginLap(u"Upgrade"_s);
        GlobalObjects().LogEntry(u"--- UPGRADING PROJECT ---"_s);
        Project->Upgrade(0, 0);
        Timer.EndLap();
    }
    FLoadPhase = 2;
    LiftToCatalogueLevel(*Project, Timer);
    GlobalObjects().GetRecentFiles().Add(FileName);
    ShowLoadNotice(*Project);
    AskMissingEnvironmentType(*Project, Timer);
}

void TDocumentForm::CheckPassword(TProject& Project)
{
    if (!Project.HasPassword())
        return;
    QString Entered;
    if (!UserInteraction().Input(SPassword.toString(), SEnterPassword.toString(), Entered, true)) {
        Project.Reset();
        throw EProjectLoadFailure(SAccessDeniedInvalidPassword.toString());
    }
    Project.CheckPassword(Entered);
}

void TDocumentForm::LiftToCatalogueLevel(TProject& Project, TLapTimer& Timer)
{
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    if (!Catalogue.IsConnected())
        return;
    Timer.BeginLap(u"Lift"_s);
    const int Before = Project.DatabaseLevel();
    const bool WasChanged = Project.IsChanged();
    int Lines = 0;
    // Only a level that really rose is reported: a lift whose step is missing leaves it.
    if (!Project.UpgradeToLevel(Catalogue.GetSystem()->DatabaseLevel(), &Lines) ||
        Project.DatabaseLevel() <= Before) {
        Timer.CancelLap();
        return;
    }
    Timer.EndLap();
    // The first level's step gives lines their standard extras. Where neither it nor the
    // upgrade before it changed anything (a file that keeps its lines' extras, or one without
    // lines), the project is as the file had it: nothing to tell, and nothing to lose on
    // closing; the next opening lifts it again.
    if (Project.DatabaseLevel() == 1 && Lines == 0 && !WasChanged) {
        Project.Unchanged();
        return;
    }
    UserInteraction().ShowMessage(Project.DatabaseLevel() == 1 ? LiftedExtrasNotice : LiftedNotice);
}

void TDocumentForm::ShowLoadNotice(const TProject& Project)
{
    if (Project.LockedByAnother())
        UserInteraction().ShowMessage(SProjectInUse.toString());
    else if (Project.OpenedReadOnly())
        UserInteraction().ShowMessage(SProjectReadOnly.toString());
    else if (Project.LoadedFromOlderFormat())
        UserInteraction().ShowWarning(SOlderFileFormat.toString());
}

void TDocumentForm::ProjectLoaded(TInstantPtr<TProject> Project)
{
    CloseProject();
    HoldProject(std::move(Project));
    UpdateCaption();
    ShowProjectView();
}

void TDocumentForm::ProjectViewProgress(int Position)
{
    FStatusBar->SetProgress(
        int(std::lround(FLoadPhase * 100.0 / FLoadPhases + double(Position) / FLoadPhases)));
}

QString TDocumentForm::PickProjectFile()
{
    QFileDialog Dialog(this, {}, ProjectDialogFolder());
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setNameFilters(QtFileFilters(BuildOpenFilter(ProjectFilers())));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return {};
    return Dialog.selectedFiles().first();
}

void TDocumentForm::FileOpenActionExecute()
{
    if (const QString FileName = PickProjectFile(); !FileName.isEmpty())
        OpenFile(FileName, true);
}

void TDocumentForm::FileSaveActionExecute()
{
    TProject* Shown = Project();
    if (!Shown)
        return;
    if (Shown->OwnsFile() && !Shown->OpenedReadOnly() && Shown->IsNativeFile())
        SaveProjectAs(Shown->FileName(), FindProjectFiler(Shown->FileName()));
    else
        FileSaveAsActionExecute();
}

void TDocumentForm::FileSaveAsActionExecute()
{
    TProject* Shown = Project();
    const TFilers::TFilerList Writers = ProjectWriters();
    if (!Shown || Writers.empty())
        throw Exception(Format(SUnknownFileFormat, ProjectFileName()));
    // A name whose extension no format writes ("Tilbud 2.1", "Projekt 3.B") gets the chosen
    // format's, so that it opens; a format's extension typed is written in that format.
    const TSaveFileRequest Request{
        .Filter = ProjectDialogFilter(Writers),
        .Folder = ProjectDialogFolder(),
        .FileName =
            MakeValidFileName(Shown->GetText().isEmpty() ? QFileInfo(ProjectFileName()).completeBaseName()
                                                         : Shown->GetText())};
    const std::optional<TSaveFileChoice> Choice = AskSaveFile(this, Request);
    if (!Choice)
        return;
    SaveProjectAs(Choice->FileName, static_cast<TProjectFiler*>(Writers.at(size_t(Choice->FilterIndex))));
}

// A format that cannot hold the project writes an export, which the project does not take as
// its file: the window says so, and which format it wrote.
void TDocumentForm::SaveProjectAs(const QString& FileName, TProjectFiler* Filer)
{
    THourglass Hourglass;
    TProject* Shown = Project();
    TProjectFiler& Writer = Filer ? *Filer
                                  : GetProjectFiler(FileName.isEmpty() ? Shown->FileName() : FileName,
                                                    TProjectFilerOperation::Save);
    const QStringList Losses = Shown->SaveToFile(FileName, &Writer);
    const bool Opens = (Writer.GetCapabilities() & fcRead) != 0;
    if (Opens)
        GlobalObjects().GetRecentFiles().Add(FileName);
    UpdateCaption();
    FProjectView->RefreshTreeNode(false, FProjectView->TreeNodeOf(Shown));
    if (!Losses.isEmpty()) {
        const QString Written = FileName.isEmpty() ? Shown->FileName() : FileName;
        UserInteraction().ShowMessage(
            Opens ? Format(SExportedPart, Written, Writer.GetDescription(), Listed(Losses))
                  : Format(SExportedOnly, Written, Writer.GetDescription()));
    }
}

void TDocumentForm::UpdateBackupTimer()
{
    const int Minutes = GlobalObjects().GetPreferences().BackupInterval();
    FBackupTimer.stop();
    if (Minutes < 1)
        return;
    FBackupTimer.setInterval(Minutes * 60000);
    FBackupTimer.start();
}

void TDocumentForm::BackupTimerTimer()
{
    if (TProject* Shown = Project(); Shown && !IsEmpty()) {
        try {
            Shown->SaveSafetyCopy();
            FSafetyCopyFailed = false;
        } catch (const Exception& Error) {
            // Reported once; the copies go on being tried at every interval.
            if (!std::exchange(FSafetyCopyFailed, true))
                UserInteraction().ShowError(Error.Message());
        }
    }
    UpdateBackupTimer();
}
