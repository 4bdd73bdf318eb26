#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class TInstantClassMetadata;
struct TInstantAttributeMetadata;

// How one attribute is kept in a row.
enum class TInstantColumnType { Text, Memo, Integer, Float, Boolean, DateTime, Blob };

struct TInstantColumnSchema
{
    QString Name;
    TInstantColumnType ColumnType = TInstantColumnType::Text;
    int Size = 0;
};

struct TInstantIndexSchema
{
    QString Name;
    // Column names separated by ";".
    QString Fields;
    bool Unique = false;
};

// One table: the columns Class and Id, then one per attribute (a reference X as XClass and XId).
struct TInstantTableSchema
{
    QString Name;
    const TInstantClassMetadata* Class = nullptr;
    std::vector<TInstantColumnSchema> Columns;
    std::vector<TInstantIndexSchema> Indexes;

    void AddIndex(const QString& IndexName, const QString& Fields, bool Unique);
};

// The tables of a model, as the storage is about to build them; a hook may add indexes.
class TInstantSchema
{
public:
    explicit TInstantSchema(const std::vector<const TInstantClassMetadata*>& Classes);

    std::vector<TInstantTableSchema>& Tables() { return FTables; }
    const std::vector<TInstantTableSchema>& Tables() const { return FTables; }
    // Nothing for a missing name (compared without case).
    TInstantTableSchema* FindTable(const QString& Name);

    static TInstantTableSchema TableOf(const TInstantClassMetadata& Class);
    static QString IdColumn() { return QStringLiteral("Id"); }
    static QString ClassColumn() { return QStringLiteral("Class"); }

private:
    std::vector<TInstantTableSchema> FTables;
};

// The SQL of one database product; SQLite here, kept apart so that a server can be added.
struct TInstantSqlDialect
{
    // The collation that makes text comparisons ignore case for every letter, in Danish order.
    QString Collation = QStringLiteral("QUORVA_DANISH");
    // The collation of databases made before the Danish order, kept for their columns and indexes.
    static QString FoldedCollation() { return QStringLiteral("QUORVA_NOCASE"); }

    // The stored form of a date and time: its wall-clock value in ISO 8601 with milliseconds and
    // "Z", whatever zone the value carries; every date value bound to SQL takes it.
    static QString DateTimeText(const QDateTime& When);

    QString ColumnDefinition(const TInstantColumnSchema& Column) const;
    QStringList CreateTable(const TInstantTableSchema& Table) const;
    static QString Quote(const QString& Identifier);
};
