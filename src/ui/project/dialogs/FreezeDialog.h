#pragma once

#include "foundation/forms/CustomConfirm.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTableWidget;
class TAbacusNode;
class TFreezeConflict;
class TProject;

// "Konflikter": what freezing does with each catalogue subject whose number a local subject
// of the project already has.
class TFreezeConflictDialogForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TFreezeConflictDialogForm(QWidget* Parent = nullptr);

    void SetConflicts(const std::vector<std::unique_ptr<TFreezeConflict>>& Conflicts);
    // The action chosen on a row, by its index in the list.
    QComboBox* ActionEdit(int Row) const;
    // The five actions, in the order of TFreezeConflict's ActionIndex.
    static QStringList ActionTexts();

    QTableWidget* ConflictGrid;

protected:
    // OK hands the choices to the conflicts.
    void done(int Result) override;

private:
    std::vector<TFreezeConflict*> FConflicts;
};

// "Frys": fixes the prices of a folder or of the whole project at the current price level.
class TFreezeDialogForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TFreezeDialogForm(QWidget* Parent = nullptr);

    void SetNode(TAbacusNode* Node);
    void SetProject(TProject* Project) { FProject = Project; }
    // Modal; on "Frys" the chosen part is frozen. False when the user cancelled here or in the
    // conflicts, and nothing changed.
    bool Execute() override;
    void UpdateActions() override;

    // The freezer's progress, 0 to 100.
    std::function<void(int Position)> OnProgress;

    QRadioButton* FolderRadioButton;
    QRadioButton* ProjectRadioButton;
    QCheckBox* DiscountCheckBox;
    QCheckBox* PriceCheckBox;

private:
    TAbacusNode* Root() const;
    bool Freeze();

    TAbacusNode* FNode = nullptr;
    TProject* FProject = nullptr;
};
