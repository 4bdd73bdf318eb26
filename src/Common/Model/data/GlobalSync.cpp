// The start-up synchronisation of TGlobalObjects: the user database in step with the catalogue.
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/DatabaseTransaction.h"
#include "Common/Model/data/FailedConversion.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/PrivateDataManager.h"
#include "Common/Model/data/SupplierSync.h"
#include "Common/Model/data/UserDataRecovery.h"
#include "Common/Model/data/UserDatabaseAccess.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Preferences.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <utility>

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

// Said after the agreements that the user asked for could not be read: the start ends, and the
// question comes again at the next one.
const QString SKeepPresentAgreements =
    u"\r\rDine nuværende rabataftaler er bevaret. Svar \"Nej\" ved næste start for at beholde dem."_s;
// Said where nobody asked for the agreements: the start goes on.
const QString SStartWithoutAgreements = u"\r\rProgrammet starter uden rabataftalerne fra denne fil."_s;
// Added to the question about a legacy file whose conversion failed last time, unchanged since.
const QStringView SLastTryFailed =
    u"\r\rSidste forsøg på at indlæse filen, %s, mislykkedes, og filen er ikke ændret siden. Svar \"Nej\" "
    u"for at beholde dine nuværende rabataftaler og starte programmet.";
const QStringView SUserDatabaseDamaged =
    u"Brugerdatabasen \"%s\" er beskadiget og kan ikke bruges.\r\rDen er gemt som \"%s\", og en ny "
    u"brugerdatabase er oprettet med leverandørerne fra kataloget. %s\r\rDetaljer:\r%s";
const QString SNothingCarried =
    u"Intet kunne overføres fra den gemte fil, så dine egne rabataftaler er ikke med i den nye."_s;
const QString SSomeNotCarried =
    u"\r\rDet, der ikke kunne læses, mangler i den nye: kontrollér dine rabataftaler, og indlæs de "
    u"manglende igen."_s;

// The user's own data as the warning names its tables, in the order it lists them.
const std::pair<QStringView, QStringView> TableLabels[] = {{u"TSupplier", u"Leverandører"},
                                                           {u"TDiscountGroup", u"Rabatgrupper"},
                                                           {u"TArticlePricing", u"Varepriser"}};
constexpr qsizetype LabelCount = qsizetype(std::size(TableLabels));

// The place of a table in that list; a table it does not name comes last.
qsizetype LabelIndex(const QString& ClassName)
{
    qsizetype Index = 0;
    while (Index < LabelCount && TableLabels[Index].first != ClassName)
        ++Index;
    return Index;
}

// What was carried over from a damaged user database, table by table.
QString CarriedText(std::vector<TCarriedTable> Tables)
{
    std::stable_sort(Tables.begin(), Tables.end(), [](const TCarriedTable& A, const TCarriedTable& B) {
        return LabelIndex(A.ClassName) < LabelIndex(B.ClassName);
    });
    QStringList Lines;
    bool Missing = false;
    for (const TCarriedTable& Table : Tables) {
        const qsizetype Index = LabelIndex(Table.ClassName);
        const QString Label = Index < LabelCount ? TableLabels[Index].second.toString() : Table.ClassName;
        const QString Unreadable =
            Table.Unreadable < 0 ? u"et ukendt antal"_s : QString::number(Table.Unreadable);
        Lines << Format(u"%s: %d overført, %s kunne ikke læses", Label, Table.Carried, Unreadable);
        Missing = Missing || Table.Unreadable != 0;
    }
    return u"Det, der kunne læses af dine egne data, er overført til den nye:\r"_s + Lines.join(u'\r') +
           (Missing ? SSomeNotCarried : QString());
}

// The question about a legacy agreements file. After a failed try of this very file "Ja" would
// end the start again: the default is then "Nej", and the question says why.
bool ConfirmLegacyFile(const QFileInfo& Legacy)
{
    QString Question = Format(SOldDiscountAgreements, Legacy.filePath());
    const std::optional<QDateTime> Failed = FailedConversionOf(Legacy);
    if (Failed)
        Question += Format(SLastTryFailed, Failed->toString(u"'den' dd-MM-yyyy 'kl.' HH:mm"_s));
    return UserInteraction().Confirm(Question, !Failed);
}

// Puts From in the place of To in one step; the error is empty when it succeeded.
std::error_code RenameOver(const QString& From, const QString& To)
{
    std::error_code Error;
    std::filesystem::rename(QFile::encodeName(From).toStdString(), QFile::encodeName(To).toStdString(),
                            Error);
    return Error;
}

void ReplaceFile(const QString& From, const QString& To)
{
    if (const std::error_code Error = RenameOver(From, To))
        throw Exception(
            Format(u"Filen \"%s\" kan ikke erstattes: %s", To, QString::fromStdString(Error.message())));
}

// The rollback journal goes along: left behind, it would be played into the database that
// takes the name next.
void MoveDatabaseFile(const QString& From, const QString& To)
{
    for (const QString& Suffix : {QString(), u"-journal"_s}) {
        if (!QFile::exists(From + Suffix))
            continue;
        if (const std::error_code Error = RenameOver(From + Suffix, To + Suffix))
            throw Exception(Format(u"Brugerdatabasen \"%s\" kan ikke flyttes til \"%s\": %s", From + Suffix,
                                   To + Suffix, QString::fromStdString(Error.message())));
    }
}

QString FileNamePart(const QString& Path)
{
    return Path.mid(Path.lastIndexOf(QRegularExpression(u"[/\\\\]"_s)) + 1);
}

} // namespace

void TGlobalObjects::SynchronizeData()
{
    GetPublicDataContext().Connect();
    // Such a path may be the user's own folder or another user's file: nothing is moved. A
    // database that the system update brings is not written at the start.
    if (const QString Problem = UserDatabaseProblem(GetUserDatabasePath(), !IsUserDatabaseManaged());
        !Problem.isEmpty())
        throw Exception(Problem);
    CheckLegacyDiscountFile();
    TUserDataContext& User = GetUserDataContext();
    ConnectUserDatabase();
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
    if (Legacy.lastModified() > User.lastModified() && ConfirmLegacyFile(Legacy)) {
        // A new one is built and the legacy file converted into it; a failure puts this one back.
        FConversionMoves = {BackupUserDatabase(), false, true};
    } else {
        BackupPrivateData();
    }
}

// A damaged user database would stop every start: it is kept aside, as a rebuilt one is, and a
// new one is built in its place with what can still be read of it, before the new one is filled
// (the catalogue's suppliers are added and those the user has not changed refreshed, as at any
// start).
void TGlobalObjects::ConnectUserDatabase()
{
    TUserDataContext& User = GetUserDataContext();
    QString Kept;
    QString Details;
    try {
        User.Connect();
        User.Connector()->CheckIntegrity();
        return;
    } catch (const EInstantDamagedDatabase& Error) {
        User.Disconnect();
        Kept = BackupUserDatabase();
        Details = Error.Message();
    }
    User.Connect();
    RecoverUserData(Kept, Details);
}

// Raw rows under the connector's objects: nothing of the new database is loaded yet.
void TGlobalObjects::RecoverUserData(const QString& Kept, QString Details)
{
    QString Outcome;
    try {
        Outcome = CarriedText(TUserDataRecovery(Kept, *GetUserDataContext().Connector()).Carry());
    } catch (const Exception& Error) {
        Outcome = SNothingCarried;
        Details += u"\r"_s + Error.Message();
    }
    UserInteraction().ShowWarning(
        Format(SUserDatabaseDamaged, GetUserDatabasePath(), Kept, Outcome, Details));
}

void TGlobalObjects::FillUserDatabase()
{
    const TConversionMoves Moves = std::exchange(FConversionMoves, {});
    try {
        ConvertPrivateData();
    } catch (const Exception& Error) {
        UndoConversion(Moves, Error);
    }
    UpdateSuppliers();
    DoProgress(QString(), -1.0);
    UserInteraction().ProcessMessages();
}

void TGlobalObjects::RebuildUserDatabase()
{
    TUserDataContext& User = GetUserDataContext();
    User.Disconnect();
    const QString Kept = BackupUserDatabase();
    RestorePrivateData();
    FConversionMoves = {Kept, true, false};
    User.Connect();
    FillUserDatabase();
}

// A conversion that fails never costs the user the database they had, and leaves no backup
// holding the only copy of an agreement. Where the user asked for it, the start ends and the
// unchanged file times bring the question again at the next start (where "Nej" is the way
// out); where nobody asked, ending would end every start, so it goes on without the file.
void TGlobalObjects::UndoConversion(const TConversionMoves& Moves, const Exception& Error)
{
    RememberFailedConversion(QFileInfo(GetPrivateDataFileName()));
    TUserDataContext& User = GetUserDataContext();
    if (!Moves.UserDatabase.isEmpty()) {
        User.Disconnect();
        MoveDatabaseFile(Moves.UserDatabase, GetUserDatabasePath());
    }
    if (Moves.LegacyFromBackup)
        BackupPrivateData(); // the first free backup name is the one it was restored from
    if (Moves.Asked)
        throw Exception(Error.Message() + SKeepPresentAgreements);
    if (!User.IsConnected())
        User.Connect();
    UserInteraction().ShowWarning(Error.Message() + SStartWithoutAgreements);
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
    ForgetFailedConversion();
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

QString TGlobalObjects::BackupUserDatabase()
{
    const QString Path = GetUserDatabasePath();
    if (!QFile::exists(Path))
        return QString();
    const QString Backup = FreeBackupName(Path);
    MoveDatabaseFile(Path, Backup);
    return Backup;
}
