#pragma once

#include <QString>

// A writer that ended in the middle of a transaction leaves a hot journal beside the file,
// which only a read-write connection can roll back (a read-only one fails on its first read),
// and which SQLite would play into any other file that takes the name. Where the file may be
// written, a short read-write connection rolls it back; otherwise it stays.
void RollBackHotJournal(const QString& FileName);
// Whether FileName has a journal that SQLite would play back: one that a transaction left after
// it had begun to change the file (or one that a writer is using now).
bool HasHotJournal(const QString& FileName);
