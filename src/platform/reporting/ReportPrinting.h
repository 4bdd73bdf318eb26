#pragma once

#include "platform/reporting/ReportDrawList.h"

class QPagedPaintDevice;

// Paints every page of a document on a paged device (a printer or a PDF writer), each page in
// its own size and orientation. Raises Exception with a Danish message when the device does
// not take the painter.
void PrintReportDocument(const TReportDocument& Document, QPagedPaintDevice& Device);
