#pragma once

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QKeySequence>
#include <QObject>
#include <QTimer>

#include <memory>
#include <utility>

class QAction;
class QMenu;
class QToolBar;
class TDocumentForm;
class TSubjectShopper;

// The commands of a document window: its actions with captions and keys, the main menu, the
// two tool bars, and the update of what is enabled on a short timer and after each command.
// Commands whose windows and dialogs this edition does not have yet are shown disabled.
class TDocumentActions : public QObject
{
    Q_OBJECT

public:
    explicit TDocumentActions(TDocumentForm& Window);
    ~TDocumentActions() override;

    // Runs a command of the window: guarded, followed by an update of the actions.
    template <class TBody>
    void Run(TBody&& Body);
    void UpdateActions();

    QAction* FileNewAction;
    QAction* FileOpenAction;
    QAction* FileSaveAction;
    QAction* FileSaveAsAction;
    QAction* FileCloseAction;
    QAction* FileProjectWizardAction;
    QAction* FileExitAction;
    QAction* PrintAction;
    QAction* PrintPreviewAction;
    QAction* EditCutAction;
    QAction* EditCopyAction;
    QAction* EditPasteAction;
    QAction* EditDeleteAction;
    QAction* EditFindAction;
    QAction* EditReplaceAction;
    QAction* ProjectCalculateAction;
    QAction* ProjectForceCalculateAction;
    QAction* ProjectResetAction;
    QAction* ViewOnlineCatalogAction;
    QAction* ViewWebshopsAction;
    QAction* ViewSubjectsGlobalAction;
    QAction* ViewSubjectsPricebookAction;
    QAction* ViewSubjectsLocalAction;
    QAction* ViewSuppliersAction;
    QAction* ViewPriorityAction;
    QAction* ViewNewsletterAction;
    QAction* ViewPreferencesAction;
    QAction* ViewShortcutsAction;
    QAction* HelpContentsAction;
    QAction* HelpRemoteSupportAction;
    QAction* HelpFeedbackAction;
    QAction* HelpAboutAction;
    QAction* DebugObjectExplorerAction;
    QAction* DebugInspectNodeAction;
    QAction* DebugSaveLogsAction;
    QAction* DebugClearLogsAction;

    QMenu* FileRecentMenu;
    QMenu* ProjectMenu;
    QMenu* DebugMenu;
    QToolBar* MainToolBar;
    QToolBar* ViewToolBar;

private:
    QAction* NewAction(const char* Name, const QString& Caption, const QKeySequence& Shortcut = {});
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void Connect(QAction* Action, void (TDocumentActions::*Handler)());
    // The rules of visibility that depend on the extensions, the price book and the switches.
    void UpdateFeatureActions();

    void ProjectCalculate();
    // The supplier browser; the agreements may have changed every window's prices.
    void ViewSuppliers();
    // The object inspector over the explorer's selected node.
    void DebugInspectNode();
    // The subjects of a kind (0 the catalogue, 1 the price book): on the content page of a
    // window with a project, else in the window's own shopper, which only shows them.
    void ViewSubjects(int Kind);
    // The extensions' component catalogue and web catalogues, with this window as the shopper.
    void ViewOnlineCatalog();
    void ViewWebshops();
    // The supplier priorities; the chosen articles may have changed on every page.
    void ViewPriority();
    void HelpContents();

    TDocumentForm& FWindow;
    QTimer FUpdateTimer;
    // Made on first use.
    std::unique_ptr<TSubjectShopper> FShopper;
};

template <class TBody>
void TDocumentActions::Run(TBody&& Body)
{
    RunGuarded(std::forward<TBody>(Body));
    UpdateActions();
}
