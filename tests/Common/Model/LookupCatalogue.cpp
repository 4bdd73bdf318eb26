/*
 * Gives each test a new SQLite catalogue that the application state itself uses, and an empty
 * project. Set-up points the current database profile at a file in the test's folder before it
 * asks for the public data context, then creates the database and connects. The Store methods
 * write through that connection, while AddAssembly only changes the element in memory.
 */
#include "Common/Model/LookupCatalogue.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/DBProfile.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantSQLite.h"

using namespace Qt::StringLiterals;

void LookupCatalogue::SetUp()
{
    ModelFolderTest::SetUp();
    GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath = PathOf(u"Quorva.qdb"_s);
    TPublicDataContext& Context = GlobalObjects().GetPublicDataContext();
    Context.CreateDatabase();
    Context.Connect();
    FProject = InstantCreate<TProject>();
}

void LookupCatalogue::TearDown()
{
    // The project is let go while the application state still exists.
    FProject = nullptr;
    ReleaseGlobalObjects();
}

TInstantSQLiteConnector* LookupCatalogue::Catalogue()
{
    return GlobalObjects().GetPublicDataContext().Connector();
}

TInstantPtr<TProduct> LookupCatalogue::StoreProduct(const QString& Number, const QStringList& Assemblies,
                                                    const QString& Alias)
{
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>(Catalogue());
    Product->SetNumber(Number);
    Product->SetAlias(Alias);
    // Assemblies must be added before Store, which writes the product as it is then.
    for (const QString& Code : Assemblies)
        AddAssembly(Product.get(), Code);
    Product->Store();
    return Product;
}

void LookupCatalogue::StoreAssemblyType(const QString& Code)
{
    TInstantPtr<TAssemblyType> Type = InstantCreate<TAssemblyType>(Catalogue());
    Type->SetId(Code);
    Type->Store();
}

void LookupCatalogue::AddAssembly(TElement* Element, const QString& Code)
{
    TInstantPtr<TAssembly> Assembly = InstantCreate<TAssembly>();
    Assembly->SetId(Code);
    Element->GetAssemblyParts()->Add(Assembly);
}
