#pragma once

#include "platform/reporting/ReportDrawList.h"

#include <QAbstractScrollArea>

#include <memory>

// Shows one page of a report's draw lists at a zoom; only the visible part is painted, so a
// page at 500 % costs no more than the window it fills. Busy until the pages are set.
class TReportViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum TZoom { ZoomPage, ZoomWidth, Zoom100, Zoom500 };

    explicit TReportViewer(QWidget* Parent = nullptr);

    bool Busy() const { return !FDocument; }
    void SetDocument(std::shared_ptr<const TReportDocument> Document);
    const TReportDocument* Document() const { return FDocument.get(); }

    int PageNo() const { return FPage; }
    int PageCount() const { return FDocument ? FDocument->PageCount() : 0; }
    void SetPageNo(int Page);

    TZoom Zoom() const { return FZoom; }
    void SetZoom(TZoom Zoom);
    // Screen pixels per micrometre at the current zoom.
    double Scale() const;

Q_SIGNALS:
    void BusyChanged(bool Busy);
    void PageChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void UpdateScrollBars();
    QSize PageSize() const;

    std::shared_ptr<const TReportDocument> FDocument;
    int FPage = 0;
    TZoom FZoom = ZoomWidth;
};
