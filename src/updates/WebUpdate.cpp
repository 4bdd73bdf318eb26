#include "updates/WebUpdate.h"

#include "foundation/AppValues.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "updates/PackageArchive.h"
#include "updates/PackageCommands.h"
#include "updates/UpdateStaging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"WebUpdate"_s;

// The user's own proxy password, kept where only they can read it.
std::optional<QString> UserProxyPassword()
{
    TRegistry Registry;
    if (!Registry.OpenKeyReadOnly(ProgramRegistryKey() + u"\\WebUpdate"_s))
        return std::nullopt;
    return Registry.ReadString(u"ProxyPassword"_s);
}

QString ChangeExtension(const QString& FileName, const QString& Extension)
{
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    return (Dot > 0 ? FileName.left(Dot) : FileName) + Extension;
}

void SetState(TUpdate& Update, int State, const TWebUpdate::TChanged& Changed)
{
    Update.State = State;
    if (Changed)
        Changed();
}

} // namespace

QString DefaultUpdateUrl()
{
    return u"https://update.tolvance.dk/Update/Quorva16"_s;
}

TWebUpdateConfig TWebUpdateConfig::Load(const TCustomIniFile& Ini)
{
    TWebUpdateConfig Config;
    Config.UpdateEnabled = Ini.ReadBool(Section, u"UpdateEnabled"_s, true);
    Config.UpdateUrl = Ini.ReadString(Section, u"UpdateUrl"_s, DefaultUpdateUrl());
    Config.ProxyServer = Ini.ReadString(Section, u"ProxyServer"_s, {});
    Config.ProxyPort = Ini.ReadInteger(Section, u"ProxyPort"_s, 80);
    Config.ProxyUsername = Ini.ReadString(Section, u"ProxyUsername"_s, {});
    Config.ProxyPassword = UserProxyPassword().value_or(Ini.ReadString(Section, u"ProxyPassword"_s, {}));
    return Config;
}

TWebUpdate::TWebUpdate(QString UpdateUrl, QString UpdFileName, QString ProgramFile)
    : FUpdateUrl(std::move(UpdateUrl))
    , FUpdFileName(std::move(UpdFileName))
    , FProgramFolder(QFileInfo(FUpdFileName).absolutePath() + u'/')
    , FProgramFile(std::move(ProgramFile))
{
}

void TWebUpdate::SetProxy(const QString& Server, int Port, const QString& UserName, const QString& Password)
{
    FProxy = {Server, Port, UserName, Password};
}

QString TWebUpdate::DownloadedListFileName() const
{
    return FUpdFileName + u'$';
}

void TWebUpdate::DeleteDownloadedList() const
{
    QFile::remove(DownloadedListFileName());
}

void TWebUpdate::Download(const QString& FileName, QIODevice& Sink, qint64 MaxBytes,
                          const TProgress& Progress) const
{
    TNetRequest Request;
    Request.Url = FUpdateUrl + u'/' + FileName;
    Request.Proxy = FProxy;
    Request.Headers << "Accept: text/html, */*";
    Request.UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    Request.MaxBytes = MaxBytes;
    if (Progress)
        Request.Progress = [&Progress](qint64 Done, qint64 Total) {
            Progress(Total > 0 ? int(Done * 100 / Total) : 0);
            return true;
        };
    TNetClient::Get(Request, Sink);
}

bool TWebUpdate::CheckForUpdates()
{
    TUpdateStaging::RemoveLeftovers(FProgramFolder);
    if (QFileInfo::exists(DownloadedListFileName())) {
        if (const QString Reason = RenameFile(DownloadedListFileName(), FUpdFileName); !Reason.isEmpty())
            throw Exception(Format(u"\"%s\" kan ikke omdøbes: %s", DownloadedListFileName(), Reason));
    }
    const TUpdateCollection Installed = ReadUpdateListFile(FUpdFileName);
    FPackages = {};
    if (Installed.IsEmpty())
        return false;
    QBuffer List;
    List.open(QIODevice::WriteOnly);
    Download(u"_Packages.upd"_s, List, MaxUpdateListSize, {});
    FServerList = List.data();
    FPackages = ReadUpdateList(FServerList);
    FPackages.RemoveInstalled(Installed);
    return !FPackages.IsEmpty();
}

void TWebUpdate::DoUpdate(const TChanged& Changed, const TProgress& Progress)
{
    for (int Index = 0; Index < FPackages.Count(); ++Index)
        if (!IsPlainFileName(FPackages[Index].FileName))
            throw Exception(
                Format(u"Opdateringslisten nævner et ugyldigt filnavn: \"%s\"", FPackages[Index].FileName));
    TUpdateStaging Staging(FProgramFolder);
    int Current = 0;
    try {
        for (; Current < FPackages.Count(); ++Current) {
            TUpdate& Package = FPackages[Current];
            SetState(Package, usFetching, Changed);
            QFile Archive(Staging.DownloadFolder() + Package.FileName);
            if (!Archive.open(QIODevice::WriteOnly))
                throw Exception(
                    Format(u"\"%s\" kan ikke oprettes: %s", Archive.fileName(), Archive.errorString()));
            Download(Package.FileName, Archive, -1, Progress);
            if (!Archive.flush())
                throw Exception(
                    Format(u"\"%s\" kan ikke skrives: %s", Archive.fileName(), Archive.errorString()));
            SetState(Package, usFetched, Changed);
        }
        QString Replacement;
        const QString ProgramName = QFileInfo(FProgramFile).fileName();
        const QString ControlFile = Staging.FilesFolder() + u"_package.ini"_s;
        for (Current = 0; Current < FPackages.Count(); ++Current) {
            TUpdate& Package = FPackages[Current];
            SetState(Package, usInstalling, Changed);
            TPackageArchive Archive(Staging.DownloadFolder() + Package.FileName);
            const QString Unpacked =
                Archive.ExtractTo(Staging.FilesFolder(), ProgramName, [&Progress](int Done, int Count) {
                    if (Progress)
                        Progress(Done * 100 / std::max(Count, 1));
                });
            if (!Unpacked.isEmpty())
                Replacement = Unpacked;
            if (QFileInfo::exists(ControlFile)) {
                const QString Named =
                    Staging.FilesFolder() + ChangeExtension(Package.FileName, u".package.ini"_s);
                if (const QString Reason = RenameFile(ControlFile, Named); !Reason.isEmpty())
                    throw Exception(Format(u"\"%s\" kan ikke omdøbes: %s", ControlFile, Reason));
            }
        }
        const bool BringsOwnList = Staging.Files().contains(QFileInfo(FUpdFileName).fileName());
        Staging.Commit();
        if (!Replacement.isEmpty())
            FReplacement = FProgramFolder + Replacement.mid(Staging.FilesFolder().size());
        for (Current = 0; Current < FPackages.Count(); ++Current)
            SetState(FPackages[Current], usInstalled, Changed);
        Current = -1;
        // The server's list stands beside the installed one from now on: a command that ends
        // the program leaves it to be adopted at the next start.
        QSaveFile Downloaded(DownloadedListFileName());
        if (!Downloaded.open(QIODevice::WriteOnly) || Downloaded.write(FServerList) != FServerList.size() ||
            !Downloaded.commit())
            throw Exception(
                Format(u"\"%s\" kan ikke skrives: %s", DownloadedListFileName(), Downloaded.errorString()));
        RunPackageCommands(FProgramFolder);
        if (!BringsOwnList) {
            if (const QString Reason = RenameFile(DownloadedListFileName(), FUpdFileName); !Reason.isEmpty())
                throw Exception(Format(u"\"%s\" kan ikke omdøbes: %s", DownloadedListFileName(), Reason));
        }
    } catch (...) {
        if (Current >= 0 && Current < FPackages.Count())
            SetState(FPackages[Current], usFailed, Changed);
        DeleteDownloadedList();
        throw;
    }
}
