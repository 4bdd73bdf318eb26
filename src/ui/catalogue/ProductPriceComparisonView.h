#pragma once

#include "foundation/forms/TrenqoForm.h"
#include "platform/binding/InstantObjectList.h"
#include "platform/persistence/InstantObject.h"

#include <QString>

class QAction;
class QCheckBox;
class QLineEdit;
class TArticle;
class TInstantExposer;
class TProduct;
class TTrenqoDBGrid;

// One article of a product beside its deviation from the product's lowest price; made for the
// comparison and never stored.
class TPriceInfo : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double Deviation READ Deviation)
    Q_PROPERTY(bool IsPriceAccepted READ IsPriceAccepted)
    // 1 for an accepted price, shown as a picture.
    Q_PROPERTY(int AcceptedImage READ AcceptedImage)
    Q_PROPERTY(double Price READ Price)
    Q_PROPERTY(QString SupplierName READ SupplierName)
    Q_PROPERTY(QString SupplierNumber READ SupplierNumber)
    Q_PROPERTY(QString UnitName READ UnitName)

public:
    TPriceInfo();
    // An accepted package price deviates by 0 whatever its price.
    TPriceInfo(TArticle* Article, double LowestPrice);
    ~TPriceInfo() override;

    TArticle* Article() const { return FArticle.get(); }
    double Deviation() const { return FDeviation; }
    bool IsPriceAccepted() const { return FIsPriceAccepted; }
    int AcceptedImage() const { return FIsPriceAccepted ? 1 : 0; }
    double Price() const { return FPrice; }
    const QString& SupplierName() const { return FSupplierName; }
    const QString& SupplierNumber() const { return FSupplierNumber; }
    const QString& UnitName() const { return FUnitName; }

private:
    // Held: the editor may delete the article while its row still shows.
    TInstantPtr<TArticle> FArticle;
    double FDeviation = 0;
    bool FIsPriceAccepted = false;
    double FPrice = 0;
    QString FSupplierName;
    QString FSupplierNumber;
    QString FUnitName;
};

// The prices of one product's articles compared with the lowest, and the product's price alarm.
class TProductPriceComparisonViewForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TProductPriceComparisonViewForm(QWidget* Parent = nullptr);
    ~TProductPriceComparisonViewForm() override;

    TProduct* Product() const { return FProduct.get(); }
    // Another product than the one shown is taken and its list built.
    void SetProduct(TProduct* Product);
    // The list built again from the product's articles as they are now.
    void RefreshGrid();
    // The alarm and the tolerance into the product; a tolerance that is no number raises
    // EConvertError.
    void ApplySettings();
    void AcceptPriceActionExecute();
    void ClearPriceAcceptActionExecute();
    void UpdateActions() override;

    TInstantExposer& PriceInfoExposer() const { return *FPriceInfoExposer; }
    TTrenqoDBGrid* PriceInfoGrid() const { return FPriceInfoGrid; }
    QLineEdit* MaxDifferenceEdit() const { return FMaxDifferenceEdit; }
    QLineEdit* ToleranceEdit() const { return FToleranceEdit; }
    QCheckBox* AlertCheckBox() const { return FAlertCheckBox; }
    QAction* AcceptPriceAction() const { return FAcceptPriceAction; }
    QAction* ClearPriceAcceptAction() const { return FClearPriceAcceptAction; }

private:
    void BuildList();
    // The selected row's article while the product still has it; none for a row whose article
    // was deleted meanwhile.
    TArticle* SelectedArticle() const;
    TPriceInfo* SelectedInfo() const;

    TInstantPtr<TProduct> FProduct;
    TInstantObjectList FPriceInfos;
    TInstantExposer* FPriceInfoExposer;
    TTrenqoDBGrid* FPriceInfoGrid;
    QLineEdit* FMaxDifferenceEdit;
    QLineEdit* FToleranceEdit;
    QCheckBox* FAlertCheckBox;
    QAction* FAcceptPriceAction;
    QAction* FClearPriceAcceptAction;
};
