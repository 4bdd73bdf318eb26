#pragma once

#include "platform/reporting/Report.h"
#include "ui/reports/print/ProjectReportLayout.h"

#include <QPointer>

#include <memory>

class QPrinter;
class QWidget;

// The base of every printed report: one report with a fixed page frame, a header line under
// the report's title and a footer with the company name, the print date and time and
// "Side %d af %d". Derived reports fill the detail band.
class TCustomReportForm
{
public:
    TCustomReportForm();
    virtual ~TCustomReportForm();
    TCustomReportForm(const TCustomReportForm&) = delete;
    TCustomReportForm& operator=(const TCustomReportForm&) = delete;

    TReport MainReport;
    TReportLine* MainHeaderLine;
    TReportLabel* ReportTitleLabel;
    TReportLine* MainFooterLine;
    TReportVariable* PageNoVariable;
    TReportLabel* CompanyNameLabel;
    TReportSystemVariable* TimeVariable;
    TReportBand& MainHeaderBand() { return MainReport.HeaderBand; }
    TReportBand& MainDetailBand() { return MainReport.DetailBand; }
    TReportBand& MainFooterBand() { return MainReport.FooterBand; }

    virtual void AlignComponents();
    virtual void GetMargins(double& Left, double& Top, double& Right, double& Bottom);
    // Runs before every print or preview, so it is repeatable.
    virtual void Prepare();
    // Shows the report's own print dialog; none in the base.
    virtual bool Execute(QWidget* Parent = nullptr);

    // The pages as they print now.
    std::unique_ptr<TReportDocument> Generate();
    // The pages in a new preview window.
    void Preview();
    // The system's printer choice, then the pages on the chosen printer (a PDF file included);
    // false when the user cancelled the choice.
    bool Print(QWidget* Parent = nullptr);
    // The pages on a printer already set up.
    void PrintTo(QPrinter& Printer);

    void SetOrientation(TPrinterOrientation Orientation);
    double GetPrintableWidth() const { return MainReport.PageSetup.PrintableWidth(); }
    void ApplyMargins();
    void ApplyPageSetup();
};
