/*
 * Tests how a supplier loses its own prices and discount groups, and how its customised flag
 * follows from what is left. Each test starts with suppliers A and B from the pricing world plus
 * two net prices for A. Data providers go into the public database and suppliers into the user
 * database; the two are matched by Id, so a test creates a provider under a supplier's Id to give
 * it something to be reset to or compared with.
 */
#include "Common/Model/PricingWorld.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "platform/persistence/InstantSQLite.h"

using namespace Qt::StringLiterals;

namespace {

class SupplierReset : public PricingWorld
{
protected:
    void SetUp() override
    {
        PricingWorld::SetUp();
        // Two own prices for A, so that a later count of 0 shows they were deleted.
        for (const QString& Product : {u"1"_s, u"2"_s}) {
            TInstantPtr<TArticlePricing> Pricing = A->CreateArticlePricing(Product);
            Pricing->SetNetPrice(10);
            Pricing->Store();
        }
    }
    TInstantPtr<TDataProvider> StoredProvider(const QString& Id, const QString& ShortName)
    {
        TInstantPtr<TDataProvider> Provider =
            InstantCreate<TDataProvider>(GlobalObjects().GetPublicDataContext().Connector());
        Provider->SetId(Id);
        Provider->SetShortName(ShortName);
        Provider->Store();
        return Provider;
    }
    TInstantSQLiteConnector* User() { return GlobalObjects().GetUserDataContext().Connector(); }
};

TEST_F(SupplierReset, ClearingLeavesEveryLoadedSupplierStorable)
{
    A->ClearOwnData();
    EXPECT_EQ(A->CountOwnRows(u"TArticlePricing"_s), 0);
    EXPECT_EQ(A->CountOwnRows(u"TDiscountGroup"_s), 0);
    EXPECT_TRUE(A->IsCustomized());
    for (TSupplier* Supplier : {A.get(), B.get()}) {
        SCOPED_TRACE(Supplier->Id().toStdString());
        EXPECT_TRUE(Supplier->IsPersistent());
        // Compares addresses, not contents: the lookup must return the very object the test still
        // holds.
        EXPECT_EQ(GlobalObjects().FindSupplier(Supplier->Id()).get(), Supplier) << "one object for the row";
        Supplier->SetPhone(u"86 12 34 56"_s);
        EXPECT_NO_THROW(Supplier->Store());
    }
    // A second context with its own connection reads the stored row, not the object changed above.
    TUserDataContext Reader(nullptr, GlobalObjects().GetUserDatabasePath(), false);
    Reader.Connect();
    const TInstantPtr<TSupplier> Stored = Reader.FindSupplier(A->Id());
    ASSERT_TRUE(Stored);
    EXPECT_EQ(Stored->Phone(), u"86 12 34 56"_s);
    EXPECT_TRUE(Stored->IsCustomized());
    EXPECT_TRUE(Article->DiscountGroup()) << "the article finds its group again";
    // No group row of A is left, so the article gets the default number.
    EXPECT_EQ(Article->DiscountGroup()->GroupNumber(), u"000000"_s);
}

TEST_F(SupplierReset, ResettingTakesTheProvidersGroupsAndIsNoLongerCustomised)
{
    TInstantPtr<TDataProvider> Provider = StoredProvider(A->Id(), u"Ravn"_s);
    for (const auto& [Number, Text] : {std::pair{u"12"_s, u"Kabler"_s}, std::pair{u"77"_s, u"Lamper"_s}}) {
        TInstantPtr<TDiscountGroupDefinition> Definition = InstantCreate<TDiscountGroupDefinition>();
        Definition->SetId(Number);
        Definition->SetText(Text);
        Provider->AddDiscountGroupDefinition(Definition);
    }
    // The provider was first stored without definitions, so it is stored again before the reset
    // reads them.
    Provider->Store();
    A->ResetToProvider();
    EXPECT_FALSE(A->IsCustomized());
    EXPECT_EQ(A->CountOwnRows(u"TArticlePricing"_s), 0);
    EXPECT_EQ(A->CountOwnRows(u"TDiscountGroup"_s), 2);
    ASSERT_TRUE(A->FindDiscountGroup(u"12"_s));
    EXPECT_EQ(A->FindDiscountGroup(u"12"_s)->Discount(), 0) << "the old 35 % went with the old group";
    EXPECT_EQ(A->FindDiscountGroup(u"77"_s)->Text(), u"Lamper"_s);
    EXPECT_FALSE(A->FindDiscountGroup(u"1234"_s));
}

TEST_F(SupplierReset, OwnDataIsRowsOrADifferenceFromTheProvider)
{
    EXPECT_TRUE(A->HasOwnData()) << "prices and groups";
    EXPECT_TRUE(B->HasOwnData()) << "no data provider";
    // The flag is set wrong on purpose, so that only a real recalculation turns it back.
    B->SetIsCustomized(false);
    B->UpdateIsCustomized();
    EXPECT_TRUE(B->IsCustomized());

    TInstantPtr<TDataProvider> Provider = StoredProvider(B->Id(), B->ShortName());
    TInstantPtr<TSupplier> Fresh = StoredSupplier(u"1300031"_s);
    // Id and short name are taken from the supplier, which leaves no difference until the fax is
    // set.
    StoredProvider(Fresh->Id(), Fresh->ShortName());
    EXPECT_FALSE(Fresh->HasOwnData()) << "the same as its provider";
    Fresh->SetFax(u"1"_s);
    EXPECT_TRUE(Fresh->HasOwnData());
    Fresh->SetFax(QString());
    // The opposite case: with the fax cleared, the flag must fall from true to false.
    Fresh->SetIsCustomized(true);
    Fresh->UpdateIsCustomized();
    EXPECT_FALSE(Fresh->IsCustomized());
}

} // namespace
