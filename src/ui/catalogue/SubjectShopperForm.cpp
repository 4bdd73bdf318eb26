/*
 * Shows the subject views as tabs above a basket, and moves chosen subjects from a view into the
 * basket and on to a caller. ExecuteSubjectShopper prepares the views, runs the dialog modally and
 * then calls the transfer handler; TransferDone empties the basket if the lines were moved and not
 * copied. The basket is a folder that the grid shows through FBasketExposer, so code that changes
 * the folder directly must refresh the exposer afterwards. UpdateActions derives the state of the
 * actions, their buttons and the default button from the selection, the basket and the focus.
 */
#include "ui/catalogue/SubjectShopperForm.h"

#include "ui/catalogue/CatalogueImages.h"
#include "ui/catalogue/LabourOnly.h"
#include "ui/catalogue/LocalSubjectView.h"
#include "ui/catalogue/ObjectInspectorForm.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectPricebookForm.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/dialogs/SubjectForms.h"

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/Preferences.h"
#include "platform/binding/InstantComputedField.h"
#include "platform/binding/InstantExposer.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString QuantityField = u"Quantity"_s;
// The kind of a line's subject, which the basket shows as a picture.
const QString SubjectTypeField = u"SubjectTypeIndex"_s;

// The local static runs its lambda once per process, so a second window does not register the
// field again. The getter gives stNone for a node that is not a line and for a line without a
// TSubject, so the picture column gets a number in those cases too.
void RegisterBasketFields()
{
    static const bool Registered = [] {
        InstantRegisterComputedField({&TAbacusNode::staticMetaObject, SubjectTypeField,
                                      QMetaType::fromType<int>(), [](TInstantObject& Object) -> QVariant {
                                          auto* Line = InstantCast<TLine>(&Object);
                                          auto* Subject =
                                              Line ? InstantCast<TSubject>(Line->GetSubject()) : nullptr;
                                          return Subject ? Subject->SubjectTypeIndex() : int(stNone);
                                      }});
        return true;
    }();
    Q_UNUSED(Registered);
}

} // namespace

// The order of construction matters: the actions come first because the views' callbacks, the
// basket's menu and the buttons use them, and the basket grid is filled in before the layouts take
// it up.
TSubjectShopperForm::TSubjectShopperForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FBasket(InstantCreate<TFolder>())
    , FBasketExposer(new TInstantExposer(this))
    , FBasketGrid(new TTrenqoDBGrid(this))
    , FLookupPageControl(new QTabWidget(this))
    , FSearchView(new TSubjectSearchBrowseForm(this))
    , FStatusBar(new QStatusBar(this))
{
    setWindowTitle(u"Søg efter emner"_s);
    setSizeGripEnabled(true);
    FBasketAddAction = NewAction(u"&Tilføj"_s, &TSubjectShopperForm::BasketAddActionExecute);
    FBasketRemoveAction = NewAction(u"&Fjern"_s, &TSubjectShopperForm::BasketRemoveActionExecute);
    FBasketClearAction = NewAction(u"Tø&m"_s, &TSubjectShopperForm::BasketClearActionExecute);
    FTransferAction = NewAction(u"&Overfør"_s, &TSubjectShopperForm::TransferActionExecute);
    FTransferCopyAction = NewAction(u"&Kopier"_s, &TSubjectShopperForm::TransferCopyActionExecute);
    FShowSubjectAction = new QAction(u"&Vis Emne"_s, this);
    FShowSubjectAction->setShortcut(QKeySequence(u"Alt+Return"_s));
    connect(FShowSubjectAction, &QAction::triggered, this, [this] {
        RunCommand([this] {
            auto* Line = InstantCast<TLine>(FBasketExposer->CurrentObject());
            if (auto* Subject = Line ? InstantCast<TSubject>(Line->GetSubject()) : nullptr)
                ShowSubject(Subject);
        });
    });
    FDebugInspectAction = new QAction(u"&Inspect..."_s, this);
    FDebugInspectAction->setVisible(GlobalObjects().Debug);
    connect(FDebugInspectAction, &QAction::triggered, this,
            [this] { RunCommand([this] { DebugInspectMenuItemClick(); }); });

    // The position in FViews is also the tab index and the Page number that callers pass: 0 is the
    // catalogue search, 1 the price book and 2 the local subjects. A new order would break
    // HasPage, View and the test for page 0 in ExecuteSubjectShopper.
    FViews.push_back(FSearchView);
    FViews.push_back(new TSubjectPricebookForm(this));
    // There may be no such view; the list then has two entries and HasPage(2) is false.
    if (TSubjectViewForm* Local = MakeLocalSubjectView(this))
        FViews.push_back(Local);
    for (TSubjectViewForm* View : FViews) {
        // Going through the action, and not straight to its handler, makes a choice in a view obey
        // the same enabled state as the button, since a disabled QAction ignores trigger.
        View->OnChoose = [this](TSubjectViewForm&) {
            FBasketAddAction->trigger();
        };
        View->OnShowStatus = [this](TSubjectViewForm&, const QString& Text) {
            FStatusBar->showMessage(Text);
        };
        FLookupPageControl->addTab(View, View->windowTitle());
    }
    CreateBasketGrid();

    auto* Buttons = new QHBoxLayout;
    // A QPushButton does not follow a QAction by itself. The click is passed on here, and
    // UpdateActions copies the enabled state back through FActionButtons; the caption is copied
    // just this once.
    const auto AddButton = [this, Buttons](QAction* Action) {
        auto* Button = new QPushButton(Action->text(), this);
        Button->setAutoDefault(false);
        connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
        Buttons->addWidget(Button);
        FActionButtons.emplace_back(Button, Action);
        return Button;
    };
    AddButton(FBasketAddAction);
    FBasketRemoveButton = AddButton(FBasketRemoveAction);
    AddButton(FBasketClearAction);
    Buttons->addStretch(1);
    FTransferButton = AddButton(FTransferAction);
    FTransferCopyButton = AddButton(FTransferCopyAction);
    // Never the default button: Return closes nothing here, it searches or transfers.
    FCloseButton = new QPushButton(u"Luk"_s, this);
    FCloseButton->setAutoDefault(false);
    SetModalResult(FCloseButton, mrCancel);
    SetCancelButton(FCloseButton);
    Buttons->addWidget(FCloseButton);
    // Both stay hidden until SetTransferHandler brings a handler, as there is nobody to take the
    // basket before that.
    FTransferButton->hide();
    FTransferCopyButton->hide();

    auto* Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->addWidget(FLookupPageControl);
    auto* BasketPanel = new QWidget(Splitter);
    auto* BasketLayout = new QVBoxLayout(BasketPanel);
    BasketLayout->setContentsMargins(0, 0, 0, 0);
    BasketLayout->addWidget(FBasketGrid, 1);
    BasketLayout->addLayout(Buttons);
    Splitter->addWidget(BasketPanel);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Splitter, 1);
    Layout->addWidget(FStatusBar);
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Multiplying before dividing matters in whole numbers, where 70 / 100 alone would be 0. A
    // free area of 1920 by 1080 gives a window of 1344 by 756.
    resize(Screen.width() * 70 / 100, Screen.height() * 70 / 100);
    // Reads the width set just above, so it has to follow the resize: 1344 gives the navigation
    // panel 336.
    FSearchView->SetNavigationWidth(width() / 4);
    ApplyTabVisibility();
    // The default button follows the focus.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // The signal covers the whole application, so a window that is kept but hidden skips the
        // work.
        if (isVisible())
            UpdateActionsGuarded();
    });
    if (HasGlobalObjects())
        GlobalObjects().Subscribe(u"DataChange"_s, this);
}

TSubjectShopperForm::~TSubjectShopperForm()
{
    // Ends the subscription made in the constructor, so that no message is sent to a destroyed
    // form.
    if (HasGlobalObjects())
        GlobalObjects().Unsubscribe(u"DataChange"_s, this);
    // The focus moves while the widgets go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The grid and the exposer are children that the base class deletes, after the FBasket member
    // has been released. The grid is therefore detached while all three still exist.
    FBasketGrid->SetDataSet(nullptr);
}

void TSubjectShopperForm::CreateBasketGrid()
{
    FBasketExposer->SetObjectClass(&TAbacusNode::staticMetaObject);
    FBasketExposer->SetMode(TInstantExposerMode::Content);
    FBasketExposer->SetContainerName(u"Nodes"_s);
    FBasketExposer->SetSubject(FBasket.get());
    FBasketExposer->SetAutoApply(true);
    FBasketGrid->SetBehaviour(TTrenqoCustomGrid::gbEditing | TTrenqoCustomGrid::gbEnterThrough);
    // The picture column below reads a computed field, which has to be known before the exposer
    // opens.
    RegisterBasketFields();
    // Only the quantity is typed: Enter and Tab go from one line's quantity to the next's.
    const auto Shown = [this](const QString& Field, const QString& Caption) {
        TTrenqoGridColumn* Column = FBasketGrid->AddColumn(Field, Caption);
        Column->SetReadOnly(true);
        Column->SetTabStop(false);
        return Column;
    };
    TTrenqoGridColumn* Kind = Shown(SubjectTypeField, QString());
    Kind->SetWidth(24);
    // Blank text keeps the kind's number from showing beside the picture that AfterDrawCell
    // paints.
    Kind->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString&) {
        return QString();
    };
    Shown(u"DisplayNumber"_s, u"Nummer"_s);
    Shown(u"Caption"_s, u"Tekst"_s);
    FBasketGrid->AddColumn(QuantityField, u"Antal"_s);
    TTrenqoGridColumn* Price = Shown(u"Price.Article.List"_s, u"Materialepris"_s);
    Price->SetDisplayFormat(u",0.00;-,0.00"_s);
    Price->SetVisible(!LabourOnlyProjectOpen());
    Shown(u"Price.Labour.List"_s, u"Op.tid (min)"_s)->SetVisible(false);
    Shown(u"LabourTimeText"_s, u"Operationstid"_s);
    // Compares the column object and not a fixed number, so the picture stays with its column when
    // others are added before it.
    FBasketGrid->AfterDrawCell = [Kind](TTrenqoCustomGrid& Grid, QPainter& Canvas, const QRect& Rect,
                                        const QModelIndex& Node, int Column) {
        if (Grid.ColumnAt(Column) == Kind)
            DrawCellImage(Canvas, Rect, SubjectTypeImage(Node.data(TInstantExposer::ValueRole).toInt()));
    };
    // The focused cell is highlighted with white text, the rest of its row is grey while the grid
    // has the focus, and other cells keep the colours they came with.
    FBasketGrid->OnCustomDrawCell = [](TTrenqoCustomGrid& Grid, TTrenqoCellDraw& Draw) {
        if (Draw.Focused) {
            Draw.Background = Grid.palette().color(QPalette::Highlight);
            Draw.TextColor = Qt::white;
        } else if (Grid.hasFocus() && Draw.Node.row() == Grid.currentIndex().row()) {
            Draw.Background = QColor(0xE0, 0xE0, 0xE0);
            Draw.TextColor = Qt::black;
        }
    };
    // The exposer asks the grid which fields it needs, so the columns must be in place before the
    // data set is attached and opened.
    FBasketExposer->OnIncludeField = [this](const QString& Name) {
        return FBasketGrid->UsesField(Name);
    };
    FBasketGrid->SetDataSet(FBasketExposer);
    FBasketExposer->Open();
    auto* Menu = new QMenu(this);
    Menu->addActions({FBasketRemoveAction, FBasketClearAction, FShowSubjectAction, FDebugInspectAction});
    FBasketGrid->SetPopupMenu(Menu);
    // Limits Alt+Return to the basket grid; with the default window context it would also fire
    // while a view has the focus. Adding the action to the grid below gives the shortcut its
    // widget.
    FShowSubjectAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FBasketGrid->addAction(FShowSubjectAction);
    FBasketGrid->installEventFilter(this);
    // Connected after SetDataSet, because a Qt item view gets a new selection model when its model
    // is set, and a connection to the earlier one would miss the moves.
    connect(FBasketGrid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { FocusQuantityColumn(); });
}

// Moves the current cell sideways and keeps its row: a click on the number in column 1 ends on the
// quantity in column 3. Setting the index raises currentColumnChanged and so calls this method
// again; the test for the column being reached already ends that. Nothing happens without a
// current cell, as in an empty basket.
void TSubjectShopperForm::FocusQuantityColumn()
{
    const QModelIndex Current = FBasketGrid->currentIndex();
    TTrenqoGridColumn* Quantity = FBasketGrid->ColumnByField(QuantityField);
    const int Section = FBasketGrid->SectionOf(Quantity);
    if (!Current.isValid() || Section < 0 || Current.column() == Section)
        return;
    FBasketGrid->setCurrentIndex(Current.siblingAtColumn(Section));
}

bool TSubjectShopperForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // Coming back to the grid need not change the column, so the selection signal alone would not
    // cover it. The event still goes on to the base class.
    if (Watched == FBasketGrid && Event->type() == QEvent::FocusIn)
        FocusQuantityColumn();
    return TTrenqoForm::eventFilter(Watched, Event);
}

void TSubjectShopperForm::HandleMessage(const QString& MsgName, QObject* Sender, QObject* Data)
{
    Q_UNUSED(Sender);
    if (MsgName.compare(u"DataChange"_s, Qt::CaseInsensitive) != 0 || !HasGlobalObjects())
        return;
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    // The message is sent for other objects too, so the address tells whether it concerns the
    // preferences. The new limit counts from the next search; the list on screen is not loaded
    // again.
    if (Data == &Preferences)
        FSearchView->SetResultLimit(Preferences.SearchResultMaxCount());
}

QAction* TSubjectShopperForm::NewAction(const QString& Caption, void (TSubjectShopperForm::*Handler)())
{
    auto* Action = new QAction(Caption, this);
    addAction(Action);
    // Handler is captured by value in both lambdas, since the parameter is long gone when the
    // action is triggered.
    connect(Action, &QAction::triggered, this,
            [this, Handler] { RunCommand([this, Handler] { (this->*Handler)(); }); });
    return Action;
}

void TSubjectShopperForm::SetTransferHandler(TTransferHandler Handler)
{
    FTransferHandler = std::move(Handler);
    // Tests the member, as Handler has been moved from. An empty handler hides both buttons again.
    FTransferButton->setVisible(bool(FTransferHandler));
    FTransferCopyButton->setVisible(bool(FTransferHandler));
}

TSubjectViewForm* TSubjectShopperForm::ActiveView() const
{
    // Null when there is no current page, which the callers check for.
    return qobject_cast<TSubjectViewForm*>(FLookupPageControl->currentWidget());
}

bool TSubjectShopperForm::BasketEmpty() const
{
    return FBasket->GetNodeCount() == 0;
}

bool TSubjectShopperForm::HasPage(int Page) const
{
    // The range is tested before the index is used, so a negative or too large page gives false
    // and reads nothing.
    return Page >= 0 && Page < int(FViews.size()) && FViews[std::size_t(Page)]->IsViewAvailable();
}

bool TSubjectShopperForm::ExecuteSubjectShopper(int Page, const QString& SearchText,
                                                const TSubjectList* Subjects, TProject* Project)
{
    // The project first: the local subjects' page is there only for a project.
    FProject = Project;
    for (TSubjectViewForm* View : FViews)
        View->SetProject(Project);
    ApplyTabVisibility();
    // A page that is missing or unavailable falls back to the catalogue search, which needs the
    // tabs' visibility to be settled first.
    FLookupPageControl->setCurrentIndex(HasPage(Page) ? Page : 0);
    if (Page == 0) {
        // A given list wins over the text: the text is filled in, but no search runs. An empty
        // list that is not null counts as given and shows no subjects. With neither text nor list,
        // the views keep their last result and just the search text gets the focus.
        if (!SearchText.isEmpty() || Subjects) {
            for (TSubjectViewForm* View : FViews)
                View->Reset();
            FStatusBar->clearMessage();
            // Switching the mode clears the grid, so it must come before ShowObjects or the search
            // fills it.
            FSearchView->SetSearchMode(TSubjectSearchBrowseForm::smFind);
            FSearchView->SetSearchText(SearchText);
            if (Subjects) {
                std::vector<TInstantPtr<TInstantObject>> Shown;
                for (const TInstantPtr<TSubject>& Subject : *Subjects)
                    Shown.emplace_back(Subject.get());
                FSearchView->ShowObjects(Shown);
                FSearchView->Grid()->setFocus();
            } else {
                // The search moves the focus to what it found, else selects the text for retyping.
                RunGuarded([this] { FSearchView->SearchActionExecute(); });
            }
        } else {
            FSearchView->FocusSearchText();
        }
    } else {
        for (TSubjectViewForm* View : FViews)
            View->Refresh();
    }
    // Sets the first state by hand, as the focus handler does nothing while the window is hidden.
    UpdateActionsGuarded();
    const bool Ok = exec() == mrOk;
    // Also called after the window was cancelled, so a handler has to ask Accepted() before it
    // takes the lines.
    if (FTransferHandler)
        FTransferHandler(*this);
    return Ok;
}

void TSubjectShopperForm::ApplyTabVisibility()
{
    // A hidden tab keeps its index, so tabs and FViews stay in step.
    for (std::size_t Index = 0; Index < FViews.size(); ++Index)
        FLookupPageControl->setTabVisible(int(Index), FViews[Index]->IsViewAvailable());
}

void TSubjectShopperForm::BasketAddActionExecute()
{
    TSubjectViewForm* View = ActiveView();
    if (!View)
        return;
    // DisableControls and EnableControls must stay paired. The lines go straight into the folder
    // behind the exposer, which is why a refresh follows before Last moves to the end of the
    // basket.
    FBasketExposer->DisableControls();
    RunGuarded([&] { View->AddSelectionTo(FBasket.get()); });
    FBasketExposer->EnableControls();
    FBasketExposer->Refresh();
    FBasketExposer->Last();
}

void TSubjectShopperForm::BasketRemoveActionExecute()
{
    if (!BasketEmpty() && FBasketExposer->CurrentObject())
        FBasketExposer->Delete();
    // With the focus back in the grid, UpdateActions keeps the removal enabled, so several lines
    // can be removed in a row.
    FBasketGrid->setFocus();
}

void TSubjectShopperForm::BasketClearActionExecute()
{
    FBasket->Clear();
    // The folder was emptied without the exposer, which would otherwise still show the old lines.
    FBasketExposer->Refresh();
}

// With an empty basket the view's selection is added first, so a single subject can be transferred
// in one step. If the basket is still empty after that, the window stays open. Mode 1 makes
// TransferDone empty the basket.
void TSubjectShopperForm::TransferActionExecute()
{
    if (BasketEmpty())
        BasketAddActionExecute();
    if (BasketEmpty())
        return;
    FTransferMode = 1;
    done(mrOk);
}

void TSubjectShopperForm::TransferCopyActionExecute()
{
    // Mode 0 makes TransferDone leave the basket as it is, so the same lines can be copied again.
    FTransferMode = 0;
    done(mrOk);
}

void TSubjectShopperForm::TransferDone()
{
    if (FTransferMode == 1)
        BasketClearActionExecute();
}

void TSubjectShopperForm::DebugInspectMenuItemClick()
{
    if (TInstantObject* Line = FBasketExposer->CurrentObject())
        ShowObjectInspector(u"Linje"_s, Line);
}

void TSubjectShopperForm::UpdateActions()
{
    FSearchView->UpdateActions();
    TSubjectViewForm* View = ActiveView();
    const bool CanAdd = View && View->HasSubjects() && View->HasSelection();
    FBasketAddAction->setEnabled(CanAdd);
    const bool Empty = BasketEmpty();
    const bool InBasket = FBasketGrid->hasFocus();
    // Pressing the button takes the focus from the grid, so the focus on the button counts as
    // well; otherwise the action would be switched off before the click was complete.
    FBasketRemoveAction->setEnabled(!Empty && (InBasket || FBasketRemoveButton->hasFocus()));
    FBasketClearAction->setEnabled(!Empty);
    FTransferCopyAction->setEnabled(!Empty);
    // Enabled with an empty basket too if the view has a selection, because TransferActionExecute
    // adds that first.
    FTransferAction->setEnabled(CanAdd || !Empty);
    auto* Line = InstantCast<TLine>(FBasketExposer->CurrentObject());
    FShowSubjectAction->setEnabled(Line && Line->GetSubject());
    // Runs after the actions have their new state, since the buttons just copy it.
    for (const auto& [Button, Action] : FActionButtons)
        Button->setEnabled(Action->isEnabled());
    // Return transfers only where the user looks at what it would take: subjects in the view
    // that has the focus, or the basket itself.
    const bool FromView = View && View->IsViewFocused() && View->HasSubjects();
    // With 2 lines in the basket and the focus in the search text, neither condition need hold,
    // and Return is left to the search button.
    FTransferButton->setDefault(FTransferAction->isEnabled() && (FromView || (InBasket && !Empty)));
}
