#pragma once

#include "platform/net/NetClient.h"
#include "updates/PackageArchive.h"
#include "updates/SelfUpdate.h"
#include "updates/UpdateList.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TCustomIniFile;

// [WebUpdate] of the program ini. The proxy password is read from the user's own settings
// (the program key's "WebUpdate" in the registry stand-in, readable only by the user); a
// plain value in the program ini, which every user can read, is still used when those have
// none. PublicKey (base64) is the key the packages' signatures must be made with; without it
// the maker's built-in one.
struct TWebUpdateConfig
{
    bool UpdateEnabled = true;
    QString UpdateUrl;
    QString PublicKey;
    QString ProxyServer;
    int ProxyPort = 80;
    QString ProxyUsername;
    QString ProxyPassword;

    static TWebUpdateConfig Load(const TCustomIniFile& Ini);
};
// The built-in address of the update server.
QString DefaultUpdateUrl();

// The room left on the disk that holds Folder, for an unprivileged user.
qint64 FreeDiskSpace(const QString& Folder);

// How much one update may take.
struct TUpdateLimits
{
    TPackageLimits Package;
    std::function<qint64(const QString& Folder)> FreeSpace = FreeDiskSpace;
    // What an update leaves free on the disk of the program folder.
    qint64 Reserve = 32 * 1024 * 1024;
};

// Runs at each start before the updates, whatever their settings: finishes (or, where that
// fails, undoes) the commit of an update that a kill or a crash cut short, so that the
// installation holds wholly the old or wholly the new files. Returns the running program's
// replacement when the finished commit put one in place (the program must restart before it
// runs with the new files), else empty. Raises EUnfinishedUpdate (its message names the program
// folder and the files) when the commit can be neither finished nor undone.
QString FinishInterruptedUpdate(const QString& ProgramFolder,
                                const QString& ProgramFile = RunningProgramFile());

// The web update without its dialog: which packages the server has that the installation
// lacks, and their installation. Nothing of the installation changes until every package has
// arrived and unpacked soundly; then the files move into place together, or not at all.
class TWebUpdate
{
public:
    // UpdateUrl: the base address of the list and the archives; UpdFileName: the installed
    // list in the program folder, whose folder the update installs into.
    TWebUpdate(QString UpdateUrl, QString UpdFileName, QString ProgramFile = RunningProgramFile());

    void SetProxy(const QString& Server, int Port, const QString& UserName, const QString& Password);
    // The key (base64) the packages must be signed with; DefaultUpdatePublicKey() unless set.
    void SetPublicKey(const QString& PublicKey) { FPublicKey = PublicKey; }
    // Certificate authorities to trust for https instead of the system's.
    void SetCaFile(const QString& CaFile) { FCaFile = CaFile; }
    void SetLimits(const TUpdateLimits& Limits) { FLimits = Limits; }
    // Adopts a server's list left by an update whose files were put in place and whose
    // commands all ended (a control file left beside it means a command was cut short: the
    // list is dropped, so the update is offered again), reads the installed list and, when
    // that has entries, the server's: true when the server has new or newer packages
    // (Packages()). Raises when the server's list cannot be fetched, EUnfinishedUpdate while
    // the commit of an earlier update is unfinished, and EUpdateInProgress while another
    // program installs an update.
    bool CheckForUpdates();
    TUpdateCollection& Packages() { return FPackages; }

    // Called after every change of a package's state, and with the progress in percent.
    using TChanged = std::function<void()>;
    using TProgress = std::function<void(int Percent)>;
    // Downloads every package, verifies each one's signature (made for the name and version the
    // list offers it under) and contents, unpacks all into staging (checking each entry against
    // its signature), moves the files into place, runs the commands of the packages' control
    // files and adopts the server's list (or the one a package brought), merged with the
    // installed one so that no package's recorded version goes down: a package left out keeps
    // its entry, and so does one listed lower. Raises on the first failure: the files and the
    // installed list stay as they were, except after a failed command, when the files stay in
    // place and the list is not adopted (so the update is offered again).
    void DoUpdate(const TChanged& Changed = {}, const TProgress& Progress = {});
    // The running program's replacement that the update unpacked, else empty.
    const QString& PendingReplacement() const { return FReplacement; }

    // The server's list beside the installed one (".upd$"), there only from the moment the
    // files are in place until the list is adopted.
    QString DownloadedListFileName() const;
    // Deletes it once CheckForUpdates got past the updates of earlier and other programs: not
    // when it found another program's update running, whose list it may be.
    void DeleteDownloadedList() const;

private:
    void Download(const QString& FileName, QIODevice& Sink, qint64 MaxBytes,
                  const TProgress& Progress) const;
    void Fetch(const TUpdate& Package, const QString& Folder, const TProgress& Progress) const;
    void CheckRoom(qint64 Needed) const;
    TExtractOptions ExtractOptions() const;
    QByteArray MergedList(const QByteArray& List) const;
    void AdoptDownloadedList() const;

    QString FUpdateUrl;
    QString FUpdFileName;
    QString FProgramFolder;
    QString FProgramFile;
    TNetProxy FProxy;
    QString FPublicKey = DefaultUpdatePublicKey();
    QString FCaFile;
    TUpdateLimits FLimits;
    QByteArray FServerList;
    TUpdateCollection FPackages;
    QString FReplacement;
    bool FOwnsDownloadedList = false;
};
