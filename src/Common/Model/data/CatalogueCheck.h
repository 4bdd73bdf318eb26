#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// How long one read of the catalogue may run without giving a row, in milliseconds: a crafted
// file's endless query must not hold the start for ever.
constexpr int CatalogueStatementLimit = 120 * 1000;

// Why the file at Path cannot be taken into use as the catalogue: not an SQLite file, damaged
// (PRAGMA quick_check), a view where a table belongs, a table of the catalogue missing or no
// system record. Empty when it can. The file is only read.
QString CatalogueFault(const QString& Path);

// The first column of the first row that Sql gives with Values bound; invalid for none. May
// raise Exception.
using TSelectValue = std::function<QVariant(const QString& Sql, const QVariantList& Values)>;
// The part of CatalogueFault that asks the database itself (quick_check, the catalogue's tables
// and its system record), through a connection of the caller's, which may be inside a
// transaction that has not committed yet. Needs the model's classes registered.
QString CatalogueContentFault(const TSelectValue& SelectValue);
