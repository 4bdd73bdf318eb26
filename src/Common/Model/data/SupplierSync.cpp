/*
 * Fills the user database with suppliers made from the catalogue's data providers, and refreshes
 * those whose customised flag is not set. Both loops first read the provider Ids and a map from
 * supplier Id to that flag, and load whole objects only where the map shows work to do. A new and
 * a refreshed supplier then take the same path: the provider's data is assigned, the discount
 * groups are imported, and the flag is cleared last. The import stores groups before the supplier
 * itself is stored, so only the caller's transaction ties the two together.
 */
#include "Common/Model/data/SupplierSync.h"

#include "Common/Model/data/DataCommander.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantSQLite.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString TableOf(const char* ClassName)
{
    return TDataCommander::TableOf(QLatin1String(ClassName));
}

template <class T>
TInstantPtr<T> Retrieve(TInstantSQLiteConnector& Connector, const char* ClassName, const QString& Id)
{
    TInstantPtr<TInstantObject> Found = Connector.RetrieveObject(QLatin1String(ClassName), Id);
    return TInstantPtr<T>(InstantCast<T>(Found.get()));
}

// Whether the rows (Id, number, text) are the groups the definitions give, one for one in the
// definitions' order: the database hands them in the order of their numbers, which most
// providers' definitions keep too, so a start with nothing to do needs no lookup.
bool SameInOrder(const std::vector<QVariantList>& Rows, const QString& SupplierId,
                 const TDataProvider& Provider)
{
    // A stored group that the provider no longer defines makes the counts differ, so such a
    // supplier takes the slower comparison by Id each time. The extra group itself is left as it
    // is.
    if (int(Rows.size()) != Provider.DiscountGroupDefinitionCount())
        return false;
    for (int I = 0; I < Provider.DiscountGroupDefinitionCount(); ++I) {
        const TDiscountGroupDefinition* Definition = Provider.DiscountGroupDefinitions(I);
        const QString Id = Rows[I][0].toString();
        // The Id must be supplier number, hyphen, definition Id: supplier "12" and definition "A1"
        // need "12-A1", 2 + 1 + 2 = 5 characters. The length is tested first, which keeps the
        // index and the slice below inside the string.
        if (Id.size() != SupplierId.size() + 1 + Definition->Id().size() || !Id.startsWith(SupplierId) ||
            Id[SupplierId.size()] != u'-' ||
            QStringView(Id).sliced(SupplierId.size() + 1) != Definition->Id() ||
            Rows[I][1].toString() != Definition->Id() || Rows[I][2].toString() != Definition->Text())
            return false;
    }
    return true;
}

} // namespace

TSupplierSync::TSupplierSync(TInstantSQLiteConnector& Catalogue, TInstantSQLiteConnector& User)
    : FCatalogue(Catalogue)
    , FUser(User)
{
}

void TSupplierSync::CopyDataProviders()
{
    const QHash<QString, bool> Suppliers = SupplierStates();
    for (const QString& Id : ProviderIds())
        if (!Suppliers.contains(Id))
            if (TInstantPtr<TDataProvider> Found = Provider(Id))
                CopyDataProviderAsSupplier(*Found)->Store();
}

void TSupplierSync::SyncDataProviders()
{
    const QHash<QString, bool> Suppliers = SupplierStates();
    for (const QString& Id : ProviderIds()) {
        const auto State = Suppliers.constFind(Id);
        // A provider without a supplier is passed over here, since creating one is left to
        // CopyDataProviders.
        if (State == Suppliers.cend() || *State)
            continue;
        TInstantPtr<TDataProvider> Found = Provider(Id);
        TInstantPtr<TSupplier> Supplier = Retrieve<TSupplier>(FUser, "TSupplier", Id);
        if (!Found || !Supplier)
            continue;
        Supplier->Assign(*Found);
        ImportDefinitions(*Supplier, *Found);
        // Cleared after the assignment and the import, so that false is what gets stored whatever
        // those steps did to the flag.
        Supplier->SetIsCustomized(false);
        if (Supplier->IsChanged())
            Supplier->Store();
    }
}

TInstantPtr<TSupplier> TSupplierSync::CopyDataProviderAsSupplier(TDataProvider& Provider)
{
    TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>(&FUser);
    // The Id has to be set before the import, which selects the stored groups by it and builds
    // each group's Id from it.
    Supplier->SetId(Provider.Id());
    Supplier->Assign(Provider);
    // The imported groups are the provider's, no changes of the user's.
    ImportDefinitions(*Supplier, Provider);
    Supplier->SetIsCustomized(false);
    return Supplier;
}

QStringList TSupplierSync::ProviderIds() const
{
    QStringList Ids;
    for (const QVariantList& Row :
         FCatalogue.SelectRows(u"SELECT \"Id\" FROM %1"_s.arg(TableOf("TDataProvider"))))
        Ids.append(Row[0].toString());
    return Ids;
}

QHash<QString, bool> TSupplierSync::SupplierStates() const
{
    QHash<QString, bool> States;
    for (const QVariantList& Row :
         FUser.SelectRows(u"SELECT \"Id\", \"IsCustomized\" FROM %1"_s.arg(TableOf("TSupplier"))))
        States.insert(Row[0].toString(), Row[1].toBool());
    return States;
}

TInstantPtr<TDataProvider> TSupplierSync::Provider(const QString& Id) const
{
    return Retrieve<TDataProvider>(FCatalogue, "TDataProvider", Id);
}

// As TSupplier::ImportDiscountGroupDefinitions, but the supplier's groups are read in one query
// and a group is stored only when it is new or its number or text differs.
void TSupplierSync::ImportDefinitions(TSupplier& Supplier, const TDataProvider& Provider)
{
    const std::vector<QVariantList> Rows =
        FUser.SelectRows(u"SELECT \"Id\", \"GroupNumber\", \"Text\" FROM %1 WHERE \"SupplierId\" = ?"_s.arg(
                             TableOf("TDiscountGroup")),
                         {Supplier.Id()});
    // A false answer may only mean another order, and costs no needless store: the loop below
    // compares again by Id.
    if (SameInOrder(Rows, Supplier.Id(), Provider))
        return;
    struct TStored
    {
        QString GroupNumber;
        QString Text;
    };
    QHash<QString, TStored> Stored;
    for (const QVariantList& Row : Rows)
        Stored.insert(Row[0].toString(), {Row[1].toString(), Row[2].toString()});

    // Sets only the supplier, number and text, which is why an existing group keeps its discount.
    const auto Import = [&Supplier](TDiscountGroup& Group, const TDiscountGroupDefinition& Definition) {
        Group.SupplierReference().SetValue(&Supplier);
        Group.SetGroupNumber(Definition.Id());
        Group.SetText(Definition.Text());
        Group.Store();
    };
    for (int I = 0; I < Provider.DiscountGroupDefinitionCount(); ++I) {
        const TDiscountGroupDefinition& Definition = *Provider.DiscountGroupDefinitions(I);
        const QString Id = Supplier.Id() + u'-' + Definition.Id();
        const auto Found = Stored.constFind(Id);
        // Rows were selected by SupplierId, so a match here already names this supplier and only
        // number and text are left to compare.
        if (Found != Stored.cend() && Found->GroupNumber == Definition.Id() &&
            Found->Text == Definition.Text())
            continue;
        TInstantPtr<TDiscountGroup> Group;
        if (Found == Stored.cend()) {
            TInstantPtr<TDiscountGroup> Created = InstantCreate<TDiscountGroup>(&FUser);
            Created->SetId(Id);
            try {
                Import(*Created, Definition);
                // The new group is stored, so the import after the if, meant for groups that
                // already existed, is skipped.
                continue;
            } catch (const EInstantKeyViolation&) {
                // The Id may be taken by a group that names another supplier: that one is taken
                // over, as reading the group by its Id does.
                Group = Retrieve<TDiscountGroup>(FUser, "TDiscountGroup", Id);
                // No group under this Id means the violation had another cause, so it is passed on
                // to the caller.
                if (!Group)
                    throw;
            }
        } else {
            Group = Retrieve<TDiscountGroup>(FUser, "TDiscountGroup", Id);
        }
        Import(*Group, Definition);
    }
}
