#pragma once

#include "foundation/forms/CustomDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// Asks for the number of the module that a local folder becomes, and whether the project's
// folders of the same number become lines of it too. OK waits for a number.
class TFinishFolderDialogForm : public TCustomDialogForm
{
    Q_OBJECT

public:
    explicit TFinishFolderDialogForm(QWidget* Parent = nullptr);

    void UpdateControls() override;

    QLineEdit* NumberEdit() const { return FNumberEdit; }
    QCheckBox* ReplaceAllSimilarFoldersCheckBox() const { return FReplaceAllSimilarFoldersCheckBox; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

private:
    QLineEdit* FNumberEdit;
    QCheckBox* FReplaceAllSimilarFoldersCheckBox;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};
