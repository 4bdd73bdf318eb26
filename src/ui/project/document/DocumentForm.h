#pragma once

#include "platform/persistence/InstantTypes.h"
#include "platform/rtl/Exceptions.h"
#include "ui/project/document/InstrumentationGateway.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QSplitter;
class QStackedWidget;
class TDocumentActions;
class TAbacusNode;
class TAbacusSubjectView;
class TElement;
class TNodeContentViewForm;
class TSubject;
class TLapTimer;
class TDocumentStatusBar;
class TProject;
class TProjectFiler;
class TProjectViewForm;
class TShortcutBar;

// A project that may not be opened: the password was not given.
class EProjectLoadFailure : public Exception
{
public:
    using Exception::Exception;
};

// The program's main window: one per open project, each a top-level window of its own. It
// creates, opens, saves and closes its project and asks before changes are lost; the program
// ends when the last one is destroyed. Made with CreateDocumentForm, shown by the caller.
class TDocumentForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TDocumentForm(QWidget* Parent = nullptr);
    ~TDocumentForm() override;

    TProject* Project() const;
    // The body of the window while it shows a project; none while it is empty.
    TProjectViewForm* ProjectView() const { return FProjectView; }
    // The project's file: its default name while it was never loaded or saved.
    QString ProjectFileName() const;
    // No project is shown: the grey work space fills the window.
    bool IsEmpty() const;
    bool IsModified() const;
    // The project was never loaded from or saved to a file.
    bool IsUnnamed() const;

    // A blank project, here when this window is empty, else in a new window.
    void NewProject();
    // Shows Project here as a new project with the next default name.
    void SetNewProject(TInstantPtr<TProject> Project);
    // Lets the project go; the window turns empty.
    void CloseProject();
    // Asks whether to save a modified project; false keeps it (Cancel, or a save that failed).
    bool QuerySave();
    // FileName here, or in a new window when InNewWindow and this one holds a named or changed
    // project; a window already showing it comes forward instead. Errors of the opening are
    // shown; a missing file is raised to the caller.
    void OpenFile(const QString& FileName, bool InNewWindow);
    // Loads FileName into this window after asking to save the present project: what was read
    // of a damaged file is kept with a warning; a project with a password opens only with it.
    void OpenProject(const QString& FileName);
    // Saves the project as FileName in Filer's format (none: the format of the name).
    void SaveProjectAs(const QString& FileName, TProjectFiler* Filer);
    // The progress of a phase of loading (0 to 100), scaled over the phases.
    void ProjectViewProgress(int Position);
    // The safety copy every BackupInterval minutes (none below 1).
    void UpdateBackupTimer();
    bool BackupTimerActive() const { return FBackupTimer.isActive(); }
    // The timer's handler: the safety copy, a failure reported only when the previous copy
    // succeeded, and the timer started again in every case.
    void BackupTimerTimer();
    // The project wizard: Open, New, or the project it built shown here.
    void RunProjectWizard();
    // The program's find and replace window on the explorer's selected folder; a found node
    // is selected here, and a replacement refreshes the pages and the explorer.
    void ShowSearch(bool Replace);
    // A new window 20 pixels below and right of this one (maximised when this one is).
    TDocumentForm* CreateCascaded();

    void UpdateCaption();
    // Status panel 1 shows Text at once.
    void ShowStatus(const QString& Text);
    TDocumentActions& Actions() const { return *FActions; }

    // The bar of shortcuts to project files, its layout stored under ShortcutsKey.
    TShortcutBar* ShortcutBar() const { return FShortcutBar; }
    static QString ShortcutsKey();
    // Stores the bar, and every other window shows it again as stored.
    void SaveShortcuts();
    bool ShortcutsVisible() const { return FShortcutsVisible; }
    // Shows or hides the bar; the choice is kept in the preferences for new windows.
    void SetShortcutsVisible(bool Visible);
    // The open dialog over every readable project format; empty when cancelled.
    QString PickProjectFile();
    TDocumentStatusBar& StatusPanels() const { return *FStatusBar; }

    // The File menu's Close: with other windows open this window closes; the only window
    // closes its project and stays.
    void FileCloseActionExecute();
    void FileSaveActionExecute();
    void FileSaveAsActionExecute();
    void FileOpenActionExecute();
    // Lends the window's action named Name to Replacement in its menus and tool bars (Hook), or
    // takes it back; the project view's pages and explorer lend their editing actions this way.
    void HookAction(const QString& Name, QAction* Replacement, bool Hook);

    // --- shopping in outside catalogues (DocumentShopping.cpp)
    // This window's answers to a shop, for the gateway.
    TShoppingHandlers ShoppingHandlers();
    // Items picked in a shop become lines of the content page 20 ms later, when the page is
    // the active one; a batch that cannot be looked up is dropped without a word.
    void ShoppingItemsReceived(const TShoppingItemCollection& Items);
    // A line per item whose subject is found or made; an item that its line refuses is left out.
    std::vector<TInstantPtr<TAbacusNode>> CreateShoppingLines(const TShoppingItemCollection& Items);
    // The lines on the content page, then the completed notification.
    void InsertShoppingLines(const std::vector<TInstantPtr<TAbacusNode>>& Lines);
    // The shop was left: the cancelled notification, from this window's event queue.
    void ShoppingAborted();
    // A 13-character element number with a 2-character assembly code names that assembly of a
    // product; otherwise the whole number names an element; none when nothing is found. Element
    // receives the element found, which owns an assembly found.
    TInstantPtr<TSubject> FindSubjectByNumber(const QString& Number, TInstantPtr<TElement>& Element);
    // What the content page awaits while a number it could not find is shopped for: Cancelled
    // when the shop is left, Completed after its items are inserted; either one clears both.
    void SetOnlineShoppingNotifications(std::function<void()> Cancelled, std::function<void()> Completed);

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void HoldProject(TInstantPtr<TProject> Project);
    void ShowProjectView();
    // The loaded project takes the place of the shown one.
    void ProjectLoaded(TInstantPtr<TProject> Project);
    // Reads the file, asks for its password, upgrades the tree and lifts it to the catalogue's
    // level. A password not given or wrong empties the project, which the window then shows.
    void LoadPhases(TInstantPtr<TProject>& Project, const QString& FileName, TLapTimer& Timer);
    void CheckPassword(TProject& Project);
    void LiftToCatalogueLevel(TProject& Project, TLapTimer& Timer);
    // At most one: another user edits the file, it is read-only, or it is of an older format.
    void ShowLoadNotice(const TProject& Project);
    void CreateShortcutBar();
    bool InsideProjectView(const QObject* Object) const;
    // Every action the view lent is taken back.
    void ReturnLentActions();

    // The name a new project shows until it is saved.
    QString FDefaultName;
    int FLoadPhases = 1;
    int FLoadPhase = 0;
    QTimer FBackupTimer;
    // The last safety copy failed; the next failure is not reported again.
    bool FSafetyCopyFailed = false;
    QSplitter* FShortcutSplitter;
    TShortcutBar* FShortcutBar;
    bool FShortcutsVisible = true;
    QStackedWidget* FClientPanel;
    QWidget* FWorkspacePanel;
    TProjectViewForm* FProjectView = nullptr;
    std::unique_ptr<TDocumentStatusBar> FStatusBar;
    std::unique_ptr<TDocumentActions> FActions;
    // A catalogue subject changed: every page shows it again.
    std::unique_ptr<TAbacusSubjectView> FSubjectListener;
    bool FRefreshPending = false;
    // The window's actions that are lent out, and to which action of the view.
    QHash<QAction*, QPointer<QAction>> FLentActions;
    std::function<void()> FOnlineShoppingCancelled;
    std::function<void()> FOnlineShoppingCompleted;
    // The content page among the project view's pages; none without a project.
    TNodeContentViewForm* ContentPage() const;
    // The content page shops for a number it does not know in this window's component
    // catalogue.
    void InstallComponentCatalog(TNodeContentViewForm& Page);
    // Takes both notifications away and returns the one asked for.
    std::function<void()> TakeOnlineShoppingNotification(bool Completed);
};

// A new document window, its actions in place.
TDocumentForm* CreateDocumentForm();
// Shows Window maximised, and lets the window manager make it so before anything is loaded into
// it: until then the window has its normal size, and a project view needing more would resize
// it, which ends the maximised state.
void ShowMaximized(TDocumentForm& Window);
