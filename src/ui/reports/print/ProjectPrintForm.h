#pragma once

#include "ui/reports/print/CustomPrintForm.h"

class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class TProjectReportForm;
class TProjectReportLayout;

// The print dialog of the project report: besides preview and print it picks the layout and
// creates, copies, edits and deletes layouts; every confirmed change is saved at once.
class TProjectPrintForm : public TCustomPrintForm
{
    Q_OBJECT

public:
    explicit TProjectPrintForm(QWidget* Parent = nullptr);

    TProjectReportForm* ProjectReportForm() const;
    TProjectReportLayout* SelectedLayout() const;

    QLabel* LayoutLabel;
    QComboBox* LayoutEdit;
    QToolBar* LayoutToolBar;
    QAction* LayoutNewAction;
    QAction* LayoutCopyAction;
    QAction* LayoutEditAction;
    QAction* LayoutDeleteAction;

protected:
    void ReportChanged() override;

private:
    void FillLayouts();
    void LayoutEditClick();
    void ActionsUpdate();
    void NewLayout();
    void CopyLayout();
    void DeleteLayout();
    void EditSelectedLayout();
    // True on OK; the list is filled again and the file saved.
    bool EditLayout(TProjectReportLayout* Layout);
    // A new layout is unprotected; on OK it is selected, on Cancel freed.
    void EditNewLayout(TProjectReportLayout* Layout);
};
