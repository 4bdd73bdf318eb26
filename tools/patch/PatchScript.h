#pragma once

#include <QString>

// How much a patch script may do. Each limit lies far above what a real patch needs, so that only
// a script that would never end, or that would fill the disk, reaches it.
struct TPatchLimits
{
    // SQLite's virtual-machine steps, which count in thousands within each statement (a statement
    // of fewer steps, such as a one-row insert, counts none): an update of every product takes a
    // few per cent of it, and an endless statement reaches it after half a minute or so.
    qint64 Work = qint64(1000) * 1000 * 1000;
    // How long the script may run, in milliseconds: seven times what a script of 383,503 inserts
    // (54 MB) takes on a loaded machine. It also ends the work inside one function call, which
    // SQLite counts as one step (a LIKE or REPLACE over a long text).
    int Time = 3 * 60 * 1000;
    // How many bytes the catalogue file may grow by beyond four times the script's size; no one
    // value may be larger than that whole growth either.
    qint64 Growth = qint64(64) << 20;
};

// Applies the patch script in PatchFile to the catalogue Database in one transaction: all of it
// or nothing. The script may only read, insert, update and delete rows of the catalogue's
// tables, create tables and indexes, alter a table, use the pragmas that read the schema or the
// header's version number, and call SQLite's plain functions and the program's text functions
// (the full list is in PatchScript.cpp); every other statement, above all a virtual table, a
// trigger, an attached file or transaction control, refuses the whole patch. So does a script
// past one of the Limits, and one after which the catalogue would fail the program's check of a
// catalogue or would have lost a table, a column, a column's type or every row of a table.
// Raises Exception with the reason when the patch cannot be applied. A script still inside one
// function call well after its time is up cannot be stopped: the program then ends at once, and
// the catalogue's journal, which SQLite rolls back at the next opening, keeps it as it was.
void ApplyPatch(const QString& PatchFile, const QString& Database, const TPatchLimits& Limits = {});
