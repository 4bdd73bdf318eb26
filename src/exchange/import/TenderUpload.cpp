/*
 * Sends a tender file to the portal by FTP and then opens the portal's page for it.
 * UploadTenderFile reads the settings, Upload picks the remote name and transfers the file, and
 * PageAddress builds the page from that same name. Failures leave as exceptions, while a cancel
 * ends Upload normally, so UploadAndOpen goes on to the page.
 */
#include "exchange/import/TenderUpload.h"

#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "platform/net/NetClient.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/OverlayIniFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Names both the ini section and the registry subkey, so a change here moves both.
const QString PortalSection = u"ElTorvet"_s;

// A missing key and a missing value both give an empty password, which FromSettings accepts
// without an error.
QString UserPortalPassword()
{
    TRegistry Registry;
    if (!Registry.OpenKeyReadOnly(ProgramRegistryKey() + u"\\"_s + PortalSection))
        return {};
    return Registry.ReadString(u"Password"_s).value_or(QString());
}

} // namespace

TETUploader TETUploader::FromSettings(const TCustomIniFile& Ini)
{
    TETUploader Uploader;
    // Trimmed, so that a host of blanks counts as not set.
    Uploader.Host = Ini.ReadString(PortalSection, u"Host"_s, {}).trimmed();
    Uploader.User = Ini.ReadString(PortalSection, u"User"_s, Uploader.User);
    Uploader.Password = UserPortalPassword();
    if (Uploader.Host.isEmpty())
        throw Exception(Format(u"EL-Torvets adresse er ikke indstillet. Angiv den som Host i afsnittet [%s] "
                               u"i \"%s\".",
                               PortalSection, QFileInfo(Ini.FileName()).fileName()));
    return Uploader;
}

void TETUploader::Upload(const QString& FileName, QString& RemoteName)
{
    // Set before anything can fail or be cancelled, since the page address needs it even after a
    // cancel. 5 March 2024, 14:07:09 gives "Dovrik.20240305140709".
    RemoteName = u"Dovrik."_s + QDateTime::currentDateTime().toString(u"yyyyMMddhhmmss"_s);
    QFile Source(FileName);
    if (!Source.open(QIODevice::ReadOnly))
        throw ENetError(Format(u"Filen \"%s\" kunne ikke åbnes: %s", FileName, Source.errorString()));
    QUrl Address;
    Address.setScheme(u"ftp"_s);
    Address.setHost(Host, QUrl::StrictMode);
    Address.setPort(Port);
    Address.setPath(u"/"_s + RemoteName);
    // Strict parsing rejects a host that holds, say, a slash; the error then names the setting
    // instead of a failed connection.
    if (!Address.isValid() || Address.host().isEmpty())
        throw ENetError(Format(u"EL-Torvets adresse \"%s\" er ikke et værtsnavn", Host));

    TNetRequest Request;
    Request.Url = Address.toString();
    Request.UserName = User;
    Request.Password = Password;
    Request.ConnectTimeoutSeconds = ConnectTimeoutSeconds;
    Request.StallSeconds = StallSeconds;
    if (OnProgress)
        Request.Progress = [this](qint64 Done, qint64 Total) {
            // An empty file counts as finished, which avoids a division by zero. 2 of 3 bytes give
            // 67.
            const int Percent = Total == 0 ? 100 : int(std::lround(100.0 * double(Done) / double(Total)));
            bool Cancel = false;
            OnProgress(*this, Percent, Cancel);
            return !Cancel;
        };
    try {
        TNetClient::Upload(Request, Source);
    } catch (const ENetCancelled&) {
        if (OnAbort)
            OnAbort(*this);
        // Returning here keeps OnTransferDone from firing after a cancel.
        return;
    }
    if (OnTransferDone)
        OnTransferDone(*this);
}

QUrl TETUploader::PageAddress(const QString& RemoteName) const
{
    QUrl Address;
    Address.setScheme(u"https"_s);
    Address.setHost(Host);
    Address.setPath(u"/pls/xl/siteinterface.showindex('"_s + RemoteName + u"')"_s);
    return Address;
}

void TETUploader::UploadAndOpen(const QString& FileName, const TAddressOpener& Open)
{
    QString RemoteName;
    Upload(FileName, RemoteName);
    Open(PageAddress(RemoteName));
}

// OnAbort and OnTransferDone stay unset, so the caller gets no separate notice of a cancel.
void UploadTenderFile(const QString& FileName, const TTenderProgress& OnProgress, const TAddressOpener& Open)
{
    TETUploader Uploader = TETUploader::FromSettings(TOverlayIniFile(IniFileName()));
    Uploader.OnProgress = OnProgress;
    Uploader.UploadAndOpen(FileName, Open);
}
