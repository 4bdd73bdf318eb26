// The article panel of TProductEditForm: the suppliers' articles in priority order, the current
// article's fields and the pop-ups of the trade and discount codes (declared in ProductEditForm.h).
#include "ui/catalogue/ProductEditForm.h"

#include "ui/catalogue/DiscountGroupLookupForm.h"
#include "ui/catalogue/PopupEdit.h"
#include "ui/catalogue/ProductPriceComparisonView.h"
#include "ui/catalogue/SupplierBrowseForm.h"
#include "ui/catalogue/TradeGroupLookupForm.h"
#include "ui/project/dialogs/PercentText.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Model/suppliers/Priority.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/AddressOpener.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantExposer.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The place of the article's supplier in the application's priority list; an article of no
// supplier, or of one the list lacks, comes after every listed one.
int PriorityOf(const TArticle* Article)
{
    // The index in the list is the rank: with suppliers A, B and C listed, an article of B gets 1.
    // An article with an empty supplier id can't match and runs through to the end.
    const TPriority& Priorities = GlobalObjects().GetPriorities();
    const QString Supplier = Article->SupplierId();
    for (int Index = 0; Index < Priorities.Count(); ++Index)
        if (!Supplier.isEmpty() && Priorities.Items(Index)->Id() == Supplier)
            return Index;
    // The largest int places unlisted articles last, and two of them rank as equal.
    return std::numeric_limits<int>::max();
}

// Reads a string attribute straight from the article, for values that aren't taken through the
// exposer's fields. The attribute must be a TInstantString, since it is accessed as one.
QString StringOf(TArticle& Article, const char* Name)
{
    return Article.AttributeByName(QString::fromLatin1(Name)).As<TInstantString>().Value();
}

void OpenAddress(const QString& Address)
{
    // Callers pass the article's address as it stands, so an empty one ends here without opening
    // anything.
    if (Address.isEmpty())
        return;
    const THourglass Busy;
    OpenWebAddress(QUrl(Address));
}

} // namespace

// One loader serves all product forms, as the static lives in the function and is handed out by
// reference, so it can be assigned from outside. LoadProductImage tests it before calling it, so a
// form shows no picture while none is set.
TProductEditForm::TImageLoader& TProductEditForm::ImageLoader()
{
    static TImageLoader Loader;
    return Loader;
}

// Builds the panel from left to right: supplier grid, field column, picture. The order in the
// middle matters: AddArticleField adds its row to the layout of FArticleClientPanel, so panel and
// layout must exist before its first call, and the rows appear in the order of the calls.
void TProductEditForm::CreateArticlePanel()
{
    FArticlePanel = new QWidget(GeneralSheet());
    FArticleGrid = new TTrenqoDBGrid(FArticlePanel);
    FArticleGrid->AddColumn(u"SupplierShortName"_s, u"Leverandører"_s)->SetWidth(120);
    FArticleGrid->setHeaderHidden(true);
    FArticleGrid->setFixedWidth(140);
    // The exposer lists the objects in the product's Articles container, and CurrentArticle relies
    // on this class when it casts the current object.
    FArticleExposer->SetObjectClass(&TArticle::staticMetaObject);
    FArticleExposer->SetMode(TInstantExposerMode::Content);
    FArticleExposer->SetContainerName(u"Articles"_s);
    FArticleExposer->SetSorted(true);
    // Both ranks are zero or more, so the difference can't overflow: rank 0 against an unlisted
    // article gives minus the largest int, which still fits. A negative result puts the left
    // article first.
    FArticleExposer->OnCompare = [](TInstantObject* Left, TInstantObject* Right) {
        return PriorityOf(static_cast<TArticle*>(Left)) - PriorityOf(static_cast<TArticle*>(Right));
    };
    // Moving to another row changes the picture, the buttons and the memos as well as the fields,
    // so this goes to ArticleChanged and not just to LoadArticleFields.
    FArticleExposer->AfterScroll = [this](TInstantExposer&) {
        RunGuarded([this] { ArticleChanged(); });
    };
    // One posted value can alter others shown beside it, so the whole set of fields is read again
    // instead of the posted one alone.
    FArticleExposer->AfterPostField = [this](TInstantExposer&, TInstantField&) {
        LoadArticleFields();
    };
    FArticleGrid->SetDataSet(FArticleExposer);

    FArticleNewAction = new QAction(u"&Tilføj..."_s, this);
    FArticleNewAction->setShortcut(Qt::Key_Insert);
    FArticleDeleteAction = new QAction(u"&Fjern"_s, this);
    FArticleDeleteAction->setShortcut(Qt::Key_Delete);
    FArticleLinksAction = new QAction(u"Links"_s, this);
    // Insert and Delete work while the focus is in the grid, to which both actions are added
    // below. With the default window context the keys would also answer from other controls of the
    // form.
    for (QAction* Action : {FArticleNewAction, FArticleDeleteAction})
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FArticleGrid->addActions({FArticleNewAction, FArticleDeleteAction});
    auto* Menu = new QMenu(this);
    Menu->addActions({FArticleNewAction, FArticleDeleteAction});
    Menu->addSeparator();
    Menu->addAction(FArticleLinksAction);
    FArticleGrid->SetPopupMenu(Menu);
    connect(FArticleNewAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ArticleNewActionExecute(); }); });
    connect(FArticleDeleteAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ArticleDeleteActionExecute(); }); });
    connect(FArticleLinksAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ArticleLinksItemClick(); }); });

    FArticleClientPanel = new QWidget(FArticlePanel);
    auto* Fields = new QFormLayout(FArticleClientPanel);
    Fields->setContentsMargins(0, 0, 0, 0);
    // The discount code has an edit of its own outside FArticleFields: it is filled by
    // LoadArticleFields and changed through the pop-up, not through SaveArticleField.
    FDiscountCodeEdit = new TPopupEdit(FArticleClientPanel);
    FDiscountCodeEdit->OnPopup = [this](TPopupEdit&) {
        DiscountCodeEditPopup();
    };
    FDiscountGroupTextEdit = NewReadOnlyEdit(FArticleClientPanel);
    auto* DiscountRow = new QHBoxLayout;
    DiscountRow->addWidget(FDiscountCodeEdit);
    DiscountRow->addWidget(FDiscountGroupTextEdit, 1);
    auto* DiscountLabel = new QLabel(u"&Rabatgruppe"_s, FArticleClientPanel);
    DiscountLabel->setBuddy(FDiscountCodeEdit);
    Fields->addRow(DiscountLabel, DiscountRow);
    AddArticleField(u"Rabat"_s, u"DiscountGroupDiscount"_s, true);
    AddArticleField(u"Listepris"_s, u"Price"_s, false);
    AddArticleField(u"Nettopris"_s, u"NetPrice"_s, true);
    FArticleTextEdit = new QLineEdit(FArticleClientPanel);
    FArticleTextEdit->setMaxLength(50);
    Fields->addRow(u"Tek&st"_s, FArticleTextEdit);
    // The text is written to the article itself and not through an exposer field, so it needs its
    // own handler here and its own line in LoadArticleFields. The signal also comes when the focus
    // leaves an untouched edit; the modified flag keeps such a visit from writing.
    connect(FArticleTextEdit, &QLineEdit::editingFinished, this, [this] {
        RunCommand([this] {
            TArticle* Article = CurrentArticle();
            if (Article && FArticleTextEdit->isModified() && !FArticleTextEdit->isReadOnly())
                Article->SetText(FArticleTextEdit->text());
            FArticleTextEdit->setModified(false);
        });
    });
    AddArticleField(u"&Pris"_s, u"PackagePrice"_s, false);
    AddArticleField(u"&Mængde"_s, u"EffectivePackageQuantity"_s, false);
    AddArticleField(u"En&hed"_s, u"PackageUnit"_s, false);
    FCustomDiscountEdit = new QLineEdit(FArticleClientPanel);
    FCustomDiscountLabel = new QLabel(u"Aftalt rabat"_s, FArticleClientPanel);
    Fields->addRow(FCustomDiscountLabel, FCustomDiscountEdit);
    // The agreed discount belongs to the article's pricing object, not to the article, and is
    // stored here at once. It is taken only when the article has a custom price of its own, the
    // same condition under which LoadArticleFields enables the edit. The reload then shows the
    // rate in its formatted form and clears the modified flag.
    connect(FCustomDiscountEdit, &QLineEdit::editingFinished, this, [this] {
        RunCommand([this] {
            TArticle* Article = CurrentArticle();
            if (!Article || !FCustomDiscountEdit->isModified() || !Article->HasCustomPrice())
                return;
            TInstantPtr<TArticlePricing> Pricing = Article->CustomPricing();
            Pricing->SetEffectiveDiscountRate(NumberOf(FCustomDiscountEdit->text()));
            Pricing->Store();
            LoadArticleFields();
        });
    });
    AddArticleField(u"Udgået"_s, u"DeleteDate"_s, true);
    AddArticleField(u"Ændret"_s, u"UpdateDate"_s, true);
    AddArticleField(u"Katalog sti"_s, u"CatalogPath"_s, true);
    AddArticleField(u"Leverandør varenr."_s, u"CatalogItemNumber"_s, true);
    AddArticleField(u"Grossist varenr."_s, u"DistributorItemNumber"_s, true);
    FStockAvailabilityEdit = new QComboBox(FArticleClientPanel);
    // The position in this list is the stored value: 0 for "Ukendt", 1 for "På lager", 2 for "Ikke
    // på lager". Reordering the texts would change the meaning of saved articles.
    FStockAvailabilityEdit->addItems({u"Ukendt"_s, u"På lager"_s, u"Ikke på lager"_s});
    Fields->addRow(u"Lagerstatus"_s, FStockAvailabilityEdit);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // LoadArticleFields can set the box without writing the value back.
    connect(FStockAvailabilityEdit, &QComboBox::activated, this, [this](int Index) {
        RunCommand([this, Index] {
            if (CurrentArticle() && !FArticleExposer->ReadOnly())
                FArticleExposer->FieldByName(u"StockAvailability"_s).SetValue(Index);
        });
    });

    FImagePanel = new QWidget(FArticlePanel);
    FImagePanel->setAutoFillBackground(true);
    FImagePanel->setFixedSize(140, 140);
    FProductImage = new QLabel(FImagePanel);
    FProductImage->setAlignment(Qt::AlignCenter);
    FProductImage->setCursor(Qt::PointingHandCursor);
    FProductPageImage = new QToolButton(FImagePanel);
    FProductPageImage->setText(u"Produktside"_s);
    FProductInfoIcon = new QToolButton(FImagePanel);
    FProductInfoIcon->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    auto* ImageLayout = new QVBoxLayout(FImagePanel);
    ImageLayout->addWidget(FProductImage, 1);
    auto* Icons = new QHBoxLayout;
    Icons->addWidget(FProductPageImage);
    Icons->addWidget(FProductInfoIcon);
    ImageLayout->addLayout(Icons);
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter, which calls
    // ProductImageClick.
    FProductImage->installEventFilter(this);
    connect(FProductPageImage, &QToolButton::clicked, this, [this] {
        RunCommand([this] {
            if (TArticle* Article = CurrentArticle())
                OpenAddress(Article->FullDeepLinkUrl());
        });
    });
    connect(FProductInfoIcon, &QToolButton::clicked, this, [this] {
        RunCommand([this] {
            if (TArticle* Article = CurrentArticle())
                OpenAddress(StringOf(*Article, "ProductInfoUrl"));
        });
    });

    auto* Layout = new QHBoxLayout(FArticlePanel);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Left = new QVBoxLayout;
    auto* SuppliersLabel = new QLabel(u"Leveran&dører"_s, FArticlePanel);
    SuppliersLabel->setBuddy(FArticleGrid);
    Left->addWidget(SuppliersLabel);
    Left->addWidget(FArticleGrid, 1);
    Layout->addLayout(Left);
    Layout->addWidget(FArticleClientPanel, 1);
    Layout->addWidget(FImagePanel, 0, Qt::AlignTop);
    AddRow(new QLabel(GeneralSheet()), FArticlePanel);
}

// Adds a row and records the edit with its field name in FArticleFields, from which
// LoadArticleFields fills it. An editable one is also saved when editing ends; a read-only one
// gets no such connection.
QLineEdit* TProductEditForm::AddArticleField(const QString& Caption, const QString& FieldName, bool ReadOnly)
{
    QLineEdit* Edit = ReadOnly ? NewReadOnlyEdit(FArticleClientPanel) : new QLineEdit(FArticleClientPanel);
    static_cast<QFormLayout*>(FArticleClientPanel->layout())->addRow(Caption, Edit);
    FArticleFields.emplace_back(Edit, FieldName);
    if (!ReadOnly)
        connect(Edit, &QLineEdit::editingFinished, this, [this, Edit, FieldName] {
            // Edit and FieldName are captured by value, because the reference parameter is gone by
            // the time the signal arrives.
            RunCommand([this, Edit, FieldName] { SaveArticleField(Edit, FieldName); });
        });
    return Edit;
}

// Finds an edit by the field name given to AddArticleField; a name that was not added gives null.
QLineEdit* TProductEditForm::ArticleFieldEdit(const QString& FieldName) const
{
    for (const auto& [Edit, Name] : FArticleFields)
        if (Name == FieldName)
            return Edit;
    return nullptr;
}

TArticle* TProductEditForm::CurrentArticle() const
{
    // Null while the exposer is inactive, so callers test the result before use.
    return FArticleExposer->Active() ? static_cast<TArticle*>(FArticleExposer->CurrentObject()) : nullptr;
}

void TProductEditForm::SaveArticleField(QLineEdit* Edit, const QString& FieldName)
{
    // Leaving an unchanged edit must not write: the shown text may be rounded, and saving it would
    // replace the exact value.
    if (!CurrentArticle() || !Edit->isModified() || Edit->isReadOnly())
        return;
    // A price that is no number raises the field's message; the edit keeps the text.
    FArticleExposer->FieldByName(FieldName).SetAsString(Edit->text());
    // Reached only when the field has accepted the text. After an exception the edit stays
    // modified, so the next end of editing tries again.
    Edit->setModified(false);
}

// Fills the panel from the current article, or empties it when there is none. Most values come
// through the exposer's fields, but the group's discount is read from the discount group and the
// catalogue values are read as attributes of the article.
void TProductEditForm::LoadArticleFields()
{
    TArticle* Article = CurrentArticle();
    for (const auto& [Edit, Name] : FArticleFields) {
        QString Text;
        if (!Article)
            Text.clear();
        else if (Name == u"DiscountGroupDiscount")
            Text = Article->DiscountGroup() ? PercentText(Article->DiscountGroup()->Discount()) : QString();
        else if (Name == u"CatalogPath" || Name == u"CatalogItemNumber" || Name == u"DistributorItemNumber")
            Text = StringOf(*Article, Name.toLatin1().constData());
        else if (Name == u"Price" || Name == u"PackagePrice" || Name == u"NetPrice")
            Text = FormatFloat(u",0.00", FArticleExposer->FieldByName(Name).Value().toDouble());
        else
            Text = FArticleExposer->FieldByName(Name).DisplayText();
        Edit->setText(Text);
        // Loaded text counts as untouched, which is what lets SaveArticleField tell it from
        // typing.
        Edit->setModified(false);
    }
    FArticleTextEdit->setText(Article ? Article->Text() : QString());
    FArticleTextEdit->setModified(false);
    FDiscountCodeEdit->setText(Article ? Article->DiscountCode() : QString());
    TDiscountGroup* Group = Article ? Article->DiscountGroup() : nullptr;
    FDiscountGroupTextEdit->setText(Group ? Group->Text() : QString());
    // Two conditions apart: with custom pricing the agreed rate is shown, but it can be edited
    // only when the article also has a custom price. The first test also guards the call to
    // CustomPricing below.
    const bool Pricing = Article && Article->HasCustomPricing();
    const bool OwnPrice = Pricing && Article->HasCustomPrice();
    FCustomDiscountEdit->setText(Pricing ? PercentText(Article->CustomPricing()->EffectiveDiscountRate())
                                         : QString());
    FCustomDiscountEdit->setModified(false);
    FCustomDiscountEdit->setEnabled(OwnPrice);
    FCustomDiscountLabel->setEnabled(OwnPrice);
    // The result is used without a null test, so CreateArticlePanel must have added this field
    // under exactly this name.
    QLineEdit* Quantity = ArticleFieldEdit(u"EffectivePackageQuantity"_s);
    QPalette Colours = Quantity->palette();
    // Blue marks a package quantity set specially for this article; other quantities, and an empty
    // panel, use black.
    Colours.setColor(QPalette::Text, Article && Article->HasCustomPackageQuantity() ? Qt::blue : Qt::black);
    Quantity->setPalette(Colours);
    FStockAvailabilityEdit->setCurrentIndex(Article ? Article->StockAvailability() : 0);
}

// Brings everything that depends on the current article up to date. It runs after a scroll in the
// exposer and is called directly after an article is added or removed.
void TProductEditForm::ArticleChanged()
{
    TArticle* Article = CurrentArticle();
    LoadArticleFields();
    TProduct* Shown = Product();
    // The mounting memos follow the product rather than the article: they are open for editing
    // only while the product has no assembly provider.
    const bool OwnGuidance = Shown && !Shown->HasAssemblyProvider();
    FMountingInstructionsMemo->setEnabled(OwnGuidance);
    FMountingRequirementsMemo->setEnabled(OwnGuidance);
    LoadProductImage(Article);
    // The background follows the address, not the outcome of the load: white when the article has
    // a picture address, grey otherwise.
    const bool HasImage = Article && !Article->GetImageUrl().isEmpty();
    QPalette Colours = FImagePanel->palette();
    Colours.setColor(QPalette::Window, HasImage ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0));
    FImagePanel->setPalette(Colours);
    // The page button disappears without an address, while the information button stays in place
    // and is merely disabled.
    FProductPageImage->setVisible(Article && !Article->FullDeepLinkUrl().isEmpty());
    FProductInfoIcon->setEnabled(Article && !StringOf(*Article, "ProductInfoUrl").isEmpty());
}

void TProductEditForm::LoadProductImage(TArticle* Article)
{
    const QString Url = Article ? Article->GetImageUrl() : QString();
    // Plain http pictures are not fetched: the picture stays as it was.
    if (Url.startsWith(u"http://"))
        return;
    QPixmap Image;
    // The tests run in this order so that the loader is called only with an address and only when
    // one is set. It fills Image and reports success; on failure the former article's picture is
    // cleared away.
    if (Url.isEmpty() || !ImageLoader() || !ImageLoader()(Url, Image)) {
        FProductImage->clear();
        return;
    }
    // The picture is fitted inside the label without distortion: one of 400 by 200 in a label of
    // 120 by 100 becomes 120 by 60.
    FProductImage->setPixmap(
        Image.scaled(FProductImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TProductEditForm::ProductImageClick()
{
    // The label takes clicks even when it shows nothing; OpenAddress then ignores the empty
    // address.
    if (TArticle* Article = CurrentArticle())
        OpenAddress(Article->GetImageUrl());
}

void TProductEditForm::ArticleNewActionExecute()
{
    if (!FArticleNewAction->isEnabled())
        return;
    // No supplier means that the choice was given up, and nothing has been changed yet.
    TInstantPtr<TSupplier> Supplier = PickSupplier(this);
    if (!Supplier)
        return;
    // Append takes its new object from this handler. The supplier is set before the article
    // reaches the exposer, so PriorityOf can rank it at once. The lambda holds its own pointer to
    // the supplier.
    FArticleExposer->OnCreateObject = [Supplier](TInstantExposer&) -> TInstantPtr<TInstantObject> {
        TInstantPtr<TArticle> Article = InstantCreate<TArticle>();
        Article->SetSupplier(Supplier.get());
        return Article;
    };
    FArticleExposer->Append();
    FArticleExposer->Post();
    // The handler belongs to this one supplier and is removed so that a later append doesn't reuse
    // it.
    FArticleExposer->OnCreateObject = nullptr;
    ArticleChanged();
    ArticlesChanged();
}

void TProductEditForm::ArticleDeleteActionExecute()
{
    TArticle* Article = CurrentArticle();
    if (!Article || !FArticleDeleteAction->isEnabled())
        return;
    // The question names the supplier, since that is what the grid shows; an article without one
    // is named by its id.
    TSupplier* Supplier = Article->Supplier();
    if (!UserInteraction().Confirm(Format(u"Slet \"%s\"?", Supplier ? Supplier->Caption() : Article->Id()),
                                   true))
        return;
    // Article must not be used after this line; ArticleChanged asks the exposer for the new
    // current one.
    FArticleExposer->Delete();
    ArticleChanged();
    ArticlesChanged();
}

void TProductEditForm::ArticlesChanged()
{
    // The comparison view may not exist, and then there is nothing to refresh.
    if (FPriceComparisonView)
        FPriceComparisonView->RefreshGrid();
}

void TProductEditForm::ArticleLinksItemClick()
{
    TArticle* Article = CurrentArticle();
    if (!Article)
        return;
    // Shows the addresses as the article gives them, with the relative page address beside the
    // complete one; an empty address leaves its line blank after the label.
    UserInteraction().ShowMessage(
        Format(u"Produktside, relativ: %s\r\nProduktside, komplet: %s\r\nProduktblad: %s\r\nBillede: %s",
               Article->DeepLinkUrl(), Article->FullDeepLinkUrl(), StringOf(*Article, "ProductInfoUrl"),
               Article->GetImageUrl()));
}

void TProductEditForm::TradeCodeEditPopup()
{
    TProduct* Shown = Product();
    if (!Shown)
        return;
    // The lookup is created at the first pop-up and kept for later ones, so the product's present
    // group has to be located anew each time.
    if (!FTradeGroupLookup)
        FTradeGroupLookup = CreateForm<TTradeGroupLookupForm>(this).release();
    FTradeGroupLookup->LocateTradeGroup(Shown->GetTradeGroup());
    // The lookup opens for a read-only product too, but the choice is then dropped. Execute must
    // stay first in the test for that.
    if (!FTradeGroupLookup->Execute() || SubjectExposer().ReadOnly())
        return;
    TTradeGroup* Group = FTradeGroupLookup->SelectedTradeGroup();
    if (!Group)
        return;
    Shown->SetTradeGroup(Group);
    // The group is set on the product directly, so the exposers have to be told to read it again.
    RefreshExposers();
    FTradeCodeEdit->setText(Group->Code());
}

void TProductEditForm::DiscountCodeEditPopup()
{
    TArticle* Article = CurrentArticle();
    if (!Article)
        return;
    if (!FDiscountGroupLookup)
        FDiscountGroupLookup = CreateForm<TDiscountGroupLookupForm>(this, Article->Supplier()).release();
    // The kept lookup may have been opened last for an article of another supplier, so supplier
    // and group are set before each showing.
    FDiscountGroupLookup->SetFixedSupplier(Article->Supplier());
    FDiscountGroupLookup->SetDiscountGroup(Article->DiscountGroup());
    // As with the trade code, a read-only article lets the user look but not change.
    if (!FDiscountGroupLookup->Execute() || FArticleExposer->ReadOnly())
        return;
    TDiscountGroup* Group = FDiscountGroupLookup->DiscountGroup();
    if (!Group)
        return;
    Article->SetDiscountGroup(Group);
    FArticleExposer->Refresh();
    FDiscountCodeEdit->setText(Article->DiscountCode());
    // A new group also changes the group text and the discount, and may change the net price, so
    // the whole panel is loaded again.
    LoadArticleFields();
}
