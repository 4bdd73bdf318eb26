#pragma once

#include "foundation/forms/CustomConfirm.h"
#include "platform/persistence/InstantObject.h"

#include <vector>

class QCheckBox;
class QComboBox;
class TAbacusNode;

// "Ryd op": removes the lines of zero quantity, or those of one data provider's subjects,
// from a folder.
class TCleanUpDialogForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TCleanUpDialogForm(QWidget* Parent = nullptr);
    ~TCleanUpDialogForm() override;

    void SetNode(TAbacusNode* Node) { FNode = Node; }
    // Modal; true when the user confirmed and the clean-up ran.
    bool Execute() override;
    void UpdateActions() override;

    QCheckBox* RemoveNullLinesCheckBox;
    QCheckBox* RemoveLinesByDataProviderCheckBox;
    QComboBox* DataProviderEdit;

private:
    void FillDataProviders();
    void CleanUp();

    TAbacusNode* FNode = nullptr;
    std::vector<TInstantPtr<TInstantObject>> FProviders;
};
