#pragma once

#include "ui/project/dialogs/ElementEditForm.h"

class QRadioButton;

// The edit form of a labour item: the element's fields, its time as a text ("00:12:00") and
// whether it is an operation time or a work time.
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
