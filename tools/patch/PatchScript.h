#pragma once

#include <QString>

// How much work a patch script may do, in SQLite's virtual-machine steps, which count in
// thousands within each statement (a statement of fewer steps, such as a one-row insert, counts
// none): far more than any real patch needs (an update of every product takes a few per cent
// of it), so that only a script that would never end reaches it, after half a minute or so.
inline constexpr qint64 DefaultPatchWorkLimit = qint64(1000) * 1000 * 1000;

// Applies the patch script in PatchFile to the catalogue Database in one transaction: all of
// it or nothing. The script may change only the catalogue itself: statements that attach
// another file, end or nest the transaction, load an extension, use a temporary table, create
// a trigger or use a pragma that changes how or where the database is written are refused, and
// so is the whole patch; so is a script that does more than WorkLimit steps of work, and one
// after which the catalogue would fail the program's check of a catalogue (damaged, a table
// or the system record gone). The program's text collations are registered, so statements on
// indexed text columns run as in the program. Raises Exception with the reason when the patch
// cannot be applied.
void ApplyPatch(const QString& PatchFile, const QString& Database, qint64 WorkLimit = DefaultPatchWorkLimit);
