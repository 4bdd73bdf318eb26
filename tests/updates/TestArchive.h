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
    // Deflated; otherwise stored as it is (so that a test can find and change its bytes).
    bool Deflate = false;
};

// Writes a zip archive of Entries; raises std::runtime_error when libzip refuses.
QByteArray MakeArchive(const QList<TTestEntry>& Entries);
// Zip with its signature entry, made with Key (the tests' own by default).
QByteArray SignArchive(const QByteArray& Zip, const char* Key = nullptr);
// An archive of two stored entries of which the first holds the second, its header and its
// data: one set of bytes read as two files; signed with the tests' key when Signed.
QByteArray MakeOverlappingArchive(bool Signed = false);
// MakeArchive, signed with the tests' key.
QByteArray MakeSignedArchive(const QList<TTestEntry>& Entries);
// A hash of every file below Folder (names, contents and modes), to compare a tree before and
// after.
QByteArray TreeHash(const QString& Folder);
