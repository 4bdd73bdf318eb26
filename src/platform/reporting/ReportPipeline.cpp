/*
 * Reads fields of the current record from a list of objects or gadgets. Setting a list moves to
 * -1, before the first record, where fields read as invalid.
 */
#include "platform/reporting/ReportPipeline.h"

#include <QMetaProperty>

QVariant TReportPipeline::Value(const QString& Field) const
{
    return HasRecord() ? FieldValue(FCurrent, Field) : QVariant();
}

void TReportPipeline::MoveTo(int Record)
{
    // Set before the handler runs, so that it reads the new record.
    FCurrent = Record;
    if (OnTraversal)
        OnTraversal();
}

void TReportObjectPipeline::SetObjects(std::vector<TInstantObject*> Objects)
{
    FObjects = std::move(Objects);
    MoveTo(-1);
}

QVariant TReportObjectPipeline::FieldValue(int Record, const QString& Field) const
{
    if (Record < 0 || Record >= RecordCount())
        return {};
    // Each path is built once per field name and then reused for every record.
    auto Found = FPaths.find(Field);
    if (Found == FPaths.end())
        Found = FPaths.insert(Field, TInstantPropertyPath(Field));
    return Found->Read(FObjects[Record]);
}

void TReportGadgetPipeline::SetRecords(std::vector<const void*> Records)
{
    // Only pointers are kept; the records must outlive their use here.
    FRecords = std::move(Records);
    MoveTo(-1);
}

QVariant TReportGadgetPipeline::FieldValue(int Record, const QString& Field) const
{
    if (Record < 0 || Record >= RecordCount())
        return {};
    const int Index = FClass->indexOfProperty(Field.toLatin1().constData());
    if (Index < 0)
        return {};
    return FClass->property(Index).readOnGadget(FRecords[Record]);
}
