#pragma once

#include "ui/project/views/NodeGridView.h"

#include <memory>

class QAction;
class QLineEdit;
class QModelIndex;
class QTableView;
class TEnvironmentTypePickerFrame;
class TFolder;
class TPieceworkItem;
class TPieceworkModel;
class TPieceworkSheet;

// The page "Akkordberegning": the piecework pay sheet of the shown folder with its building
// type, time factors and labour hour price. Edits apply at once: the folder takes them and the
// sheet is worked out again. A module line shows its content's sheet, read-only.
class TNodePieceworkViewForm : public TNodeGridViewForm
{
    Q_OBJECT

public:
    explicit TNodePieceworkViewForm(QWidget* Parent = nullptr);
    ~TNodePieceworkViewForm() override;

    // The shown folder, or the content folder of a shown module line; none otherwise.
    TFolder* Folder() const;
    // Not read-only, and not showing a module line.
    bool Editable();
    void SetReadOnly(bool Value) override;
    void UpdateActions() override;

    TPieceworkModel& Items() const { return *FItems; }
    TPieceworkSheet* Sheet() const { return FSheet.get(); }
    QTableView* ItemsGrid() const { return FItemsGrid; }
    TEnvironmentTypePickerFrame* EnvironmentTypePicker() const { return FPicker; }
    QWidget* InfoPanel() const { return FInfoPanel; }
    QWidget* GridPanel() const { return FGridPanel; }
    QWidget* EnvironmentTypeDetailPanel() const { return FDetailPanel; }
    QWidget* RightInfoPanel() const { return FRightInfoPanel; }
    QLineEdit* WorkplaceFactorEdit() const { return FWorkplaceFactorEdit; }
    QLineEdit* PersonalFactorEdit() const { return FPersonalFactorEdit; }
    QLineEdit* IndirectFactorEdit() const { return FIndirectFactorEdit; }
    QLineEdit* EnvironmentalAdditionEdit() const { return FEnvironmentalAdditionEdit; }
    QLineEdit* LabourHourPriceEdit() const { return FLabourHourPriceEdit; }
    QAction* AddCustomPieceworkItemAction() const { return FAddAction; }
    QAction* RemoveCustomPieceworkItemAction() const { return FRemoveAction; }
    QAction* RemoveAllCustomPieceworkItemsAction() const { return FRemoveAllAction; }

    void EnvironmentTypeChanged();
    void EnvironmentTypeTimeFactorChanged();
    // The typed labour hour price goes to the folder (Enter or leaving the field).
    void LabourHourPriceEditExit();
    // A click in "Tid" of a user payment row switches whether its time counts.
    void ItemsGridCellClick(const QModelIndex& Index);
    void AddCustomPieceworkItemActionExecute();
    void RemoveCustomPieceworkItemActionExecute();
    void RemoveAllCustomPieceworkItemsActionExecute();

protected:
    void DoRefresh(TLapTimer& Timer) override;
    void NodeChanged() override;
    void UpdateEditActions() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateInfoPanel(QWidget* Parent);
    void CreateGrid(QWidget* Parent);
    void ApplyEditability();
    void LoadInfoPanel();
    void RefreshTimeFactors();
    void Rebind();
    void FreeSheet();
    void ApplyAndRefresh();
    void AfterChange();
    void AfterExtraWork();
    void ItemEdited(TPieceworkItem& Item);
    void ClientPanelResize();
    int CurrentRow() const;
    void SelectRow(int Row);

    TPieceworkModel* FItems;
    std::unique_ptr<TPieceworkSheet> FSheet;
    // While the page loads the picker, its notifications are the page's own doing.
    int FLoading = 0;
    double FAddition = 0;
    QWidget* FInfoPanel = nullptr;
    QWidget* FGridPanel = nullptr;
    QWidget* FDetailPanel = nullptr;
    QWidget* FRightInfoPanel = nullptr;
    TEnvironmentTypePickerFrame* FPicker = nullptr;
    QLineEdit* FWorkplaceFactorEdit = nullptr;
    QLineEdit* FPersonalFactorEdit = nullptr;
    QLineEdit* FIndirectFactorEdit = nullptr;
    QLineEdit* FEnvironmentalAdditionEdit = nullptr;
    QLineEdit* FLabourHourPriceEdit = nullptr;
    QTableView* FItemsGrid = nullptr;
    QAction* FAddAction;
    QAction* FRemoveAction;
    QAction* FRemoveAllAction;
};
