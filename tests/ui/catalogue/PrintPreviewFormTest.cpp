/*
 * Takes the print preview window through waiting, zooming, page turning and closing, with a
 * three-page report generated in memory. A new window is busy until SetDocument gives it the
 * finished pages. Closing or cancelling deletes a window by way of posted events, so the tests
 * send the deferred deletes before they look at their guarded pointers.
 */
#include "ui/catalogue/PrintPreviewForm.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportPipeline.h"
#include "ui/catalogue/ReportViewer.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Three pages of one label each.
std::shared_ptr<const TReportDocument> ThreePages()
{
    TReport Report;
    // One page per record and three records give the three pages. The label has a fixed caption,
    // so the pipeline can answer field values with an empty variant. The report keeps only the
    // pipeline's address, so Generate must run while both locals are alive.
    Report.OneRecordPerPage = true;
    struct TPages : TReportPipeline
    {
        int RecordCount() const override { return 3; }
        QVariant FieldValue(int, const QString&) const override { return {}; }
    } Pipeline;
    Report.Pipeline = &Pipeline;
    Report.DetailBand.Height = 10;
    Report.DetailBand.Add<TReportLabel>()->Caption = QStringLiteral("Side");
    return Report.Generate();
}

} // namespace

TEST(PrintPreviewForm, OpensMaximisedAtPageWidthAndZoomsWhenReady)
{
    TPrintPreviewer Previewer;
    auto* Preview = dynamic_cast<TPrintPreviewForm*>(Previewer.CreatePreview());
    ASSERT_TRUE(Preview);
    // QPointer turns null when the window is destroyed, which the plain pointer cannot show.
    QPointer<TPrintPreviewForm> Window(Preview);
    EXPECT_TRUE(Preview->isMaximized());
    EXPECT_EQ(Preview->windowTitle(), QStringLiteral("Vis udskrift"));
    // While the pages are built the zoom cannot be used and the hourglass shows.
    EXPECT_TRUE(Preview->Viewer()->Busy());
    EXPECT_FALSE(Preview->Zoom500Action->isEnabled());
    EXPECT_EQ(Preview->cursor().shape(), Qt::WaitCursor);

    Preview->SetDocument(ThreePages());
    EXPECT_TRUE(Preview->Zoom500Action->isEnabled());
    EXPECT_NE(Preview->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(Preview->ZoomWidthAction->isChecked());
    TReportViewer* Viewer = Preview->Viewer();
    const double Width = Viewer->Scale();
    EXPECT_NEAR(Width * 210000, Viewer->viewport()->width() - 20, 1.0);

    Preview->Zoom500Action->trigger();
    EXPECT_EQ(Viewer->Zoom(), TReportViewer::Zoom500);
    // At 96 dpi, for example, the scale is 5 * 96 / 25400, about 0.0189, which makes the width of
    // 210000 about 3969 pixels.
    EXPECT_DOUBLE_EQ(Viewer->Scale(), 5 * Viewer->logicalDpiX() / 25400.0);
    Viewer->viewport()->repaint(); // paints only the visible part of a page far larger than the window

    EXPECT_FALSE(Preview->GotoPriorAction->isEnabled());
    Preview->GotoLastAction->trigger();
    // Pages count from 0, so the last of three is 2.
    EXPECT_EQ(Viewer->PageNo(), 2);
    EXPECT_FALSE(Preview->GotoNextAction->isEnabled());
    Preview->GotoFirstAction->trigger();
    EXPECT_EQ(Viewer->PageNo(), 0);

    Preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Window.isNull());
}

TEST(PrintPreviewForm, EachPreviewIsItsOwnWindow)
{
    TPrintPreviewer Previewer;
    QPointer<TPrintPreviewForm> First(dynamic_cast<TPrintPreviewForm*>(Previewer.CreatePreview()));
    QPointer<TPrintPreviewForm> Second(dynamic_cast<TPrintPreviewForm*>(Previewer.CreatePreview()));
    ASSERT_TRUE(First && Second);
    EXPECT_NE(First.data(), Second.data());
    First->SetDocument(ThreePages());
    // The second window still waits after the first has its pages, so the two share no state. It
    // is then cancelled while busy and must go away as well.
    EXPECT_TRUE(Second->Viewer()->Busy());
    Second->Cancel();
    First->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(First.isNull());
    EXPECT_TRUE(Second.isNull());
}
