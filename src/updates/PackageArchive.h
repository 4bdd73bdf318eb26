#pragma once

#include "updates/PackageSignature.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Exception;
struct zip;

// The name an archive entry gets on disk: a name flagged as UTF-8 as it stands, any other
// read as code page 850, turned into Windows-1252 with the byte 0xB0 made 0xF8 (as the
// update packages were always unpacked); "\" separates folders.
QString PackageEntryName(const QByteArray& RawName, bool Utf8Flagged);

// How much one package may bring. Generous for any real package; beyond them a package is a
// bomb or an endless answer, refused before it fills the disk.
struct TPackageLimits
{
    qint64 MaxDownloadBytes = qint64(1) << 30;
    // The sum of the sizes its entries declare.
    qint64 MaxUnpackedBytes = qint64(4) << 30;
    int MaxEntries = 100000;
};

// Where an archive's files are meant to go.
struct TExtractOptions
{
    // An entry at the archive's root of this name (any case) is the running program's
    // replacement: it is written as that name + ".update" and gets ProgramMode.
    QString ProgramFileName;
    unsigned ProgramMode = 0755;
    // The folder whose files the unpacked ones will replace: an entry without Unix modes (a
    // zip made on Windows) takes the mode of the file it replaces.
    QString InstalledFolder;
};

// An update package (a zip archive), checked before any of it is used: libzip's consistency
// check when it opens; its signature entry and the layout of its entries before it is
// unpacked; every entry's name, kind, size, SHA-256 and CRC while it is extracted. Entries
// that are absolute, climb with "..", are links or would land outside the target are refused.
class TPackageArchive
{
public:
    // Raises Exception naming DisplayName (the file name when empty) when it is no sound zip
    // archive.
    explicit TPackageArchive(const QString& FileName, const QString& DisplayName = {});
    ~TPackageArchive();

    int EntryCount() const;
    // The manifest that the signature entry vouches for, when that is PublicKey's signature.
    // Raises Exception naming the package when the entry is missing, malformed or signed by
    // another key.
    TPackageManifest VerifySignature(const QByteArray& PublicKey) const;
    // Before anything is read: no more entries than Limits allow, the sizes they declare within
    // it, each name once, and no two entries sharing bytes. Returns the declared size of them
    // all; raises Exception naming the package.
    qint64 CheckLayout(const TPackageLimits& Limits) const;
    // CheckLayout, and each entry but the signature named by Manifest with the size it
    // declares, and every entry of Manifest there.
    qint64 CheckContents(const TPackageManifest& Manifest, const TPackageLimits& Limits) const;
    // What the archive holds, read whole, as a signature would name it (every entry but a
    // signature). Raises Exception on a damaged entry.
    TPackageManifest ReadManifest() const;
    // Extracts every entry but the signature below Folder, each checked against Manifest as it
    // is written; an entry that Manifest does not name, or whose size or SHA-256 differ, fails.
    // Installed modes are the archive's Unix modes masked by the umask, never group- or
    // world-writable and without set-id bits. Returns the path of the program's replacement
    // (see TExtractOptions), else empty. Progress gets the entries done and their count.
    // Raises Exception on the first refused or damaged entry or a failed write.
    QString ExtractTo(const QString& Folder, const TPackageManifest& Manifest,
                      const TExtractOptions& Options,
                      const std::function<void(int Done, int Count)>& Progress = {});

private:
    using TSink = std::function<void(const char* Data, qint64 Size)>;
    Exception Refused(const QString& Reason) const;
    // Reads entry Index to its end into Sink; never more than it declares.
    void ReadEntry(int Index, const TSink& Sink) const;
    qint64 DeclaredSize(int Index) const;
    unsigned UnixMode(int Index) const;
    unsigned TargetMode(int Index, const QString& Relative, bool IsReplacement,
                        const TExtractOptions& Options) const;
    void WriteEntry(int Index, const QString& Target, unsigned Mode, const TManifestEntry& Expected) const;

    QString FFileName;
    QString FDisplayName;
    std::unique_ptr<zip, int (*)(zip*)> FArchive;
    // Each entry's name as read, and where the signature is (-1: none).
    QList<QString> FNames;
    int FSignature = -1;
};
