/*
 * Sets up application state in the test's folder, fills it with suppliers, groups and a product,
 * and releases it again. The state is built from an ini file and installed globally, and most
 * helpers reach databases, preferences or priorities through GlobalObjects(), so they work only
 * between set-up and tear-down.
 */
#include "Common/Model/PricingWorld.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/suppliers/Priority.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantSQLite.h"

#include <QFile>

using namespace Qt::StringLiterals;

void PricingWorld::SetUp()
{
    ModelFolderTest::SetUp();
    // SQLite creates a database file but not the folder it lies in.
    QDir().mkpath(PathOf(u"Data"_s));
    QFile Ini(PathOf(ExeBaseName() + u".ini"_s));
    ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
    Ini.write("[Connection]\r\nDatabasePath=.\\Data\\Quorva.qdb\r\nReadOnly=0\r\n");
    Ini.close();
    auto State = std::make_unique<TGlobalObjects>(PathOf(u"."_s));
    State->GetPublicDataContext().CreateDatabase();
    State->Initialize();
    // Must come before the first stored record, because StoredSupplier finds its connector through
    // GlobalObjects().
    InstallGlobalObjects(std::move(State));
    A = StoredSupplier(u"1100017"_s);
    B = StoredSupplier(u"1200024"_s);
    StoredGroup(*A, u"12"_s, 35);
    StoredGroup(*A, u"1234"_s, 10);
    P1 = StoredProduct(u"5700000000001"_s, {A->Id()});
    Article = P1->GetArticle(0);
    Project = InstantCreate<TProject>();
    Sub = InstantCreate<TFolder>();
    Project->Add(Sub.get());
}

// Article is a plain pointer into P1, so it is cleared first. The objects are let go before the
// global state whose connectors stored them.
void PricingWorld::TearDown()
{
    Article = nullptr;
    Sub = nullptr;
    Project = nullptr;
    P1 = nullptr;
    A = nullptr;
    B = nullptr;
    ReleaseGlobalObjects();
}

TInstantPtr<TSupplier> PricingWorld::StoredSupplier(const QString& Id)
{
    TInstantPtr<TSupplier> Result =
        InstantCreate<TSupplier>(GlobalObjects().GetUserDataContext().Connector());
    Result->SetId(Id);
    // The last two digits tell the suppliers apart: 1100017 becomes Lev17.
    Result->SetShortName(u"Lev"_s + Id.right(2));
    Result->Store();
    return Result;
}

TInstantPtr<TDiscountGroup> PricingWorld::StoredGroup(TSupplier& Owner, const QString& Number,
                                                      double Discount)
{
    TInstantPtr<TDiscountGroup> Group = Owner.CreateDiscountGroup();
    // The supplier's number is part of the Id, as in 1100017-12, so two suppliers can both have a
    // group 12.
    Group->SetId(Owner.Id() + u'-' + Number);
    Group->SetGroupNumber(Number);
    Group->SetText(u"Gruppe "_s + Number);
    Group->SetDiscount(Discount);
    Group->Store();
    return Group;
}

// The article is not stored here; StoredProduct adds it to a product first.
TInstantPtr<TArticle> PricingWorld::NewArticle(const QString& SupplierId, double PackagePrice,
                                               double Quantity)
{
    TInstantPtr<TArticle> Result = InstantCreate<TArticle>();
    Result->SetId(SupplierId);
    Result->SetPackagePrice(PackagePrice);
    Result->SetPackageQuantity(Quantity);
    return Result;
}

TInstantPtr<TProduct> PricingWorld::StoredProduct(const QString& Number, const QStringList& Suppliers)
{
    TInstantPtr<TProduct> Product =
        InstantCreate<TProduct>(GlobalObjects().GetPublicDataContext().Connector());
    Product->SetNumber(Number);
    Product->SetText(u"Stikkontakt"_s);
    for (const QString& Supplier : Suppliers)
        Product->AddArticle(NewArticle(Supplier, 200, 2));
    // Stored after the articles are added, so that they are saved with the product.
    Product->Store();
    return Product;
}

void PricingWorld::SetIgnoreDiscount(bool Ignore)
{
    GlobalObjects().GetPreferences().SetOptionIgnoreDiscount(Ignore);
}

TPriority& PricingWorld::LoadPriorities(const QByteArray& Lines)
{
    QFile File(PathOf(u"Test.pri"_s));
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Lines);
    // Closing flushes the lines to disk before the list reads the file by name.
    File.close();
    TPriority& Priorities = GlobalObjects().GetPriorities();
    Priorities.LoadFromFile(File.fileName());
    return Priorities;
}
