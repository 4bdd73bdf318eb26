#pragma once

#include "updates/PackageSignature.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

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
// Zip with its signature entry for Package, made with Key (the tests' own by default).
QByteArray SignArchive(const QByteArray& Zip, const TPackageIdentity& Package, const char* Key = nullptr);
// An archive of two stored entries of which the first holds the second, its header and its
// data: one set of bytes read as two files; signed as SignedAs with the tests' key when given.
QByteArray MakeOverlappingArchive(const std::optional<TPackageIdentity>& SignedAs = std::nullopt);
// MakeArchive, signed as Package with the tests' key.
QByteArray MakeSignedArchive(const QList<TTestEntry>& Entries, const TPackageIdentity& Package);
// The bytes of the file at Path; empty when it cannot be read.
QByteArray ReadAll(const QString& Path);
// A hash of every file below Folder (names, contents and modes), to compare a tree before and
// after.
QByteArray TreeHash(const QString& Folder);
