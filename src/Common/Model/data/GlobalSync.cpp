// The start-up synchronisation of TGlobalObjects: the user database in step with the catalogue.
#include "Common/Model/data/DataContext.h"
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

QString FileNamePart(const QString& Path)
{
    return Path.mid(Path.lastIndexOf(QRegularExpression(u"[/\\\\]"_s)) + 1);
}

// The user database's transaction over the copying: committed by Commit, rolled back when the
// scope ends without it.
class TSupplierTransaction
{
public:
    explicit TSupplierTransaction(TInstantSQLiteConnector& Connector)
        : FConnector(Connector)
    {
        FConnector.StartTransaction();
    }
    ~TSupplierTransaction()
    {
        if (FConnector.InTransaction()) {
            try {
                FConnector.RollbackTransaction();
            } catch (const EInstantError& Error) {
                FConnector.AddLogEntry(u"Rollback failed: "_s + Error.Message());
            }
        }
    }
    TSupplierTransaction(const TSupplierTransaction&) = delete;
    TSupplierTransaction& operator=(const TSupplierTransaction&) = delete;
    void Commit() { FConnector.CommitTransaction(); }

private:
    TInstantSQLiteConnector& FConnector;
};

} // namespace

void TGlobalObjects::SynchronizeData()
{
    GetPublicDataContext().Connect();
    CheckLegacyDiscountFile();
    TUserDataContext& User = GetUserDataContext();
    User.Connect();
    if (User.Created())
        FillUserDatabase();
    else if (User.IsPristine())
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
    TSupplierTransaction Transaction(User);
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

// The rollback journal goes along: left behind, it would be played into the new database.
QString TGlobalObjects::BackupUserDatabase()
{
    const QString Path = GetUserDatabasePath();
    if (!QFile::exists(Path))
        return QString();
    int Number = 1;
    while (QFile::exists(Path + u".bak"_s + QString::number(Number)))
        ++Number;
    const QString Backup = Path + u".bak"_s + QString::number(Number);
    for (const QString& Suffix : {QString(), u"-journal"_s}) {
        QFile File(Path + Suffix);
        if (File.exists() && !File.rename(Backup + Suffix))
            throw Exception(Format(u"Brugerdatabasen \"%s\" kan ikke flyttes til \"%s\": %s", Path + Suffix,
                                   Backup + Suffix, File.errorString()));
    }
    return Backup;
}
