// The start-up synchronisation of TGlobalObjects: the user database in step with the catalogue.
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/DatabaseTransaction.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/PrivateDataManager.h"
#include "Common/Model/data/SupplierSync.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Preferences.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

// A file mask with "*" and "?", compared without regard to case.
bool MatchesMask(const QString& Name, const QString& Mask)
{
    QString Pattern;
    for (const QChar Char : Mask)
        Pattern += Char == u'*' ? u".*"_s : Char == u'?' ? u"."_s : QRegularExpression::escape(Char);
    return QRegularExpression(QRegularExpression::anchoredPattern(Pattern),
                              QRegularExpression::CaseInsensitiveOption)
        .match(Name)
        .hasMatch();
}

// Puts From in the place of To in one step.
void ReplaceFile(const QString& From, const QString& To)
{
    std::error_code Error;
    std::filesystem::rename(QFile::encodeName(From).toStdString(), QFile::encodeName(To).toStdString(),
                            Error);
    if (Error)
        throw Exception(
            Format(u"Filen \"%s\" kan ikke erstattes: %s", To, QString::fromStdString(Error.message())));
}

QString FileNamePart(const QString& Path)
{
    return Path.mid(Path.lastIndexOf(QRegularExpression(u"[/\\\\]"_s)) + 1);
}

} // namespace

void TGlobalObjects::SynchronizeData()
{
    GetPublicDataContext().Connect();
    CheckLegacyDiscountFile();
    TUserDataContext& User = GetUserDataContext();
    User.Connect();
    if (User.Created())
        FillUserDatabase();
    else if (!User.HasTables() || User.IsPristine())
        RebuildUserDatabase();
    else if (!IsUserDatabaseManaged())
        UpdateSuppliers();
}

void TGlobalObjects::CheckLegacyDiscountFile()
{
    const QFileInfo Legacy(GetPrivateDataFileName());
    const QFileInfo User(GetUserDatabasePath());
    if (!Legacy.exists() || !User.exists())
        return;
    if (Legacy.lastModified() > User.lastModified() &&
        UserInteraction().Confirm(Format(SOldDiscountAgreements, Legacy.filePath()), true))
        BackupUserDatabase(); // a new one is built and the legacy file converted into it
    else
        BackupPrivateData();
}

void TGlobalObjects::FillUserDatabase()
{
    ConvertPrivateData();
    UpdateSuppliers();
    DoProgress(QString(), -1.0);
    UserInteraction().ProcessMessages();
}

void TGlobalObjects::RebuildUserDatabase()
{
    TUserDataContext& User = GetUserDataContext();
    User.Disconnect();
    BackupUserDatabase();
    RestorePrivateData();
    User.Connect();
    FillUserDatabase();
}

void TGlobalObjects::UpdateSuppliers()
{
    TInstantSQLiteConnector& User = *GetUserDataContext().Connector();
    TSupplierSync Sync(*GetPublicDataContext().Connector(), User);
    TDatabaseTransaction Transaction(User);
    Sync.CopyDataProviders();
    Sync.SyncDataProviders();
    Transaction.Commit();
}

void TGlobalObjects::CopyDataProviders()
{
    TSupplierSync(*GetPublicDataContext().Connector(), *GetUserDataContext().Connector())
        .CopyDataProviders();
}

void TGlobalObjects::SyncDataProviders()
{
    TSupplierSync(*GetPublicDataContext().Connector(), *GetUserDataContext().Connector())
        .SyncDataProviders();
}

TInstantPtr<TSupplier> TGlobalObjects::CopyDataProviderAsSupplier(TDataProvider& Provider)
{
    return TSupplierSync(*GetPublicDataContext().Connector(), *GetUserDataContext().Connector())
        .CopyDataProviderAsSupplier(Provider);
}

// The conversion goes into a copy of the user database that replaces it only when complete.
void TGlobalObjects::ConvertPrivateData()
{
    TPrivateDataManager Manager(GetPrivateDataFileName());
    if (!QFile::exists(Manager.FileName()))
        return;
    Manager.OnProgress = [this](const QString& Text, int Position, int Range) {
        DoProgress(Text, double(Position) / Range);
    };
    TUserDataContext& User = GetUserDataContext();
    const QString Path = User.Connector()->DatabaseName();
    const QString Converting = Path + u".converting"_s;
    User.Disconnect();
    QFile::remove(Converting); // what a conversion that was cut off left
    try {
        if (!QFile::copy(Path, Converting))
            throw Exception(
                Format(u"Brugerdatabasen \"%s\" kan ikke kopieres til \"%s\".", Path, Converting));
        {
            TUserDataContext Target(nullptr, Converting, Debug);
            Target.Connect();
            Manager.Convert(Target.Connector());
            Target.Disconnect();
        }
        ReplaceFile(Converting, Path);
    } catch (...) {
        QFile::remove(Converting);
        User.Connect();
        throw;
    }
    User.Connect();
    Manager.BackupFile();
}

void TGlobalObjects::BackupPrivateData()
{
    TPrivateDataManager(GetPrivateDataFileName()).BackupFile();
}

void TGlobalObjects::RestorePrivateData()
{
    TPrivateDataManager(GetPrivateDataFileName()).RestoreBackup();
}

bool TGlobalObjects::IsUserDatabaseManaged()
{
    TPreferences& Preferences = GetPreferences();
    if (!Preferences.AutoUpdate() || Preferences.UpdatePath().trimmed().isEmpty())
        return false;
    const QString Name = QFileInfo(GetUserDatabasePath()).fileName();
    for (const QString& Entry : QString(Preferences.UpdateFiles()).remove(u'"').split(u';'))
        if (MatchesMask(Name, FileNamePart(Entry.trimmed())))
            return true;
    return false;
}

QString TGlobalObjects::FreeBackupName(const QString& Path)
{
    int Number = 1;
    while (QFile::exists(Path + u".bak"_s + QString::number(Number)))
        ++Number;
    return Path + u".bak"_s + QString::number(Number);
}

// The rollback journal goes along: left behind, it would be played into the new database.
QString TGlobalObjects::BackupUserDatabase()
{
    const QString Path = GetUserDatabasePath();
    if (!QFile::exists(Path))
        return QString();
    const QString Backup = FreeBackupName(Path);
    for (const QString& Suffix : {QString(), u"-journal"_s}) {
        QFile File(Path + Suffix);
        if (File.exists() && !File.rename(Backup + Suffix))
            throw Exception(Format(u"Brugerdatabasen \"%s\" kan ikke flyttes til \"%s\": %s", Path + Suffix,
                                   Backup + Suffix, File.errorString()));
    }
    return Backup;
}
