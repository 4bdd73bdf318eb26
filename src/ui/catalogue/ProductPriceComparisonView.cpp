/*
 * Lists a product's articles with their prices and their deviation from the lowest one, and edits
 * the product's price alarm. BuildList copies the articles into TPriceInfo rows, which the exposer
 * feeds to the grid. The rows are snapshots, so a change to an article shows only after
 * RefreshGrid, which closes the exposer, rebuilds the list and opens it again. Accepting a price
 * or removing the acceptance acts on the article behind the selected row and then refreshes. The
 * alarm fields reach the product only through ApplySettings.
 */
#include "ui/catalogue/ProductPriceComparisonView.h"

#include "ui/catalogue/CatalogueImages.h"
#include "ui/project/dialogs/PercentText.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The static's initializer runs once per process, so each form may call this without registering
// the class twice. The constructor calls it before giving the class to the exposer.
void RegisterPriceInfo()
{
    static const bool Registered = [] {
        InstantRegisterClass<TPriceInfo>();
        return true;
    }();
    (void)Registered;
}

} // namespace

// Copies what the row shows, so the values stay as they were when the list was built. Article must
// not be null, as the initializers already read from it.
TPriceInfo::TPriceInfo(TArticle* Article, double LowestPrice)
    : FArticle(Article)
    , FIsPriceAccepted(Article->IsPackagePriceAccepted())
    , FPrice(Article->Price())
    , FUnitName(Article->PackageUnit())
{
    FDeviation = FIsPriceAccepted ? 0 : TProduct::PriceDeviationPercent(LowestPrice, FPrice);
    // An article without a supplier keeps both supplier columns empty.
    if (TSupplier* Supplier = Article->Supplier()) {
        FSupplierName = Supplier->Caption();
        FSupplierNumber = Supplier->DisplayNumber();
    }
}

TPriceInfo::TPriceInfo() = default;
TPriceInfo::~TPriceInfo() = default;

TProductPriceComparisonViewForm::TProductPriceComparisonViewForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FPriceInfoExposer(new TInstantExposer(this))
    , FPriceInfoGrid(new TTrenqoDBGrid(this))
    , FMaxDifferenceEdit(new QLineEdit(this))
    , FToleranceEdit(new QLineEdit(this))
    , FAlertCheckBox(new QCheckBox(u"Alarm"_s, this))
    , FAcceptPriceAction(new QAction(u"Acceptér pris"_s, this))
    , FClearPriceAcceptAction(new QAction(u"Fjern accept"_s, this))
{
    RegisterPriceInfo();
    setWindowTitle(u"Priser"_s);
    FPriceInfoExposer->SetObjectClass(&TPriceInfo::staticMetaObject);
    FPriceInfoExposer->SetMode(TInstantExposerMode::Content);
    FPriceInfoExposer->SetReadOnly(true);
    FPriceInfoGrid->AddColumn(u"SupplierNumber"_s, u"Nummer"_s)->SetWidth(80);
    FPriceInfoGrid->AddColumn(u"SupplierName"_s, u"Leverandør"_s)->SetWidth(160);
    TTrenqoGridColumn* Price = FPriceInfoGrid->AddColumn(u"Price"_s, u"Pris"_s);
    Price->SetDisplayFormat(u",0.00;-,0.00"_s);
    FPriceInfoGrid->AddColumn(u"UnitName"_s, u"Enhed"_s)->SetWidth(50);
    TTrenqoGridColumn* Deviation = FPriceInfoGrid->AddColumn(u"Deviation"_s, u"Merpris"_s);
    Deviation->SetDisplayFormat(u",0%;-,0%"_s);
    for (TTrenqoGridColumn* Number : {Price, Deviation})
        Number->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TTrenqoGridColumn* Accepted = FPriceInfoGrid->AddColumn(u"AcceptedImage"_s, QString());
    Accepted->SetWidth(24);
    Accepted->SetChooserCaption(u"Accepteret"_s);
    // The column's value is the number 0 or 1. Empty text keeps that number from being drawn, and
    // AfterDrawCell below paints the picture instead.
    Accepted->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString&) {
        return QString();
    };
    // Runs for the cells of all columns, so it first checks that this is the accepted column. Only
    // the value 1 gets the picture; 0 leaves the cell empty.
    FPriceInfoGrid->AfterDrawCell = [Accepted](TTrenqoCustomGrid& Grid, QPainter& Canvas, const QRect& Rect,
                                               const QModelIndex& Node, int Column) {
        if (Grid.ColumnAt(Column) == Accepted && Node.data(TInstantExposer::ValueRole).toInt() == 1)
            DrawCellImage(Canvas, Rect, AcceptedPriceImage());
    };
    FPriceInfoGrid->SetDataSet(FPriceInfoExposer);
    auto* Menu = new QMenu(this);
    Menu->addActions({FAcceptPriceAction, FClearPriceAcceptAction});
    FPriceInfoGrid->SetPopupMenu(Menu);
    connect(FAcceptPriceAction, &QAction::triggered, this,
            [this] { RunCommand([this] { AcceptPriceActionExecute(); }); });
    connect(FClearPriceAcceptAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ClearPriceAcceptActionExecute(); }); });
    FMaxDifferenceEdit->setReadOnly(true);
    auto* Settings = new QFormLayout;
    Settings->addRow(u"Maksimal merpris:"_s, FMaxDifferenceEdit);
    Settings->addRow(u"Tolerance:"_s, FToleranceEdit);
    Settings->addRow(QString(), FAlertCheckBox);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FPriceInfoGrid, 1);
    Layout->addLayout(Settings);
    // There is no product yet, so this only sets the fields to zero and the alarm to off. The
    // exposer is first opened by RefreshGrid.
    BuildList();
}

TProductPriceComparisonViewForm::~TProductPriceComparisonViewForm()
{
    // The exposer is a child of the form and is deleted by the QObject base, after the member
    // FPriceInfos has gone. Closing it here ends its use of the list while the list still exists.
    FPriceInfoExposer->Close();
}

void TProductPriceComparisonViewForm::SetProduct(TProduct* Product)
{
    // The same product does not rebuild the list; call RefreshGrid when only its articles have
    // changed.
    if (Product == FProduct.get())
        return;
    FProduct = TInstantPtr<TProduct>(Product);
    RefreshGrid();
}

// Fills the rows and the three setting fields from the product. Without a product the list is
// empty and the fields show zero. It does not touch the exposer, so an open one has to be closed
// first, as RefreshGrid does.
void TProductPriceComparisonViewForm::BuildList()
{
    FPriceInfos.Clear();
    double MaxDifference = 0;
    double Tolerance = 0;
    bool Alert = false;
    if (TProduct* Shown = FProduct.get()) {
        const double Lowest = Shown->GetLowestArticlePrice(false);
        MaxDifference = Shown->GetPriceVariation(false);
        // The product stores a fraction and the field shows a percentage: 0.15 becomes 15 here,
        // and ApplySettings divides by 100 again.
        Tolerance = Shown->AttributeByName(u"MaxPriceVariation"_s).As<TInstantFloat>().Value() * 100;
        // Any level above 0 ticks the box.
        Alert = Shown->AttributeByName(u"PriceAlertLevel"_s).As<TInstantInteger>().Value() > 0;
        for (int I = 0; I < Shown->GetArticleCount(); ++I) {
            TArticle* Article = Shown->GetArticle(I);
            if (Article && !Article->IsDeleted())
                FPriceInfos.Add(new TPriceInfo(Article, Lowest));
        }
    }
    FMaxDifferenceEdit->setText(FormatFloat(u",0%", MaxDifference));
    FToleranceEdit->setText(FormatFloat(u"0%", Tolerance));
    FAlertCheckBox->setChecked(Alert);
}

void TProductPriceComparisonViewForm::RefreshGrid()
{
    // The cursor is kept by row number and not by article, so after a change in the articles it
    // may stand on another one.
    const int RecNo = FPriceInfoExposer->RecNo();
    // Closed before BuildList, which clears the very list that the exposer shows.
    FPriceInfoExposer->Close();
    BuildList();
    FPriceInfoExposer->SetObjects(&FPriceInfos);
    FPriceInfoExposer->Open();
    FPriceInfoExposer->SetRecNo(RecNo);
}

void TProductPriceComparisonViewForm::ApplySettings()
{
    TProduct* Shown = FProduct.get();
    if (!Shown)
        return;
    // Converted before either attribute is written, so text that is no number raises with the
    // product unchanged. The percent sign that BuildList puts in the field is removed first.
    const double Tolerance = NumberOf(FToleranceEdit->text().remove(u'%'));
    Shown->AttributeByName(u"PriceAlertLevel"_s)
        .As<TInstantInteger>()
        .SetValue(Shown, FAlertCheckBox->isChecked() ? 1 : 0);
    Shown->AttributeByName(u"MaxPriceVariation"_s).As<TInstantFloat>().SetValue(Shown, Tolerance / 100);
}

TPriceInfo* TProductPriceComparisonViewForm::SelectedInfo() const
{
    // The cast relies on BuildList adding nothing but TPriceInfo objects to the list.
    return static_cast<TPriceInfo*>(FPriceInfoExposer->Active() ? FPriceInfoExposer->CurrentObject()
                                                                : nullptr);
}

TArticle* TProductPriceComparisonViewForm::SelectedArticle() const
{
    TPriceInfo* Info = SelectedInfo();
    TProduct* Shown = FProduct.get();
    if (!Info || !Shown)
        return nullptr;
    // Compares addresses. The row holds its article, so the address cannot pass to a new article
    // while the row exists.
    for (int I = 0; I < Shown->GetArticleCount(); ++I)
        if (Shown->GetArticle(I) == Info->Article())
            return Info->Article();
    return nullptr;
}

void TProductPriceComparisonViewForm::AcceptPriceActionExecute()
{
    if (!SelectedInfo())
        return;
    // A row whose article has gone only leaves the list.
    if (TArticle* Article = SelectedArticle())
        Article->AcceptPackagePrice();
    // Needed because the row copied the price and its acceptance: once accepted, the rebuilt row
    // shows a deviation of 0 and the picture.
    RefreshGrid();
}

void TProductPriceComparisonViewForm::ClearPriceAcceptActionExecute()
{
    if (!SelectedInfo())
        return;
    if (TArticle* Article = SelectedArticle())
        Article->ClearAcceptedPackagePrice();
    RefreshGrid();
}

void TProductPriceComparisonViewForm::UpdateActions()
{
    // At most one of the two actions is visible, and neither is without a selected row.
    const TPriceInfo* Info = SelectedInfo();
    FAcceptPriceAction->setVisible(Info && !Info->IsPriceAccepted());
    FClearPriceAcceptAction->setVisible(Info && Info->IsPriceAccepted());
}
