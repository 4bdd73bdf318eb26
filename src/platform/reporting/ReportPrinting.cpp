/*
 * Sends a document's pages through one QPainter to a paged device, turning micrometres into device
 * units by the device's own resolution. The PDF function runs that same loop with a QPdfWriter on
 * top of a TWholeFile and commits the file after the painting has ended. An exception on the way
 * skips the commit.
 */
#include "platform/reporting/ReportPrinting.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/WholeFile.h"

#include <QFileDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

QPageLayout LayoutOf(const TReportPage& Page)
{
    // The draw lists carry their own margins: the device's page is the whole paper.
    const bool Landscape = Page.Width > Page.Height;
    // QPageSize takes the upright size in millimetres and the orientation turns it: a page 297000
    // wide and 210000 high gives 210 x 297, Landscape.
    const QSizeF Portrait(std::min(Page.Width, Page.Height) / 1000.0,
                          std::max(Page.Width, Page.Height) / 1000.0);
    return QPageLayout(QPageSize(Portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

void PrintReportDocument(const TReportDocument& Document, QPagedPaintDevice& Device)
{
    if (Document.Pages.empty())
        return;
    Device.setPageLayout(LayoutOf(Document.Pages.front()));
    QPainter Painter;
    if (!Painter.begin(&Device))
        throw Exception(QStringLiteral("Udskriften kunne ikke startes: printeren tager ikke imod siderne."));
    for (int Index = 0; Index < Document.PageCount(); ++Index) {
        // newPage starts the page with the layout set before it, so the layout comes first; page
        // one got its own before begin.
        if (Index > 0) {
            Device.setPageLayout(LayoutOf(Document.Pages[Index]));
            if (!Device.newPage())
                throw Exception(QStringLiteral("Udskriften blev afbrudt ved side %1.").arg(Index + 1));
        }
        // Device units per micrometre, from the device's own resolution.
        const double Scale = Device.logicalDpiX() / 25400.0;
        Document.Paint(Painter, Index, Scale);
    }
    if (!Painter.end())
        throw Exception(QStringLiteral("Udskriften kunne ikke afsluttes."));
}

void PrintReportToPdfFile(const TReportDocument& Document, const QString& FileName,
                          const TPdfSettings& Settings)
{
    if (Document.Pages.empty())
        return;
    // The PDF engine does not look at what its writes return: the file sees every failure.
    TWholeFile File(FileName);
    {
        // The writer works on the file's device, so this scope destroys it before Commit.
        QPdfWriter Writer(&File.Device());
        Writer.setResolution(Settings.Resolution);
        Writer.setTitle(Settings.Title);
        Writer.setCreator(Settings.Creator);
        PrintReportDocument(Document, Writer);
    }
    File.Commit();
}
