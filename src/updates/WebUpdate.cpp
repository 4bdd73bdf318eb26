#include "updates/WebUpdate.h"

#include "foundation/AppValues.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "updates/DownloadFile.h"
#include "updates/PackageArchive.h"
#include "updates/PackageCommands.h"
#include "updates/UpdateStaging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <limits>
#include <memory>
#include <vector>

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

qint64 Megabytes(qint64 Bytes)
{
    return (Bytes + (1 << 20) - 1) >> 20;
}

// The signature vouches for the package's name and version too: a package is installed only
// under the list entry it was signed for, so that no server can offer an older package as a
// newer one, or one package under another's name.
void CheckSignedIdentity(const TPackageManifest& Manifest, const TUpdate& Package)
{
    const TPackageIdentity& Signed = Manifest.Package();
    if (Signed.Name != Package.Name || Signed.Version != Package.Version)
        throw Exception(
            Format(u"Opdateringspakken \"%s\" afvises: den er signeret som \"%s\" version %d, men "
                   u"opdateringslisten tilbyder den som \"%s\" version %d",
                   Package.FileName, Signed.Name, Signed.Version, Package.Name, Package.Version));
}

// Text as the whole of FileName, through a temporary file; an existing file keeps its mode.
void WriteListFile(const QString& FileName, const QByteArray& Text)
{
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Text) != Text.size() || !File.commit())
        throw Exception(Format(u"\"%s\" kan ikke skrives: %s", FileName, File.errorString()));
}

// What a file takes on disk beyond its bytes, at most: one block.
constexpr qint64 BlockSize = 4096;

} // namespace

QString DefaultUpdateUrl()
{
    return u"https://update.tolvance.dk/Update/Quorva16"_s;
}

qint64 FreeDiskSpace(const QString& Folder)
{
    struct statvfs Disk
    {
    };
    if (::statvfs(QFile::encodeName(Folder).constData(), &Disk) != 0)
        return std::numeric_limits<qint64>::max();
    return qint64(Disk.f_bavail) * qint64(Disk.f_frsize);
}

QString FinishInterruptedUpdate(const QString& ProgramFolder, const QString& ProgramFile)
{
    const QString Replacement = QFileInfo(ProgramFile).fileName() + u".update"_s;
    const QStringList Finished = TUpdateStaging::FinishInterrupted(ProgramFolder);
    return Finished.contains(Replacement) ? QDir(ProgramFolder).filePath(Replacement) : QString();
}

TWebUpdateConfig TWebUpdateConfig::Load(const TCustomIniFile& Ini)
{
    TWebUpdateConfig Config;
    Config.UpdateEnabled = Ini.ReadBool(Section, u"UpdateEnabled"_s, true);
    Config.UpdateUrl = Ini.ReadString(Section, u"UpdateUrl"_s, DefaultUpdateUrl());
    Config.PublicKey = Ini.ReadString(Section, u"PublicKey"_s, {});
    if (Config.PublicKey.isEmpty())
        Config.PublicKey = DefaultUpdatePublicKey();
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
    if (FOwnsDownloadedList)
        QFile::remove(DownloadedListFileName());
}

QByteArray TWebUpdate::MergedList(const QByteArray& List) const
{
    return MergeWithInstalled(List, ReadUpdateListFile(FUpdFileName));
}

void TWebUpdate::AdoptDownloadedList() const
{
    if (const QString Reason = RenameFile(DownloadedListFileName(), FUpdFileName); !Reason.isEmpty())
        throw Exception(Format(u"\"%s\" kan ikke omdøbes: %s", DownloadedListFileName(), Reason));
}

void TWebUpdate::Download(const QString& FileName, QIODevice& Sink, qint64 MaxBytes,
                          const TProgress& Progress) const
{
    TNetRequest Request;
    Request.Url = FUpdateUrl + u'/' + FileName;
    Request.Proxy = FProxy;
    Request.Headers << "Accept: text/html, */*";
    Request.UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    Request.CaFile = FCaFile;
    Request.MaxBytes = MaxBytes;
    // A cut package or list must fail as a cut transfer, not pass for a whole one.
    Request.RequireDelimitedBody = true;
    if (Progress)
        Request.Progress = [&Progress](qint64 Done, qint64 Total) {
            Progress(Total > 0 ? int(Done * 100 / Total) : 0);
            return true;
        };
    TNetClient::Get(Request, Sink);
}

void TWebUpdate::Fetch(const TUpdate& Package, const QString& Folder, const TProgress& Progress) const
{
    // An answer that does not end stops at the limit, and so does one that would fill the disk.
    const qint64 Room = FLimits.FreeSpace(FProgramFolder) - FLimits.Reserve;
    const qint64 Limit = FLimits.Package.MaxDownloadBytes;
    TDownloadFile File(Folder + Package.FileName, std::max<qint64>(std::min(Limit, Room), 0),
                       Room < Limit ? u"Disken er fuld"_s
                                    : Format(u"pakken er større end de tilladte %d MB", Megabytes(Limit)));
    if (!File.Create())
        throw Exception(Format(u"\"%s\" kan ikke oprettes: %s", File.FileName(), File.errorString()));
    try {
        Download(Package.FileName, File, -1, Progress);
    } catch (const ENetError&) {
        if (!File.WriteFailure().isEmpty())
            throw Exception(Format(u"\"%s\" kan ikke skrives: %s", File.FileName(), File.WriteFailure()));
        throw;
    }
    if (!File.Finish())
        throw Exception(Format(u"\"%s\" kan ikke skrives: %s", File.FileName(), File.errorString()));
}

void TWebUpdate::CheckRoom(qint64 Needed) const
{
    const qint64 Free = FLimits.FreeSpace(FProgramFolder);
    if (Needed > Free - FLimits.Reserve)
        throw Exception(
            Format(u"Der er ikke plads på disken til opdateringen i \"%s\": den fylder %d MB, og der er "
                   u"%d MB ledig",
                   FProgramFolder, Megabytes(Needed + FLimits.Reserve), Free >> 20));
}

TExtractOptions TWebUpdate::ExtractOptions() const
{
    TExtractOptions Options;
    Options.ProgramFileName = QFileInfo(FProgramFile).fileName();
    Options.InstalledFolder = FProgramFolder;
    struct stat Program
    {
    };
    if (::stat(QFile::encodeName(FProgramFile).constData(), &Program) == 0)
        Options.ProgramMode = Program.st_mode & 0777;
    return Options;
}

bool TWebUpdate::CheckForUpdates()
{
    FOwnsDownloadedList = false;
    TUpdateStaging::RequireFinished(FProgramFolder);
    FOwnsDownloadedList = true;
    TUpdateStaging::RemoveLeftovers(FProgramFolder);
    if (QFileInfo::exists(DownloadedListFileName())) {
        // A command cut short leaves its control file: then its update is offered again.
        if (HasPendingPackageCommand(FProgramFolder))
            DeleteDownloadedList();
        else {
            // It was merged when it was written; a list put there otherwise (copied from a
            // master installation) keeps the rule too.
            const QByteArray Left = ReadUpdateListText(DownloadedListFileName());
            if (const QByteArray Merged = MergedList(Left); Merged != Left)
                WriteListFile(DownloadedListFileName(), Merged);
            AdoptDownloadedList();
        }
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
    const QByteArray Key = DecodePublicKey(FPublicKey);
    if (Key.isEmpty())
        throw Exception(
            Format(u"Nøglen til opdateringernes signaturer ([WebUpdate] PublicKey) er ugyldig: \"%s\"",
                   FPublicKey));
    TUpdateStaging Staging(FProgramFolder);
    int Current = 0;
    try {
        for (; Current < FPackages.Count(); ++Current) {
            SetState(FPackages[Current], usFetching, Changed);
            Fetch(FPackages[Current], Staging.DownloadFolder(), Progress);
            SetState(FPackages[Current], usFetched, Changed);
        }
        // Every package is checked before any of them is unpacked.
        std::vector<std::unique_ptr<TPackageArchive>> Archives;
        std::vector<TPackageManifest> Manifests;
        qint64 Needed = 0;
        for (Current = 0; Current < FPackages.Count(); ++Current) {
            const TUpdate& Package = FPackages[Current];
            Archives.push_back(std::make_unique<TPackageArchive>(Staging.DownloadFolder() + Package.FileName,
                                                                 Package.FileName));
            Manifests.push_back(Archives.back()->VerifySignature(Key));
            CheckSignedIdentity(Manifests.back(), Package);
            Needed += Archives.back()->CheckContents(Manifests.back(), FLimits.Package) +
                      qint64(Archives.back()->EntryCount()) * BlockSize;
        }
        Current = -1;
        CheckRoom(Needed);
        QString Replacement;
        QStringList ControlFiles;
        const TExtractOptions Options = ExtractOptions();
        const QString ControlFile = Staging.FilesFolder() + u"_package.ini"_s;
        for (Current = 0; Current < FPackages.Count(); ++Current) {
            TUpdate& Package = FPackages[Current];
            SetState(Package, usInstalling, Changed);
            const QString Unpacked =
                Archives[size_t(Current)]->ExtractTo(Staging.FilesFolder(), Manifests[size_t(Current)],
                                                     Options, [&Progress](int Done, int Count) {
                                                         if (Progress)
                                                             Progress(Done * 100 / std::max(Count, 1));
                                                     });
            if (!Unpacked.isEmpty())
                Replacement = Unpacked;
            if (QFileInfo::exists(ControlFile)) {
                const QString Named = ChangeExtension(Package.FileName, u".package.ini"_s);
                if (const QString Reason = RenameFile(ControlFile, Staging.FilesFolder() + Named);
                    !Reason.isEmpty())
                    throw Exception(Format(u"\"%s\" kan ikke omdøbes: %s", ControlFile, Reason));
                ControlFiles << Named;
            }
        }
        Archives.clear();
        // A package that brought its own list keeps that one instead of the server's. Either
        // goes into place merged with the installed one, so that no recorded version goes down
        // (an older package could pass for a newer one at a later update).
        const QString OwnList = Staging.FilesFolder() + QFileInfo(FUpdFileName).fileName();
        const bool BringsOwnList = Staging.Files().contains(QFileInfo(FUpdFileName).fileName());
        const QByteArray Brought = BringsOwnList ? ReadUpdateListText(OwnList) : FServerList;
        const QByteArray Adopted = MergedList(Brought);
        if (BringsOwnList && Adopted != Brought)
            WriteListFile(OwnList, Adopted);
        Staging.Commit();
        if (!Replacement.isEmpty())
            FReplacement = FProgramFolder + Replacement.mid(Staging.FilesFolder().size());
        for (Current = 0; Current < FPackages.Count(); ++Current)
            SetState(FPackages[Current], usInstalled, Changed);
        Current = -1;
        // The server's list stands beside the installed one while the commands run. A command
        // that ends the program leaves its control file beside the list, so that the next start
        // drops the list and offers the update again; only a list that stands alone is adopted.
        if (!BringsOwnList)
            WriteListFile(DownloadedListFileName(), Adopted);
        RunPackageCommands(FProgramFolder, ControlFiles);
        if (!BringsOwnList)
            AdoptDownloadedList();
    } catch (...) {
        if (Current >= 0 && Current < FPackages.Count())
            SetState(FPackages[Current], usFailed, Changed);
        DeleteDownloadedList();
        throw;
    }
}
