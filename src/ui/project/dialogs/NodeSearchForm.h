#pragma once

#include "ui/project/dialogs/NodeTraverseForm.h"

class QCheckBox;
class QLineEdit;

// "Søg": the nodes whose text holds the search text.
class TNodeSearchForm : public TNodeTraverseForm
{
    Q_OBJECT

public:
    explicit TNodeSearchForm(QWidget* Parent = nullptr);

    bool CanRun() override;

    QLineEdit* SearchTextEdit;
    QCheckBox* CaseSensitiveCheckBox;

protected:
    std::unique_ptr<TAbacusNodeAgent> CreateAgent(TAbacusNode* Root) override;
};
