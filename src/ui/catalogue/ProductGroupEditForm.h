#pragma once

#include "foundation/forms/CustomEdit.h"

class QLineEdit;

// An assembly group's name; OK confirms the new or changed group, which the navigator stores.
class TProductGroupEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TProductGroupEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();
    bool CanApply() override;
    void LoadControls() override;
    void SaveControls() override;
    QLineEdit* NameEdit() const { return FNameEdit; }

private:
    QLineEdit* FNameEdit;
};
