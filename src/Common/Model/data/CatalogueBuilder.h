#pragma once

#include <QString>

class TCatalogueSource;

// Builds a new catalogue database and a new user database from the catalogue text through the
// model's own classes, so that the files always match the schema. Both files must not exist
// yet; a database error is raised as it comes.
void BuildCatalogueDatabases(const TCatalogueSource& Source, const QString& CatalogueFile,
                             const QString& UserFile);
