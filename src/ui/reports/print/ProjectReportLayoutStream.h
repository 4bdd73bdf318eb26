#pragma once

#include "platform/persistence/ComponentValueStream.h"

class TProjectReportLayout;
class TProjectReportLayouts;

// The layout file: the layouts as a binary component stream without signature, starting with
// the class name of the collection.
QByteArray WriteProjectReportLayouts(const TProjectReportLayouts& Layouts);
// Reads a whole file into an empty collection; raises EInstantStreamError naming the place of
// anything it cannot read.
void ReadProjectReportLayouts(const QByteArray& Data, TProjectReportLayouts& Layouts);

// The properties of one layout, without the closing end marker.
void WriteProjectReportLayoutProperties(TComponentValueWriter& Writer, const TProjectReportLayout& Layout);
// Properties up to and including the end marker, in any order.
void ReadProjectReportLayoutProperties(TComponentValueReader& Reader, TProjectReportLayout& Layout);
