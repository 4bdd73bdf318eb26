/*
 * Builds the pages of the product form, moves values between the product and its widgets, and
 * keeps four detail data sets bound to the product on show. A new subject enters through
 * SetSubject, which detaches the data sets, lets the base form take the object, opens them again
 * and has UpdateLinkState decide which fields are locked. LoadControls fills the widgets and
 * SaveControls writes them back, while UpdateControls refreshes the nested views and the log tab.
 * Code that swaps the product or its parts has to run between DetachDataSets and AttachDataSets,
 * which share a nesting count.
 */
#include "ui/catalogue/ProductEditForm.h"

#include "ui/catalogue/CatalogueFields.h"
#include "ui/catalogue/LabourOnly.h"
#include "ui/catalogue/PopupEdit.h"
#include "ui/catalogue/ProductGroupPicker.h"
#include "ui/catalogue/ProductPriceComparisonView.h"
#include "ui/project/views/ContentView.h"

#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantExposer.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The name of a dynamic property: NewReadOnlyEdit sets it and SetReadOnly looks for it. An edit
// without it gives an invalid QVariant, which reads as false, so ordinary edits need no mark.
const char* const ShowOnlyProperty = "QuorvaShowOnly";

// A row of controls side by side, the first one stretching.
QWidget* NewRow(QWidget* Parent, std::initializer_list<QWidget*> Controls)
{
    auto* Row = new QWidget(Parent);
    auto* Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    bool First = true;
    for (QWidget* Control : Controls) {
        // The controls come with the sheet as parent and move to the row here. SetReadOnly still
        // finds them from the sheet, because findChildren searches through all levels.
        Control->setParent(Row);
        // Spare width goes to the control with stretch 1. In the master row that is the text, so
        // the number and the button keep their own size.
        Layout->addWidget(Control, First ? 1 : 0);
        First = false;
    }
    return Row;
}

} // namespace

// The edits that only show are marked, so that the form's read-only switch leaves them be.
QLineEdit* TProductEditForm::NewReadOnlyEdit(QWidget* Parent)
{
    auto* Edit = new QLineEdit(Parent);
    Edit->setReadOnly(true);
    Edit->setProperty(ShowOnlyProperty, true);
    // Tab passes these edits by, but a click still gives them the focus, so their text can be
    // selected and copied.
    Edit->setFocusPolicy(Qt::ClickFocus);
    // A text wider than its field shows its beginning, not an ending that reads as another word.
    connect(Edit, &QLineEdit::textChanged, Edit, [Edit] { Edit->setCursorPosition(0); });
    return Edit;
}

namespace {

QPushButton* NewEllipsisButton(QWidget* Parent)
{
    auto* Button = new QPushButton(u"..."_s, Parent);
    Button->setFixedWidth(24);
    return Button;
}

// Hides the tab but leaves the page in the widget, so the indexes of the other pages don't shift
// and the page can be shown again later.
void SetTabShown(QTabWidget* Pages, QWidget* Page, bool Shown)
{
    Pages->tabBar()->setTabVisible(Pages->indexOf(Page), Shown);
}

// The number doubles as the index in FCompletenessEdit: 0 is "Ikke klar", 1 "Delvist klar" and 2
// "Klar".
int CompletenessOf(TProduct& Product)
{
    return Product.AttributeByName(u"Completeness"_s).As<TInstantInteger>().Value();
}

// Null when the product has no group. LoadControls and UpdateControls both take that as a normal
// case.
TProductGroup* ProductGroupOf(TProduct& Product)
{
    return InstantCast<TProductGroup>(
        Product.AttributeByName(u"ProductGroup"_s).As<TInstantReference>().Value());
}

// A number typed into a status field; a text that is no number counts as 0.
int WholeNumberOf(const QString& Text)
{
    bool Ok = false;
    // Blanks around the number are dropped, so " 40 " gives 40. An empty text, "4x" and a number
    // too large for an int all leave Ok false and end as 0.
    const int Value = Text.trimmed().toInt(&Ok);
    return Ok ? Value : 0;
}

} // namespace

TProductEditForm::TProductEditForm(QWidget* Parent)
    : TElementEditForm(Parent)
    , FArticleExposer(new TInstantExposer(this))
    , FAssemblyExposer(new TInstantExposer(this))
    , FRelatedLabourExposer(new TInstantExposer(this))
    , FMasterOfProductExposer(new TInstantExposer(this))
{
    setWindowTitle(u"Materiale"_s);
    resize(760, 560);
    // The calls below make the widgets that the rest of the constructor uses, and pages added to
    // the tab widget come in the order they are made, so the order of these calls is also the
    // order of the tabs.
    CreateGeneralControls();
    CreateArticlePanel();
    CreateAssemblySheet();
    CreateOtherSheets();
    PageControl()->tabBar()->setTabVisible(0, true);
    PageControl()->setTabText(0, u"Generelt"_s);
    PageControl()->setCurrentIndex(0);
    // The widgets are hidden rather than left out, so code such as LoadControls can go on setting
    // them without asking what kind of project is open.
    if (LabourOnlyProjectOpen()) {
        FArticlePanel->hide();
        for (QWidget* Taxes : std::initializer_list<QWidget*>{FTaxesLabel, FTaxesEdit, FTaxesButton})
            Taxes->hide();
        FAssemblyGrid->ColumnByField(u"ArticlePrice"_s)->SetVisible(false);
    }
    // The change log comes after the guidance.
    PageControl()->removeTab(PageControl()->indexOf(LogSheet));
    // The index of the price page is asked for after the log has been taken out, since removing a
    // tab before it moves it down by one. With the log at 1 and the prices at 6, the prices move
    // to 5; the log goes in at 5 and pushes them back to 6. removeTab doesn't delete the page, so
    // it can be inserted again.
    PageControl()->insertTab(PageControl()->indexOf(FPriceSheet), LogSheet, u"Log"_s);
    // Connected last, because adding, moving and selecting tabs above also emits currentChanged,
    // and PagesChanged would then run on a half-built form.
    connect(PageControl(), &QTabWidget::currentChanged, this,
            [this] { RunCommand([this] { PagesChanged(); }); });
}

TProductEditForm::~TProductEditForm()
{
    // The focus moves while the widgets go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // FMasterOfProducts is a member and is destroyed before the base destructor deletes the
    // exposers, which are children of the form. One of them was given the list's address, so they
    // are closed while it still exists.
    for (TInstantExposer* Exposer :
         {FArticleExposer, FAssemblyExposer, FRelatedLabourExposer, FMasterOfProductExposer})
        Exposer->Close();
}

const QMetaObject* TProductEditForm::EditedClass()
{
    return &TProduct::staticMetaObject;
}

// Null when the form has no subject or the subject is not a product, so callers test the result
// before they use it.
TProduct* TProductEditForm::Product()
{
    return InstantCast<TProduct>(GetSubject());
}

void TProductEditForm::CreateGeneralControls()
{
    QWidget* Sheet = GeneralSheet();
    FTradeCodeEdit = new TPopupEdit(Sheet);
    FTradeGroupTextEdit = NewReadOnlyEdit(Sheet);
    FTradeCodeEdit->setFixedWidth(90);
    FTradeCodeEdit->OnPopup = [this](TPopupEdit&) {
        TradeCodeEditPopup();
    };
    AddRow(NewLabel(u"&Varegruppe"_s, FTradeCodeEdit), NewRow(Sheet, {FTradeCodeEdit, FTradeGroupTextEdit}));
    FUnitNameEdit = new QLineEdit(Sheet);
    // The limit also cuts a text set by code, so a longer unit name from the product shows only
    // its first five characters. SaveControls doesn't write the cut text back unless the user has
    // changed the field.
    FUnitNameEdit->setMaxLength(5);
    AddRow(NewLabel(u"&Enhed"_s, FUnitNameEdit), FUnitNameEdit);
    FTaxesEdit = NewReadOnlyEdit(Sheet);
    FTaxesButton = NewEllipsisButton(Sheet);
    FTaxesLabel = NewLabel(u"Af&gifter"_s, FTaxesButton);
    AddRow(FTaxesLabel, NewRow(Sheet, {FTaxesEdit, FTaxesButton}));
    connect(FTaxesButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { TaxesButtonClick(); }); });
    FStatusEdit = new QLineEdit(Sheet);
    FStatusLabel = NewLabel(u"&Status"_s, FStatusEdit);
    AddRow(FStatusLabel, FStatusEdit);
    FMasterNumberEdit = NewReadOnlyEdit(Sheet);
    FMasterTextEdit = NewReadOnlyEdit(Sheet);
    FMasterProductButton = NewEllipsisButton(Sheet);
    AddRow(NewLabel(u"Mastermateriale"_s, FMasterProductButton),
           NewRow(Sheet, {FMasterTextEdit, FMasterNumberEdit, FMasterProductButton}));
    connect(FMasterProductButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { MasterProductButtonClick(); }); });
    FProductGroupIdEdit = NewReadOnlyEdit(Sheet);
    FProductGroupNameEdit = NewReadOnlyEdit(Sheet);
    FProductGroupButton = NewEllipsisButton(Sheet);
    AddRow(NewLabel(u"Montagegruppe"_s, FProductGroupButton),
           NewRow(Sheet, {FProductGroupNameEdit, FProductGroupIdEdit, FProductGroupButton}));
    connect(FProductGroupButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ProductGroupButtonClick(); }); });
    FCompletenessEdit = new QComboBox(Sheet);
    // The order of the items is part of the stored data: SaveControls stores the index of the
    // chosen item. Add new steps at the end, or products already stored will show another step.
    FCompletenessEdit->addItems({u"Ikke klar"_s, u"Delvist klar"_s, u"Klar"_s});
    FCompletenessLabel = NewLabel(u"&Færdighedsgrad"_s, FCompletenessEdit);
    AddRow(FCompletenessLabel, FCompletenessEdit);
    FIsShortCutCheckBox = new QCheckBox(u"&Genvej"_s, Sheet);
    // The empty label fills the caption column, as the check box carries its own text.
    AddRow(new QLabel(Sheet), FIsShortCutCheckBox);
    // Only the user's click links or unlinks; loading sets the box without one.
    connect(FIsShortCutCheckBox, &QCheckBox::clicked, this,
            [this] { RunCommand([this] { IsShortCutCheckBoxClick(); }); });
    FMessagePanel = new QLabel(u"Materialet er udgået"_s, EditPanel());
    FMessagePanel->setStyleSheet(u"QLabel { color: red; font-weight: bold; }"_s);
    // LoadControls shows the message when the product on show is deleted.
    FMessagePanel->hide();
    EditPanel()->layout()->addWidget(FMessagePanel);
}

void TProductEditForm::CreateOtherSheets()
{
    FSupplementalsSheet = new QWidget;
    PageControl()->addTab(FSupplementalsSheet, u"Supplement"_s);

    FRelatedLabourSheet = new QWidget;
    FRelatedLabourGrid = new TTrenqoDBGrid(FRelatedLabourSheet);
    FRelatedLabourGrid->AddColumn(u"DisplayNumber"_s, u"Nummer"_s)->SetWidth(110);
    FRelatedLabourGrid->AddColumn(u"Caption"_s, u"Tekst"_s)->SetWidth(300);
    FRelatedLabourExposer->SetObjectClass(&TElement::staticMetaObject);
    FRelatedLabourExposer->SetMode(TInstantExposerMode::Content);
    // This exposer takes its rows from a container of its subject. The one for the master's
    // products below has no container name and gets its rows as a list, through SetObjects in
    // OpenDetailDataSets.
    FRelatedLabourExposer->SetContainerName(u"RelatedLabours"_s);
    FRelatedLabourExposer->SetReadOnly(true);
    FRelatedLabourGrid->SetDataSet(FRelatedLabourExposer);
    (new QVBoxLayout(FRelatedLabourSheet))->addWidget(FRelatedLabourGrid);
    PageControl()->addTab(FRelatedLabourSheet, u"Supplerende ydelser"_s);
    SetTabShown(PageControl(), FRelatedLabourSheet, false);

    FMasterOfProductsSheet = new QWidget;
    FMasterOfGrid = new TTrenqoDBGrid(FMasterOfProductsSheet);
    FMasterOfGrid->AddColumn(u"DisplayNumber"_s, u"EAN"_s)->SetWidth(110);
    FMasterOfGrid->AddColumn(u"Alias"_s, u"Alias"_s)->SetWidth(120);
    FMasterOfGrid->AddColumn(u"Caption"_s, u"Tekst"_s)->SetWidth(300);
    FMasterOfProductExposer->SetObjectClass(&TProduct::staticMetaObject);
    FMasterOfProductExposer->SetMode(TInstantExposerMode::Content);
    FMasterOfProductExposer->SetReadOnly(true);
    FMasterOfGrid->SetDataSet(FMasterOfProductExposer);
    auto* MasterLayout = new QVBoxLayout(FMasterOfProductsSheet);
    auto* MasterText =
        new QLabel(u"Følgende materialer har udpeget dette materiale som master, og betragtes "
                   u"derfor som svarende hertil"_s,
                   FMasterOfProductsSheet);
    MasterText->setWordWrap(true);
    MasterLayout->addWidget(MasterText);
    MasterLayout->addWidget(FMasterOfGrid, 1);
    PageControl()->addTab(FMasterOfProductsSheet, u"Tilsvarende"_s);
    for (TTrenqoDBGrid* Grid : {FMasterOfGrid, FRelatedLabourGrid}) {
        connect(Grid, &QAbstractItemView::doubleClicked, this, [this, Grid](const QModelIndex& Index) {
            RunCommand([this, Grid, Index] {
                // A row whose object is no TSubject, or that has no object, gives null and the
                // double click does nothing.
                if (auto* Subject = InstantCast<TSubject>(Grid->ObjectOf(Index)))
                    TCustomEditForm::EditObject(Subject, AutoApply());
            });
        });
    }

    FGuidanceSheet = new QWidget;
    FMountingInstructionsMemo = new QPlainTextEdit(FGuidanceSheet);
    FMountingRequirementsMemo = new QPlainTextEdit(FGuidanceSheet);
    auto* GuidanceLayout = new QVBoxLayout(FGuidanceSheet);
    GuidanceLayout->addWidget(new QLabel(u"Monteringsvejledning:"_s, FGuidanceSheet));
    GuidanceLayout->addWidget(FMountingInstructionsMemo, 1);
    GuidanceLayout->addWidget(
        new QLabel(u"Særlige forudsætninger (specialværktøj m.m.):"_s, FGuidanceSheet));
    GuidanceLayout->addWidget(FMountingRequirementsMemo, 1);
    PageControl()->addTab(FGuidanceSheet, u"Vejledning"_s);

    FPriceSheet = new QWidget;
    // CreateForm returns an owning pointer. It is released here because the price sheet becomes
    // the parent in the next line, and Qt deletes a child with its parent.
    FPriceComparisonView = CreateForm<TProductPriceComparisonViewForm>().release();
    // Qt::Widget clears the window flags, so the form lies inside the page instead of opening as a
    // window of its own.
    FPriceComparisonView->setParent(FPriceSheet, Qt::Widget);
    (new QVBoxLayout(FPriceSheet))->addWidget(FPriceComparisonView);
    PageControl()->addTab(FPriceSheet, u"Priser"_s);
}

// A linked product takes its articles from the target product, so it can't be edited here even
// when the form itself is not read-only. The answer is as fresh as the last UpdateLinkState, which
// sets FLinked.
bool TProductEditForm::CanEditProduct()
{
    return !GetReadOnly() && !FLinked;
}

void TProductEditForm::CloseDetailDataSets()
{
    for (TInstantExposer* Exposer :
         {FAssemblyExposer, FRelatedLabourExposer, FArticleExposer, FMasterOfProductExposer}) {
        Exposer->Close();
        Exposer->SetSubject(nullptr);
    }
    // The exposer lets go of the list before the list is emptied, so it never has rows for entries
    // that are gone.
    FMasterOfProductExposer->SetObjects(nullptr);
    FMasterOfProducts.Clear();
}

// Without a product the data sets simply stay closed. FMasterOfProducts must be empty on entry,
// because the loop only adds to it; CloseDetailDataSets sees to that, and a second call without it
// would list each product twice.
void TProductEditForm::OpenDetailDataSets()
{
    TProduct* Shown = Product();
    if (!Shown)
        return;
    // With a target of the same number the articles come from that target. The assemblies and the
    // related labour still come from the product itself.
    TProduct* Target = Shown->HasTargetWithSameNumber() ? Shown->TargetProduct() : nullptr;
    FArticleExposer->SetSubject(Target ? Target : Shown);
    FArticleExposer->Open();
    FRelatedLabourExposer->SetSubject(Shown);
    FRelatedLabourExposer->Open();
    FAssemblyExposer->SetSubject(Shown);
    FAssemblyExposer->Open();
    for (const TInstantPtr<TProduct>& Variant : Shown->MasterOfProducts())
        FMasterOfProducts.Add(Variant.get());
    FMasterOfProductExposer->SetObjects(&FMasterOfProducts);
    FMasterOfProductExposer->Open();
}

void TProductEditForm::DetachDataSets()
{
    // The test sees the count before it is raised. For two nested pairs the count runs 0, 1, 2, 1,
    // 0: the first detach finds 0 and closes, the second finds 1 and returns.
    if (FDetachCount++ > 0)
        return;
    CloseDetailDataSets();
    // A view that has not been made yet is null. AttachDataSets doesn't give the views their
    // content back; for the supplemental view UpdateControls does that.
    for (TNodeContentViewForm* View :
         {FAssemblyContentView, FAssemblyOptionalContentView, FSupplementalContentView})
        if (View)
            View->ShowContent(nullptr, nullptr);
}

void TProductEditForm::AttachDataSets()
{
    // The test sees the count after it is lowered, so only the call that brings it to 0 opens the
    // data sets. Every detach needs its attach, or they stay closed.
    if (--FDetachCount > 0)
        return;
    OpenDetailDataSets();
}

// The details go first, since they are bound to objects of the product whose own data set is
// closed next. UpdateControls comes last because it reads the reopened data sets.
void TProductEditForm::RefreshExposers()
{
    DetachDataSets();
    SubjectExposer().Close();
    SubjectExposer().Open();
    AttachDataSets();
    UpdateControls();
}

void TProductEditForm::SetSubject(TInstantObject* Object)
{
    // The old product's rows must be gone before the base form changes the subject, and
    // OpenDetailDataSets asks Product() for the new one, so the attach has to follow the base
    // call.
    DetachDataSets();
    TElementEditForm::SetSubject(Object);
    AttachDataSets();
    UpdateLinkState();
    FArticleGrid->SelectFirstNode();
}

// Works out FLinked again and locks or frees the fields to match. Call it after a change of
// subject, link or read-only state. The article edits are looked up by field name, so the article
// fields have to exist before the first call.
void TProductEditForm::UpdateLinkState()
{
    TProduct* Shown = Product();
    const bool Local = Shown && Shown->IsLocal();
    FIsShortCutCheckBox->setVisible(Local);
    const QSignalBlocker Quiet(FIsShortCutCheckBox);
    // Only a local product can be linked. For a catalogue product the box is hidden and FLinked is
    // false, so its fields are locked by the form's read-only state alone.
    FLinked = Local && Shown->HasTargetWithSameNumber();
    FIsShortCutCheckBox->setChecked(FLinked);
    const bool Locked = !Shown || FLinked || GetReadOnly();
    for (QLineEdit* Edit : std::initializer_list<QLineEdit*>{
             TextEdit, CategoryEdit, FUnitNameEdit, FTradeCodeEdit, FArticleTextEdit, FDiscountCodeEdit,
             ArticleFieldEdit(u"PackagePrice"_s), ArticleFieldEdit(u"PackageUnit"_s),
             ArticleFieldEdit(u"EffectivePackageQuantity"_s), ArticleFieldEdit(u"Price"_s)}) {
        Edit->setReadOnly(Locked);
        // setReadOnly leaves the background of an edit as it is, so the button colour shows the
        // user that the field is locked.
        Edit->setBackgroundRole(Locked ? QPalette::Button : QPalette::Base);
        Edit->setAutoFillBackground(Locked);
    }
    FArticleGrid->setBackgroundRole(Locked ? QPalette::Button : QPalette::Base);
    FArticleExposer->SetReadOnly(!Shown || FLinked || GetReadOnly());
}

void TProductEditForm::UpdateControls()
{
    TElementEditForm::UpdateControls();
    TProduct* Shown = Product();
    UpdateAssemblyState();
    if (FSupplementalContentView)
        FSupplementalContentView->ShowContent(Shown ? Shown->SupplementalContent() : nullptr, Shown);
    FPriceComparisonView->SetProduct(Shown);
    // The log tab depends on the product having a group, which is why ProductGroupButtonClick ends
    // with a call to this method.
    SetTabShown(PageControl(), LogSheet, Shown && ProductGroupOf(*Shown));
    if (FArticleExposer->Active())
        FArticleExposer->First();
    ArticleChanged();
    ShowAssemblyContent();
}

// Without a product each field gets an empty or zero value, so nothing of the previous product
// stays on show.
void TProductEditForm::LoadControls()
{
    TElementEditForm::LoadControls();
    TProduct* Shown = Product();
    FStatusEdit->setText(QString::number(Shown ? ElementStatusOf(Shown) : 0));
    FCompletenessEdit->setCurrentIndex(Shown ? CompletenessOf(*Shown) : 0);
    FMountingInstructionsMemo->setPlainText(Shown ? Shown->MountingInstructions() : QString());
    FMountingRequirementsMemo->setPlainText(Shown ? Shown->MountingRequirements() : QString());
    FUnitNameEdit->setText(Shown ? Shown->GetUnitName() : QString());
    FTradeCodeEdit->setText(Shown ? Shown->GetTradeCode() : QString());
    TTradeGroup* Trade = Shown ? Shown->GetTradeGroup() : nullptr;
    FTradeGroupTextEdit->setText(Trade ? Trade->Text() : QString());
    FTaxesEdit->setText(FormatFloat(u",0.00", Shown ? Shown->GetArticleTaxValue() : 0));
    TProduct* Master = Shown ? Shown->MasterProduct() : nullptr;
    FMasterNumberEdit->setText(Master ? Master->GetDisplayNumber() : QString());
    FMasterTextEdit->setText(Master ? Master->GetText() : QString());
    TProductGroup* Group = Shown ? ProductGroupOf(*Shown) : nullptr;
    FProductGroupIdEdit->setText(Group ? Group->Id() : QString());
    FProductGroupNameEdit->setText(Group ? Group->GetName() : QString());
    FMessagePanel->setVisible(Shown && Shown->GetIsDeleted());
    const bool Catalogue = Shown && Shown->IsGlobal();
    FStatusLabel->setVisible(Catalogue);
    FStatusEdit->setVisible(Catalogue);
    // A local product with a group shows the completeness but no status. A catalogue product that
    // is neither a master nor in a group shows the status but no completeness.
    const bool Completeness = Shown && ((Catalogue && Shown->IsMaster()) || Group);
    FCompletenessLabel->setVisible(Completeness);
    FCompletenessEdit->setVisible(Completeness);
}

void TProductEditForm::SaveControls()
{
    if (TProduct* Shown = Product()) {
        SaveAssemblyPreviewLevel();
        // Written even when the field is hidden. LoadControls has filled it with the product's own
        // status, so a field nobody touched gives the same number back.
        SetElementStatus(Shown, WholeNumberOf(FStatusEdit->text()));
        Shown->AttributeByName(u"Completeness"_s)
            .As<TInstantInteger>()
            .SetValue(Shown, std::max(0, FCompletenessEdit->currentIndex()));
        // The setter is called only for a text that differs, so saving an untouched memo doesn't
        // change the product.
        if (FMountingInstructionsMemo->toPlainText() != Shown->MountingInstructions())
            Shown->SetMountingInstructions(FMountingInstructionsMemo->toPlainText());
        if (FMountingRequirementsMemo->toPlainText() != Shown->MountingRequirements())
            Shown->SetMountingRequirements(FMountingRequirementsMemo->toPlainText());
        // setText clears the modified flag, so after loading it is true only once the user has
        // edited the field.
        if (FUnitNameEdit->isModified())
            Shown->SetUnitName(FUnitNameEdit->text());
    }
    TElementEditForm::SaveControls();
}

void TProductEditForm::ApplyChanges()
{
    TProduct* Shown = Product();
    // Unchecking the box removes the provider only here, ahead of the base call, so that the base
    // form applies the product with the provider already gone.
    if (Shown && !FAssemblyProviderCheckBox->isChecked())
        Shown->SetAssemblyProvider(nullptr);
    TElementEditForm::ApplyChanges();
    if (FArticleExposer->Active())
        FArticleExposer->CheckBrowseMode();
    if (FAssemblyContentView)
        FAssemblyContentView->PostEdits();
    FPriceComparisonView->ApplySettings();
}

void TProductEditForm::CancelChanges()
{
    // The detail rows hold the parts that reverting replaces.
    DetachDataSets();
    TElementEditForm::CancelChanges();
    AttachDataSets();
}

void TProductEditForm::SetReadOnly(bool Value)
{
    TElementEditForm::SetReadOnly(Value);
    // The base call may have opened these edits for typing along with the others, so they are
    // locked again whatever Value is.
    for (QLineEdit* Edit : GeneralSheet()->findChildren<QLineEdit*>())
        if (Edit->property(ShowOnlyProperty).toBool())
            Edit->setReadOnly(true);
    FCustomDiscountEdit->setReadOnly(Value);
    FAssemblyExposer->SetReadOnly(Value);
    for (TNodeContentViewForm* View :
         {FAssemblyContentView, FAssemblyOptionalContentView, FSupplementalContentView})
        if (View)
            View->SetReadOnly(Value);
    FAssemblyProviderCheckBox->setEnabled(!Value);
    FCopyOrClearAssembliesButton->setVisible(!Value);
    FStatusEdit->setReadOnly(Value);
    FCompletenessEdit->setEnabled(!Value);
    FMountingInstructionsMemo->setReadOnly(Value);
    FMountingRequirementsMemo->setReadOnly(Value);
    // The taxes button is not in the list: it stays usable because TaxesButtonClick opens the
    // taxes for viewing when the form is read-only.
    for (QPushButton* Button : {FMasterProductButton, FProductGroupButton})
        Button->setEnabled(!Value);
    // Comes last, so that a linked product gets its fields locked again after the base form has
    // freed them, and so that GetReadOnly gives the new value.
    UpdateLinkState();
}

void TProductEditForm::UpdateActions()
{
    TElementEditForm::UpdateActions();
    const bool Editable = CanEditProduct();
    TArticle* Article = CurrentArticle();
    FArticleClientPanel->setVisible(Article != nullptr);
    // The article actions also need the focus in the article grid, so they go off while the user
    // types in a field.
    const bool Articles =
        FArticleGrid->hasFocus() && FArticleExposer->Active() && !FArticleExposer->ReadOnly() && Editable;
    FArticleNewAction->setEnabled(Articles);
    FArticleDeleteAction->setEnabled(Articles && Article);
    TAssembly* Assembly = CurrentAssembly();
    const bool Locked = Assembly && Assembly->IsLocked();
    const bool Deleted = Assembly && Assembly->GetIsDeleted();
    // Locked and Deleted are both false without a current assembly. Lock and Unlock exclude each
    // other, as do Delete and Undelete, so at most one of each pair shows.
    FAssemblyLockAction->setVisible(Editable && Assembly && !Locked);
    FAssemblyUnlockAction->setVisible(Editable && Locked);
    FAssemblyDeleteAction->setVisible(Editable && !Deleted);
    FAssemblyUndeleteAction->setVisible(Editable && Deleted);
    TProduct* Shown = Product();
    FCopyOrClearAssembliesButton->setEnabled(
        Shown && (Shown->HasAssemblyProvider() || Shown->GetAssemblyCount() > 0));
}

void TProductEditForm::IsShortCutCheckBoxClick()
{
    TProduct* Shown = Product();
    if (!Shown)
        return;
    {
        // The inner block ends the busy cursor before the controls are updated.
        const THourglass Busy;
        DetachDataSets();
        // The box has already changed when clicked is emitted, so isChecked is the state the user
        // asked for.
        Shown->SetLinkedToCatalogue(FIsShortCutCheckBox->isChecked());
        SubjectExposer().Refresh();
        AttachDataSets();
    }
    // Sets the box from the product itself, so it goes back when no target with the same number
    // was found. It also renews FLinked before the controls are updated.
    UpdateLinkState();
    UpdateControls();
    FArticleGrid->SelectFirstNode();
}

void TProductEditForm::TaxesButtonClick()
{
    TProduct* Shown = Product();
    if (!Shown)
        return;
    TInstantObject* Taxes = Shown->AttributeByName(u"Taxes"_s).As<TInstantPart>().Value();
    // The taxes of a linked or read-only product can be looked at but not changed, and since
    // nothing can have changed there is no refresh.
    if (GetReadOnly() || FLinked) {
        TCustomEditForm::ViewObject(Taxes);
        return;
    }
    if (TCustomEditForm::EditObject(Taxes, false))
        RefreshExposers();
}

void TProductEditForm::MasterProductButtonClick()
{
    TProduct* Shown = Product();
    if (!Shown)
        return;
    // The picker has the form as parent, but the unique_ptr deletes it at the end of the click, so
    // pickers don't pile up until the form closes.
    std::unique_ptr<TPseudoProductPickerForm> Picker = CreateForm<TPseudoProductPickerForm>(this);
    // Accepting without a chosen product counts as a cancel, and the product keeps the master it
    // has.
    if (Picker->exec() != QDialog::Accepted || !Picker->SelectedProduct())
        return;
    Shown->AttachToMaster(Picker->SelectedProduct());
    UpdateControls();
}

void TProductEditForm::ProductGroupButtonClick()
{
    TProduct* Shown = Product();
    if (!Shown)
        return;
    std::unique_ptr<TProductGroupPickerForm> Picker = CreateForm<TProductGroupPickerForm>(this);
    if (Picker->exec() != QDialog::Accepted)
        return;
    // Whatever the accepted picker returns is stored without a further test, unlike in
    // MasterProductButtonClick.
    Shown->AttributeByName(u"ProductGroup"_s).As<TInstantReference>().SetValue(Picker->SelectedGroup());
    UpdateControls();
}
