#pragma once

#include "platform/reporting/ReportDrawList.h"
#include "platform/reporting/ReportTextMeasure.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

class TReport;

// Items that stay together on one page, relative to the block's top left.
struct TReportBlock
{
    qint32 Height = 0;
    std::vector<TReportDrawItem> Items;
    // Page texts to fill in when the page count is known, by item index.
    std::vector<std::pair<int, std::function<QString(int, int)>>> PageTexts;

    void Grow(qint32 Bottom) { Height = std::max(Height, Bottom); }
};

// The layout pass: places blocks down the pages of a report, starting a page when a block does
// not fit, and frames every page with the report's header and footer bands.
class TReportLayout
{
public:
    TReportLayout(TReport& Report, const QDateTime& PrintTime);
    ~TReportLayout();

    TReportTextMeasure& Measure() { return FMeasure; }
    const QDateTime& PrintTime() const { return FPrintTime; }

    // Left edge of the printable area, micrometres from the paper's left.
    qint32 MarginLeft() const { return FMarginLeft; }
    void Place(TReportBlock Block);
    // Moves the next block down by a gap, when something was placed on the page.
    void Space(qint32 Gap);
    // The next block starts a new page (none is made for nothing).
    void BreakPage();

    std::unique_ptr<TReportDocument> Finish();

private:
    void StartPage();
    void FinishPage();
    void PutOnPage(TReportBlock& Block, qint32 Top);

    TReport& FReport;
    QDateTime FPrintTime;
    TReportTextMeasure FMeasure;
    std::unique_ptr<TReportDocument> FDocument;
    struct TPageText
    {
        int Page;
        int Item;
        std::function<QString(int, int)> Text;
    };
    std::vector<TPageText> FPageTexts;
    qint32 FMarginLeft = 0;
    qint32 FBodyTop = 0;
    qint32 FBodyBottom = 0;
    qint32 FY = 0;
    bool FPageOpen = false;
    bool FPageHasBody = false;
    bool FBreakPending = false;
};
