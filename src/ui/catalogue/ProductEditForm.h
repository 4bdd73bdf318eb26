/*
 * Declares a form that holds its widgets, four detail data sets and two pieces of state that steer
 * them, FLinked and FDetachCount. The constructor builds the widgets through the private Create
 * methods, except for three content views that come later. The overrides extend the base form's
 * cycle of setting a subject, loading, saving, applying and cancelling. The public handlers carry
 * out what the buttons and actions ask for, and the accessors lend out widgets and data sets that
 * the form goes on owning.
 */
#pragma once

#include "ui/project/dialogs/ElementEditForm.h"

#include "platform/binding/InstantObjectList.h"

#include <functional>
#include <utility>
#include <vector>

// Declaring these classes is enough here, since the header uses them through pointers and
// references. TInstantObjectList is a member by value and therefore needs its full header.
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QModelIndex;
class QPainter;
class QPixmap;
class QRect;
class QToolButton;
class TArticle;
class TAssembly;
class TDiscountGroupLookupForm;
class TInstantExposer;
class TNodeContentViewForm;
class TPopupEdit;
class TProduct;
class TProductPriceComparisonViewForm;
class TTradeGroupLookupForm;
class TTrenqoDBGrid;

// The edit form of a product ("Materiale"): its general data with the articles of its
// suppliers, its assemblies or the product whose assemblies it uses, its supplemental content,
// guidance, the products that name it as master, and the comparison of its articles' prices.
class TProductEditForm : public TElementEditForm
{
    Q_OBJECT

public:
    // Reads the picture at an address; false when it cannot. The program's one loader is
    // installed at start; without one no picture loads.
    using TImageLoader = std::function<bool(const QString& Url, QPixmap& Image)>;
    // Returned by reference, so a loader is installed by assigning to the result. Test it before a
    // call: an empty std::function throws std::bad_function_call.
    static TImageLoader& ImageLoader();

    explicit TProductEditForm(QWidget* Parent = nullptr);
    ~TProductEditForm() override;

    static const QMetaObject* EditedClass();
    // Null without a subject, or when the subject is not a product.
    TProduct* Product();

    void SetSubject(TInstantObject* Object) override;
    void UpdateControls() override;
    void LoadControls() override;
    void SaveControls() override;
    void ApplyChanges() override;
    void CancelChanges() override;
    // With false a linked product still keeps its locked fields, because the link is weighed in
    // again at the end.
    void SetReadOnly(bool Value) override;
    void UpdateActions() override;

    // Closes the detail data sets and the product's, and opens them again.
    void RefreshExposers();
    // The controls that show the current article.
    void ArticleChanged();
    // This and CurrentAssembly may give null, for example for a product without articles, so test
    // the result.
    TArticle* CurrentArticle() const;
    TAssembly* CurrentAssembly() const;
    // Whether the product's articles are its catalogue product's (a linked local product).
    bool IsLinked() const { return FLinked; }

    void ArticleNewActionExecute();
    void ArticleDeleteActionExecute();
    void ArticleLinksItemClick();
    void AssemblyLockActionExecute();
    void AssemblyUnlockActionExecute();
    void AssemblyDeleteActionExecute();
    void AssemblyUndeleteActionExecute();
    void AssemblyProviderCheckBoxClick();
    void AssemblyProviderLookupButtonClick();
    void CopyOrClearAssembliesButtonClick();
    void TradeCodeEditPopup();
    void DiscountCodeEditPopup();
    // Opens the taxes for editing, or only for viewing when the form is read-only or the product
    // is linked. The form is read again only if the edit returns true.
    void TaxesButtonClick();
    // Reads the state of the box, so code that calls this directly has to set the box first.
    void IsShortCutCheckBoxClick();
    // Leaves the product as it was when the picker is cancelled or no product is chosen.
    void MasterProductButtonClick();
    void ProductGroupButtonClick();
    void ProductImageClick();

    // A reference is possible because the constructor makes the exposers before anything else and
    // they live as long as the form. They can be closed all the same, so test Active before moving
    // in one.
    TInstantExposer& ArticleExposer() const { return *FArticleExposer; }
    TInstantExposer& AssemblyExposer() const { return *FAssemblyExposer; }
    // The widgets returned from here on belong to the form through their Qt parents. Callers must
    // not delete them or keep them longer than the form.
    TTrenqoDBGrid* ArticleGrid() const { return FArticleGrid; }
    TTrenqoDBGrid* AssemblyGrid() const { return FAssemblyGrid; }
    TTrenqoDBGrid* MasterOfGrid() const { return FMasterOfGrid; }
    QWidget* AssemblySheet() const { return FAssemblySheet; }
    QWidget* SupplementalsSheet() const { return FSupplementalsSheet; }
    QWidget* RelatedLabourSheet() const { return FRelatedLabourSheet; }
    QWidget* MasterOfProductsSheet() const { return FMasterOfProductsSheet; }
    QWidget* GuidanceSheet() const { return FGuidanceSheet; }
    QWidget* PriceSheet() const { return FPriceSheet; }
    QWidget* AssemblyPanel() const { return FAssemblyPanel; }
    QWidget* ArticleClientPanel() const { return FArticleClientPanel; }
    QLabel* MessagePanel() const { return FMessagePanel; }
    TPopupEdit* TradeCodeEdit() const { return FTradeCodeEdit; }
    QLineEdit* TradeGroupTextEdit() const { return FTradeGroupTextEdit; }
    QLineEdit* UnitNameEdit() const { return FUnitNameEdit; }
    QLineEdit* TaxesEdit() const { return FTaxesEdit; }
    QPushButton* TaxesButton() const { return FTaxesButton; }
    QLineEdit* StatusEdit() const { return FStatusEdit; }
    QLabel* StatusLabel() const { return FStatusLabel; }
    QComboBox* CompletenessEdit() const { return FCompletenessEdit; }
    QLabel* CompletenessLabel() const { return FCompletenessLabel; }
    QLineEdit* MasterNumberEdit() const { return FMasterNumberEdit; }
    QPushButton* MasterProductButton() const { return FMasterProductButton; }
    QLineEdit* ProductGroupNameEdit() const { return FProductGroupNameEdit; }
    QPushButton* ProductGroupButton() const { return FProductGroupButton; }
    // Setting the box from code changes no link; the click signal or a call of
    // IsShortCutCheckBoxClick does.
    QCheckBox* IsShortCutCheckBox() const { return FIsShortCutCheckBox; }
    QLabel* ProductImage() const { return FProductImage; }
    QWidget* ImagePanel() const { return FImagePanel; }
    QToolButton* ProductPageImage() const { return FProductPageImage; }
    QToolButton* ProductInfoIcon() const { return FProductInfoIcon; }
    TPopupEdit* DiscountCodeEdit() const { return FDiscountCodeEdit; }
    QLineEdit* DiscountGroupTextEdit() const { return FDiscountGroupTextEdit; }
    // The article's field edits by field name ("Price", "PackagePrice", ...).
    QLineEdit* ArticleFieldEdit(const QString& FieldName) const;
    QLineEdit* ArticleTextEdit() const { return FArticleTextEdit; }
    QLineEdit* CustomDiscountEdit() const { return FCustomDiscountEdit; }
    QLabel* CustomDiscountLabel() const { return FCustomDiscountLabel; }
    QComboBox* StockAvailabilityEdit() const { return FStockAvailabilityEdit; }
    QCheckBox* AssemblyProviderCheckBox() const { return FAssemblyProviderCheckBox; }
    QLineEdit* AssemblyProviderNumberEdit() const { return FAssemblyProviderNumberEdit; }
    QLineEdit* AssemblyProviderTextEdit() const { return FAssemblyProviderTextEdit; }
    QPushButton* AssemblyProviderLookupButton() const { return FAssemblyProviderLookupButton; }
    QPushButton* CopyOrClearAssembliesButton() const { return FCopyOrClearAssembliesButton; }
    QComboBox* OptionalContentPreviewLevelEdit() const { return FOptionalContentPreviewLevelEdit; }
    QPlainTextEdit* MountingInstructionsMemo() const { return FMountingInstructionsMemo; }
    QPlainTextEdit* MountingRequirementsMemo() const { return FMountingRequirementsMemo; }
    QAction* ArticleNewAction() const { return FArticleNewAction; }
    QAction* ArticleDeleteAction() const { return FArticleDeleteAction; }
    QAction* ArticleLinksAction() const { return FArticleLinksAction; }
    QAction* AssemblyLockAction() const { return FAssemblyLockAction; }
    QAction* AssemblyUnlockAction() const { return FAssemblyUnlockAction; }
    QAction* AssemblyDeleteAction() const { return FAssemblyDeleteAction; }
    QAction* AssemblyUndeleteAction() const { return FAssemblyUndeleteAction; }
    // None until their page first shows.
    TNodeContentViewForm* AssemblyContentView() const { return FAssemblyContentView; }
    TNodeContentViewForm* AssemblyOptionalContentView() const { return FAssemblyOptionalContentView; }
    TNodeContentViewForm* SupplementalContentView() const { return FSupplementalContentView; }
    // There from construction on, unlike the three content views above.
    TProductPriceComparisonViewForm* PriceComparisonView() const { return FPriceComparisonView; }
    // 0 while the detail data sets are attached, and above 0 between a detach and its attach.
    int DetachCount() const { return FDetachCount; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The constructor calls these four once each, in this order. Later ones add their pages behind
    // those that are already there.
    void CreateGeneralControls();
    void CreateArticlePanel();
    void CreateAssemblySheet();
    void CreateOtherSheets();
    QLineEdit* AddArticleField(const QString& Caption, const QString& FieldName, bool ReadOnly);
    // For fields that only show a value. An edit made here stays locked when the form is opened
    // for editing.
    static QLineEdit* NewReadOnlyEdit(QWidget* Parent);

    // Nested: the first level closes and unbinds the detail data sets, the last binds and
    // opens them again.
    void DetachDataSets();
    void AttachDataSets();
    // These two do the work for AttachDataSets and DetachDataSets. Calling them directly would go
    // past the count and could open the data sets in the middle of a change.
    void OpenDetailDataSets();
    void CloseDetailDataSets();
    // The one place that sets FLinked. It has to run after each change of subject, link or
    // read-only state, or the locked fields no longer match the product.
    void UpdateLinkState();
    void UpdateAssemblyState();
    void LoadArticleFields();
    void SaveArticleField(QLineEdit* Edit, const QString& FieldName);
    void LoadProductImage(TArticle* Article);
    // An article came or went: the price comparison shows the articles there are.
    void ArticlesChanged();
    void ShowAssemblyContent();
    void AssemblyGridAfterDrawCell(QPainter& Canvas, const QRect& Rect, const QModelIndex& Node);
    void SaveAssemblyPreviewLevel();
    // Runs when another tab becomes current, but not while the constructor is still arranging the
    // tabs.
    void PagesChanged();
    // Optional content and supplemental content show the active column and no footer.
    TNodeContentViewForm* CreateContentView(QWidget* Sheet, bool Optional, bool Supplemental);
    void WriteAssemblyProviderNumber(const QString& Number);
    // Enter: the typed number, else the lookup searching it at once.
    void AssemblyProviderNumberEditEnter();
    void OpenProviderLookup(bool SearchAtOnce);
    // False for a read-only form and for a linked product.
    bool CanEditProduct();

    // A stored answer, not a live one: it keeps its value until UpdateLinkState runs again.
    // CanEditProduct and TaxesButtonClick go by it.
    bool FLinked = false;
    // The number of detaches still waiting for their attach. At 2, one attach only lowers it to 1
    // and the data sets stay closed; the next brings it to 0 and opens them.
    int FDetachCount = 0;
    // The rows of FMasterOfProductExposer, which gets a pointer to this list. It is filled when
    // the data sets open and emptied when they close, after the exposer has let go of it.
    TInstantObjectList FMasterOfProducts;
    // The four exposers have no default value here because the constructor's initializer list
    // creates them, with the form as parent. For a linked product this one shows the target's
    // articles, not the product's own.
    TInstantExposer* FArticleExposer;
    TInstantExposer* FAssemblyExposer;
    TInstantExposer* FRelatedLabourExposer;
    TInstantExposer* FMasterOfProductExposer;

    // The widget pointers are null until their Create method has run. Qt deletes the widgets with
    // their parents, so the form's destructor doesn't delete them.
    TPopupEdit* FTradeCodeEdit = nullptr;
    QLineEdit* FTradeGroupTextEdit = nullptr;
    QLineEdit* FUnitNameEdit = nullptr;
    QLabel* FTaxesLabel = nullptr;
    QLineEdit* FTaxesEdit = nullptr;
    QPushButton* FTaxesButton = nullptr;
    QLabel* FStatusLabel = nullptr;
    QLineEdit* FStatusEdit = nullptr;
    QLineEdit* FMasterNumberEdit = nullptr;
    QLineEdit* FMasterTextEdit = nullptr;
    QPushButton* FMasterProductButton = nullptr;
    QLineEdit* FProductGroupIdEdit = nullptr;
    QLineEdit* FProductGroupNameEdit = nullptr;
    QPushButton* FProductGroupButton = nullptr;
    QLabel* FCompletenessLabel = nullptr;
    // The index of the chosen item is the completeness stored in the product.
    QComboBox* FCompletenessEdit = nullptr;
    QCheckBox* FIsShortCutCheckBox = nullptr;
    QWidget* FImagePanel = nullptr;
    QLabel* FProductImage = nullptr;
    QToolButton* FProductPageImage = nullptr;
    QToolButton* FProductInfoIcon = nullptr;
    // Stays hidden unless the product on show is deleted.
    QLabel* FMessagePanel = nullptr;

    // Hidden as a whole while a labour-only project is open, but still there, so its edits can be
    // set as usual.
    QWidget* FArticlePanel = nullptr;
    TTrenqoDBGrid* FArticleGrid = nullptr;
    QWidget* FArticleClientPanel = nullptr;
    TPopupEdit* FDiscountCodeEdit = nullptr;
    QLineEdit* FDiscountGroupTextEdit = nullptr;
    QLineEdit* FArticleTextEdit = nullptr;
    QLabel* FCustomDiscountLabel = nullptr;
    QLineEdit* FCustomDiscountEdit = nullptr;
    QComboBox* FStockAvailabilityEdit = nullptr;
    // Each edit is kept with the name of its article field.
    std::vector<std::pair<QLineEdit*, QString>> FArticleFields;
    QAction* FArticleNewAction = nullptr;
    QAction* FArticleDeleteAction = nullptr;
    QAction* FArticleLinksAction = nullptr;

    QWidget* FAssemblySheet = nullptr;
    QCheckBox* FAssemblyProviderCheckBox = nullptr;
    QLineEdit* FAssemblyProviderNumberEdit = nullptr;
    QLineEdit* FAssemblyProviderTextEdit = nullptr;
    QPushButton* FAssemblyProviderLookupButton = nullptr;
    QPushButton* FCopyOrClearAssembliesButton = nullptr;
    QWidget* FAssemblyPanel = nullptr;
    TTrenqoDBGrid* FAssemblyGrid = nullptr;
    QWidget* FAssemblyContentSheet = nullptr;
    QWidget* FAssemblyOptionalSheet = nullptr;
    QComboBox* FOptionalContentPreviewLevelEdit = nullptr;
    QAction* FAssemblyLockAction = nullptr;
    QAction* FAssemblyUnlockAction = nullptr;
    QAction* FAssemblyDeleteAction = nullptr;
    QAction* FAssemblyUndeleteAction = nullptr;

    // Starts as an empty page; FSupplementalContentView is made later.
    QWidget* FSupplementalsSheet = nullptr;
    QWidget* FRelatedLabourSheet = nullptr;
    QWidget* FMasterOfProductsSheet = nullptr;
    TTrenqoDBGrid* FMasterOfGrid = nullptr;
    TTrenqoDBGrid* FRelatedLabourGrid = nullptr;
    QWidget* FGuidanceSheet = nullptr;
    QPlainTextEdit* FMountingInstructionsMemo = nullptr;
    QPlainTextEdit* FMountingRequirementsMemo = nullptr;
    // Also marks the place of the log tab, which the constructor puts right before this page.
    QWidget* FPriceSheet = nullptr;

    // These three stay null until they are needed, so each use has to test them first, as
    // DetachDataSets and SetReadOnly do.
    TNodeContentViewForm* FAssemblyContentView = nullptr;
    TNodeContentViewForm* FAssemblyOptionalContentView = nullptr;
    TNodeContentViewForm* FSupplementalContentView = nullptr;
    // Made together with its page, so it is used without a test.
    TProductPriceComparisonViewForm* FPriceComparisonView = nullptr;
    TTradeGroupLookupForm* FTradeGroupLookup = nullptr;
    TDiscountGroupLookupForm* FDiscountGroupLookup = nullptr;
};
