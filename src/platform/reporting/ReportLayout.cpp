#include "platform/reporting/ReportLayout.h"

#include "platform/reporting/Report.h"

#include <algorithm>

namespace {

// The least height a page body keeps, so that margins that leave no room still end.
constexpr qint32 MinimumBody = 1000;

} // namespace

TReportLayout::TReportLayout(TReport& Report, const QDateTime& PrintTime)
    : FReport(Report)
    , FPrintTime(PrintTime)
    , FDocument(std::make_unique<TReportDocument>())
    , FMarginLeft(ReportMicrons(Report.PageSetup.MarginLeft))
{
}

TReportLayout::~TReportLayout() = default;

void TReportLayout::StartPage()
{
    const TReportPageSetup& Setup = FReport.PageSetup;
    TReportPage Page;
    Page.Width = ReportMicrons(Setup.PageWidth());
    Page.Height = ReportMicrons(Setup.PageHeight());
    // Pages of one report hold about as much as the one before: room for that many items saves
    // growing the list item by item over tens of megabytes of draw lists.
    if (!FDocument->Pages.empty())
        Page.Items.reserve(FDocument->Pages.back().Items.size());
    FDocument->Pages.push_back(std::move(Page));
    FBodyTop = ReportMicrons(Setup.MarginTop);
    FBodyBottom = FDocument->Pages.back().Height - ReportMicrons(Setup.MarginBottom);
    FPageOpen = true;
    FPageHasBody = false;
    FBreakPending = false;
    FY = FBodyTop;

    TReportBand& Header = FReport.HeaderBand;
    if (Header.OnBeforePrint)
        Header.OnBeforePrint();
    if (Header.Visible) {
        TReportBlock Block;
        Header.Print(*this, Block, FMarginLeft, 0);
        PutOnPage(Block, FY);
        FY += Block.Height;
    }
    TReportBand& Footer = FReport.FooterBand;
    if (Footer.Visible)
        FBodyBottom -= ReportMicrons(Footer.Height);
    FBodyBottom = std::max(FBodyBottom, FY + MinimumBody);
}

void TReportLayout::FinishPage()
{
    if (!FPageOpen)
        return;
    TReportBand& Footer = FReport.FooterBand;
    if (Footer.OnBeforePrint)
        Footer.OnBeforePrint();
    if (Footer.Visible) {
        TReportBlock Block;
        Footer.Print(*this, Block, FMarginLeft, 0);
        PutOnPage(Block, FBodyBottom);
    }
    FPageOpen = false;
}

void TReportLayout::PutOnPage(TReportBlock& Block, qint32 Top)
{
    TReportPage& Page = FDocument->Pages.back();
    const int First = static_cast<int>(Page.Items.size());
    for (TReportDrawItem& Item : Block.Items) {
        Item.Box.translate(0, Top);
        Page.Items.push_back(std::move(Item));
    }
    for (auto& [Index, Text] : Block.PageTexts)
        FPageTexts.push_back({FDocument->PageCount() - 1, First + Index, std::move(Text)});
}

void TReportLayout::Space(qint32 Gap)
{
    if (FPageOpen && FPageHasBody && !FBreakPending)
        FY += Gap;
}

void TReportLayout::BreakPage()
{
    if (FPageOpen && FPageHasBody)
        FBreakPending = true;
}

void TReportLayout::Place(TReportBlock Block)
{
    if (Block.Height <= 0 && Block.Items.empty())
        return;
    if (!FPageOpen || FBreakPending || (FPageHasBody && FY + Block.Height > FBodyBottom)) {
        FinishPage();
        StartPage();
    }
    // A block taller than a whole page is cut between its items: what starts below the page's
    // end moves on to the next page, so nothing is lost and every round places something.
    while (FY + Block.Height > FBodyBottom) {
        const qint32 Room = FBodyBottom - FY;
        TReportBlock Rest;
        std::vector<TReportDrawItem> Here;
        for (TReportDrawItem& Item : Block.Items) {
            if (Item.Box.top() >= Room && !Here.empty()) {
                Item.Box.translate(0, -Room);
                Rest.Items.push_back(std::move(Item));
            } else {
                Here.push_back(std::move(Item));
            }
        }
        Block.Items = std::move(Here);
        if (Rest.Items.empty())
            break;
        Rest.Height = Block.Height - Room;
        Block.PageTexts.clear();
        PutOnPage(Block, FY);
        FPageHasBody = true;
        FinishPage();
        StartPage();
        Block = std::move(Rest);
    }
    PutOnPage(Block, FY);
    FY += Block.Height;
    FPageHasBody = true;
}

std::unique_ptr<TReportDocument> TReportLayout::Finish()
{
    if (!FPageOpen)
        StartPage();
    FinishPage();
    const int Count = FDocument->PageCount();
    for (const TPageText& Text : FPageTexts) {
        TReportDrawItem& Item = FDocument->Pages[Text.Page].Items[Text.Item];
        Item.Text = Text.Text(Text.Page + 1, Count);
        Item.TextWidth = FMeasure.Width(Item.Font, Item.Text);
    }
    return std::move(FDocument);
}
