#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Moves a file over another in one step; the reason when it could not, else empty.
using TRenameFile = std::function<QString(const QString& From, const QString& To)>;
QString RenameFile(const QString& From, const QString& To);

// A fresh private folder inside the program folder that takes an update's downloads and its
// unpacked files, so that nothing of the installation changes until every package has arrived
// and unpacked. Being on the same file system, its files move into place by rename(2). The
// folder goes with the object.
class TUpdateStaging
{
public:
    // Raises Exception when the folder cannot be made.
    explicit TUpdateStaging(const QString& ProgramFolder);
    ~TUpdateStaging();
    TUpdateStaging(const TUpdateStaging&) = delete;
    TUpdateStaging& operator=(const TUpdateStaging&) = delete;

    // Where the archives are downloaded to, and where they are unpacked to; both end in "/".
    QString DownloadFolder() const { return FPath + u"downloads/"; }
    QString FilesFolder() const { return FPath + u"files/"; }
    // The files below FilesFolder(), relative to it.
    QStringList Files() const;
    // Moves every file of FilesFolder() to the same place below the program folder. A file it
    // replaces is kept aside until all have moved; when one move fails, every moved file goes
    // back, the replaced ones return and the folders made for them go, and Exception is raised.
    void Commit(const TRenameFile& Rename = RenameFile);

    // Removes staging folders an earlier run left behind (a crash, a power cut).
    static void RemoveLeftovers(const QString& ProgramFolder);

private:
    QString FProgramFolder;
    QString FPath;
};
