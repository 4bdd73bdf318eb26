/*
 * Builds the commands of a document window and keeps their visibility and enabled state in step
 * with it. The constructor makes the actions first, then the menus and tool bars that list them,
 * then settles which features show, and from there on a timer recomputes the enabled states. A
 * connected action goes through Run, which guards the body and refreshes the states afterwards, so
 * handlers need not refresh them themselves. The handlers mostly forward to the window, its
 * project view or a dialog, and the catalogue forms are reached through the functions in
 * CatalogueDoors, which may be unset.
 */
#include "ui/project/document/DocumentActions.h"
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/dialogs/SubjectShopper.h"

#include "ui/project/document/AboutForm.h"
#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentStatusBar.h"
#include "ui/project/document/ObjectExplorerForm.h"
#include "ui/project/document/PreferencesEditForm.h"
#include "ui/project/document/RemoteSupportForm.h"
#include "ui/project/views/ProjectView.h"

#include "ui/project/dialogs/SearchReplaceForm.h"
#include "ui/project/dialogs/UserFeedbackForm.h"

#include "Common/AbacusValues.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoMenuLinks.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/Preferences.h"
#include "foundation/RecentFileList.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Often enough that enabled states follow the user, seldom enough to cost nothing.
constexpr int ActionUpdateInterval = 150;

// Makes a tool tip of a caption by dropping the mnemonic marks and one trailing "...": "&Åbn..."
// gives "Åbn" and "K&opier" gives "Kopier". Every ampersand goes, so a doubled one, Qt's way of
// showing a real ampersand, would vanish too.
QString HintOf(const QString& Caption)
{
    QString Hint = Caption;
    Hint.remove(u'&');
    // The chop must match the length of the suffix tested. A single ellipsis character is not
    // recognised and would stay.
    if (Hint.endsWith(u"..."_s))
        Hint.chop(3);
    return Hint;
}

} // namespace

// The window becomes the QObject parent and must already be able to answer IsEmpty, ProjectView
// and StatusPanels, because the first update runs before this constructor returns.
TDocumentActions::TDocumentActions(TDocumentForm& Window)
    : QObject(&Window)
    , FWindow(Window)
{
    // The order is fixed: the menus and tool bars take the action pointers, the Open button takes
    // the recent-files menu made in CreateMenus, and UpdateFeatureActions needs the project and
    // debug menus.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    UpdateFeatureActions();
    FUpdateTimer.setInterval(ActionUpdateInterval);
    // The tick has a guard of its own because no Run stands around it, and Qt does not support
    // exceptions leaving a slot.
    connect(&FUpdateTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { UpdateActions(); }); });
    FUpdateTimer.start();
    // Without this the window would show Qt's default, everything enabled, until the first tick.
    UpdateActions();
}

// Makes an action owned by the window, with its hint derived from the caption. The name must be
// Latin-1, and leaving out the shortcut gives the action no key.
QAction* TDocumentActions::NewAction(const char* Name, const QString& Caption, const QKeySequence& Shortcut)
{
    auto* Action = new QAction(Caption, &FWindow);
    Action->setObjectName(QString::fromLatin1(Name));
    Action->setToolTip(HintOf(Caption));
    Action->setShortcut(Shortcut);
    // Being added to the window itself keeps an action's key working when no visible menu holds
    // it: F9 is listed only in the project menu, which is hidden outside debug.
    FWindow.addAction(Action);
    return Action;
}

// Ties an action to a member of this class through Run. The checked flag that triggered sends is
// dropped, so a handler has to ask for any state it needs.
void TDocumentActions::Connect(QAction* Action, void (TDocumentActions::*Handler)())
{
    connect(Action, &QAction::triggered, this,
            [this, Handler] { Run([this, Handler] { (this->*Handler)(); }); });
}

void TDocumentActions::CreateActions()
{
    // W is a reference, so the bodies below that capture it by reference are bound to the window
    // itself and stay valid after this method has returned.
    TDocumentForm& W = FWindow;
    // The counterpart of Connect for lambdas. The body is copied into the connection, since the
    // parameter is gone by the time the action is triggered.
    auto On = [this](QAction* Action, auto Body) {
        connect(Action, &QAction::triggered, this, [this, Body] { Run(Body); });
    };
    FileNewAction = NewAction("FileNewAction", u"&Ny"_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    On(FileNewAction, [&W] { W.NewProject(); });
    FileOpenAction = NewAction("FileOpenAction", u"&Åbn..."_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    On(FileOpenAction, [&W] { W.FileOpenActionExecute(); });
    FileSaveAction = NewAction("FileSaveAction", u"&Gem"_s, QKeySequence(Qt::CTRL | Qt::Key_S));
    On(FileSaveAction, [&W] { W.FileSaveActionExecute(); });
    FileSaveAsAction = NewAction("FileSaveAsAction", u"Gem &som..."_s);
    On(FileSaveAsAction, [&W] { W.FileSaveAsActionExecute(); });
    FileCloseAction = NewAction("FileCloseAction", u"&Luk"_s, QKeySequence(Qt::CTRL | Qt::Key_F4));
    On(FileCloseAction, [&W] { W.FileCloseActionExecute(); });
    FileProjectWizardAction = NewAction("FileProjectWizardAction", u"&Projekt assistent..."_s);
    On(FileProjectWizardAction, [&W] { W.RunProjectWizard(); });
    FileExitAction = NewAction("FileExitAction", u"&Afslut"_s);
    // Only asks this window to close, which its close event can still refuse. It does not quit the
    // application directly.
    On(FileExitAction, [&W] { W.close(); });
    PrintAction = NewAction("PrintAction", u"&Udskriv..."_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    // The view is used unchecked here and in the preview below. Both lean on UpdateActions, which
    // disables them while the window is empty.
    On(PrintAction, [&W] { W.ProjectView()->Print(); });
    PrintPreviewAction = NewAction("PrintPreviewAction", u"&Vis udskrift"_s);
    On(PrintPreviewAction, [&W] { W.ProjectView()->PrintPreview(); });
    EditCutAction = NewAction("EditCutAction", u"&Klip"_s, QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopyAction = NewAction("EditCopyAction", u"K&opier"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPasteAction = NewAction("EditPasteAction", u"&Sæt ind"_s, QKeySequence(Qt::CTRL | Qt::Key_V));
    EditDeleteAction = NewAction("EditDeleteAction", u"Sle&t"_s);
    EditFindAction = NewAction("EditFindAction", u"&Find..."_s, QKeySequence(Qt::CTRL | Qt::Key_F));
    EditReplaceAction = NewAction("EditReplaceAction", u"&Erstat..."_s, QKeySequence(Qt::CTRL | Qt::Key_H));
    On(EditFindAction, [&W] { W.ShowSearch(false); });
    On(EditReplaceAction, [&W] { W.ShowSearch(true); });
    ProjectCalculateAction = NewAction("ProjectCalculateAction", u"&Kalkuler"_s);
    Connect(ProjectCalculateAction, &TDocumentActions::ProjectCalculate);
    // The same calculation as ProjectCalculateAction, but UpdateActions leaves this one alone, so
    // F9 works also when the project is not dirty or automatic calculation is on.
    ProjectForceCalculateAction =
        NewAction("ProjectForceCalculateAction", u"&Kalkuler"_s, QKeySequence(Qt::Key_F9));
    On(ProjectForceCalculateAction, [this] {
        THourglass Hourglass;
        ProjectCalculate();
    });
    ProjectResetAction = NewAction("ProjectResetAction", u"&Nulstil"_s);
    On(ProjectResetAction, [&W] { W.ProjectView()->ResetPrices(); });
    ViewOnlineCatalogAction =
        NewAction("ViewOnlineCatalogAction", u"&Komponenter"_s, QKeySequence(Qt::Key_F4));
    Connect(ViewOnlineCatalogAction, &TDocumentActions::ViewOnlineCatalog);
    ViewWebshopsAction = NewAction("ViewWebshopsAction", u"&Webkataloger"_s, QKeySequence(Qt::Key_F5));
    Connect(ViewWebshopsAction, &TDocumentActions::ViewWebshops);
    ViewSubjectsGlobalAction =
        NewAction("ViewSubjectsGlobalAction", u"K&artoteker"_s, QKeySequence(Qt::Key_F6));
    ViewSubjectsPricebookAction =
        NewAction("ViewSubjectsPricebookAction", u"Pris&bog"_s, QKeySequence(Qt::Key_F7));
    ViewSubjectsLocalAction =
        NewAction("ViewSubjectsLocalAction", u"&Projektemner"_s, QKeySequence(Qt::Key_F8));
    // The kind is handed on unchanged to the project view or the shopper, so these numbers must
    // agree with what both of them expect.
    On(ViewSubjectsGlobalAction, [this] { ViewSubjects(0); });
    On(ViewSubjectsPricebookAction, [this] { ViewSubjects(1); });
    On(ViewSubjectsLocalAction, [this] { ViewSubjects(TSubjectShopper::spLocal); });
    ViewSuppliersAction = NewAction("ViewSuppliersAction", u"Le&verandører"_s);
    Connect(ViewSuppliersAction, &TDocumentActions::ViewSuppliers);
    ViewPriorityAction = NewAction("ViewPriorityAction", u"&Prioritering"_s);
    Connect(ViewPriorityAction, &TDocumentActions::ViewPriority);
    ViewNewsletterAction = NewAction("ViewNewsletterAction", u"&Nyhedsbrev"_s);
    On(ViewNewsletterAction, [&W] {
        // The callback holds a QPointer and not W, as it may be called when the window is gone.
        // The pointer is null by then and nothing is raised.
        GlobalObjects().ShowNews(
            [Window = QPointer<TDocumentForm>(&W)] {
                if (Window)
                    Window->raise();
            },
            true);
    });
    ViewPreferencesAction = NewAction("ViewPreferencesAction", u"&Indstillinger"_s);
    On(ViewPreferencesAction, [&W] {
        // The rounding choice is also held in the Abacus settings, so it is carried over when the
        // dialog answers true. Otherwise the settings stay as they were.
        if (CreateForm<TPreferencesEditForm>(GlobalObjects().GetPreferences(), &W)->Execute())
            AbacusSettings().SetRounding(GlobalObjects().UseRounding());
    });
    ViewShortcutsAction = NewAction("ViewShortcutsAction", u"&Genveje"_s);
    ViewShortcutsAction->setCheckable(true);
    // Goes by what the window shows, not by the check mark, which Qt has already flipped when
    // triggered is sent.
    On(ViewShortcutsAction, [&W] { W.SetShortcutsVisible(!W.ShortcutsVisible()); });
    HelpContentsAction =
        NewAction("HelpContentsAction", u"&Indholdsfortegnelse"_s, QKeySequence(Qt::Key_F1));
    Connect(HelpContentsAction, &TDocumentActions::HelpContents);
    HelpRemoteSupportAction = NewAction("HelpRemoteSupportAction", u"&Fjernsupport"_s);
    HelpRemoteSupportAction->setToolTip({});
    On(HelpRemoteSupportAction, [&W] { CreateForm<TRemoteSupportForm>(&W)->Execute(); });
    HelpFeedbackAction = NewAction("HelpFeedbackAction", u"&Giv feedback"_s);
    HelpFeedbackAction->setToolTip(u"Giv os din feedback"_s);
    On(HelpFeedbackAction, [] { CreateForm<TUserFeedbackForm>()->Execute(); });
    HelpAboutAction = NewAction("HelpAboutAction", u"Om "_s + GetProductName());
    On(HelpAboutAction, [&W] { CreateForm<TAboutForm>(&W)->Execute(); });
    DebugObjectExplorerAction = NewAction("DebugObjectExplorerAction", u"&Object Explorer"_s);
    On(DebugObjectExplorerAction, [&W] { CreateForm<TObjectExplorerForm>(&W)->exec(); });
    DebugInspectNodeAction = NewAction("DebugInspectNodeAction", u"&Inspect Node"_s);
    Connect(DebugInspectNodeAction, &TDocumentActions::DebugInspectNode);
    DebugSaveLogsAction = NewAction("DebugSaveLogsAction", u"Save Logs"_s);
    On(DebugSaveLogsAction, [] { GlobalObjects().SaveLogs(); });
    DebugClearLogsAction = NewAction("DebugClearLogsAction", u"Clear Logs"_s);
    On(DebugClearLogsAction, [] { GlobalObjects().ClearLogs(); });
}

// Fills the menu bar from the finished actions. Three menus are kept as members: the recent files
// for the Open button, and the project and debug menus so that they can be hidden later.
void TDocumentActions::CreateMenus()
{
    QMenuBar& Bar = *FWindow.menuBar();
    QMenu* File = Bar.addMenu(u"&Filer"_s);
    File->addAction(FileNewAction);
    File->addAction(FileOpenAction);
    FileRecentMenu = File->addMenu(u"Senest åbnede"_s);
    FileRecentMenu->setObjectName(u"FileRecentMenu"_s);
    // A picked file goes to OpenFile without passing through Run, so the enabled states follow
    // with the next tick. OpenFile makes a new window only if this one holds a named or modified
    // project; an empty window or an untouched unnamed project is replaced.
    AddMenuLink(GlobalObjects().GetRecentFiles(), FileRecentMenu,
                [this](TTrenqoRecentList*, const QString& FileName) { FWindow.OpenFile(FileName, true); });
    File->addAction(FileCloseAction);
    File->addSeparator();
    File->addActions({FileSaveAction, FileSaveAsAction});
    File->addSeparator();
    File->addAction(FileProjectWizardAction);
    File->addSeparator();
    File->addActions({PrintPreviewAction, PrintAction});
    File->addSeparator();
    File->addAction(FileExitAction);

    QMenu* Edit = Bar.addMenu(u"&Rediger"_s);
    Edit->addActions({EditCutAction, EditCopyAction, EditPasteAction, EditDeleteAction});
    Edit->addSeparator();
    Edit->addActions({EditFindAction, EditReplaceAction});

    QMenu* View = Bar.addMenu(u"&Vis"_s);
    View->addActions({ViewOnlineCatalogAction, ViewWebshopsAction, ViewSubjectsGlobalAction,
                      ViewSubjectsPricebookAction, ViewSubjectsLocalAction});
    View->addSeparator();
    View->addActions({ViewSuppliersAction, ViewPriorityAction, ViewNewsletterAction});
    View->addSeparator();
    View->addAction(ViewPreferencesAction);
    View->addSeparator();
    View->addAction(ViewShortcutsAction);

    ProjectMenu = Bar.addMenu(u"&Projekt"_s);
    ProjectMenu->addActions({ProjectCalculateAction, ProjectForceCalculateAction});
    DebugMenu = Bar.addMenu(u"&Debug"_s);
    DebugMenu->addActions(
        {DebugObjectExplorerAction, DebugInspectNodeAction, DebugSaveLogsAction, DebugClearLogsAction});

    QMenu* Help = Bar.addMenu(u"&Hjælp"_s);
    Help->addActions({HelpContentsAction, HelpRemoteSupportAction, HelpFeedbackAction});
    Help->addSeparator();
    Help->addAction(HelpAboutAction);
}

// Must come after CreateMenus, whose recent-files menu the Open button borrows.
void TDocumentActions::CreateToolBars()
{
    MainToolBar = FWindow.addToolBar(u"MainToolBar"_s);
    // Qt tells tool bars apart by object name when a window's state is saved and restored, so the
    // names must be unique and stay the same.
    MainToolBar->setObjectName(u"MainToolBar"_s);
    MainToolBar->addActions({FileNewAction, FileOpenAction, FileSaveAction});
    // The button exists only once its action has been added to the bar, and the cast gives null if
    // the widget is of another type. With MenuButtonPopup a click on the button still triggers the
    // action, while the arrow beside it drops down the recent files.
    if (auto* Open = qobject_cast<QToolButton*>(MainToolBar->widgetForAction(FileOpenAction))) {
        Open->setMenu(FileRecentMenu);
        Open->setPopupMode(QToolButton::MenuButtonPopup);
    }
    MainToolBar->addSeparator();
    MainToolBar->addActions({PrintAction, PrintPreviewAction});
    MainToolBar->addSeparator();
    MainToolBar->addActions({EditCutAction, EditCopyAction, EditPasteAction});
    MainToolBar->addSeparator();
    MainToolBar->addAction(EditDeleteAction);
    MainToolBar->addSeparator();
    MainToolBar->addActions({EditFindAction, EditReplaceAction});

    ViewToolBar = FWindow.addToolBar(u"ViewToolBar"_s);
    ViewToolBar->setObjectName(u"ViewToolBar"_s);
    ViewToolBar->addActions({ViewOnlineCatalogAction, ViewWebshopsAction, ViewSubjectsGlobalAction,
                             ViewSubjectsPricebookAction, ViewSubjectsLocalAction});
    ViewToolBar->addSeparator();
    ViewToolBar->addActions({ViewSuppliersAction, ViewPriorityAction});
    ViewToolBar->addSeparator();
    // With the project menu hidden outside debug, this button is where the user sees the calculate
    // command.
    ViewToolBar->addActions({ProjectCalculateAction, HelpFeedbackAction});
}

// Runs once, from the constructor, and before the first UpdateActions, which reads back the
// visibility set here. An extension or price book that turns up later does not change the commands
// of a window already made.
void TDocumentActions::UpdateFeatureActions()
{
    const TExtensionList* List = Extensions();
    // Without an extension list both catalogue commands are hidden, just as when the list has no
    // fitting extension.
    ViewOnlineCatalogAction->setVisible(List && List->FindComponentCatalog());
    ViewWebshopsAction->setVisible(List && List->FindComponentShop());
    ViewSubjectsPricebookAction->setVisible(GlobalObjects().HasPriceBook());
    // A menu's entry in the bar is its menuAction; hiding that takes the whole menu away.
    ProjectMenu->menuAction()->setVisible(GlobalObjects().Debug);
    DebugMenu->menuAction()->setVisible(GlobalObjects().Debug);
}

// Works out every state afresh from the window and the global objects and remembers nothing
// between calls. It runs on each tick and after each command, so whatever is added here must be
// quick and must not change the project.
void TDocumentActions::UpdateActions()
{
    const bool HasProject = !FWindow.IsEmpty();
    // An unnamed project can be saved even when unmodified, as it has no file yet. A named one
    // without changes gives true && (false || false), so Save is off.
    FileSaveAction->setEnabled(HasProject && (FWindow.IsModified() || FWindow.IsUnnamed()));
    FileSaveAsAction->setEnabled(HasProject);
    FileCloseAction->setEnabled(HasProject);
    ProjectCalculateAction->setVisible(!GlobalObjects().GetPreferences().OptionAutoCalc());
    // HasProject must be tested first: the project is dereferenced only when there is one.
    ProjectCalculateAction->setEnabled(HasProject && FWindow.Project()->GetIsDirty());
    ProjectResetAction->setEnabled(HasProject);
    PrintAction->setEnabled(HasProject);
    PrintPreviewAction->setEnabled(HasProject);
    EditFindAction->setEnabled(HasProject && TSearchReplaceForm::Instance());
    EditReplaceAction->setEnabled(HasProject && TSearchReplaceForm::Instance());
    // The windows and dialogs behind these commands are not part of this edition yet.
    for (QAction* Action : {EditCutAction, EditCopyAction, EditPasteAction, EditDeleteAction})
        Action->setEnabled(false);
    // The catalogue layer opens these once it has installed its doors.
    ViewSuppliersAction->setEnabled(bool(CatalogueDoors().BrowseSuppliers));
    // The tests run from left to right, so the selected node is asked for only when there is a
    // view. DebugInspectNode makes the same tests again.
    DebugInspectNodeAction->setEnabled(CatalogueDoors().ShowObjectInspector && FWindow.ProjectView() &&
                                       FWindow.ProjectView()->SelectedNode());
    ViewSubjectsGlobalAction->setEnabled(bool(CatalogueDoors().MakeSubjectShopper));
    // The project's own subjects are there only with a project.
    ViewSubjectsLocalAction->setEnabled(HasProject && CatalogueDoors().MakeSubjectShopper);
    // This and the two catalogue commands below take their visibility as a condition, so a feature
    // ruled out by UpdateFeatureActions is never enabled here.
    ViewSubjectsPricebookAction->setEnabled(CatalogueDoors().MakeSubjectShopper &&
                                            ViewSubjectsPricebookAction->isVisible());
    ViewOnlineCatalogAction->setEnabled(ViewOnlineCatalogAction->isVisible());
    ViewWebshopsAction->setEnabled(ViewWebshopsAction->isVisible());
    FWindow.StatusPanels().ShowApplicationStatus();
}

// Shared by both calculate actions. F9 can arrive in a window without a project view, and then
// nothing happens.
void TDocumentActions::ProjectCalculate()
{
    if (TProjectViewForm* View = FWindow.ProjectView())
        View->Calculate(true);
}

// Opens the help file that lies beside the program and bears its base name, in whatever
// application the desktop has for it. A missing file is thrown as an error, which ends in the
// guard of Run.
void TDocumentActions::HelpContents()
{
    // Nothing is put between folder and name, so ExeFolder has to end with a separator.
    const QString HelpFile = ExeFolder() + ExeBaseName() + u".chm"_s;
    if (!QFileInfo::exists(HelpFile))
        throw Exception(Format(SFileNotFound, HelpFile));
    QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFile));
}
