#pragma once

#include "platform/binding/InstantPropertyAccess.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <vector>

class TInstantObject;

// The records a band prints, one at a time: the engine moves the cursor, components read
// fields of the current record by name.
class TReportPipeline
{
public:
    virtual ~TReportPipeline() = default;

    virtual int RecordCount() const = 0;
    // A field of a record; an invalid variant for a field the record lacks.
    virtual QVariant FieldValue(int Record, const QString& Field) const = 0;

    int Current() const { return FCurrent; }
    bool HasRecord() const { return FCurrent >= 0 && FCurrent < RecordCount(); }
    QVariant Value(const QString& Field) const;
    // Moves to a record (-1: none) and tells OnTraversal.
    void MoveTo(int Record);

    // Called after each move to a record.
    std::function<void()> OnTraversal;

private:
    int FCurrent = -1;
};

// Persistent objects read through published property paths ("Total.Article.Net").
class TReportObjectPipeline : public TReportPipeline
{
public:
    void SetObjects(std::vector<TInstantObject*> Objects);
    const std::vector<TInstantObject*>& Objects() const { return FObjects; }
    TInstantObject* CurrentObject() const { return HasRecord() ? FObjects[Current()] : nullptr; }

    int RecordCount() const override { return static_cast<int>(FObjects.size()); }
    QVariant FieldValue(int Record, const QString& Field) const override;

private:
    std::vector<TInstantObject*> FObjects;
    mutable QHash<QString, TInstantPropertyPath> FPaths;
};

// Plain values (gadgets) of one class, read by property name.
class TReportGadgetPipeline : public TReportPipeline
{
public:
    explicit TReportGadgetPipeline(const QMetaObject* Class)
        : FClass(Class)
    {
    }

    void SetRecords(std::vector<const void*> Records);
    const void* CurrentRecord() const { return HasRecord() ? FRecords[Current()] : nullptr; }

    int RecordCount() const override { return static_cast<int>(FRecords.size()); }
    QVariant FieldValue(int Record, const QString& Field) const override;

private:
    const QMetaObject* FClass;
    std::vector<const void*> FRecords;
};
