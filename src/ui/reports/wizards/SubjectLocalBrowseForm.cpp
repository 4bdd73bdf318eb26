/*
 * Lets the user list, edit, add and import the local subjects of a project. The constructor sets
 * up two actions and the grid's editing hooks: CanEditField decides which cells may be typed in,
 * OnSetValue stores the text, and OnEditCell sends the discount-group column to a lookup instead.
 * ShowLocalSubjects rebuilds the rows and ends in UpdateActions, which the selection signals call
 * too. IsEditableLocalProduct is the test that the action state, the pop-up and the command share
 * before a discount group is changed.
 */
#include "ui/reports/wizards/SubjectLocalBrowseForm.h"

#include "ui/catalogue/DiscountGroupLookupForm.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/reports/wizards/SubjectLocalImportWizardForm.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "platform/binding/InstantComputedField.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Shared by the computed field, the grid column, CanEditField and OnEditCell, which must all use
// the same name.
const QString DiscountGroupField = u"DiscountGroupDisplayText"_s;

// What the browser shows of a subject beyond its published properties.
void RegisterLocalSubjectFields()
{
    // Each browser built calls this, but the static initialiser runs once per program, so the
    // fields are registered a single time.
    static const bool Registered = [] {
        InstantRegisterComputedField(
            {&TSubject::staticMetaObject, DiscountGroupField, QMetaType::fromType<QString>(),
             [](TInstantObject& Object) -> QVariant {
                 TInstantPtr<TDiscountGroup> Group = static_cast<TSubject&>(Object).GetDiscountGroup();
                 return Group ? Group->DisplayText() : QString();
             }});
        InstantRegisterComputedField({&TSubject::staticMetaObject, u"UpdateDate"_s,
                                      QMetaType::fromType<QDate>(), [](TInstantObject& Object) -> QVariant {
                                          return static_cast<TSubject&>(Object).GetUpdateTime().date();
                                      }});
        return true;
    }();
    Q_UNUSED(Registered);
}

} // namespace

TSubjectLocalBrowseForm::TSubjectLocalBrowseForm(QWidget* Parent)
    : TSubjectBrowseForm(Parent)
    , FDiscountGroupAction(new QAction(u"&Rabatgruppe..."_s, this))
    , FImportAction(new QAction(u"Import"_s, this))
{
    RegisterLocalSubjectFields();
    setWindowTitle(u"Projektemner"_s);
    resize(728, 472);
    NewAction(1)->setText(u"Ny &ydelse"_s);
    FDiscountGroupAction->setToolTip(u"Rabatgruppe"_s);
    FDiscountGroupAction->setShortcut(QKeySequence(u"Ctrl+R"_s));
    FDiscountGroupAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FImportAction->setToolTip(u"Indlæs emner fra fil"_s);
    addActions({FDiscountGroupAction, FImportAction});
    SubjectBar()->addActions({FDiscountGroupAction, FImportAction});
    Grid()->PopupMenu()->addSeparator();
    Grid()->PopupMenu()->addAction(FDiscountGroupAction);
    connect(FDiscountGroupAction, &QAction::triggered, this,
            [this] { RunCommand([this] { DiscountGroupActionExecute(); }); });
    connect(FImportAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ImportActionExecute(); }); });

    TSubjectGrid& View = *Grid();
    View.SetBehaviour(View.Behaviour() | TTrenqoCustomGrid::gbEditing);
    // A double click takes the row into the shopper's basket, as on the other pages.
    View.setEditTriggers(View.editTriggers() & ~QAbstractItemView::DoubleClicked);
    View.ColumnByField(u"DisplayLabourTimeText"_s)->SetFieldName(u"OperationTimeText"_s);
    View.AddColumn(DiscountGroupField, u"Rabatgruppe"_s)->SetWidth(200);
    View.AddColumn(u"UpdateDate"_s, u"Opdateret"_s);
    View.TreeModel().OnCanEdit = &CanEditField;
    View.TreeModel().OnSetValue = [](TInstantObject& Object, const QString& FieldName,
                                     const QVariant& Value) {
        // The cast holds for subjects alone; CanEditField turns other objects down. The discount
        // group is absent from this list because the lookup sets it.
        auto& Subject = static_cast<TSubject&>(Object);
        if (FieldName == u"Caption")
            Subject.SetText(Value.toString());
        else if (FieldName == u"DisplayArticleValue")
            Subject.SetDisplayArticleValue(Value.toString());
        else if (FieldName == u"DisplayLabourValue")
            Subject.SetDisplayLabourValue(Value.toString());
        else
            return false;
        return true;
    };
    // Takes over the discount-group column alone. The answer for it is true even when the lookup
    // is cancelled or the row is not editable, since the pop-up's own result is not used.
    View.OnEditCell = [this](const QModelIndex& Node) {
        if (Grid()->ColumnAt(Node.column()) != Grid()->ColumnByField(DiscountGroupField))
            return false;
        RunCommand([this, Node] { PopupDiscountGroup(Node); });
        return true;
    };
    // Both signals are needed: UpdateActions looks at the selection when several rows are selected
    // and otherwise at the focused subject.
    const auto Update = [this] {
        RunGuarded([this] { UpdateActions(); });
    };
    connect(View.selectionModel(), &QItemSelectionModel::selectionChanged, this, Update);
    connect(View.selectionModel(), &QItemSelectionModel::currentChanged, this, Update);
}

bool TSubjectLocalBrowseForm::IsEditableLocalProduct(TInstantObject* Object)
{
    // PopupDiscountGroup passes the result of its own cast without a test, so null has to come out
    // as false here.
    auto* Product = InstantCast<TProduct>(Object);
    return Product && Product->IsLocal() && Product->GetIsDetached();
}

bool TSubjectLocalBrowseForm::CanEditField(TInstantObject& Object, const QString& FieldName)
{
    auto* Subject = InstantCast<TSubject>(&Object);
    if (!Subject)
        return false;
    if (FieldName == u"Caption")
        return InstantCast<TElement>(Subject) != nullptr;
    if (FieldName == DiscountGroupField)
        return IsEditableLocalProduct(Subject);
    // The value 1 in the kind code opens the article value and 2 the labour value: a code of 3
    // opens both cells, 2 only the labour value, 0 neither.
    if (FieldName == u"DisplayArticleValue")
        return Subject->GetKindCode() & 1;
    if (FieldName == u"DisplayLabourValue")
        return Subject->GetKindCode() & 2;
    return false;
}

TDiscountGroupLookupForm& TSubjectLocalBrowseForm::DiscountGroupLookup()
{
    // The QPointer turns null if the lookup is destroyed, so the next call makes a new one instead
    // of returning a dead reference.
    if (!FDiscountGroupLookup)
        FDiscountGroupLookup = new TDiscountGroupLookupForm(this);
    return *FDiscountGroupLookup;
}

void TSubjectLocalBrowseForm::ProjectChanged()
{
    TSubjectBrowseForm::ProjectChanged();
    ShowLocalSubjects();
}

void TSubjectLocalBrowseForm::DoRefresh()
{
    // Showing the rebuilt list refreshes the rows.
    ShowLocalSubjects();
}

void TSubjectLocalBrowseForm::ShowLocalSubjects()
{
    // Without a project the list stays empty, and it is still shown, so that no rows of an earlier
    // project remain.
    std::vector<TInstantPtr<TInstantObject>> Subjects;
    if (TProject* Owner = Project())
        for (int Index = 0; Index < Owner->GetSubjectCount(); ++Index)
            Subjects.emplace_back(Owner->GetSubjects(Index));
    DataSet().ShowObjects(Subjects);
    Grid()->expandAll();
    UpdateActions();
}

void TSubjectLocalBrowseForm::PrepareNewSubject(TSubject* Subject)
{
    TSubjectBrowseForm::PrepareNewSubject(Subject);
    // Only a product that has no article yet is given one, and only when there is a default
    // supplier; other subjects keep what the base class prepared.
    auto* Product = InstantCast<TProduct>(Subject);
    TSupplier* Supplier = GlobalObjects().Defaults().GetDefaultSupplier();
    if (!Product || Product->GetArticleCount() > 0 || !Supplier)
        return;
    TInstantPtr<TArticle> Article = InstantCreate<TArticle>(Product->Connector());
    // A new article reads as the default supplier's until it has an id: the id goes first.
    Article->SetSupplierId(Supplier->Id());
    Article->SetSupplier(Supplier);
    Product->AddArticle(std::move(Article));
}

void TSubjectLocalBrowseForm::AttachNewSubject(TSubject* Subject)
{
    if (Project())
        Project()->AddLocalSubject(Subject);
}

void TSubjectLocalBrowseForm::DiscardNewSubject(TSubject* Subject)
{
    if (Project())
        Project()->RemoveSubject(Subject);
}

void TSubjectLocalBrowseForm::DeleteSubject(TSubject* Subject)
{
    if (Project())
        Project()->RemoveSubject(Subject);
    Refresh();
}

bool TSubjectLocalBrowseForm::SelectionIsEditableProducts()
{
    const QList<TInstantObject*> Objects = Grid()->SelectedRowObjects();
    // An empty selection would pass, as all_of is true for no elements; UpdateActions asks only
    // when more than one row is selected.
    return std::all_of(Objects.begin(), Objects.end(), &IsEditableLocalProduct);
}

void TSubjectLocalBrowseForm::UpdateActions()
{
    TSubjectBrowseForm::UpdateActions();
    // With several rows each must be an editable local product: two that are and one that is not
    // leave the action off. Otherwise the focused subject decides. Import needs only a project.
    bool Enabled = HasSubjects();
    if (Enabled && Grid()->SelectedCount() > 1)
        Enabled = SelectionIsEditableProducts();
    else if (Enabled)
        Enabled = IsEditableLocalProduct(FocusedSubject());
    FDiscountGroupAction->setEnabled(Enabled);
    FImportAction->setEnabled(Project() != nullptr);
}

// Sets the group of the cell's own row, whatever else is selected. False means nothing was
// changed: the row is not an editable local product, or the lookup was cancelled or gave no group.
bool TSubjectLocalBrowseForm::PopupDiscountGroup(const QModelIndex& Node)
{
    auto* Product = InstantCast<TProduct>(Grid()->RowObject(Node));
    if (!IsEditableLocalProduct(Product))
        return false;
    TDiscountGroupLookupForm& Lookup = DiscountGroupLookup();
    Lookup.SetDiscountGroup(Product->GetDiscountGroup().get());
    Lookup.resize(320, 258);
    // visualRect counts from the viewport's corner while a window is moved in screen coordinates,
    // so the point is mapped first.
    Lookup.move(Grid()->viewport()->mapToGlobal(Grid()->visualRect(Node).bottomLeft()));
    if (!Lookup.Execute() || !Lookup.DiscountGroup())
        return false;
    Product->SetDiscountGroup(Lookup.DiscountGroup());
    DataSet().Exposer().RefreshCurrentObject();
    return true;
}

void TSubjectLocalBrowseForm::DiscountGroupActionExecute()
{
    TSubject* Current = FocusedSubject();
    if (!IsEditableLocalProduct(Current))
        return;
    TDiscountGroupLookupForm& Lookup = DiscountGroupLookup();
    Lookup.SetDiscountGroup(Current->GetDiscountGroup().get());
    // Centres the lookup on the primary screen: in a free area of 1920 by 1040 starting at 0,0, a
    // lookup of 320 by 258 goes to 959 - 159 = 800 and 519 - 128 = 391.
    Lookup.move(QGuiApplication::primaryScreen()->availableGeometry().center() - Lookup.rect().center());
    if (!Lookup.Execute() || !Lookup.DiscountGroup())
        return;
    QList<TInstantObject*> Objects;
    GetSelectedObjects(Objects);
    // Selected rows that do not qualify are skipped, and the same test makes the cast to TProduct
    // valid.
    for (TInstantObject* Object : Objects)
        if (IsEditableLocalProduct(Object))
            static_cast<TProduct*>(Object)->SetDiscountGroup(Lookup.DiscountGroup());
    Refresh();
}

void TSubjectLocalBrowseForm::ImportActionExecute()
{
    if (!Project())
        return;
    QFileDialog Dialog(this, QString(), QString(), u"CSV-filer (*.csv)"_s);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    std::unique_ptr<TSubjectLocalImportWizardForm> Wizard = CreateForm<TSubjectLocalImportWizardForm>(this);
    // The project must be set before the wizard runs, since DoImport gives up without one.
    // SetFileName loads the file at once, so Loaded can be asked before the wizard is shown.
    Wizard->SetProject(Project());
    Wizard->SetFileName(Dialog.selectedFiles().front());
    if (Wizard->Loaded() && Wizard->Execute())
        Refresh();
}
