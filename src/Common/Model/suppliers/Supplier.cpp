// The user's suppliers: their discount groups and own rows (declared in Contacts.h).
#include "Common/Model/suppliers/Contacts.h"

#include "Common/Model/data/DataCommander.h"
#include "Common/Model/suppliers/LongestPrefix.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// Rows deleted by one statement of a bulk delete.
constexpr int DeleteBatchSize = 5000;

// The number of the group used when no part of a discount code matches one.
const QString DefaultGroupNumber = u"000000"_s;

bool IsConnected(TInstantConnector* Connector)
{
    return Connector && Connector->IsConnected();
}

// The table of one of the classes whose rows belong to a supplier.
QString OwnRowTable(const QString& ClassName)
{
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassName);
    // The table name goes into the SQL as text and the statements filter on SupplierId, so only
    // these two classes are let through.
    if (!Class || (ClassName != u"TArticlePricing" && ClassName != u"TDiscountGroup"))
        throw Exception(u"Metadata was not found for class: "_s + ClassName);
    return Class->StorageName();
}

// Connects the user database again, so that no stale object stays in its cache. The suppliers
// loaded before are taken back as they were: whoever holds one (the priorities, the defaults,
// the caller) can still store it, where storing a let-go one would add its row a second time.
void Reconnect(TInstantSQLiteConnector& Database, const std::vector<TInstantPtr<TInstantObject>>& Suppliers)
{
    Database.Disconnect();
    Database.Connect();
    for (const TInstantPtr<TInstantObject>& Supplier : Suppliers)
        Database.Reattach(Supplier.get());
}

} // namespace

TDataProvider* TSupplier::GetDataProvider()
{
    if (!FDataProviderRead) {
        // Set before the lookup, so that a miss or an unconnected catalogue is remembered too and
        // the lookup is made once.
        FDataProviderRead = true;
        TInstantConnector* Catalogue = TInstantConnector::DefaultConnector();
        if (Catalogue && Catalogue->IsConnected())
            FDataProvider = InstantCast<TDataProvider>(Catalogue->RetrieveObject(u"TDataProvider"_s, Id()));
    }
    return FDataProvider.get();
}

TInstantPtr<TDiscountGroup> TSupplier::CreateDiscountGroup()
{
    TInstantPtr<TDiscountGroup> Group = InstantCreate<TDiscountGroup>(Connector());
    Group->SupplierReference().SetValue(this);
    return Group;
}

TInstantPtr<TDiscountGroup> TSupplier::FindDiscountGroup(const QString& GroupNumber)
{
    if (!IsConnected(Connector()))
        return {};
    // The key of a stored group is the supplier's id, a hyphen and the group number: supplier 12
    // and group 4711 give 12-4711.
    TInstantPtr<TInstantObject> Found =
        Connector()->RetrieveObject(u"TDiscountGroup"_s, Id() + u'-' + GroupNumber);
    return TInstantPtr<TDiscountGroup>(InstantCast<TDiscountGroup>(Found.get()));
}

TInstantPtr<TDiscountGroup> TSupplier::FindDiscountGroupByCode(const QString& Code)
{
    // For the code 4711 the groups 4711, 471, 47 and 4 are tried in that order, one retrieval
    // each, before the default group is used.
    if (TInstantPtr<TDiscountGroup> Group =
            FindByLongestPrefix(Code, [this](const QString& Part) { return FindDiscountGroup(Part); }))
        return Group;
    return GetDefaultDiscountGroup();
}

TInstantPtr<TDiscountGroup> TSupplier::GetDefaultDiscountGroup()
{
    // Only a group built below is kept in this field, and it is then answered without asking the
    // database. A stored default group is retrieved on each call.
    if (FDefaultDiscountGroup)
        return FDefaultDiscountGroup;
    if (TInstantPtr<TDiscountGroup> Stored = FindDiscountGroup(DefaultGroupNumber))
        return Stored;
    FDefaultDiscountGroup = InstantCreate<TDiscountGroup>(Connector());
    // Made by the program, not changed by the user: the supplier stays as it is.
    TInstantChangesDisabler Quiet(FDefaultDiscountGroup.get());
    FDefaultDiscountGroup->SetId(Id() + u'-' + DefaultGroupNumber);
    FDefaultDiscountGroup->SetGroupNumber(DefaultGroupNumber);
    FDefaultDiscountGroup->SetText(u"Netto"_s);
    FDefaultDiscountGroup->SetDiscount(0);
    // By Id, not by object: the supplier keeps the group, which must not keep the supplier.
    FDefaultDiscountGroup->SupplierReference().ReferenceObject(u"TSupplier"_s, Id());
    return FDefaultDiscountGroup;
}

TInstantPtr<TArticlePricing> TSupplier::CreateArticlePricing(const QString& ProductId)
{
    return TArticlePricing::CreateFor(Connector(), this, ProductId);
}

TInstantPtr<TArticlePricing> TSupplier::FindArticlePricing(const QString& ProductId)
{
    return TArticlePricing::Find(OwnConnector(), Id(), ProductId);
}

int TSupplier::CountOwnRows(const QString& ClassName)
{
    const QString Table = OwnRowTable(ClassName);
    TDataCommander Commander(Connector());
    // The id is bound as a parameter; a table name cannot be, so it is put into the text.
    return Commander.SelectValue(u"SELECT COUNT(*) FROM \"%1\" WHERE SupplierId = ?"_s.arg(Table), {Id()})
        .toInt();
}

void TSupplier::DeleteArticlePricings()
{
    DeleteOwnRows(u"TArticlePricing"_s);
}

void TSupplier::DeleteDiscountGroups()
{
    DeleteOwnRows(u"TDiscountGroup"_s);
}

TInstantSQLiteConnector& TSupplier::OwnDatabase()
{
    // The cast gives null both for a missing connector and for one of another kind, so one test
    // covers both.
    auto* Database = dynamic_cast<TInstantSQLiteConnector*>(OwnConnector());
    if (!Database)
        throw Exception(u"Supplier %1 is not in the user database"_s.arg(Id()));
    return *Database;
}

void TSupplier::DisposeLoadedOwnRows(TInstantSQLiteConnector& Database, const QString& ClassName)
{
    // The matches are collected and held first, so the walk over the loaded objects is finished
    // before the first of them is disposed of.
    std::vector<TInstantPtr<TInstantObject>> Loaded;
    for (const TInstantPtr<TInstantObject>& Object : Database.LoadedObjects(ClassName)) {
        const auto& Supplier = Object->AttributeByName(u"Supplier"_s).As<TInstantReference>();
        if (Supplier.ObjectId() == Id())
            Loaded.push_back(Object);
    }
    for (const TInstantPtr<TInstantObject>& Object : Loaded)
        Object->Dispose();
}

void TSupplier::DeleteOwnRows(const QString& ClassName)
{
    THourglass Busy;
    TInstantSQLiteConnector& Database = OwnDatabase();
    TDataCommander Commander(&Database);
    // Loaded objects go first, because the SQL below works on the table directly and would leave
    // them in memory without their rows.
    DisposeLoadedOwnRows(Database, ClassName);
    const QString Table = OwnRowTable(ClassName);
    // Each run deletes at most one batch, picked by the inner SELECT, which keeps the single
    // transactions short.
    const QString Sql =
        u"DELETE FROM \"%1\" WHERE Id IN (SELECT Id FROM \"%1\" WHERE SupplierId = ? ORDER BY Id LIMIT %2)"_s
            .arg(Table)
            .arg(DeleteBatchSize);
    // Held from before the first batch, so that both Reconnect calls below, after success and
    // after failure, can take the same suppliers back.
    const std::vector<TInstantPtr<TInstantObject>> Suppliers = Database.LoadedObjects(u"TSupplier"_s);
    try {
        // With 12000 rows the runs delete 5000, 5000, 2000 and 0, and the last one ends the loop.
        // Each batch is committed by itself, so an error in the third leaves the first two
        // deleted.
        for (;;) {
            Commander.StartTransaction();
            int Deleted = 0;
            try {
                Deleted = Commander.ExecSQL(Sql, {Id()});
                Commander.Commit();
            } catch (...) {
                // Only the current batch is undone; the error then goes on to the outer handler,
                // which reconnects.
                Commander.Rollback();
                throw;
            }
            if (Deleted == 0)
                break;
        }
    } catch (...) {
        // Needed after a failure too, since earlier batches may have been committed and objects
        // have already been disposed of.
        Reconnect(Database, Suppliers);
        throw;
    }
    Reconnect(Database, Suppliers);
}

// The caller owns the transaction, and its commit or rollback decides whether the delete stands.
// No reconnect is made here, because disconnecting would end that transaction;
// ConnectOwnDatabaseAgain does it once the transaction is closed.
void TSupplier::DeleteOwnRowsInTransaction(const QString& ClassName)
{
    THourglass Busy;
    TInstantSQLiteConnector& Database = OwnDatabase();
    if (!Database.InTransaction())
        throw Exception(u"Supplier %1: no transaction is open for the delete"_s.arg(Id()));
    const QString Table = OwnRowTable(ClassName);
    DisposeLoadedOwnRows(Database, ClassName);
    // One statement: batches would gain nothing inside one transaction.
    Database.ExecSQL(u"DELETE FROM \"%1\" WHERE SupplierId = ?"_s.arg(Table), {Id()});
}

void TSupplier::ConnectOwnDatabaseAgain()
{
    TInstantSQLiteConnector& Database = OwnDatabase();
    if (Database.InTransaction())
        throw Exception(u"Supplier %1: the user database is still in a transaction"_s.arg(Id()));
    // The loaded suppliers are collected before Reconnect starts and stay held until it returns,
    // so they outlast the disconnect.
    Reconnect(Database, Database.LoadedObjects(u"TSupplier"_s));
}

void TSupplier::ClearOwnData()
{
    THourglass Busy;
    // The two deletes are not one unit: each commits its own batches and reconnects the database.
    // The Store at the end relies on Reconnect having taken this supplier back, or its row would
    // be added again.
    DeleteArticlePricings();
    DeleteDiscountGroups();
    SetIsCustomized(true);
    Store();
}

void TSupplier::ResetToProvider()
{
    THourglass Busy;
    // This stores the supplier as customized, and the mark is cleared only after the import. If
    // the import throws, the stored supplier therefore still counts as customized. Without a
    // provider the groups are just deleted.
    ClearOwnData();
    if (const TDataProvider* Provider = GetDataProvider())
        ImportDiscountGroupDefinitions(*Provider);
    SetIsCustomized(false);
    Store();
}

bool TSupplier::HasOwnData()
{
    // One row of either kind settles it, so the comparison with the provider is made only when
    // both tables hold none for this supplier.
    if (CountOwnRows(u"TArticlePricing"_s) >= 1 || CountOwnRows(u"TDiscountGroup"_s) >= 1)
        return true;
    TDataProvider* Provider = GetDataProvider();
    // A supplier without a provider has nothing to be equal to and counts as having own data.
    return !Provider || !SameAsProvider(Provider);
}

void TSupplier::UpdateIsCustomized()
{
    SetIsCustomized(HasOwnData());
    Store();
}

void TSupplier::Finalize()
{
    // Both held objects are released before the base class finishes its own part.
    FDefaultDiscountGroup = nullptr;
    FDataProvider = nullptr;
    TAbacusObject::Finalize();
}
