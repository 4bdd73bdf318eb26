#pragma once

#include "platform/reporting/ReportComponents.h"

#include <QDateTime>

#include <functional>
#include <memory>

class TReportPipeline;
class TReportDocument;

// The bands of a report over one pipeline: a title band printed once before the records, a
// detail band per record and a summary band after them. Without a pipeline the detail band
// prints once.
class TReportChildReport
{
public:
    TReportBand TitleBand;
    TReportBand DetailBand;
    TReportBand SummaryBand;
    TReportPipeline* Pipeline = nullptr;
    // A new page before each record but the first.
    bool OneRecordPerPage = false;

    void Flow(TReportLayout& Layout, qint32 X);
};

enum class TReportOrientation { Portrait, Landscape };

// Paper and margins in millimetres.
struct TReportPageSetup
{
    double PaperWidth = 210.0;
    double PaperHeight = 297.0;
    TReportOrientation Orientation = TReportOrientation::Portrait;
    double MarginLeft = 6.0, MarginTop = 6.0, MarginRight = 6.0, MarginBottom = 6.0;

    double PageWidth() const;
    double PageHeight() const;
    double PrintableWidth() const { return PageWidth() - MarginLeft - MarginRight; }
};

// A whole report: its page frame (a header band at the top and a footer band at the bottom of
// every page) around the child report's bands.
class TReport : public TReportChildReport
{
public:
    TReportPageSetup PageSetup;
    TReportBand HeaderBand;
    TReportBand FooterBand;
    // Runs first on every generation.
    std::function<void()> OnBeforePrint;

    // Lays the report out into its pages. Print is the time that the date variables show.
    std::unique_ptr<TReportDocument> Generate(const QDateTime& PrintTime = QDateTime::currentDateTime());
};
