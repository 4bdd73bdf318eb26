#pragma once

#include "ui/project/dialogs/FolderEditForm.h"

class QCheckBox;

// The edit form of a project, the root folder: the folder page without kind and category,
// whether it calculates as it goes, and on the page "Sikkerhed" its password.
class TProjectEditForm : public TFolderEditForm
{
    Q_OBJECT

public:
    explicit TProjectEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    bool ShowsCategory() override { return false; }
    // A project needs a title.
    bool CanApply() override;
    void ApplyChanges() override;
    void LoadControls() override;
    void SaveControls() override;
    void UpdateControls() override;

    QCheckBox* AutoCalcCheckBox;
    QWidget* SecuritySheet;
    QLabel* PasswordLabel;
    QLineEdit* PasswordEdit;
};
