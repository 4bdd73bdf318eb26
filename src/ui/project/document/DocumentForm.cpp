#include "ui/project/document/DocumentForm.h"

#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentStatusBar.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/ShortcutArbiter.h"
#include "ui/project/document/ShortcutBar.h"
#include "ui/project/views/ProjectPages.h"
#include "ui/project/views/ProjectView.h"

#include "ui/project/dialogs/ProjectWizardForm.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/AppValues.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/SpecialDialogs.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// The grey of the window's empty work space.
const QColor WorkspaceColor(0xAB, 0xAB, 0xAB);

// A new project at the catalogue's level, of the catalogue's environment type "1", ready for
// the user; none when the user cancelled its edit form.
TInstantPtr<TProject> CreateNewProject()
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    if (Catalogue.IsConnected()) {
        Project->SetDatabaseLevel(Catalogue.GetSystem()->DatabaseLevel());
        const TInstantPtr<TInstantObject> Type =
            Catalogue.Connector()->RetrieveObject(u"TEnvironmentType"_s, u"1"_s);
        Project->SetEnvironmentType(InstantCast<TEnvironmentType>(Type.get()));
        Project->Unchanged();
    }
    if (TCustomEditForm::HasEditForm(&TProject::staticMetaObject) &&
        !TCustomEditForm::EditObject(Project.get(), true))
        return {};
    return Project;
}

} // namespace

TDocumentForm::TDocumentForm(QWidget* Parent)
    : QMainWindow(Parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    TShortcutArbiter::Install();
    setWindowTitle(u"Dokument"_s);
    resize(694, 517);
    FShortcutSplitter = new QSplitter(this);
    FShortcutSplitter->setObjectName(u"ShortcutSplitter"_s);
    FShortcutBar = new TShortcutBar(FShortcutSplitter);
    FClientPanel = new QStackedWidget(FShortcutSplitter);
    FShortcutSplitter->addWidget(FShortcutBar);
    FShortcutSplitter->addWidget(FClientPanel);
    FShortcutSplitter->setStretchFactor(1, 1);
    FShortcutSplitter->setSizes({120, 574});
    FClientPanel->setObjectName(u"ClientPanel"_s);
    FWorkspacePanel = new QWidget(FClientPanel);
    FWorkspacePanel->setObjectName(u"WorkspacePanel"_s);
    FWorkspacePanel->setAutoFillBackground(true);
    QPalette Palette = FWorkspacePanel->palette();
    Palette.setColor(QPalette::Window, WorkspaceColor);
    FWorkspacePanel->setPalette(Palette);
    FClientPanel->addWidget(FWorkspacePanel);
    setCentralWidget(FShortcutSplitter);
    FStatusBar = std::make_unique<TDocumentStatusBar>(*this);
    FActions = std::make_unique<TDocumentActions>(*this);
    CreateShortcutBar();
    FSubjectListener = std::make_unique<TAbacusSubjectView>();
    // After the change has run its course: it may come in the middle of an edit.
    FSubjectListener->OnChange = [this](TAbacusSubjectView&) {
        if (!std::exchange(FRefreshPending, true))
            QTimer::singleShot(0, this, [this] {
                FRefreshPending = false;
                if (FProjectView)
                    RunGuarded([this] { FProjectView->RefreshViews(); });
            });
    };
    FBackupTimer.setSingleShot(true);
    connect(&FBackupTimer, &QTimer::timeout, this, [this] { BackupTimerTimer(); });
    UpdateBackupTimer();
    UpdateCaption();
    DocumentWindows().push_back(this);
}

TDocumentForm::~TDocumentForm()
{
    auto& Windows = DocumentWindows();
    std::erase(Windows, this);
    FSubjectListener.reset();
    if (ActiveDocumentWindow() == this)
        SetActiveDocumentWindow(Windows.empty() ? nullptr : Windows.back());
    HoldProject({});
    if (Windows.empty())
        QCoreApplication::quit();
}

TDocumentForm* CreateDocumentForm()
{
    // The window deletes itself when it closes.
    return new TDocumentForm();
}

void ShowMaximized(TDocumentForm& Window)
{
    Window.showMaximized();
    // Once the window is mapped, it has the size the window manager gave it. Without a window
    // manager that answers, the wait ends after a while.
    const QWindow* Handle = Window.windowHandle();
    QElapsedTimer Clock;
    Clock.start();
    while (Handle && !Handle->isExposed() && Clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

TProject* TDocumentForm::Project() const
{
    return FProjectView ? FProjectView->GetProject() : nullptr;
}

bool TDocumentForm::IsEmpty() const
{
    return !FProjectView || FClientPanel->currentWidget() == FWorkspacePanel;
}

bool TDocumentForm::IsModified() const
{
    return FProjectView && FProjectView->GetProject()->IsChanged();
}

void TDocumentForm::HoldProject(TInstantPtr<TProject> Project)
{
    if (!Project) {
        // The view's actions go with it: the window's menus and tool bars get their own back.
        ReturnLentActions();
        delete std::exchange(FProjectView, nullptr);
        return;
    }
    if (!FProjectView) {
        FProjectView = new TProjectViewForm(FClientPanel);
        FProjectView->setObjectName(u"ProjectView"_s);
        FProjectView->OnHookAction = [this](const QString& Name, QAction* Action, bool Hook) {
            HookAction(Name, Action, Hook);
        };
        FProjectView->OnShowStatus = [this](const QString& Text) {
            ShowStatus(Text);
        };
        FProjectView->OnProgress = [this](int Position) {
            FStatusBar->SetProgress(Position);
        };
        FProjectView->OnFind = [this] {
            ShowSearch(false);
        };
        FProjectView->OnReplace = [this] {
            ShowSearch(true);
        };
        // A shop on the product's page hands its items to this window.
        FProjectView->OnBeforeShowProductPage = [this](TProduct*) {
            RegisterShoppingHandlers(ShoppingHandlers());
        };
        FProjectView->OnExplorerWidthChanged = [](int Width) {
            // Saved with the other view settings when the program ends.
            GlobalObjects().GetPreferences().GetViewSettings().FProjectExplorerWidth = Width;
        };
        FClientPanel->addWidget(FProjectView);
        AttachProjectPages(*FProjectView);
        if (TNodeContentViewForm* Page = ContentPage())
            InstallComponentCatalog(*Page);
    }
    FProjectView->SetProject(std::move(Project));
}

void TDocumentForm::ShowProjectView()
{
    // The tree was built with its root selected: the page shows what is selected, filled
    // before it is shown so that it is laid out once.
    FProjectView->ShowSelectedNode();
    FClientPanel->setCurrentWidget(FProjectView);
    FProjectView->Explorer()->setFocus();
}

void TDocumentForm::HookAction(const QString& Name, QAction* Replacement, bool Hook)
{
    QAction* Own = nullptr;
    for (QAction* Action : actions())
        if (Action->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            Own = Action;
    if (!Own)
        return;
    QAction* From = Hook ? Own : Replacement;
    QAction* To = Hook ? Replacement : Own;
    if (Hook)
        FLentActions[Own] = Replacement;
    else if (FLentActions.value(Own) == Replacement)
        FLentActions.remove(Own);
    for (QWidget* Holder : findChildren<QWidget*>()) {
        if (!qobject_cast<QMenu*>(Holder) && !qobject_cast<QToolBar*>(Holder))
            continue;
        // The view's own menus hold its actions for good.
        if (!Holder->actions().contains(From) || InsideProjectView(Holder))
            continue;
        Holder->insertAction(From, To);
        Holder->removeAction(From);
    }
}

bool TDocumentForm::InsideProjectView(const QObject* Object) const
{
    // By parents, not by widgets: a menu is a window of its own.
    for (; Object; Object = Object->parent())
        if (Object == FProjectView)
            return true;
    return false;
}

void TDocumentForm::ReturnLentActions()
{
    const auto Lent = std::exchange(FLentActions, {});
    for (auto It = Lent.begin(); It != Lent.end(); ++It)
        if (It.value())
            HookAction(It.key()->objectName(), It.value(), false);
}

QString TDocumentForm::ProjectFileName() const
{
    const TProject* Shown = Project();
    return Shown && !Shown->FileName().isEmpty() ? Shown->FileName() : FDefaultName;
}

bool TDocumentForm::IsUnnamed() const
{
    return !Project() || !Project()->OwnsFile();
}

void TDocumentForm::UpdateCaption()
{
    const QString Product = GetProductName();
    const QString FileName = ProjectFileName();
    setWindowTitle(FileName.isEmpty() ? Product : QFileInfo(FileName).fileName() + u" - "_s + Product);
}

void TDocumentForm::ShowStatus(const QString& Text)
{
    FStatusBar->ShowText(Text);
}

void TDocumentForm::NewProject()
{
    TInstantPtr<TProject> Project;
    try {
        Project = CreateNewProject();
    } catch (const Exception&) {
        return;
    }
    if (!Project)
        return;
    TDocumentForm* Target = IsEmpty() ? this : CreateCascaded();
    Target->SetNewProject(std::move(Project));
}

void TDocumentForm::SetNewProject(TInstantPtr<TProject> Project)
{
    const int Number = NextNewProjectNumber();
    CloseProject();
    HoldProject(std::move(Project));
    const QString Name = Format(u"%s%d", SProject, Number);
    // The project itself keeps no file name until it is saved, so that nothing is written
    // beside the program in its name.
    FDefaultName = Format(u"%s.%s", Name, SExtProject);
    // Without a text of its own the project is called by its default name in the explorer.
    if (this->Project()->GetText().isEmpty())
        this->Project()->SetText(Name);
    this->Project()->Unchanged();
    FProjectView->RefreshTreeNode(false, FProjectView->TreeNodeOf(this->Project()));
    UpdateCaption();
    ShowProjectView();
}

void TDocumentForm::CloseProject()
{
    THourglass Hourglass;
    HoldProject({});
    FDefaultName.clear();
    FClientPanel->setCurrentWidget(FWorkspacePanel);
    UpdateCaption();
}

void TDocumentForm::RunProjectWizard()
{
    auto Wizard = CreateForm<TProjectWizardForm>();
    if (!Wizard->Execute())
        return;
    switch (Wizard->Choice()) {
    case TProjectWizardForm::pcOpen:
        FileOpenActionExecute();
        return;
    case TProjectWizardForm::pcBlank:
        NewProject();
        return;
    default:
        break;
    }
    // The built project takes this window's place: a changed project here is offered for saving.
    if (!QuerySave())
        return;
    TInstantPtr<TProject> Built(Wizard->Project());
    Built->RegisterInGlobals();
    ProjectLoaded(std::move(Built));
}

TDocumentForm* TDocumentForm::CreateCascaded()
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->FShortcutBar->SetActiveGroup(FShortcutBar->currentIndex());
    if (isMaximized()) {
        ShowMaximized(*Window);
        return Window;
    }
    if (windowState() == Qt::WindowNoState) {
        Window->setGeometry(geometry().translated(20, 20));
    }
    Window->show();
    return Window;
}

void TDocumentForm::FileCloseActionExecute()
{
    if (DocumentWindows().size() >= 2) {
        close();
        return;
    }
    if (QuerySave())
        CloseProject();
}

void TDocumentForm::closeEvent(QCloseEvent* Event)
{
    bool Close = false;
    RunGuarded([this, &Close] { Close = QuerySave(); });
    Close ? Event->accept() : Event->ignore();
}

void TDocumentForm::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    SetActiveDocumentWindow(this);
    // A dialog that is open stays in front of the window it belongs to.
    if (QWidget* Modal = QApplication::activeModalWidget(); Modal && Modal != this)
        Modal->raise();
}
