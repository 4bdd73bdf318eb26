/*
 * Shows subjects and their assemblies in a tree grid and lets the user create, copy, edit, delete
 * and set the status of subjects. The commands run through RunCommand, which guards the work and
 * then brings the actions up to date with the focused row. New subjects, blank or copied, share
 * one path: they are prepared and attached, edited in a dialog, and then either located in the
 * list or discarded. Editing and deleting pass over assemblies, while product pages and data
 * sheets follow an assembly to its product. The base form holds the project and passes choices and
 * status texts to its host.
 */
#include "ui/catalogue/SubjectViewForm.h"

#include "ui/catalogue/CatalogueFields.h"
#include "ui/catalogue/CatalogueImages.h"
#include "ui/catalogue/ElementStatusPicker.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/dialogs/SubjectForms.h"
#include "ui/project/views/ProductInformation.h"

#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSubjectViewForm::TSubjectViewForm(QWidget* Parent)
    : QWidget(Parent)
{
    setWindowTitle(u"Emner"_s);
}

void TSubjectViewForm::SetProject(TProject* Value)
{
    // Setting the same project again does nothing. On a real change the field is set first, so
    // ProjectChanged already sees the new project.
    if (Value == FProject)
        return;
    FProject = Value;
    ProjectChanged();
}

void TSubjectViewForm::DoChoose()
{
    if (OnChoose)
        OnChoose(*this);
}

void TSubjectViewForm::DoShowStatus(const QString& Text)
{
    if (OnShowStatus)
        OnShowStatus(*this, Text);
}

namespace {

// An element's row shows its working status, every row its kind before the number; an
// assembly's row has no status of its own.
QVariant SubjectCellData(TInstantObject& Object, const QString& FieldName, int Role)
{
    // The place in this list is the status number, so 0 reads "(Ingen)" and 3 "Færdig". The order
    // must stay in step with the numbers ElementStatusOf returns and ElementStatusImage takes.
    static const QString StatusNames[] = {u"(Ingen)"_s, u"Udvalgt"_s,  u"Igangværende"_s,
                                          u"Færdig"_s,  u"Kandidat"_s, u"Undersøges"_s};
    if (FieldName == u"ElementStatus" && InstantCast<TElement>(&Object)) {
        const int Status = ElementStatusOf(&Object);
        // A number outside 0 to 5 gives neither picture nor tip, and is stopped before it can
        // index past the list.
        if (Status < 0 || Status >= int(std::size(StatusNames)))
            return {};
        const QPixmap& Image = ElementStatusImage(Status);
        // The tip is decided before the picture is looked at, so a status without an image still
        // tells its name.
        return Role == Qt::ToolTipRole ? QVariant(StatusNames[Status])
               : Image.isNull()        ? QVariant()
                                       : QVariant(Image);
    }
    auto* Subject = InstantCast<TSubject>(&Object);
    // Only the picture in the number column is left to answer. An assembly's status cell ends here
    // with nothing, and so does the tip of a number cell.
    if (FieldName != u"DisplayNumber" || Role != Qt::DecorationRole || !Subject)
        return {};
    const QPixmap& Image = SubjectTypeImage(Subject->SubjectTypeIndex());
    return Image.isNull() ? QVariant() : QVariant(Image);
}

QAction* NewViewAction(QWidget* View, const QString& Caption, const QKeySequence& Key)
{
    auto* Action = new QAction(Caption, View);
    Action->setShortcut(Key);
    // The shortcut works only while the focus is in this view, so several views in one window can
    // use the same keys. For that the action must be added to the view itself; being in a menu or
    // toolbar is not enough. An empty key gives an action without a shortcut.
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    View->addAction(Action);
    return Action;
}

} // namespace

TSubjectBrowseForm::TSubjectBrowseForm(QWidget* Parent)
    : TSubjectViewForm(Parent)
    , FGrid(new TSubjectGrid(this))
    , FDataSet(new TSelectorDataSet(&TSubject::staticMetaObject, this))
    , FEditSubjectAction(NewViewAction(this, u"&Egenskaber..."_s, QKeySequence(u"Alt+Return"_s)))
    , FDeleteSubjectAction(NewViewAction(this, u"&Slet emne"_s, QKeySequence(u"Ctrl+Del"_s)))
    , FChangeStatusAction(NewViewAction(this, u"Skift status..."_s, {}))
    , FShowProductPagesAction(NewViewAction(this, u"&Produktsider"_s, QKeySequence(u"Shift+Return"_s)))
    , FShowDataSheetsAction(NewViewAction(this, u"&Datablade"_s, QKeySequence(u"Shift+Ctrl+Return"_s)))
{
    setWindowTitle(u"Subjects"_s);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    // Must come before the popup menu is built, because this call creates FNewCloneAction, which
    // the menu takes. It also needs the edit and delete actions, which the initialiser list has
    // made by now.
    FSubjectBar = CreateSubjectBar();
    Layout->addWidget(FSubjectBar, 0);
    Layout->addWidget(FGrid, 1);
    FGrid->SetKeyFieldName(u"Id"_s);
    FGrid->SetBehaviour(TTrenqoCustomGrid::gbAutoSearch | TTrenqoCustomGrid::gbAutoSort |
                        TTrenqoCustomGrid::gbMultiSelect);
    TTrenqoGridColumn* Status = FGrid->AddColumn(u"ElementStatus"_s, QString());
    Status->SetWidth(20);
    // The status is a picture with its name as the tip.
    Status->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString&) {
        return QString();
    };
    // One function serves both levels, since the tree passes the row's own object, be it a subject
    // or an assembly.
    FGrid->TreeModel().OnGetData = &SubjectCellData;
    FGrid->AddColumn(u"DisplayNumber"_s, u"Nummer"_s)->SetWidth(110);
    FGrid->AddColumn(u"Alias"_s, u"Alias"_s);
    TTrenqoGridColumn* Text = FGrid->AddColumn(u"Caption"_s, u"Tekst"_s);
    Text->SetWidth(300);
    Text->OnGetText = [this](TTrenqoGridColumn&, const QModelIndex& Node, const QString& Caption) {
        auto* Subject = InstantCast<TSubject>(FGrid->RowObject(Node));
        // Both parts are filled in by one call of arg, so a caption that itself contains "%2"
        // stays intact; two chained calls would replace it. "Dør" becomes "Dør (udgået)".
        return Subject && Subject->GetIsDiscontinued() ? u"%1 (%2)"_s.arg(Caption, u"udgået"_s) : Caption;
    };
    TTrenqoGridColumn* Article = FGrid->AddColumn(u"DisplayArticleValue"_s, u"Materialepris"_s);
    Article->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TTrenqoGridColumn* Labour = FGrid->AddColumn(u"DisplayLabourValue"_s, u"Arbejdstid"_s);
    Labour->SetVisible(false);
    FGrid->AddColumn(u"DisplayLabourTimeText"_s, u"Operationstid"_s);
    FGrid->OnCustomDrawCell = [](TTrenqoCustomGrid&, TTrenqoCellDraw& Draw) {
        // Selection is tested before focus, so a focused cell in a selected row keeps the
        // highlight colours, and the grey shows only on a focused cell that is not selected.
        if (Draw.Selected) {
            Draw.Background = QColor(QPalette().color(QPalette::Highlight));
            Draw.TextColor = Qt::white;
        } else if (Draw.Focused) {
            Draw.Background = QColor(0xE0E0E0);
            Draw.TextColor = Qt::black;
        }
    };
    // Answers with whether a grid column uses the field. It is set after the columns are added and
    // before the grid gets the data set, so the answer is complete from the first use.
    FDataSet->Exposer().OnIncludeField = [this](const QString& Name) {
        return FGrid->UsesField(Name);
    };
    FGrid->SetDataSet(&FDataSet->Exposer());
    auto* Menu = new QMenu(this);
    Menu->addAction(FNewCloneAction);
    Menu->addSeparator();
    Menu->addActions(
        {FDeleteSubjectAction, FEditSubjectAction, FShowProductPagesAction, FShowDataSheetsAction});
    Menu->addSeparator();
    Menu->addAction(FChangeStatusAction);
    FGrid->SetPopupMenu(Menu);
    connect(FEditSubjectAction, &QAction::triggered, this,
            [this] { RunCommand([this] { EditSubjectActionExecute(); }); });
    connect(FDeleteSubjectAction, &QAction::triggered, this,
            [this] { RunCommand([this] { DeleteSubjectActionExecute(); }); });
    connect(FChangeStatusAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ChangeStatusActionExecute(); }); });
    // Starts from FocusedObject and not FocusedSubject, which gives null on an assembly's row,
    // where this command should still work.
    connect(FShowProductPagesAction, &QAction::triggered, this, [this] {
        RunCommand([this] {
            if (TProduct* Product = ProductOfSubject(InstantCast<TSubject>(FocusedObject())))
                ShowProductPage(Product, true);
        });
    });
    connect(FShowDataSheetsAction, &QAction::triggered, this, [this] {
        RunCommand([this] {
            if (TProduct* Product = ProductOfSubject(InstantCast<TSubject>(FocusedObject())))
                OpenDataSheets(Product);
        });
    });
    connect(FGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& Node) {
        // A row with assemblies opens instead.
        if (!FGrid->model()->hasChildren(Node.siblingAtColumn(0)))
            RunCommand([this] { DoChoose(); });
    });
}

QToolBar* TSubjectBrowseForm::CreateSubjectBar()
{
    auto* Bar = new QToolBar(this);
    auto* Menu = new QMenu(this);
    // Captions, keys and FNewActions run in parallel, and the position is the kind handed to
    // NewSubjectActionExecute. Position 2, "Nyt m&odul", must therefore match case 2 there, which
    // creates a TModule.
    const QString Captions[] = {u"Nyt &materiale"_s, u"Nyt &arbejde"_s, u"Nyt m&odul"_s, u"Nyt &tillæg"_s};
    const QKeySequence Keys[] = {QKeySequence(u"Shift+Ctrl+M"_s), QKeySequence(u"Shift+Ctrl+A"_s),
                                 QKeySequence(u"Shift+Ctrl+O"_s), QKeySequence(u"Shift+Ctrl+T"_s)};
    for (int Kind = 0; Kind < 4; ++Kind) {
        FNewActions[Kind] = NewViewAction(this, Captions[Kind], Keys[Kind]);
        connect(FNewActions[Kind], &QAction::triggered, this,
                [this, Kind] { RunCommand([this, Kind] { NewSubjectActionExecute(Kind); }); });
        Menu->addAction(FNewActions[Kind]);
    }
    Menu->addSeparator();
    FNewCloneAction = NewViewAction(this, u"Ny kopi"_s, QKeySequence(u"Shift+Ctrl+K"_s));
    FNewCloneAction->setToolTip(u"Nyt emne via kopi af det markerede emne"_s);
    connect(FNewCloneAction, &QAction::triggered, this,
            [this] { RunCommand([this] { NewCloneActionExecute(); }); });
    Menu->addAction(FNewCloneAction);
    FNewSubjectButton = new QToolButton(Bar);
    FNewSubjectButton->setText(u"Nyt emne"_s);
    FNewSubjectButton->setMenu(Menu);
    FNewSubjectButton->setPopupMode(QToolButton::InstantPopup);
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, so that
    // action is kept for UpdateActions.
    FNewSubjectButtonAction = Bar->addWidget(FNewSubjectButton);
    Bar->addActions({FEditSubjectAction, FDeleteSubjectAction});
    return Bar;
}

void TSubjectBrowseForm::RunCommand(const std::function<void()>& Body)
{
    RunGuarded(Body);
    // The update has a guard of its own, so it still runs after a command whose failure the first
    // guard took in.
    RunGuarded([this] { UpdateActions(); });
}

bool TSubjectBrowseForm::IsViewFocused()
{
    return FGrid->hasFocus();
}

bool TSubjectBrowseForm::HasSubjects()
{
    return FDataSet->ObjectCount() > 0;
}

bool TSubjectBrowseForm::HasSelection()
{
    // Counts the rows shown and not the selected ones, in line with GetSelectedObjects, which
    // falls back to the focused row.
    return FGrid->model() && FGrid->model()->rowCount() > 0;
}

TInstantObject* TSubjectBrowseForm::FocusedObject()
{
    return FGrid->currentIndex().isValid() ? FGrid->RowObject(FGrid->currentIndex()) : nullptr;
}

void TSubjectBrowseForm::GetSelectedObjects(QList<TInstantObject*>& List)
{
    // The objects are appended, and what List already holds stays. With neither a selection nor a
    // focused row nothing is added.
    if (FGrid->SelectedCount() < 1) {
        if (TInstantObject* Focused = FocusedObject())
            List << Focused;
        return;
    }
    List << FGrid->SelectedRowObjects();
}

// Gives the status that all the objects share, otherwise 0: statuses 3, 3 give 3, while 3, 4 give
// 0. An empty list gives 0 too, so 0 can mean no status, mixed statuses or no objects.
int TSubjectBrowseForm::CommonStatus(const QList<TInstantObject*>& Objects)
{
    if (Objects.isEmpty())
        return 0;
    const int First = ElementStatusOf(Objects.front());
    for (const TInstantObject* Object : Objects)
        if (ElementStatusOf(Object) != First)
            return 0;
    return First;
}

void TSubjectBrowseForm::DoAddSelectionTo(TFolder* Folder)
{
    QList<TInstantObject*> Objects;
    GetSelectedObjects(Objects);
    // Each object gets a new line of its own, added in display order when rows are selected.
    // Folder must not be null.
    for (TInstantObject* Object : Objects) {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->SetSubject(InstantCast<TAbacusSubject>(Object));
        Folder->Add(Line.get());
    }
}

void TSubjectBrowseForm::DoReset()
{
    FGrid->clearSelection();
}

void TSubjectBrowseForm::DoRefresh()
{
    // An exposer that is not active is left alone.
    if (FDataSet->Exposer().Active())
        FDataSet->Exposer().Refresh();
}

void TSubjectBrowseForm::UpdateActions()
{
    // Null on an assembly's row as well as without focus, which turns off copying, editing and
    // deleting there. In general the view's permission decides whether an action shows, and the
    // focused row whether it can be used.
    TSubject* Subject = FocusedSubject();
    for (QAction* Action : FNewActions) {
        Action->setVisible(CanCreate());
        Action->setEnabled(CanCreate());
    }
    FNewSubjectButtonAction->setVisible(CanCreate());
    FNewCloneAction->setVisible(OffersClone());
    FNewCloneAction->setEnabled(CanCreate() && InstantCast<TElement>(Subject));
    FEditSubjectAction->setVisible(CanEdit());
    FEditSubjectAction->setEnabled(CanEdit() && Subject);
    FDeleteSubjectAction->setVisible(CanDelete());
    FDeleteSubjectAction->setEnabled(CanDelete() && Subject && Subject->GetIsAvailable());
    FChangeStatusAction->setEnabled(CanEdit() && FocusedObject());
    // An assembly's row offers its product's pages and data sheets.
    const bool Product = ProductOfSubject(InstantCast<TSubject>(FocusedObject())) != nullptr;
    FShowProductPagesAction->setVisible(Product);
    FShowProductPagesAction->setEnabled(Product && CanShowProductPages() && HasProductPageService());
    FShowDataSheetsAction->setVisible(Product);
    FShowDataSheetsAction->setEnabled(Product);
}

// Follows the exposer's cursor and not the grid's focus. With an assembly focused this is its
// element, where FocusedSubject gives null.
TSubject* TSubjectBrowseForm::CurrentSubject() const
{
    return InstantCast<TSubject>(FDataSet->Exposer().CurrentObject());
}

void TSubjectBrowseForm::LocateSubject(TSubject* Subject)
{
    // Cleared even when Subject is null, so that rows selected earlier are not taken along by the
    // next command.
    FGrid->clearSelection();
    if (!Subject || FDataSet->Locate(Subject))
        return;
    // The subject is not in the list, for instance because the current search leaves it out, so
    // the list is shown again with it at the end: 12 objects become 13. The objects are gathered
    // in pointers of their own first, as ShowObjects replaces the list being read.
    std::vector<TInstantPtr<TInstantObject>> Shown;
    for (int Index = 0; Index < FDataSet->ObjectCount(); ++Index)
        Shown.emplace_back(FDataSet->Objects(Index));
    Shown.emplace_back(Subject);
    FDataSet->ShowObjects(Shown);
    FDataSet->Locate(Subject);
}

void TSubjectBrowseForm::NewSubjectActionExecute(int Kind)
{
    if (!CanCreate())
        return;
    TInstantPtr<TSubject> Subject;
    switch (Kind) {
    case 0:
        Subject = InstantCreate<TProduct>();
        break;
    case 1:
        Subject = InstantCreate<TLabour>();
        break;
    case 2:
        Subject = InstantCreate<TModule>();
        break;
    default:
        Subject = InstantCreate<TAddition>();
    }
    NewSubject(Subject);
}

void TSubjectBrowseForm::NewCloneActionExecute()
{
    auto* Element = InstantCast<TElement>(CurrentSubject());
    if (!CanCreate() || !Element)
        return;
    // The clone made by Clone is a temporary that lives to the end of this statement, so Copy has
    // to take hold of it within the same expression.
    TInstantPtr<TSubject> Copy(InstantCast<TSubject>(Element->Clone(Element->OwnConnector()).get()));
    // The copy must not keep the number of the subject it was made from.
    Copy->SetNumber(QString());
    NewSubject(Copy);
}

// The subject is attached before its dialog opens, so each way out other than mrOk has to discard
// it again.
void TSubjectBrowseForm::NewSubject(const TInstantPtr<TSubject>& Subject)
{
    PrepareNewSubject(Subject.get());
    AttachNewSubject(Subject.get());
    int Result = mrCancel;
    try {
        Result = EditSubject(Subject.get());
    } catch (...) {
        // A form that could not open leaves no half-made subject behind.
        DiscardNewSubject(Subject.get());
        // Passed on after the clean-up, so that the guard in RunCommand still gets the error.
        throw;
    }
    if (Result != mrOk) {
        DiscardNewSubject(Subject.get());
        return;
    }
    // Refresh comes first because it may rebuild the list. LocateSubject then finds the subject in
    // the fresh list, or adds it if the list leaves it out.
    Refresh();
    LocateSubject(Subject.get());
}

void TSubjectBrowseForm::EditSubjectActionExecute()
{
    // Any result but 0 refreshes the list, a wider test than the mrOk that NewSubject asks for.
    if (TSubject* Subject = FocusedSubject(); Subject && EditSubject(Subject) != 0)
        Refresh();
}

TSubject* TSubjectBrowseForm::FocusedSubject()
{
    // An assembly is a part of its element: it is edited and deleted there.
    TInstantObject* Focused = FocusedObject();
    return InstantCast<TAssembly>(Focused) ? nullptr : InstantCast<TSubject>(Focused);
}

void TSubjectBrowseForm::DeleteSubjectActionExecute()
{
    TSubject* Subject = FocusedSubject();
    if (Subject && UserInteraction().Confirm(u"Slet \"%1\"?"_s.arg(Subject->Caption()), true))
        DeleteSubject(Subject);
}

void TSubjectBrowseForm::DeleteSubject(TSubject* Subject)
{
    // Keeps the object alive through Dispose, since its address is still compared with the list's
    // entries below.
    const TInstantPtr<TSubject> Held(Subject);
    Subject->Dispose();
    // The list is shown again without the deleted subject and no new search is made, so the other
    // rows keep their order.
    std::vector<TInstantPtr<TInstantObject>> Rest;
    for (int I = 0; I < FDataSet->ObjectCount(); ++I)
        if (FDataSet->Objects(I) != Subject)
            Rest.emplace_back(FDataSet->Objects(I));
    FDataSet->ShowObjects(Rest);
}

void TSubjectBrowseForm::ChangeStatusActionExecute()
{
    const QList<TInstantObject*> Objects = FGrid->SelectedRowObjects();
    if (Objects.isEmpty())
        return;
    TElementStatusPickerForm Picker(this);
    // The picker opens on the status the selected rows share, or on 0 when they differ. Leaving it
    // with anything but mrOk changes nothing.
    Picker.SetStatus(CommonStatus(Objects));
    if (Picker.exec() != mrOk)
        return;
    // An assembly has no status of its own and is stored with its element, never by itself.
    for (TInstantObject* Object : Objects) {
        if (!InstantCast<TElement>(Object))
            continue;
        SetElementStatus(Object, Picker.Status());
        Object->Store();
    }
    // Done once, after the loop: Objects holds plain pointers, and a refresh between two of them
    // could replace the rows they came from.
    Refresh();
}
