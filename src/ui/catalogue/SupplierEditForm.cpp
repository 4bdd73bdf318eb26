/*
 * Edits one supplier on two sheets: its address card, and its agreements, which are discount
 * groups and article prices in two grids with a query each. What is typed on the card goes into
 * the supplier object at once and reaches the database when it is stored, whereas a grid row is
 * stored as it is posted. The agreements need a stored supplier to belong to, so UpdateControls
 * decides from IsPersistent which sheets and buttons are shown and then has both queries run again
 * or closed. Commands that change agreements in bulk also end by rerunning the queries. A pending
 * system update locks the whole form.
 */
#include "ui/catalogue/SupplierEditForm.h"

#include "ui/catalogue/ArticlePricingGrid.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/project/dialogs/ImportDoors.h"
#include "ui/project/dialogs/SubjectForms.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/PendingUpdate.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/SpecialDialogs.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantPropertyAccess.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton* NewButton(const QString& Text, const QString& Hint, QWidget* Parent)
{
    auto* Button = new QPushButton(Text, Parent);
    Button->setToolTip(Hint);
    return Button;
}

} // namespace

TSupplierEditForm::TSupplierEditForm(QWidget* Parent)
    : TCustomPagedEditForm(Parent)
    , FDiscountGroups(new TSelectorDataSet(&TDiscountGroup::staticMetaObject, this))
    , FArticlePricings(new TSelectorDataSet(&TArticlePricing::staticMetaObject, this))
{
    setWindowTitle(u"Leverandør"_s);
    resize(773, 529);
    // Both sheets are built before a supplier is loaded, so the handlers made there fetch
    // Supplier() when they run instead of capturing it.
    CreateGeneralSheet();
    CreateAgreementsSheet();
    SetAutoApply(true);
}

const QMetaObject* TSupplierEditForm::EditedClass()
{
    return &TSupplier::staticMetaObject;
}

TSupplier* TSupplierEditForm::Supplier()
{
    return InstantCast<TSupplier>(GetSubject());
}

void TSupplierEditForm::CreateGeneralSheet()
{
    QWidget* Sheet = GeneralSheet();
    auto* Layout = new QFormLayout(Sheet);
    // Builds a captioned line edit whose typing goes straight to the supplier through Write. Write
    // is a plain function pointer, so the lambdas passed in may not capture anything; the supplier
    // reaches them as an argument.
    const auto AddEdit = [this](QFormLayout* To, const QString& Caption,
                                void (*Write)(TSupplier&, const QString&)) {
        auto* Edit = new QLineEdit(To->parentWidget());
        To->addRow(Caption, Edit);
        // textEdited fires for typing but not for setText, so LoadControls can fill the edits
        // without writing back and marking the supplier as changed.
        connect(Edit, &QLineEdit::textEdited, this, [this, Write](const QString& Text) {
            if (TSupplier* Edited = Supplier())
                Write(*Edited, Text);
        });
        return Edit;
    };
    FNumberEdit = AddEdit(Layout, u"&Nummer"_s, [](TSupplier& S, const QString& T) { S.SetId(T); });
    FShortNameEdit =
        AddEdit(Layout, u"Kort n&avn"_s, [](TSupplier& S, const QString& T) { S.SetShortName(T); });
    auto* Group = new QGroupBox(Sheet);
    auto* GroupLayout = new QFormLayout(Group);
    FCompanyNameEdit =
        AddEdit(GroupLayout, u"&Firmanavn"_s, [](TSupplier& S, const QString& T) { S.SetCompanyName(T); });
    FStreetEdit = new QPlainTextEdit(Group);
    GroupLayout->addRow(u"&Adresse"_s, FStreetEdit);
    connect(FStreetEdit, &QPlainTextEdit::textChanged, this, [this] {
        TSupplier* Edited = Supplier();
        // A QPlainTextEdit has no signal for typing alone: textChanged also fires when
        // LoadControls sets the text. The comparison keeps that load from counting as a change.
        if (Edited && Edited->Address()->Street() != FStreetEdit->toPlainText())
            Edited->Address()->SetStreet(FStreetEdit->toPlainText());
    });
    FPostalCodeEdit = AddEdit(GroupLayout, u"&Postnr/By"_s,
                              [](TSupplier& S, const QString& T) { S.Address()->SetPostalCode(T); });
    FCityEdit = new QLineEdit(Group);
    // The city shares the caption of the postal code row above, so its own label is empty.
    GroupLayout->addRow(QString(), FCityEdit);
    connect(FCityEdit, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (TSupplier* Edited = Supplier())
            Edited->Address()->SetCity(Text);
    });
    FCountryEdit =
        AddEdit(GroupLayout, u"&Land"_s, [](TSupplier& S, const QString& T) { S.Address()->SetCountry(T); });
    FPhoneEdit = AddEdit(GroupLayout, u"&Telefon"_s, [](TSupplier& S, const QString& T) { S.SetPhone(T); });
    Layout->addRow(Group);
    FSaveButton = new QPushButton(u"&Gem"_s, Sheet);
    Layout->addRow(QString(), FSaveButton);
    connect(FSaveButton, &QPushButton::clicked, this, [this] { RunCommand([this] { SaveButtonClick(); }); });
}

void TSupplierEditForm::CreateAgreementsSheet()
{
    // Made without a parent; the page control takes it over in the addTab call at the end of this
    // method, as the inner tabs take over the two grids.
    FAgreementsSheet = new QWidget;
    FAgreementTabs = new QTabWidget(FAgreementsSheet);
    FDiscountGroupGrid = new TTrenqoDBGrid;
    FDiscountGroupGrid->SetKeyFieldName(u"Id"_s);
    FDiscountGroupGrid->AddColumn(u"GroupNumber"_s, u"Gruppenr."_s)->SetWidth(100);
    FDiscountGroupGrid->AddColumn(u"Text"_s, u"Tekst"_s)->SetWidth(266);
    TTrenqoGridColumn* Discount = FDiscountGroupGrid->AddColumn(u"Discount"_s, u"Rabat"_s);
    Discount->SetDisplayFormat(u"0.00%"_s);
    Discount->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FArticlePricingGrid = new TArticlePricingGrid;
    // The last argument is the field whose value names the row when storing it violates a key.
    BindAgreementGrid(*FDiscountGroupGrid, *FDiscountGroups, u"GroupNumber"_s);
    BindAgreementGrid(*FArticlePricingGrid, *FArticlePricings, u"ProductId"_s);
    // New rows are created by the supplier, so that they belong to it. Supplier() is not tested
    // here: RequeryGrids keeps both data sets closed unless a stored supplier is being edited.
    FDiscountGroups->Exposer().OnCreateObject = [this](TInstantExposer&) -> TInstantPtr<TInstantObject> {
        return Supplier()->CreateDiscountGroup();
    };
    FArticlePricings->Exposer().OnCreateObject = [this](TInstantExposer&) -> TInstantPtr<TInstantObject> {
        // The new price starts with an empty product number, which the user then types in the row.
        return Supplier()->CreateArticlePricing(QString());
    };
    FAgreementTabs->addTab(FDiscountGroupGrid, u"Rabatgrupper"_s);
    FAgreementTabs->addTab(FArticlePricingGrid, u"Varepriser"_s);
    FShowProductAction = new QAction(u"Vis materiale"_s, this);
    FShowProductAction->setShortcut(QKeySequence(u"Alt+Return"_s));
    // Alt+Return works while the price grid or its cell editor has the focus, and not from the
    // card or the discount groups.
    FShowProductAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FArticlePricingGrid->addAction(FShowProductAction);
    auto* PricingMenu = new QMenu(this);
    PricingMenu->addAction(FShowProductAction);
    FArticlePricingGrid->SetPopupMenu(PricingMenu);
    connect(FShowProductAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ShowProductActionExecute(); }); });

    FLoadButton = NewButton(u"&Indlæs..."_s, u"Indlæs rabataftale fra fil"_s, FAgreementsSheet);
    FClearButton = NewButton(u"Nulstil"_s, u"Fjern alle rabatgrupper og varepriser for denne leverandør"_s,
                             FAgreementsSheet);
    FStandardButton =
        NewButton(u"Standard"_s, u"Benyt standardrabatter for denne leverandør"_s, FAgreementsSheet);
    // Without the import wizards installed the command stays in view, disabled.
    FLoadButton->setEnabled(bool(ImportDoors().ImportAgreement));
    auto* Buttons = new QHBoxLayout;
    for (QPushButton* Button : {FLoadButton, FClearButton, FStandardButton})
        Buttons->addWidget(Button);
    Buttons->addStretch(1);
    auto* Layout = new QVBoxLayout(FAgreementsSheet);
    Layout->addWidget(FAgreementTabs, 1);
    Layout->addLayout(Buttons);
    connect(FLoadButton, &QPushButton::clicked, this, [this] { RunCommand([this] { LoadButtonClick(); }); });
    connect(FClearButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ClearButtonClick(); }); });
    connect(FStandardButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { StandardButtonClick(); }); });
    PageControl()->addTab(FAgreementsSheet, u"Aftaler"_s);
}

// Each posted row is stored at once, so that nothing stays half-stored when the card closes;
// a refused store (a group number the supplier has already) keeps the row in its edit and
// names the row's key, not the database's own text with its statement.
void TSupplierEditForm::BindAgreementGrid(TTrenqoDBGrid& Grid, TSelectorDataSet& DataSet,
                                          const QString& KeyField)
{
    Grid.SetBehaviour(TTrenqoCustomGrid::gbAutoSearch | TTrenqoCustomGrid::gbEditing);
    DataSet.Exposer().SetReadOnly(false);
    // Grid refers to the widget itself, so the capture outlives this call. Both grids live as long
    // as the form that also parents the data sets.
    DataSet.Exposer().OnIncludeField = [&Grid](const QString& Name) {
        return Grid.UsesField(Name);
    };
    // KeyField is captured by value because the caller passes a temporary string, which is gone
    // long before a row is posted.
    DataSet.Exposer().BeforePost = [KeyField](TInstantExposer& Sender) {
        TInstantObject* Object = Sender.CurrentObject();
        try {
            if (Object)
                Object->Store();
        } catch (const EInstantKeyViolation&) {
            // Throwing from BeforePost stops the post. The message takes the refused value from
            // the row, for instance group number 12, by reading the property that KeyField names.
            // Failures other than a key violation pass on unchanged.
            throw Exception(Format(SSubjectExists, TInstantPropertyPath(KeyField).Read(Object).toString()));
        }
    };
    DataSet.Exposer().BeforeDelete = [](TInstantExposer& Sender) {
        const THourglass Busy;
        // Notifications are held back while the object is deleted, because the data set is itself
        // in the middle of removing the row.
        const TInstantNotificationSuspender Quiet;
        // A row that was inserted but not yet stored has nothing in the database, so it simply
        // leaves the grid.
        if (TInstantObject* Object = Sender.CurrentObject(); Object && Object->IsPersistent())
            Object->Dispose();
    };
    Grid.SetDataSet(&DataSet.Exposer());
}

// Must be called after the supplier changes or its agreements are altered outside the grids, since
// the grids do not follow such changes themselves.
void TSupplierEditForm::RequeryGrids()
{
    TSupplier* Edited = Supplier();
    for (auto [DataSet, ClassName, Order] :
         {std::tuple(FDiscountGroups, u"TDiscountGroup"_s, u"GroupNumber"_s),
          std::tuple(FArticlePricings, u"TArticlePricing"_s, u"ProductId"_s)}) {
        // Without a stored supplier there are no agreements to look up, and closing also clears
        // the rows of one shown before.
        if (!Edited || !Edited->IsPersistent()) {
            DataSet->Close();
            continue;
        }
        // The rows are read from the database that the supplier itself came from.
        DataSet->SetConnector(Edited->Connector());
        // Class and order are inserted into the text, the supplier's id is bound as a parameter.
        // For the discount groups this gives "SELECT * FROM TDiscountGroup WHERE Supplier =
        // :Supplier ORDER BY GroupNumber".
        DataSet->SetCommand(
            u"SELECT * FROM %1 WHERE Supplier = :Supplier ORDER BY %2"_s.arg(ClassName, Order),
            {{u"Supplier"_s, Edited->Id()}});
        DataSet->Open();
    }
}

void TSupplierEditForm::LoadControls()
{
    TCustomPagedEditForm::LoadControls();
    TSupplier* Edited = Supplier();
    // The edits keep their contents when there is no supplier to load.
    if (!Edited)
        return;
    FNumberEdit->setText(Edited->Id());
    FShortNameEdit->setText(Edited->ShortName());
    FCompanyNameEdit->setText(Edited->CompanyName());
    FStreetEdit->setPlainText(Edited->Address()->Street());
    FPostalCodeEdit->setText(Edited->Address()->PostalCode());
    FCityEdit->setText(Edited->Address()->City());
    FCountryEdit->setText(Edited->Address()->Country());
    FPhoneEdit->setText(Edited->Phone());
}

// Switches between two forms of the dialog. A stored supplier gets the tabs and its own save
// button and opens on the discount groups; a new one gets the dialog's button panel and no
// agreements.
void TSupplierEditForm::UpdateControls()
{
    TCustomPagedEditForm::UpdateControls();
    TSupplier* Edited = Supplier();
    const bool Stored = Edited && Edited->IsPersistent();
    PageControl()->tabBar()->setTabVisible(0, Stored);
    PageControl()->setTabVisible(PageControl()->indexOf(FAgreementsSheet), Stored);
    FSaveButton->setVisible(Stored);
    ButtonPanel()->setVisible(!Stored);
    // The number is the supplier's id, by which RequeryGrids finds its agreements, so it can be
    // typed for a new supplier but not for a stored one.
    FNumberEdit->setReadOnly(Stored || GetReadOnly());
    if (Stored) {
        PageControl()->setCurrentWidget(FAgreementsSheet);
        FAgreementTabs->setCurrentWidget(FDiscountGroupGrid);
    }
    RequeryGrids();
    // Comes last, so that the lock overrides the states set above and the grids already hold their
    // rows.
    if (Stored && HasPendingUpdateFiles())
        LockForSystemUpdate();
}

void TSupplierEditForm::LockForSystemUpdate()
{
    // Set before SetReadOnly and not cleared again in this form: from here on SetReadOnly(false)
    // leaves the fields locked too.
    FReadOnlyLock = true;
    SetReadOnly(true);
    // UpdateControls can run more than once; the stored pointer keeps it to a single notice.
    if (!FNotice) {
        FNotice = CreateSystemUpdateNotice(this);
        static_cast<QBoxLayout*>(layout())->insertWidget(0, FNotice);
    }
    // These buttons are not covered by SetReadOnly, and each would alter the agreements, so they
    // are disabled one by one.
    for (QPushButton* Button : {FLoadButton, FClearButton, FStandardButton})
        Button->setEnabled(false);
    for (auto [Grid, DataSet] :
         {std::pair<TTrenqoDBGrid*, TSelectorDataSet*>(FDiscountGroupGrid, FDiscountGroups),
          std::pair<TTrenqoDBGrid*, TSelectorDataSet*>(FArticlePricingGrid, FArticlePricings)}) {
        // Clears the editing bit alone, so searching in the grid still works. The exposer is
        // locked as well, which stops changes that do not come through a cell editor.
        Grid->SetBehaviour(Grid->Behaviour() & ~TTrenqoCustomGrid::gbEditing);
        DataSet->Exposer().SetReadOnly(true);
        Grid->viewport()->setCursor(Qt::ForbiddenCursor);
    }
}

void TSupplierEditForm::SetReadOnly(bool Value)
{
    // The base form receives the combined value, so GetReadOnly, which UpdateActions asks for the
    // save button, agrees with the fields.
    const bool ReadOnly = Value || FReadOnlyLock;
    TCustomPagedEditForm::SetReadOnly(ReadOnly);
    for (QLineEdit* Edit : {FNumberEdit, FShortNameEdit, FCompanyNameEdit, FPostalCodeEdit, FCityEdit,
                            FCountryEdit, FPhoneEdit})
        Edit->setReadOnly(ReadOnly);
    FStreetEdit->setReadOnly(ReadOnly);
}

void TSupplierEditForm::ApplyChanges()
{
    TCustomPagedEditForm::ApplyChanges();
    // Runs after the base form has applied its changes, so the customized mark is judged on the
    // final values; the supplier list colours its rows by it.
    if (TSupplier* Edited = Supplier())
        Edited->UpdateIsCustomized();
}

void TSupplierEditForm::UpdateActions()
{
    TCustomPagedEditForm::UpdateActions();
    TSupplier* Edited = Supplier();
    // Typing writes into the supplier at once, so IsChanged turns true with the first real change
    // and the button follows.
    FSaveButton->setEnabled(Edited && Edited->IsChanged() && !GetReadOnly());
    // While a cell editor is open, Enter belongs to it.
    const bool Editing = FDiscountGroupGrid->IsEditorOpen() || FArticlePricingGrid->IsEditorOpen();
    OkButton()->setDefault(!Editing);
    TArticlePricing* Pricing = CurrentPricing();
    // The tests run from cheap to costly: no row or an empty product number ends before GetProduct
    // is asked. A number without a product leaves the command disabled.
    FShowProductAction->setEnabled(Pricing && !Pricing->ProductId().isEmpty() && Pricing->GetProduct());
}

TArticlePricing* TSupplierEditForm::CurrentPricing() const
{
    // The exposer is inactive while its data set is closed, as for a new supplier, and then it is
    // not asked for a current object.
    return FArticlePricings->Exposer().Active()
               ? InstantCast<TArticlePricing>(FArticlePricings->Exposer().CurrentObject())
               : nullptr;
}

void TSupplierEditForm::ShowProductActionExecute()
{
    TArticlePricing* Pricing = CurrentPricing();
    // The counted pointer keeps the product alive while its edit form is open. No row and no
    // product both give null, and nothing opens.
    if (const TInstantPtr<TProduct> Product = Pricing ? Pricing->GetProduct() : nullptr)
        EditSubject(Product.get());
}

void TSupplierEditForm::SaveButtonClick()
{
    if (TSupplier* Edited = Supplier())
        Edited->Store();
}

void TSupplierEditForm::LoadButtonClick()
{
    TSupplier* Edited = Supplier();
    bool Loaded = false;
    {
        // Notifications stay off while the agreement is read in. The inner block ends that before
        // the supplier is stored below, so the store is announced as usual.
        const TInstantNotificationSuspender Quiet;
        Loaded = ImportDoors().ImportAgreement(this, *Edited);
    }
    // A cancelled or failed import must not mark the supplier as customized.
    if (!Loaded)
        return;
    Edited->SetIsCustomized(true);
    Edited->Store();
    RequeryGrids();
}

void TSupplierEditForm::ClearButtonClick()
{
    if (!UserInteraction().Confirm(u"Vil du fjerne alle rabatoplysninger for denne leverandør?"_s, false))
        return;
    // Changes the agreements behind the grids' backs, so the queries are run again to show the
    // rows that remain.
    Supplier()->ClearOwnData();
    RequeryGrids();
}

void TSupplierEditForm::StandardButtonClick()
{
    if (!UserInteraction().Confirm(u"Vil du benytte standardrabatter for denne leverandør?"_s, false))
        return;
    // The same reset that the supplier list uses for one with a data provider; here the grids are
    // reread to show the result.
    Supplier()->ResetToProvider();
    RequeryGrids();
}
