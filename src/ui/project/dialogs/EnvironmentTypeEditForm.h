#pragma once

#include "foundation/forms/CustomEdit.h"

class QLineEdit;
class QPushButton;
class TEnvironmentType;
class TEnvironmentTypePickerFrame;

// "Byggeritype tillægssatser": an environment type's supplements, with the indirect and the
// workplace supplement open to other values than the type's medians.
class TEnvironmentTypeEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TEnvironmentTypeEditForm(QWidget* Parent = nullptr);

    void SetEnvironmentType(TEnvironmentType* Type);
    TEnvironmentType* GetEnvironmentType() const;
    // The two editable values; the personal one shows from the type only.
    void SetFactors(double Workplace, double Indirect, double Personal);
    double GetIndirectFactor() const;
    double GetWorkplaceFactor() const;
    // An editable value differs from its median.
    bool IsCustomized() const;

    // Changes can always be applied, and cancelling changes nothing more.
    bool CanApply() override { return true; }
    void CancelChanges() override {}
    void UpdateActions() override;

    TEnvironmentTypePickerFrame* EnvironmentTypePicker;
    QLineEdit* PersonalTimeFactorDefaultEdit;
    QLineEdit* IndirectTimeFactorLowEdit;
    QLineEdit* IndirectTimeFactorMediumEdit;
    QLineEdit* IndirectTimeFactorHighEdit;
    QLineEdit* WorkplaceTimeFactorLowEdit;
    QLineEdit* WorkplaceTimeFactorMediumEdit;
    QLineEdit* WorkplaceTimeFactorHighEdit;
    QLineEdit* IndirectTimeFactorEdit;
    QLineEdit* WorkplaceTimeFactorEdit;
    QLineEdit* TotalTimeFactorEdit;
    QPushButton* ResetButton;

private:
    void EnvironmentTypeChanged();
    void FactorEdited();
    void Reset();
    double Median(bool Indirect) const;
    // The supplement in Edit; the median for a text that is no number.
    double ValueOf(const QLineEdit* Edit, bool Indirect) const;
};
