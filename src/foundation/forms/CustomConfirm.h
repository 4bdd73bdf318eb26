#pragma once

#include "foundation/forms/CustomDialog.h"

class QPushButton;

// A header dialog with an OK and "Annuller" footer: confirmations and the wizards.
class TCustomConfirmForm : public TCustomDialogForm
{
    Q_OBJECT

public:
    explicit TCustomConfirmForm(QWidget* Parent = nullptr);

    // BeforeExecute, shown modally, AfterExecute whatever the result; true when closed with OK.
    bool Execute() override;
    virtual void AfterExecute() {}
    virtual void BeforeExecute() {}

    QWidget* FooterPanel() const { return FFooterPanel; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

private:
    QWidget* FFooterPanel;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};
