#pragma once

#include <QDialog>

class QPushButton;
class QVBoxLayout;
class TCustomReportForm;

// The modal print dialog of one report form: preview (the dialog stays open), print (then the
// dialog closes with OK) and cancel.
class TCustomPrintForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCustomPrintForm(QWidget* Parent = nullptr);

    TCustomReportForm* ReportForm() const { return FReportForm; }
    void SetReportForm(TCustomReportForm* Form);
    // True when the dialog ended after a print that was sent.
    bool Execute();

    QPushButton* PreviewButton;
    QPushButton* PrintButton;
    QPushButton* CancelButton;

protected:
    virtual void ReportChanged() {}
    // Where derived dialogs put their controls, above the buttons.
    QVBoxLayout* ContentLayout() const { return FContentLayout; }

private:
    void PreviewClick();
    void PrintClick();

    TCustomReportForm* FReportForm = nullptr;
    QVBoxLayout* FContentLayout;
};

// The print dialog of a summary.
class TSummaryPrintForm : public TCustomPrintForm
{
    Q_OBJECT

public:
    explicit TSummaryPrintForm(QWidget* Parent = nullptr);
};
