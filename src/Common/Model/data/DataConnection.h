#pragma once

#include <QString>

#include <memory>

class TInstantSQLiteConnector;

// The database file a path names: a path with an extension is the file itself, a ".udl"
// data-link file names it in its "Data Source=" entry (relative to the data-link file's
// folder). A path without extension is a server connection string, which this edition
// cannot open. Raises Exception with a Danish text for what it cannot resolve.
QString ResolveDatabaseFile(const QString& Path);

// A connector over the database Path names (see ResolveDatabaseFile), read-write or read-only.
std::unique_ptr<TInstantSQLiteConnector> CreateDataConnector(const QString& Path, bool ReadWrite);
