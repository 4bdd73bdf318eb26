#pragma once

#include "foundation/CsvTable.h"

#include <QMap>
#include <QString>

// The text form of a catalogue and its user database: one table file per stored class, in a
// catalogue folder and a user folder, from which the two databases are built. Loading checks
// that every file has exactly its columns, that keys are unique and that every reference names
// a row that exists (ignoring case, as the databases compare), so that a fault in the text is
// reported with its file and line before anything is built.
class TCatalogueSource
{
public:
    // Raises ECsvTableError for the first fault found.
    static TCatalogueSource Load(const QString& CatalogueFolder, const QString& UserFolder);

    // The table of that name ("Product", "Supplier", ...); every table of the source exists.
    const TCsvTable& Table(QStringView Name) const;

    // The tables of each database, in the order in which they are to be built.
    static QStringList CatalogueTables();
    static QStringList UserTables();
    // The table whose row a value of Column in Table names; empty for a column that is no
    // reference.
    static QString ReferencedTable(QStringView Table, QStringView Column);

private:
    void CheckKeys() const;
    void CheckReferences() const;
    void CheckContentLines() const;

    QMap<QString, TCsvTable> FTables;
};
