/*
 * Builds a tabbed editor for one data provider and keeps its controls and the object in step. The
 * constructor creates the sheets, and BindEdit records in FBindings how each of its text edits is
 * loaded and locked; LoadControls and SetReadOnly run through that list and treat the other
 * controls one by one. User edits go straight into the provider through signal handlers, without
 * waiting for OK. UpdateControls points both exposers at the provider, and the two grids show its
 * groups through them. After a discount-group import the grids are refreshed.
 */
#include "ui/reports/wizards/DataProviderEditForm.h"

#include "ui/reports/wizards/DiscountImportWizardForm.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"
#include "platform/persistence/InstantAttribute.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Category and GlobalName are reached by attribute name through this helper. The callers use the
// returned reference at once and keep none.
TInstantString& StringAttribute(TInstantObject& Object, const QString& Name)
{
    return Object.AttributeByName(Name).As<TInstantString>();
}

} // namespace

// The exposers are made in the initialiser list because CreateDataDeliverySheet dereferences them
// when it builds the grids. The sheets must in turn exist before LoadControls or UpdateControls
// runs, since both use the control pointers without a test.
TDataProviderEditForm::TDataProviderEditForm(QWidget* Parent)
    : TCustomPagedEditForm(Parent)
    , FProductGroupExposer(new TInstantExposer(this))
    , FDiscountGroupExposer(new TInstantExposer(this))
{
    setWindowTitle(u"Datakilde"_s);
    resize(545, 399);
    CreateGeneralSheet();
    CreateDataDeliverySheet();
    CreateWebSheet();
    SetAutoApply(true);
}

const QMetaObject* TDataProviderEditForm::EditedClass()
{
    return &TDataProvider::staticMetaObject;
}

// The signal handlers test the result for null before they use it, so the controls can exist while
// the form has no provider.
TDataProvider* TDataProviderEditForm::DataProvider()
{
    return InstantCast<TDataProvider>(GetSubject());
}

// Ties an edit to a value of the provider in both directions. Typing runs Set at once through
// RunCommand, and the entry added to FBindings lets LoadControls run Get and SetReadOnly lock the
// edit. The functions look the provider up each time they run, so one binding serves whichever
// subject the form has then. Get and Set are copied into the closures because they are used long
// after this call has returned.
QLineEdit* TDataProviderEditForm::BindEdit(QWidget* Parent, std::function<QString(TDataProvider&)> Get,
                                           std::function<void(TDataProvider&, const QString&)> Set)
{
    auto* Edit = new QLineEdit(Parent);
    // The textEdited signal fires for typing but not for setText, so loading a value does not
    // write it back to the provider.
    connect(Edit, &QLineEdit::textEdited, this, [this, Set](const QString& Text) {
        if (TDataProvider* Edited = DataProvider())
            RunCommand([&] { Set(*Edited, Text); });
    });
    FBindings.push_back({[this, Edit, Get] {
                             if (TDataProvider* Edited = DataProvider())
                                 Edit->setText(Get(*Edited));
                         },
                         [Edit](bool ReadOnly) {
                             Edit->setReadOnly(ReadOnly);
                         }});
    return Edit;
}

void TDataProviderEditForm::CreateGeneralSheet()
{
    QWidget* Sheet = GeneralSheet();
    auto* Layout = new QFormLayout(Sheet);
    FNumberEdit = BindEdit(
        Sheet, [](TDataProvider& P) { return P.Id(); },
        [](TDataProvider& P, const QString& T) { P.SetId(T); });
    Layout->addRow(u"&Nummer"_s, FNumberEdit);
    Layout->addRow(u"Kort n&avn"_s, BindEdit(
                                        Sheet, [](TDataProvider& P) { return P.ShortName(); },
                                        [](TDataProvider& P, const QString& T) { P.SetShortName(T); }));
    // The category is kept but not shown.
    FCategoryEdit = BindEdit(
        Sheet, [](TDataProvider& P) { return StringAttribute(P, u"Category"_s).Value(); },
        [](TDataProvider& P, const QString& T) {
            // The category is stored in capitals: typing "abc" stores "ABC", while the edit keeps
            // "abc" until it is next loaded.
            StringAttribute(P, u"Category"_s).SetValue(&P, T.toUpper());
        });
    FCategoryLabel = new QLabel(u"&Kategori"_s, Sheet);
    FCategoryLabel->setBuddy(FCategoryEdit);
    Layout->addRow(FCategoryLabel, FCategoryEdit);
    FCategoryLabel->hide();
    FCategoryEdit->hide();
    Layout->addRow(u"K&ode"_s,
                   BindEdit(
                       Sheet, [](TDataProvider& P) { return StringAttribute(P, u"GlobalName"_s).Value(); },
                       [](TDataProvider& P, const QString& T) {
                           StringAttribute(P, u"GlobalName"_s).SetValue(&P, T);
                       }));
    auto* Group = new QGroupBox(Sheet);
    auto* Address = new QFormLayout(Group);
    Address->addRow(u"&Firmanavn"_s, BindEdit(
                                         Group, [](TDataProvider& P) { return P.CompanyName(); },
                                         [](TDataProvider& P, const QString& T) { P.SetCompanyName(T); }));
    FStreetEdit = new QPlainTextEdit(Group);
    Address->addRow(u"&Gade"_s, FStreetEdit);
    // Unlike textEdited, textChanged also fires when LoadControls calls setPlainText. The
    // comparison stops that from writing back a street which the provider already has. BindEdit
    // takes a QLineEdit only, so this multi-line edit needs its own handler, its own load and its
    // own read-only step.
    connect(FStreetEdit, &QPlainTextEdit::textChanged, this, [this] {
        TDataProvider* Edited = DataProvider();
        if (Edited && Edited->Address()->Street() != FStreetEdit->toPlainText())
            Edited->Address()->SetStreet(FStreetEdit->toPlainText());
    });
    auto* Place = new QHBoxLayout;
    Place->addWidget(BindEdit(
        Group, [](TDataProvider& P) { return P.Address()->PostalCode(); },
        [](TDataProvider& P, const QString& T) { P.Address()->SetPostalCode(T); }));
    // The stretch of 1 gives the city the spare width of the row, while the postal code keeps its
    // preferred size.
    Place->addWidget(BindEdit(
                         Group, [](TDataProvider& P) { return P.Address()->City(); },
                         [](TDataProvider& P, const QString& T) { P.Address()->SetCity(T); }),
                     1);
    Address->addRow(u"&Postnr/By"_s, Place);
    Address->addRow(u"&Land"_s, BindEdit(
                                    Group, [](TDataProvider& P) { return P.Address()->Country(); },
                                    [](TDataProvider& P, const QString& T) { P.Address()->SetCountry(T); }));
    Address->addRow(u"&Telefon"_s, BindEdit(
                                       Group, [](TDataProvider& P) { return P.Phone(); },
                                       [](TDataProvider& P, const QString& T) { P.SetPhone(T); }));
    Layout->addRow(Group);
}

// Sets up an exposer for one container of the provider and returns an editable grid on it, with an
// Id column and one text column that TextField names. The grid is made without a parent;
// AddGroupPage puts it into a page's layout, and the page then owns it. The exposer has no subject
// yet, as UpdateControls sets that later.
TTrenqoDBGrid* TDataProviderEditForm::NewPartsGrid(TInstantExposer& Exposer, const QMetaObject& Class,
                                                   const QString& Container, const QString& TextField)
{
    auto* Grid = new TTrenqoDBGrid;
    Grid->SetKeyFieldName(u"Id"_s);
    Grid->AddColumn(u"Id"_s, u"Nr"_s)->SetWidth(80);
    Grid->AddColumn(TextField, u"Tekst"_s)->SetWidth(300);
    // The flag is added to the behaviour the grid already has, so its other settings stay on.
    Grid->SetBehaviour(Grid->Behaviour() | TTrenqoCustomGrid::gbEditing);
    Exposer.SetObjectClass(&Class);
    Exposer.SetMode(TInstantExposerMode::Content);
    Exposer.SetContainerName(Container);
    Exposer.SetAutoApply(true);
    Exposer.SetReadOnly(false);
    // Rows are ordered by the Id as text, not as a number: "10" comes before "9", because "1"
    // sorts before "9".
    Exposer.OnCompare = [](TInstantObject* Left, TInstantObject* Right) {
        return Left->Id().compare(Right->Id());
    };
    Exposer.SetSorted(true);
    Grid->SetDataSet(&Exposer);
    return Grid;
}

void TDataProviderEditForm::CreateDataDeliverySheet()
{
    auto* Sheet = new QWidget;
    auto* Layout = new QVBoxLayout(Sheet);
    FIsDataProviderCheckBox = new QCheckBox(u"Leverer kartoteksdata"_s, Sheet);
    // The clicked signal comes from the user's action and not from setChecked, so LoadControls can
    // set the box without changing the provider.
    connect(FIsDataProviderCheckBox, &QCheckBox::clicked, this, [this](bool Checked) {
        if (TDataProvider* Edited = DataProvider())
            Edited->AttributeByName(u"IsDataProvider"_s).As<TInstantBoolean>().SetValue(Edited, Checked);
    });
    Layout->addWidget(FIsDataProviderCheckBox);
    auto* Updated = new QHBoxLayout;
    FDataUpdateTimeEdit = new QDateEdit(Sheet);
    FDataUpdateTimeEdit->setCalendarPopup(true);
    // The edit holds a date alone, so the attribute receives the first moment of that day in local
    // time and no time of day.
    connect(FDataUpdateTimeEdit, &QDateEdit::userDateChanged, this, [this](QDate Date) {
        if (TDataProvider* Edited = DataProvider())
            Edited->AttributeByName(u"DataUpdateTime"_s)
                .As<TInstantDateTime>()
                .SetValue(Edited, Date.startOfDay());
    });
    Updated->addWidget(new QLabel(u"Senest opdateret:"_s, Sheet));
    Updated->addWidget(FDataUpdateTimeEdit);
    Updated->addStretch(1);
    Layout->addLayout(Updated);
    FGroupTabs = new QTabWidget(Sheet);
    // Builds one tab with the grid above a right-aligned import button. Button is a reference to
    // the form's member, which is null until this call has filled it, so the lines that disable or
    // connect the buttons must come after both calls.
    const auto AddGroupPage = [this](TTrenqoDBGrid* Grid, QPushButton*& Button, const QString& Caption) {
        auto* Page = new QWidget;
        auto* PageLayout = new QVBoxLayout(Page);
        PageLayout->addWidget(Grid, 1);
        Button = new QPushButton(u"Indlæs ..."_s, Page);
        auto* Buttons = new QHBoxLayout;
        Buttons->addStretch(1);
        Buttons->addWidget(Button);
        PageLayout->addLayout(Buttons);
        FGroupTabs->addTab(Page, Caption);
    };
    // The last two arguments name the container in the provider and the text field of its objects:
    // a product group shows its Name, a discount-group definition its Text.
    FProductGroupGrid =
        NewPartsGrid(*FProductGroupExposer, TProductGroup::staticMetaObject, u"ProductGroups"_s, u"Name"_s);
    FDiscountGroupGrid = NewPartsGrid(*FDiscountGroupExposer, TDiscountGroupDefinition::staticMetaObject,
                                      u"DiscountGroups"_s, u"Text"_s);
    AddGroupPage(FProductGroupGrid, FProductGroupImportButton, u"Varegrupper"_s);
    AddGroupPage(FDiscountGroupGrid, FDiscountGroupImportButton, u"Rabatgrupper"_s);
    // Product groups come only with the catalogue data.
    FProductGroupImportButton->setEnabled(false);
    connect(FDiscountGroupImportButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { DiscountGroupImportButtonClick(); }); });
    Layout->addWidget(FGroupTabs, 1);
    PageControl()->addTab(Sheet, u"Kartoteker"_s);
}

// The edits and the check box here change the provider's ProductLink rather than the provider
// itself. Like Address on the general sheet, it is dereferenced without a test, so a provider must
// have both.
void TDataProviderEditForm::CreateWebSheet()
{
    auto* Sheet = new QWidget;
    auto* Layout = new QVBoxLayout(Sheet);
    auto* Group = new QGroupBox(u"Produktside"_s, Sheet);
    auto* Fields = new QFormLayout(Group);
    Fields->addRow(u"&Titel"_s,
                   BindEdit(
                       Group, [](TDataProvider& P) { return P.ProductLink()->Title(); },
                       [](TDataProvider& P, const QString& T) { P.ProductLink()->SetTitle(T); }));
    Fields->addRow(u"&Url"_s, BindEdit(
                                  Group, [](TDataProvider& P) { return P.ProductLink()->Url(); },
                                  [](TDataProvider& P, const QString& T) { P.ProductLink()->SetUrl(T); }));
    Fields->addRow(u"&Fejltekst"_s,
                   BindEdit(
                       Group, [](TDataProvider& P) { return P.ProductLink()->NotFoundText(); },
                       [](TDataProvider& P, const QString& T) { P.ProductLink()->SetNotFoundText(T); }));
    FIsLimitedCheckBox = new QCheckBox(u"Søg kun efter kendte produkter"_s, Group);
    connect(FIsLimitedCheckBox, &QCheckBox::clicked, this, [this](bool Checked) {
        if (TDataProvider* Edited = DataProvider())
            Edited->ProductLink()->SetIsLimited(Checked);
    });
    Fields->addRow(FIsLimitedCheckBox);
    Layout->addWidget(Group);
    Layout->addStretch(1);
    PageControl()->addTab(Sheet, u"Internet"_s);
}

// Copies the provider's values into the controls. Without a provider it stops after the base's
// part, and the controls keep what they showed before. The grids are not loaded here;
// UpdateControls deals with them.
void TDataProviderEditForm::LoadControls()
{
    TCustomPagedEditForm::LoadControls();
    TDataProvider* Edited = DataProvider();
    if (!Edited)
        return;
    for (const TBinding& Binding : FBindings)
        Binding.Load();
    FStreetEdit->setPlainText(Edited->Address()->Street());
    FIsDataProviderCheckBox->setChecked(
        Edited->AttributeByName(u"IsDataProvider"_s).As<TInstantBoolean>().Value());
    FDataUpdateTimeEdit->setDate(
        Edited->AttributeByName(u"DataUpdateTime"_s).As<TInstantDateTime>().Value().date());
    FIsLimitedCheckBox->setChecked(Edited->ProductLink()->IsLimited());
}

// Each update returns to the product-group tab and hands the current provider to both exposers,
// which may be null.
void TDataProviderEditForm::UpdateControls()
{
    TCustomPagedEditForm::UpdateControls();
    FGroupTabs->setCurrentIndex(0);
    for (TInstantExposer* Exposer : {FProductGroupExposer, FDiscountGroupExposer}) {
        // The subject is set before the exposer is opened, so that it opens on the current
        // provider. One that is already open is not opened again but gets its new rows from
        // RefreshGrids below.
        Exposer->SetSubject(DataProvider());
        if (!Exposer->Active())
            Exposer->Open();
    }
    RefreshGrids();
}

// Exposers that are not open are passed over, so this can be called before UpdateControls has
// opened them.
void TDataProviderEditForm::RefreshGrids()
{
    for (TInstantExposer* Exposer : {FProductGroupExposer, FDiscountGroupExposer})
        if (Exposer->Active())
            Exposer->Refresh();
}

void TDataProviderEditForm::UpdateActions()
{
    TCustomPagedEditForm::UpdateActions();
    OkButton()->setDefault(true);
    SetCancelButton(CancelButton());
}

// Locks or frees the edits made by BindEdit, the street edit and the discount-group import. The
// product-group import button needs no step here, since it is disabled when it is made and nothing
// here enables it.
void TDataProviderEditForm::SetReadOnly(bool Value)
{
    TCustomPagedEditForm::SetReadOnly(Value);
    for (const TBinding& Binding : FBindings)
        Binding.SetReadOnly(Value);
    FStreetEdit->setReadOnly(Value);
    FDiscountGroupImportButton->setEnabled(!Value);
}

// Lets the user import discount-group definitions into the current provider through the wizard;
// without a provider nothing happens. The button reaches this through RunCommand.
void TDataProviderEditForm::DiscountGroupImportButtonClick()
{
    TDataProvider* Provider = DataProvider();
    if (!Provider)
        return;
    // The user's supplier of the provider's number, if any; the definitions need none.
    const TInstantPtr<TSupplier> Supplier = GlobalObjects().FindSupplier(Provider->Id());
    // The destructor refreshes the grids however the function is left from here on, also when the
    // wizard raises, so they show the provider's groups as the import left them.
    struct TRefresh
    {
        TDataProviderEditForm& Form;
        ~TRefresh() { Form.RefreshGrids(); }
    } Refresh{*this};
    const auto Wizard = CreateForm<TDiscountGroupDefinitionImportWizardForm>(Provider, Supplier.get());
    Wizard->Execute();
}
