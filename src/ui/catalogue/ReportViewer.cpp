/*
 * Draws one page of a report, fitted to the window or at a fixed zoom. Page sizes are in
 * micrometres, and Scale converts them to pixels for both the scroll ranges and the painting. A
 * new document, page or zoom first updates the scroll bars and then asks for a repaint, in which
 * paintEvent places the page from the scroll positions.
 */
#include "ui/catalogue/ReportViewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int Border = 10; // pixels around the page

} // namespace

TReportViewer::TReportViewer(QWidget* Parent)
    : QAbstractScrollArea(Parent)
{
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

void TReportViewer::SetDocument(std::shared_ptr<const TReportDocument> Document)
{
    FDocument = std::move(Document);
    // Reset before UpdateScrollBars, because Scale and PageSize index Pages with FPage unchecked
    // and the new document may have fewer pages.
    FPage = 0;
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT BusyChanged(Busy());
    Q_EMIT PageChanged();
}

void TReportViewer::SetPageNo(int Page)
{
    // The inner max keeps the upper bound at 0 when there are no pages, as clamp needs bounds in
    // order. Three pages allow 0 to 2.
    Page = std::clamp(Page, 0, std::max(PageCount() - 1, 0));
    if (Page == FPage)
        return;
    FPage = Page;
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT PageChanged();
}

void TReportViewer::SetZoom(TZoom Zoom)
{
    FZoom = Zoom;
    UpdateScrollBars();
    viewport()->update();
}

double TReportViewer::Scale() const
{
    // An inch is 25400 micrometres. At 96 dpi a page 210000 wide becomes about 794 pixels.
    const double Actual = logicalDpiX() / 25400.0;
    if (!FDocument || FDocument->Pages.empty())
        return Actual;
    const TReportPage& Page = FDocument->Pages[FPage];
    // At least one pixel, so a window smaller than its borders gives no zero or negative scale;
    // paintEvent divides by the scale.
    const double Width = std::max(viewport()->width() - 2 * Border, 1);
    const double Height = std::max(viewport()->height() - 2 * Border, 1);
    switch (FZoom) {
    case ZoomPage:
        return std::min(Width / Page.Width, Height / Page.Height);
    case ZoomWidth:
        return Width / Page.Width;
    case Zoom100:
        return Actual;
    case Zoom500:
        return 5 * Actual;
    }
    return Actual;
}

QSize TReportViewer::PageSize() const
{
    if (!FDocument || FDocument->Pages.empty())
        return {};
    const TReportPage& Page = FDocument->Pages[FPage];
    return QSize(qRound(Page.Width * Scale()), qRound(Page.Height * Scale()));
}

void TReportViewer::UpdateScrollBars()
{
    const QSize Size = PageSize() + QSize(2 * Border, 2 * Border);
    horizontalScrollBar()->setRange(0, std::max(Size.width() - viewport()->width(), 0));
    verticalScrollBar()->setRange(0, std::max(Size.height() - viewport()->height(), 0));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

void TReportViewer::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // The fitting zooms depend on the viewport's size, so the ranges change with it.
    UpdateScrollBars();
}

void TReportViewer::paintEvent(QPaintEvent* Event)
{
    if (!FDocument || FDocument->Pages.empty())
        return;
    QPainter Painter(viewport());
    const QSize Size = PageSize();
    // Centres a page narrower than the viewport: with 1000 and 794 pixels, 206 / 2 - 10 + 10
    // leaves 103 on the left. A wider page starts at the border, less the scroll position.
    const QPoint Origin(Border - horizontalScrollBar()->value() +
                            std::max((viewport()->width() - Size.width()) / 2 - Border, 0),
                        Border - verticalScrollBar()->value());
    const QRect PageRect(Origin, Size);
    Painter.fillRect(PageRect.intersected(Event->rect()), Qt::white);
    Painter.setPen(Qt::darkGray);
    // One pixel up and left, so the outline runs just outside the white page.
    Painter.drawRect(PageRect.adjusted(-1, -1, 0, 0));
    // Only what is visible, in page micrometres.
    const double Scale = this->Scale();
    const QRect Visible = Event->rect().intersected(PageRect).translated(-Origin);
    // Rounded outwards, so that items cut by the edge of the visible part are still painted.
    const QRect Clip(qFloor(Visible.left() / Scale), qFloor(Visible.top() / Scale),
                     qCeil(Visible.width() / Scale) + 1, qCeil(Visible.height() / Scale) + 1);
    Painter.translate(Origin);
    // Visible is relative to the page's corner, so the clip is set after the translation.
    Painter.setClipRect(Visible);
    FDocument->Paint(Painter, FPage, Scale, Clip);
}
