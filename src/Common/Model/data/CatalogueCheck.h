#pragma once

#include <QString>

// How long one read of the catalogue may run without giving a row, in milliseconds: a crafted
// file's endless query must not hold the start for ever.
constexpr int CatalogueStatementLimit = 120 * 1000;

// Why the file at Path cannot be taken into use as the catalogue: not an SQLite file, damaged
// (PRAGMA quick_check), a view where a table belongs, a table of the catalogue missing or no
// system record. Empty when it can. The file is only read.
QString CatalogueFault(const QString& Path);
