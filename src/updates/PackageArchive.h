#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct zip;
struct zip_file;

// The name an archive entry gets on disk: a name flagged as UTF-8 as it stands, any other
// read as code page 850, turned into Windows-1252 with the byte 0xB0 made 0xF8 (as the
// update packages were always unpacked); "\" separates folders.
QString PackageEntryName(const QByteArray& RawName, bool Utf8Flagged);

// An update package (a zip archive), checked before any of it is used: libzip's consistency
// check when it opens, and every entry's name, kind and CRC while it is extracted. Entries
// that are absolute, climb with "..", are links or would land outside the target are refused.
class TPackageArchive
{
public:
    // Raises Exception naming the file when it is no sound zip archive.
    explicit TPackageArchive(const QString& FileName);
    ~TPackageArchive();

    int EntryCount() const;
    // Extracts every entry below Folder, with the Unix modes the archive gives (no set-id
    // bits). An entry at the archive's root named ProgramFileName (any case) is written as that
    // name + ".update"; its path is the result, else empty. Progress gets the entries done and
    // their count. Raises Exception on the first refused or damaged entry or a failed write.
    QString ExtractTo(const QString& Folder, const QString& ProgramFileName,
                      const std::function<void(int Done, int Count)>& Progress = {});

private:
    void WriteEntry(zip_file* Entry, const QString& Target, unsigned Mode, const QString& Name) const;

    QString FFileName;
    std::unique_ptr<zip, int (*)(zip*)> FArchive;
};
