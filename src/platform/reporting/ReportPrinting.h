#pragma once

#include "platform/reporting/ReportDrawList.h"

#include <QString>

class QPagedPaintDevice;

// Paints every page of a document on a paged device (a printer or a PDF writer), each page in
// its own size and orientation. Raises Exception with a Danish message when the device does
// not take the painter.
void PrintReportDocument(const TReportDocument& Document, QPagedPaintDevice& Device);

// What a PDF file says of itself, and its resolution in dots per inch.
struct TPdfSettings
{
    QString Title;
    QString Creator;
    int Resolution = 1200;
};

// Writes the document as a PDF file whole or not at all: the pages go into a temporary file
// beside FileName, which replaces it only when every byte reached the disk. Raises
// EFileWriteError naming the file and the reason; FileName then stays as it was.
void PrintReportToPdfFile(const TReportDocument& Document, const QString& FileName,
                          const TPdfSettings& Settings);
