#pragma once

#include <QString>

// Applies the patch script in PatchFile to the catalogue Database in one transaction: all of
// it or nothing. The script may change only the catalogue itself: statements that attach
// another file, end or nest the transaction, load an extension, use a temporary table or a
// pragma that changes how or where the database is written are refused, and so is the whole
// patch. The program's text collations are registered, so statements on indexed text columns
// run as in the program. Raises Exception with SQLite's reason when the patch cannot be applied.
void ApplyPatch(const QString& PatchFile, const QString& Database);
