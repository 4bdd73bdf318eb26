/*
 * Stacks two grids in a splitter: suppliers above, the discount groups of one supplier below. The
 * suppliers are fetched once from the global selector and sorted here, while the groups are
 * queried through the user data connector when the supplier changes. A move of the supplier cursor
 * raises CursorMoved, which leads through SupplierSourceDataChange to LoadGroups. A fixed supplier
 * hides the upper grid, loads its groups directly and makes cursor moves without effect. The
 * form's answer is the object under the cursor of the lower grid.
 */
#include "ui/catalogue/DiscountGroupLookupForm.h"

#include "ui/catalogue/SelectorDataSet.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/persistence/InstantSelector.h"

#include "platform/persistence/InstantSQLite.h"

#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Used both for the handle and for the height calculation in resizeEvent, which must agree.
constexpr int SplitterHeight = 4;

// The grids of the form: searched as typed, sorted by a header click, never edited.
void SetUpGrid(TTrenqoDBGrid& Grid, TSelectorDataSet& Source, const QString& NumberField,
               const QString& TextField, const QString& TextCaption)
{
    Grid.SetKeyFieldName(u"Id"_s);
    Grid.SetBehaviour(TTrenqoCustomGrid::gbAutoSearch | TTrenqoCustomGrid::gbAutoSort);
    TTrenqoGridColumn* Number = Grid.AddColumn(NumberField, u"Nummer"_s);
    Number->SetWidth(100);
    Number->SetSizable(false);
    Grid.AddColumn(TextField, TextCaption)->SetWidth(180);
    // The grid itself answers which fields it uses, so the columns are added before the data set
    // is connected. The lambda refers to the grid, which must live as long as the exposer may ask.
    Source.Exposer().OnIncludeField = [&Grid](const QString& Name) {
        return Grid.UsesField(Name);
    };
    Grid.SetDataSet(&Source.Exposer());
    // A number typed into the search goes on to its next part.
    Grid.AfterSearch = [](TTrenqoCustomGrid&, QString& Text) {
        // Typing 12 leaves "12." in the search, so a following 3 looks for "12.3".
        Text += u'.';
    };
}

} // namespace

TDiscountGroupLookupForm::TDiscountGroupLookupForm(QWidget* Parent, TSupplier* Supplier)
    : TCustomGridLookupForm(Parent)
    , FSplitter(new QSplitter(Qt::Vertical, this))
    , FSupplierPanel(new QWidget(FSplitter))
    , FSupplierGrid(new TTrenqoDBGrid(FSupplierPanel))
    , FSupplierSource(new TSelectorDataSet(&TSupplier::staticMetaObject, this))
    , FDiscountGroupSource(new TSelectorDataSet(&TDiscountGroup::staticMetaObject, this))
{
    setWindowTitle(u"Rabatgrupper"_s);
    resize(438, 250 + MainToolBar()->sizeHint().height());
    auto* PanelLayout = new QVBoxLayout(FSupplierPanel);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    PanelLayout->addWidget(FSupplierGrid);
    FSplitter->setHandleWidth(SplitterHeight);
    FSplitter->setChildrenCollapsible(false);
    // The lookup grid starts out in the form's own layout and has to leave it before the splitter
    // can take it over. The order of the addWidget calls then puts the suppliers on top.
    layout()->removeWidget(LookupGrid());
    FSplitter->addWidget(FSupplierPanel);
    FSplitter->addWidget(LookupGrid());
    layout()->addWidget(FSplitter);
    FSupplierPanel->setMinimumHeight(0);
    LookupGrid()->setMinimumHeight(0);

    SetUpGrid(*FSupplierGrid, *FSupplierSource, u"DisplayNumber"_s, u"CompanyName"_s, u"Leverandørnavn"_s);
    SetUpGrid(*LookupGrid(), *FDiscountGroupSource, u"GroupNumber"_s, u"Text"_s, u"Rabatgruppenavn"_s);
    FSupplierGrid->installEventFilter(this);

    std::vector<TInstantPtr<TInstantObject>> Suppliers = GlobalObjects().GetSupplierSelector().ObjectList();
    // A stable sort keeps suppliers with equal display numbers in the selector's order. The casts
    // rely on the supplier selector holding nothing but TSupplier objects.
    std::stable_sort(Suppliers.begin(), Suppliers.end(), [](const auto& Left, const auto& Right) {
        return static_cast<TSupplier*>(Left.get())->DisplayNumber() <
               static_cast<TSupplier*>(Right.get())->DisplayNumber();
    });
    connect(&FSupplierSource->Exposer(), &TInstantExposer::CursorMoved, this,
            [this] { RunGuarded([this] { SupplierSourceDataChange(); }); });
    // The connector is set before the suppliers are shown, since showing them can move the cursor
    // and so open the group query at once.
    FDiscountGroupSource->SetConnector(GlobalObjects().GetUserDataContext().Connector());
    FSupplierSource->ShowObjects(Suppliers);
    // Without a supplier this returns early, as none is fixed yet, and both grids stay visible.
    SetFixedSupplier(Supplier);
    FSupplierGrid->setFocus();
}

TDiscountGroupLookupForm::~TDiscountGroupLookupForm()
{
    // The data sets are children of the form and are deleted after its own members are gone.
    // Without the disconnect, a cursor signal during that time would reach a partly destroyed
    // form.
    FSupplierSource->Exposer().disconnect(this);
}

TInstantObject* TDiscountGroupLookupForm::GetSelectedObject()
{
    return DiscountGroup();
}

// An empty list gives null. An object of another class raises an exception instead of being passed
// on under a wrong type.
TDiscountGroup* TDiscountGroupLookupForm::DiscountGroup()
{
    TInstantObject* Current = FDiscountGroupSource->Exposer().CurrentObject();
    if (Current && !InstantCast<TDiscountGroup>(Current))
        throw Exception(u"Invalid class typecast: %1 is no TDiscountGroup"_s.arg(Current->ClassName()));
    return static_cast<TDiscountGroup*>(Current);
}

// Fills the lower grid with the groups of Supplier, bound by id as a query parameter; none closes
// the query.
void TDiscountGroupLookupForm::LoadGroups(TSupplier* Supplier)
{
    if (!Supplier) {
        FDiscountGroupSource->Close();
        return;
    }
    FDiscountGroupSource->SetCommand(
        u"SELECT * FROM TDiscountGroup WHERE Supplier = :Supplier ORDER BY GroupNumber"_s,
        {{u"Supplier"_s, Supplier->Id()}});
    FDiscountGroupSource->Open();
}

// Compares the objects themselves, not their ids. Fixing a supplier hides the supplier list; going
// back to none closes the groups and shows the list again.
void TDiscountGroupLookupForm::SetFixedSupplier(TSupplier* Supplier)
{
    if (Supplier == FFixedSupplier.get())
        return;
    FFixedSupplier = TInstantPtr<TSupplier>(Supplier);
    LoadGroups(Supplier);
    FSupplierPanel->setVisible(!Supplier);
}

void TDiscountGroupLookupForm::SupplierSourceDataChange()
{
    if (FFixedSupplier)
        return;
    TInstantObject* Current = FSupplierSource->Exposer().CurrentObject();
    // At the end of the list (no current supplier) the groups shown stay.
    if (!Current)
        return;
    auto* Supplier = InstantCast<TSupplier>(Current);
    if (!Supplier)
        throw Exception(u"Invalid class typecast: %1 is no TSupplier"_s.arg(Current->ClassName()));
    // A further signal on the same supplier runs no new query.
    if (Supplier == FCurrentSupplier.get())
        return;
    FCurrentSupplier = TInstantPtr<TSupplier>(Supplier);
    LoadGroups(Supplier);
}

// With a fixed supplier the ids are compared, and a group of another supplier changes nothing.
void TDiscountGroupLookupForm::SetDiscountGroup(TDiscountGroup* Group)
{
    if (!Group)
        return;
    if (FFixedSupplier) {
        if (Group->SupplierId() != FFixedSupplier->Id())
            return;
    } else {
        TInstantPtr<TSupplier> Supplier = Group->PeekSupplier();
        // The supplier comes first: moving its cursor loads its groups through CursorMoved, and
        // only then can the group be found in the lower list.
        FSupplierSource->Locate(Supplier.get());
    }
    FDiscountGroupSource->Locate(Group);
}

// Shares the height below the toolbar equally at every resize, so a dragged handle keeps its place
// only until the next one. The lower grid takes the odd pixel: 451 high with a toolbar of 46
// leaves 401, split into 200 and 201.
void TDiscountGroupLookupForm::resizeEvent(QResizeEvent* Event)
{
    TCustomGridLookupForm::resizeEvent(Event);
    const int Remaining = height() - MainToolBar()->height() - SplitterHeight;
    const int Half = Remaining / 2;
    FSplitter->setSizes({Half, Remaining - Half});
}
