#pragma once

#include "ui/project/dialogs/ElementEditForm.h"

class QRadioButton;

// The edit form of a labour item: the element's fields, its time (minutes, or the amount of a
// work price) and whether it is an operation time or a work price.
class TLabourEditForm : public TElementEditForm
{
    Q_OBJECT

public:
    explicit TLabourEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    void LoadControls() override;
    void SaveControls() override;

    QLineEdit* LabourTimeTextEdit() const { return FLabourTimeTextEdit; }
    QRadioButton* OperationTimeRadioButton() const { return FOperationTimeRadioButton; }
    QRadioButton* WorkTimeRadioButton() const { return FWorkTimeRadioButton; }

private:
    QLineEdit* FLabourTimeTextEdit;
    QRadioButton* FOperationTimeRadioButton;
    QRadioButton* FWorkTimeRadioButton;
};
