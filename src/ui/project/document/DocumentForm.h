#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QStackedWidget;
class TDocumentActions;
class TDocumentStatusBar;
class TProject;
class TProjectViewForm;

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
    const QString& ProjectFileName() const { return FFileName; }
    // No project is shown: the grey work space fills the window.
    bool IsEmpty() const;
    bool IsModified() const;
    // The project was never loaded from or saved to a file.
    bool IsUnnamed() const { return !FNamed; }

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
    // Loads FileName into this window after asking to save the present project.
    void OpenProject(const QString& FileName);
    // Without its own start dialog: a blank project, as the wizard's "Start med et blankt projekt".
    void RunProjectWizard();
    // A new window 20 pixels below and right of this one (maximised when this one is).
    TDocumentForm* CreateCascaded();

    void UpdateCaption();
    // Status panel 1 shows Text at once.
    void ShowStatus(const QString& Text);
    TDocumentActions& Actions() const { return *FActions; }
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

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void HoldProject(TInstantPtr<TProject> Project);
    void ShowProjectView();

    QString FFileName;
    bool FNamed = false;
    QStackedWidget* FClientPanel;
    QWidget* FWorkspacePanel;
    TProjectViewForm* FProjectView = nullptr;
    std::unique_ptr<TDocumentStatusBar> FStatusBar;
    std::unique_ptr<TDocumentActions> FActions;
};

// A new document window, its actions in place.
TDocumentForm* CreateDocumentForm();
