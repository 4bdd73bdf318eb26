#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class TCustomIniFile;
class TETUploader;

// Progress of an upload in percent; setting Cancel stops it.
using TTenderProgress = std::function<void(TETUploader& Sender, int Percent, bool& Cancel)>;
// Opens an address in the user's browser (the caller's, which may show widgets).
using TAddressOpener = std::function<void(const QUrl& Address)>;

// The FTP upload of a tender file to the portal's upload account. The connection lasts one
// upload and is closed however it ends.
class TETUploader
{
public:
    // Host and user from [ElTorvet] of the program ini, the password from the user's own
    // settings ("<program key>\ElTorvet", Password), never from the ini that all users share.
    // Raises Exception, naming the setting, when no host is set.
    static TETUploader FromSettings(const TCustomIniFile& ProgramIni);

    QString Host;
    int Port = 21;
    QString User = QStringLiteral("upload");
    QString Password;
    int ConnectTimeoutSeconds = 30;
    // A server that takes nothing for this long has gone: no window waits for it forever.
    int StallSeconds = 60;

    TTenderProgress OnProgress;
    std::function<void(TETUploader& Sender)> OnAbort;
    std::function<void(TETUploader& Sender)> OnTransferDone;

    // Sends FileName as "Dovrik." and the local time (yyyymmddhhnnss), the name given in
    // RemoteName before the transfer starts. A cancel fires OnAbort and returns; any other
    // failure raises ENetError.
    void Upload(const QString& FileName, QString& RemoteName);
    // The portal's page for an upload, over https on the portal's host.
    QUrl PageAddress(const QString& RemoteName) const;
    // Upload, then the page opens through Open, also after a cancel; not after a failure.
    void UploadAndOpen(const QString& FileName, const TAddressOpener& Open);
};

// The upload with the portal's settings in the program ini and OnProgress (may be empty); see
// UploadAndOpen.
void UploadTenderFile(const QString& FileName, const TTenderProgress& OnProgress,
                      const TAddressOpener& Open);
