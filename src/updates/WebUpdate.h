#pragma once

#include "platform/net/NetClient.h"
#include "updates/SelfUpdate.h"
#include "updates/UpdateList.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TCustomIniFile;

// [WebUpdate] of the program ini. The proxy password is read from the user's own settings
// (the program key's "WebUpdate" in the registry stand-in, readable only by the user); a
// plain value in the program ini, which every user can read, is still used when those have
// none.
struct TWebUpdateConfig
{
    bool UpdateEnabled = true;
    QString UpdateUrl;
    QString ProxyServer;
    int ProxyPort = 80;
    QString ProxyUsername;
    QString ProxyPassword;

    static TWebUpdateConfig Load(const TCustomIniFile& Ini);
};
// The built-in address of the update server.
QString DefaultUpdateUrl();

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
    // Adopts a server's list left by an update whose files were put in place, reads the
    // installed list and, when that has entries, the server's: true when the server has new or
    // newer packages (Packages()). Raises when the server's list cannot be fetched.
    bool CheckForUpdates();
    TUpdateCollection& Packages() { return FPackages; }

    // Called after every change of a package's state, and with the progress in percent.
    using TChanged = std::function<void()>;
    using TProgress = std::function<void(int Percent)>;
    // Downloads every package, unpacks all into staging (checking each entry), moves the
    // files into place, runs the packages' commands and adopts the server's list. Raises on
    // the first failure: the files and the installed list stay as they were, except after a
    // failed command, when the files stay in place and the list is not adopted (so the update
    // is offered again).
    void DoUpdate(const TChanged& Changed = {}, const TProgress& Progress = {});
    // The running program's replacement that the update unpacked, else empty.
    const QString& PendingReplacement() const { return FReplacement; }

    // The server's list beside the installed one (".upd$"), there only from the moment the
    // files are in place until the list is adopted.
    QString DownloadedListFileName() const;
    void DeleteDownloadedList() const;

private:
    void Download(const QString& FileName, QIODevice& Sink, qint64 MaxBytes,
                  const TProgress& Progress) const;

    QString FUpdateUrl;
    QString FUpdFileName;
    QString FProgramFolder;
    QString FProgramFile;
    TNetProxy FProxy;
    QByteArray FServerList;
    TUpdateCollection FPackages;
    QString FReplacement;
};
