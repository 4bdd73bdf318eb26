#pragma once

#include "ui/project/views/NodeGridView.h"

#include <vector>

class QButtonGroup;
class QMenu;
class QToolButton;
class TSummaryGridViewForm;

// The summary page "Sammenstilling": the selected folder's materials by supplier and discount
// group or as a plain list, and its labour by provider or as a plain list, one view at a time,
// with the plain materials' copy to folder, save, print and send-to commands.
class TNodeSummaryViewForm : public TNodeGridViewForm
{
    Q_OBJECT

public:
    explicit TNodeSummaryViewForm(QWidget* Parent = nullptr);
    ~TNodeSummaryViewForm() override;

    // Grouped materials, plain materials, labour by provider, plain labour (button Tag - 1).
    const std::vector<TSummaryGridViewForm*>& Views() const { return FViews; }
    TSummaryGridViewForm* CurrentView() const { return FCurrentView; }
    void SetCurrentView(TSummaryGridViewForm* View);
    // The view of the button's Tag; none for a Tag outside the list.
    void ViewButtonClick(QToolButton* Button);
    QToolButton* ViewButton(int Tag) const;

    bool GetReadOnly() override;
    TTrenqoDBGrid* GetGrid() override;
    const QObject* GetLayoutSubject() const override;
    bool CanEdit() override;
    void UpdateActions() override;

    QAction* CopyToFolderAction() const { return FCopyToFolderAction; }
    QAction* SaveAction() const { return FSaveAction; }
    QAction* PrintAction() const { return FPrintAction; }
    QToolButton* UploadButton() const { return FUploadButton; }
    QMenu* UploadMenu() const { return FUploadMenu; }

protected:
    void NodeChanged() override;
    void DoRefresh(TLapTimer& Timer) override;
    void RefreshView() override;
    void ApplyEdits() override;
    void EditModeChanged() override;
    void ModifiedChanged() override;
    void UpdateEditActions() override;

private:
    void CreateToolBars();
    void AddView(TSummaryGridViewForm* View);
    void RebuildUploadMenu();
    int Operations() const;

    std::vector<TSummaryGridViewForm*> FViews;
    TSummaryGridViewForm* FCurrentView = nullptr;
    QButtonGroup* FViewButtons;
    QAction* FCopyToFolderAction;
    QAction* FSaveAction;
    QAction* FPrintAction;
    QToolButton* FUploadButton;
    QMenu* FUploadMenu;
};

// Makes the project views create the summary page; called once at program start.
void InstallSummaryPage();
