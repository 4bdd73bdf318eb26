#pragma once

#include "foundation/forms/TrenqoForm.h"

class QComboBox;

// The choice of a working status (0 to 5) for the status change of selected subjects.
class TElementStatusPickerForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TElementStatusPickerForm(QWidget* Parent = nullptr);

    // 0 while the edit holds no number.
    int Status() const;
    void SetStatus(int Value);
    QComboBox* StatusEdit() const { return FStatusEdit; }

    // The picker's names of the statuses 0 to 5.
    static QStringList StatusNames();

private:
    QComboBox* FStatusEdit;
};
