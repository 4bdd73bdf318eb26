/*
 * Opens, builds and closes the two databases of the model, the catalogue and the user database.
 * Connect runs a fixed sequence in the base class, and the subclasses hook into it: they choose
 * their stored classes through CreateModel, add indexes through AdjustSchema and probe or register
 * the connector once it is open. IsUserClass is the one place that divides the classes, so each
 * class of the model belongs to exactly one of the databases. The connector is made in the
 * constructor, but the database is not opened before Connect.
 */
#include "Common/Model/data/DataContext.h"

#include "Common/Model/data/CatalogueCheck.h"

#include "Common/Model/data/DataCommander.h"
#include "Common/Model/data/DataConnection.h"
#include "Common/Model/data/System.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/persistence/InstantSelector.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

TDataContext::TDataContext(QObject* Owner, const QString& DatabasePath, bool ReadOnly, bool LogSql)
    : QObject(Owner)
    , FConnector(CreateDataConnector(DatabasePath, !ReadOnly))
    , FReadOnly(ReadOnly)
{
    FConnector->SetLogSql(LogSql);
}

TDataContext::~TDataContext()
{
    // The default connector is a plain pointer held elsewhere; it is cleared while FConnector
    // still exists, so that it does not point to a destroyed one.
    if (TInstantConnector::DefaultConnector() == FConnector.get())
        TInstantConnector::SetDefaultConnector(nullptr);
}

void TDataContext::Connect()
{
    // The order matters: InitializeData needs the open connector, and when it raises, AfterConnect
    // is not reached, so a rejected catalogue is not made the default there.
    BeforeConnect();
    DoConnect();
    InitializeData();
    AfterConnect();
}

void TDataContext::Disconnect()
{
    BeforeDisconnect();
    FConnector->Disconnect();
    AfterDisconnect();
}

bool TDataContext::IsConnected() const
{
    return FConnector->IsConnected();
}

const TInstantClassList& TDataContext::Model()
{
    // Made on first use because a call from the constructor would not reach a subclass's
    // CreateModel. The flag, rather than an empty list, tells that it has been made.
    if (!FModelMade) {
        FModel = CreateModel(TInstantModel::Instance().Classes());
        FModelMade = true;
    }
    return FModel;
}

TInstantClassList TDataContext::CreateModel(const TInstantClassList& SourceModel)
{
    return SourceModel;
}

QString TDataContext::OpenErrorText(const QString& Message) const
{
    return Format(u"Error opening database %s:\r%s", FConnector->DatabaseName(), Message);
}

void TDataContext::RaiseOpenError(const QString& Message) const
{
    throw Exception(OpenErrorText(Message));
}

void TDataContext::BuildDatabase()
{
    FConnector->SetModel(Model());
    // AdjustSchema is called while building only, so a new index there does not reach a database
    // file that already exists.
    FConnector->BuildDatabase([this](TInstantSchema& Schema) { AdjustSchema(Schema); });
}

// SQLite would create a missing file on opening: whether the database is there is decided
// before that.
void TDataContext::DoConnect()
{
    // Reset first, so that a failed or repeated Connect does not report the file built by an
    // earlier one.
    FCreated = false;
    try {
        FConnector->SetModel(Model());
        if (!FConnector->DatabaseExists()) {
            // Raised inside the try, so the caller gets this text behind the "Error opening
            // database" prefix like any other open error.
            if (!BuildsMissingDatabase())
                throw Exception(Format(u"Databasen \"%s\" findes ikke.", FConnector->DatabaseName()));
            BuildDatabase();
            FCreated = true;
        }
        FConnector->Connect();
    } catch (const EInstantDamagedDatabase& Error) {
        // The caller may keep a damaged file aside, which it may not do for any other error.
        throw EInstantDamagedDatabase(OpenErrorText(Error.Message()));
    } catch (const Exception& Error) {
        RaiseOpenError(Error.Message());
    }
}

TPublicDataContext::TPublicDataContext(QObject* Owner, const QString& DatabasePath, bool ReadOnly,
                                       bool LogSql)
    : TDataContext(Owner, DatabasePath, ReadOnly, LogSql)
{
    // A catalogue comes from outside: no single read of it may hold the start for ever.
    Connector()->SetStatementTimeLimit(CatalogueStatementLimit);
    // A catalogue made before it is connected (the application state makes its own on first
    // use) does not take the place of one that is connected; it does once it connects.
    const TInstantConnector* Default = TInstantConnector::DefaultConnector();
    if (!Default || !Default->IsConnected())
        TInstantConnector::SetDefaultConnector(Connector());
}

void TPublicDataContext::AfterConnect()
{
    TDataContext::AfterConnect();
    TInstantConnector::SetDefaultConnector(Connector());
}

TPublicDataContext::~TPublicDataContext()
{
    FSystem = nullptr;
}

void TPublicDataContext::CreateDatabase()
{
    BuildDatabase();
}

TSystem* TPublicDataContext::GetSystem()
{
    if (!FSystem) {
        // FSystem keeps the object alive for the plain pointer that is returned. AfterDisconnect
        // drops it, so callers should not hold the pointer across a disconnect, and the next
        // connection reads its own record.
        TInstantPtr<TInstantObject> Found = Connector()->RetrieveOrCreate(u"TSystem"_s, TSystem::RecordId());
        FSystem = InstantCast<TSystem>(Found.get());
    }
    return FSystem.get();
}

QString TPublicDataContext::GetDatabaseVersion()
{
    return GetSystem()->DatabaseVersion();
}

void TPublicDataContext::AfterDisconnect()
{
    TDataContext::AfterDisconnect();
    FSystem = nullptr;
}

void TPublicDataContext::AdjustSchema(TInstantSchema& Schema)
{
    const TInstantClassMetadata& Element = TInstantModel::Instance().ClassByName(u"TElement"_s);
    for (TInstantTableSchema& Table : Schema.Tables()) {
        // The aliases are indexed per table, for each one whose class inherits from TElement; the
        // index name carries the table name to keep the names apart.
        if (Table.Class->InheritsFrom(&Element))
            Table.AddIndex(Table.Name + u"_Alias"_s, u"Alias"_s, false);
        if (Table.Name == u"Product")
            Table.AddIndex(u"Product_ShortNumber"_s, u"ShortNumber"_s, false);
    }
}

TInstantClassList TPublicDataContext::CreateModel(const TInstantClassList& SourceModel)
{
    TInstantClassList Result;
    // The exact complement of the user database's CreateModel: a new class lands in the catalogue
    // unless IsUserClass names it.
    for (const TInstantClassMetadata* Class : SourceModel)
        if (!TUserDataContext::IsUserClass(Class->Name()))
            Result.push_back(Class);
    return Result;
}

void TPublicDataContext::InitializeData()
{
    TInstantSelector Probe(Connector());
    // Opening the query is the whole test; its rows are not looked at. An exception from it,
    // whatever its cause, is reported as a catalogue that is too old.
    Probe.SetCommand(u"SELECT * FROM TDataProvider WHERE Id = \"!\""_s);
    try {
        Probe.Open();
        Probe.Close();
    } catch (const Exception&) {
        // Nothing of a catalogue this old can be read: it is not left open either.
        Disconnect();
        throw Exception(Format(SDatabaseTooOld, Connector()->DatabaseName()));
    }
}

TUserDataContext::TUserDataContext(QObject* Owner, const QString& DatabasePath, bool LogSql)
    : TDataContext(Owner, DatabasePath, false, LogSql)
{
    // Set before anything can connect, so that it already holds when a missing file is built.
    Connector()->SetPrivateFile(true);
}

bool TUserDataContext::IsUserClass(const QString& ClassName)
{
    return ClassName == u"TSupplier"_s || ClassName == u"TDiscountGroup"_s ||
           ClassName == u"TArticlePricing"_s;
}

TInstantPtr<TSupplier> TUserDataContext::FindSupplier(const QString& Id)
{
    if (!IsConnected())
        return nullptr;
    TInstantPtr<TInstantObject> Found = Connector()->RetrieveObject(u"TSupplier"_s, Id);
    return TInstantPtr<TSupplier>(InstantCast<TSupplier>(Found.get()));
}

bool TUserDataContext::IsPristine()
{
    const QString Table = TDataCommander::TableOf(u"TSupplier"_s);
    TDataCommander Sql(Connector());
    // The inner LIMIT stops the scan at 20 rows, so a large table costs no more than a small one
    // and Count is at most 20.
    const int Count =
        Sql.SelectValue(u"SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT 20)"_s.arg(Table)).toInt();
    if (Count == 0)
        return true;
    if (Count >= 20)
        return false;
    // From here on there are 1 to 19 suppliers. The standard supplier among them settles that the
    // database has been filled.
    if (Sql.SelectValue(u"SELECT EXISTS (SELECT 1 FROM %1 WHERE \"Id\" = ?)"_s.arg(Table), {u"0000001"_s})
            .toBool())
        return false;
    // One supplier that is not customised is enough to answer false: five customised ones give
    // true, four customised and one not give false.
    return !Sql.SelectValue(u"SELECT EXISTS (SELECT 1 FROM %1 WHERE NOT \"IsCustomized\")"_s.arg(Table))
                .toBool();
}

bool TUserDataContext::HasTables()
{
    TDataCommander Sql(Connector());
    // TSupplier stands for all the tables here. Its storage name is bound as a value and therefore
    // goes in unquoted, unlike the name from TableOf.
    return Sql
        .SelectValue(u"SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?)"_s,
                     {TInstantModel::Instance().ClassByName(u"TSupplier"_s).StorageName()})
        .toBool();
}

void TUserDataContext::AdjustSchema(TInstantSchema& Schema)
{
    // FindTable may find nothing, in which case that index is left out and the build goes on.
    if (TInstantTableSchema* Table = Schema.FindTable(u"ArticlePricing"_s))
        Table->AddIndex(u"ArticlePricing_SupplierId_ProductId"_s, u"SupplierId;ProductId"_s, true);
    if (TInstantTableSchema* Table = Schema.FindTable(u"DiscountGroup"_s))
        Table->AddIndex(u"DiscountGroup_SupplierId_GroupNumber"_s, u"SupplierId;GroupNumber"_s, true);
}

TInstantClassList TUserDataContext::CreateModel(const TInstantClassList& SourceModel)
{
    TInstantClassList Result;
    for (const TInstantClassMetadata* Class : SourceModel)
        if (IsUserClass(Class->Name()))
            Result.push_back(Class);
    return Result;
}
