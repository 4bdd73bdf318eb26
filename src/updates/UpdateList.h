#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>

// The states of a package in the update dialog, in the order it passes them.
enum TUpdateState { usReady, usFetching, usFetched, usInstalling, usInstalled, usFailed };
// "Klar", "Henter", "Hentet", "Installerer", "Installeret", "Fejl".
QString UpdateStateText(int State);

// One package of an update list: its name for the user, its archive and its version.
struct TUpdate
{
    QString Name;
    QString FileName;
    int Version = 0;
    int State = usReady;
};

// The packages of a list in list order; names compare exactly (case-sensitive).
class TUpdateCollection
{
public:
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    TUpdate& operator[](int Index) { return FItems[Index]; }
    const TUpdate& operator[](int Index) const { return FItems[Index]; }
    int IndexOf(const QString& Name) const;
    // A name already there counts once: the first entry stays.
    void Add(const TUpdate& Update);
    void Delete(int Index);
    // Drops every package that Installed holds at the same or a higher version.
    void RemoveInstalled(const TUpdateCollection& Installed);

private:
    void Reindex();

    QList<TUpdate> FItems;
    // Where each name stands in FItems, so that a long list reads in linear time.
    QHash<QString, int> FIndex;
};

// A four-part file version a.b.c.d.
using TFileVersion = std::array<int, 4>;
// The version compiled into the program.
TFileVersion ProgramFileVersion();

// An update list read from its ini text: [Files], then every [Addons] section whose version
// the program reaches (compared part by part). A missing or non-numeric package version reads
// as 0, unknown lines are ignored, a repeated name counts once, a malformed [Addons] version
// adds nothing.
TUpdateCollection ReadUpdateList(const QByteArray& Text, const TFileVersion& Program = ProgramFileVersion());
// The same from a file; a missing file is an empty list. Raises Exception when the file cannot
// be read or is larger than MaxUpdateListSize.
TUpdateCollection ReadUpdateListFile(const QString& FileName,
                                     const TFileVersion& Program = ProgramFileVersion());
// The text of a list file, empty when there is none; raises as ReadUpdateListFile.
QByteArray ReadUpdateListText(const QString& FileName);
inline constexpr qint64 MaxUpdateListSize = 1024 * 1024;

// List as the installed list takes it over from Installed, so that no package's recorded
// version goes down: word for word, except that every package of Installed that List leaves
// out, or gives a lower version, keeps its entry of Installed, written first in List's [Files]
// (where it counts before List's own lines, its [Addons] sections too). Raises Exception when
// the result would be larger than MaxUpdateListSize.
QByteArray MergeWithInstalled(const QByteArray& List, const TUpdateCollection& Installed,
                              const TFileVersion& Program = ProgramFileVersion());

// Whether Name can name a file in a folder and nothing else: not empty, no separator, no ".."
// and no control character. The server's list names the archives.
bool IsPlainFileName(const QString& Name);
