#pragma once

#include "ui/reports/wizards/ImportWizardForm.h"

#include "platform/persistence/InstantTypes.h"

class TDataProvider;
class TSupplier;

// Imports a supplier's discount or price file into the user's agreement with that supplier.
class TDiscountImportWizardForm : public TImportWizardForm
{
    Q_OBJECT

public:
    explicit TDiscountImportWizardForm(QWidget* Parent = nullptr);
    ~TDiscountImportWizardForm() override;

    TSupplier* Supplier() const { return FSupplier.get(); }
    void SetSupplier(TSupplier* Supplier);

protected:
    // By the lower-cased extension first: anything but ".csv" is a fixed-format file; a CSV file
    // is an article-price or discount-group file by its first bytes, else none.
    std::unique_ptr<TDataImporter> CreateImporter() override;
    void GetInfo(QStringList& Lines) override;
    // Asked, "Nej" first: about a CSV file whose last record has no line end, which may have
    // been cut, and about the groups or pricings of the agreement that the import would remove
    // while the file brings none of that kind.
    bool ConfirmRun() override;
    // What the user may not expect of how the numbers of a CSV file were read, per column.
    void GetEndInfo(QStringList& Lines) override;

private:
    TInstantPtr<TSupplier> FSupplier;
};

// Fills a data provider's discount-group definitions from a supplier file of any kind.
class TDiscountGroupDefinitionImportWizardForm : public TDiscountImportWizardForm
{
    Q_OBJECT

public:
    // The supplier of the provider's number, when the user has one.
    TDiscountGroupDefinitionImportWizardForm(TDataProvider* DataProvider, TSupplier* Supplier);
    ~TDiscountGroupDefinitionImportWizardForm() override;

    TDataProvider* DataProvider() const { return FDataProvider.get(); }

protected:
    std::unique_ptr<TDataImporter> CreateImporter() override;

private:
    TInstantPtr<TDataProvider> FDataProvider;
};
