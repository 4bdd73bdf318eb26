#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a test archive: its raw name, content and how it is stored.
struct TTestEntry
{
    QByteArray Name;
    QByteArray Content;
    // The name carries the UTF-8 flag; otherwise it is stored as raw bytes.
    bool Utf8 = false;
    // Unix mode in the external attributes (0: none).
    unsigned Mode = 0;
};

// Writes a zip archive of Entries, stored without compression (so that a test can find and
// change an entry's bytes); raises std::runtime_error when libzip refuses.
QByteArray MakeArchive(const QList<TTestEntry>& Entries);
// A hash of every file below Folder (names, contents and modes), to compare a tree before and
// after.
QByteArray TreeHash(const QString& Folder);
