/*
 * Lists the suppliers of the user's database in a grid, either for maintenance or for choosing
 * one. The constructor prepares the query but does not run it; AfterConstruction opens it and,
 * with update files pending, locks the form. Changes go to the database first, after which the
 * shared supplier selector is reopened and the local rows are reloaded, so that other users of the
 * selector see the same suppliers. The two functions at the end build the form, centre it and run
 * it modally.
 */
#include "ui/catalogue/SupplierBrowseForm.h"

#include "ui/catalogue/SelectorDataSet.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/PendingUpdate.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/SpecialDialogs.h"

#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"

#include <QAction>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

TSupplierBrowseForm::TSupplierBrowseForm(QWidget* Parent)
    : TCustomBrowseForm(Parent)
    , FDataSet(new TSelectorDataSet(&TSupplier::staticMetaObject, this))
{
    setWindowTitle(u"Leverandører"_s);
    TTrenqoDBGrid* Grid = BrowseGrid();
    Grid->SetKeyFieldName(u"Id"_s);
    for (const auto& [Field, Caption, Width] :
         {std::tuple(u"CompanyName"_s, u"Firmanavn"_s, 249), std::tuple(u"DisplayNumber"_s, u"Nummer"_s, 69),
          std::tuple(u"ShortName"_s, u"Kort navn"_s, 137)})
        Grid->AddColumn(Field, Caption)->SetWidth(Width);
    Grid->SetBehaviour(TTrenqoCustomGrid::gbAutoSearch | TTrenqoCustomGrid::gbAutoSort);
    // Suppliers with the user's own data stand out in blue, or in cyan on the focused row, where
    // blue would be hard to read against the highlight.
    Grid->OnCustomDrawCell = [](TTrenqoCustomGrid& Sender, TTrenqoCellDraw& Draw) {
        auto* Supplier = InstantCast<TSupplier>(Sender.ObjectOf(Draw.Node));
        if (Supplier && Supplier->IsCustomized())
            Draw.TextColor = Draw.Focused ? QColor(Qt::cyan) : QColor(Qt::blue);
    };
    // No column shows IsCustomized, so UsesField alone would leave it out; it is added by name for
    // the colouring above.
    FDataSet->Exposer().OnIncludeField = [Grid](const QString& Name) {
        return Grid->UsesField(Name) || Name == u"IsCustomized"_s;
    };
    Grid->SetDataSet(&FDataSet->Exposer());
    FDataSet->SetConnector(GlobalObjects().GetUserDataContext().Connector());
    FDataSet->SetCommand(u"SELECT * FROM TSupplier ORDER BY CompanyName"_s);
}

void TSupplierBrowseForm::AfterConstruction()
{
    TCustomBrowseForm::AfterConstruction();
    FDataSet->Open();
    // Comes after Open, since there is no row to select before the query has run.
    BrowseGrid()->SelectFirstNode();
    if (HasPendingUpdateFiles())
        SetReadOnly(true);
}

TInstantExposer* TSupplierBrowseForm::GetDataSet()
{
    return &FDataSet->Exposer();
}

TSupplier* TSupplierBrowseForm::FocusedSupplier() const
{
    return InstantCast<TSupplier>(GetFocusedObject());
}

void TSupplierBrowseForm::SetReadOnly(bool Value)
{
    // A repeated call with the same value stops here; otherwise a second true would insert another
    // notice at the top.
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    if (Value)
        static_cast<QBoxLayout*>(layout())->insertWidget(0, CreateSystemUpdateNotice(this));
    // The delete and new actions depend on FReadOnly and are brought up to date at once.
    UpdateActionsGuarded();
}

void TSupplierBrowseForm::Reload()
{
    // A counted reference, not a plain pointer: opening the query again replaces the rows, and the
    // object must still exist when Locate looks for it.
    TInstantPtr<TInstantObject> Focused(GetFocusedObject());
    FDataSet->Open();
    FDataSet->Locate(Focused.get());
}

// Removes the user's own data, which need not remove the supplier. One with a data provider is
// reset and filled from it again, and its row stays; one without is deleted and the list reloaded.
// The result is true once the user has agreed, whichever way was taken, and false for No, a
// read-only form or an object that is not a supplier.
bool TSupplierBrowseForm::DeleteObject(TInstantObject* Object)
{
    auto* Supplier = InstantCast<TSupplier>(Object);
    if (!Supplier || FReadOnly)
        return false;
    // Keeps the supplier alive to the end of the method, also after Dispose and the reload of the
    // rows.
    const TInstantPtr<TSupplier> Held(Supplier);
    bool Changed = false;
    if (UserInteraction().Confirm(u"Slet egne data for \"%1\"?"_s.arg(Supplier->CompanyName()), false)) {
        if (TDataProvider* Provider = Supplier->GetDataProvider()) {
            Supplier->ResetToProvider();
            Supplier->Assign(*Provider);
            Supplier->Store();
            // The row is still there with new values, so refreshing this one object is enough.
            FDataSet->Exposer().RefreshCurrentObject();
        } else {
            Supplier->Dispose();
            GlobalObjects().GetSupplierSelector().Open();
            Reload();
        }
        Changed = true;
    }
    // The question took the focus; it returns to the grid after No as well.
    BrowseGrid()->setFocus();
    return Changed;
}

bool TSupplierBrowseForm::EditObject(TInstantObject* Object, bool)
{
    return Object && TCustomEditForm::EditObject(Object, true);
}

bool TSupplierBrowseForm::NewObject()
{
    if (FReadOnly)
        return false;
    TInstantPtr<TSupplier> Supplier =
        InstantCreate<TSupplier>(GlobalObjects().GetUserDataContext().Connector());
    // A cancelled edit leaves before Store and before either list is reopened.
    if (!TCustomEditForm::EditObject(Supplier.get(), false))
        return false;
    Supplier->Store();
    GlobalObjects().GetSupplierSelector().Open();
    Reload();
    // Reload returns to the row that was focused before; this moves on to the new supplier.
    FDataSet->Locate(Supplier.get());
    return false;
}

void TSupplierBrowseForm::UpdateActions()
{
    TCustomBrowseForm::UpdateActions();
    // When the form is used for picking, the edit bit is not set and both commands stay disabled.
    const bool Editing = Mode() & bmEdit;
    DeleteAction()->setEnabled(Editing && !FReadOnly && FocusedSupplier());
    NewAction()->setEnabled(Editing && !FReadOnly);
}

void BrowseSuppliers(QWidget* Parent)
{
    std::unique_ptr<TSupplierBrowseForm> Form = CreateForm<TSupplierBrowseForm>(Parent);
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    Form->resize(Screen.width() / 2, Screen.height() / 2);
    // The size must be set first, because the form's own centre is subtracted. On an available
    // area of 1920 by 1040 at the origin the form is 960 by 520, and (959, 519) minus (479, 259)
    // puts its corner at (480, 260).
    Form->move(Screen.center() - Form->rect().center());
    Form->exec();
}

TInstantPtr<TSupplier> PickSupplier(QWidget* Parent)
{
    std::unique_ptr<TSupplierBrowseForm> Form = CreateForm<TSupplierBrowseForm>(Parent);
    Form->SetMode(TCustomBrowseForm::bmSelect);
    Form->resize(400, 307);
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    Form->move(Screen.center() - Form->rect().center());
    if (Form->exec() != mrOk)
        return {};
    // The form is destroyed as this function returns, and its rows with it; the counted pointer is
    // made before that and keeps the chosen supplier alive for the caller.
    return TInstantPtr<TSupplier>(Form->FocusedSupplier());
}
