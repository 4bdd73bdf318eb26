#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

// How long one read of the catalogue may run without giving a row, in milliseconds: a crafted
// file's endless query must not hold the start for ever.
constexpr int CatalogueStatementLimit = 120 * 1000;

// Why the file at Path cannot be taken into use as the catalogue: not an SQLite file, damaged
// (PRAGMA quick_check), anything in its schema but tables and indexes (a trigger, a view, a
// virtual table), a view where a table belongs, a table of the catalogue missing, a column of
// the system record missing or no system record. Empty when it can. The file is only read.
QString CatalogueFault(const QString& Path);

// The rows that Sql gives with Values bound. May raise Exception.
using TSelectRows = std::function<std::vector<QVariantList>(const QString& Sql, const QVariantList& Values)>;
// The part of CatalogueFault that asks the database itself, through a connection of the
// caller's, which may be inside a transaction that has not committed yet. Needs the model's
// classes registered.
QString CatalogueContentFault(const TSelectRows& SelectRows);

// One table of a catalogue as a patch finds it.
struct TCatalogueTable
{
    QString Name;
    // Each column's name and declared type, as PRAGMA table_xinfo gives them.
    std::vector<std::pair<QString, QString>> Columns;
    bool HasRows = false;
};

// The catalogue's own tables (SQLite's internal ones left out), read before a patch runs.
std::vector<TCatalogueTable> ReadCatalogueTables(const TSelectRows& SelectRows);

// What the catalogue has lost since Before was read: a table, a column of one, a column's
// declared type, or every row of a table that had some. A patch may add, never take away: the
// program reads a missing column as 0 or empty and cannot save into its table. The rule compares
// the catalogue with itself, so one of an older schema keeps what it had. Empty when nothing is
// lost.
QString CatalogueLossFault(const std::vector<TCatalogueTable>& Before, const TSelectRows& SelectRows);
