#pragma once

#include "foundation/forms/CustomDialog.h"
#include "platform/persistence/InstantTypes.h"

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class TInstantExposer;
class TPriority;
class TPriorityObjectList;
class TSupplier;
class TTrenqoDBGrid;

// "Prioritering": the order in which a material offered by several suppliers is chosen, edited
// in place. Moves are saved at once, additions and removals with OK.
class TPriorityDialogForm : public TCustomDialogForm
{
    Q_OBJECT

public:
    // The supplier the user picks; none when cancelled.
    using TSupplierPicker = std::function<TInstantPtr<TSupplier>(QWidget* Parent)>;

    explicit TPriorityDialogForm(QWidget* Parent = nullptr);
    ~TPriorityDialogForm() override;

    // The list shown and edited; not owned.
    void SetPriorities(TPriority* Priorities);
    // Replaces the catalogue's supplier picker.
    void SetSupplierPicker(TSupplierPicker Picker) { FPicker = std::move(Picker); }
    void UpdateActions() override;

    TTrenqoDBGrid* PriorityGrid;
    QAction* AddAction;
    QAction* RemoveAction;
    QAction* MoveUpAction;
    QAction* MoveDownAction;
    QPushButton* OkButton;
    TInstantExposer& Exposer() const { return *FExposer; }

protected:
    // OK saves the list to its file.
    void done(int Result) override;

private:
    void AddActionExecute();
    void RemoveActionExecute();
    void Move(int Step);
    // The row of Index shown again after the list changed.
    void ShowRow(int Index);

    TPriority* FPriorities = nullptr;
    std::unique_ptr<TPriorityObjectList> FList;
    TInstantExposer* FExposer;
    TSupplierPicker FPicker;
};
