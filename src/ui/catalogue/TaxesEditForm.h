#pragma once

#include "foundation/forms/CustomEdit.h"

#include <utility>
#include <vector>

class QLineEdit;

// The taxes of a product: its five tax amounts, and their total.
class TTaxesEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TTaxesEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    void LoadControls() override;
    void SaveControls() override;
    void SetReadOnly(bool Value) override;

    // The edit of field "Tax1" to "Tax5".
    QLineEdit* TaxEdit(int Number) const { return FTaxEdits.at(std::size_t(Number - 1)).first; }
    QLineEdit* TotalEdit() const { return FTotalEdit; }

private:
    std::vector<std::pair<QLineEdit*, QString>> FTaxEdits;
    QLineEdit* FTotalEdit;
};
