/*
 * Tests suppliers and their discount groups against a real user database in a temporary folder:
 * finding groups by code, counting and deleting own rows, and copying from a data provider. The
 * fixture connects one context and stores two suppliers, and the tests then work through these
 * objects or, for large amounts, directly in SQL. A has no stored default group and B has one,
 * which lets the same lookups show both the stored and the made-up default. Many checks look at B
 * after changing A, to show that one supplier's work leaves the other's rows alone.
 */
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

using namespace Qt::StringLiterals;

namespace {

// A user database with supplier A (groups "12" and "1234") and supplier B (its own "000000").
class Supplier : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        FUser = std::make_unique<TUserDataContext>(nullptr, PathOf(u"Quorva.prvdb"_s), false);
        // The suppliers below are created on this context's connector, so it must be connected
        // first.
        FUser->Connect();
        A = MakeSupplier(u"1100017"_s);
        B = MakeSupplier(u"1200024"_s);
        for (const QString& Number : {u"12"_s, u"1234"_s})
            AddGroup(*A, Number, 10);
        AddGroup(*B, u"000000"_s, 3);
    }

    // The Id is set before storing, since groups and prices build their own Ids from it.
    TInstantPtr<TSupplier> MakeSupplier(const QString& Id)
    {
        TInstantPtr<TSupplier> Result = InstantCreate<TSupplier>(Connector());
        Result->SetId(Id);
        Result->Store();
        return Result;
    }

    void AddGroup(TSupplier& Owner, const QString& Number, double Discount)
    {
        TInstantPtr<TDiscountGroup> Group = Owner.CreateDiscountGroup();
        // Group Ids join supplier and number, as in 1100017-12, so two suppliers can use the same
        // number without a clash.
        Group->SetId(Owner.Id() + u'-' + Number);
        Group->SetGroupNumber(Number);
        Group->SetDiscount(Discount);
        Group->Store();
    }

    TInstantSQLiteConnector* Connector() const { return FUser->Connector(); }

    // Own prices of Owner, made directly in the database.
    void InsertPricings(const QString& Owner, int Count)
    {
        // N counts from 1 to Count, giving Ids such as 1100017-1 and 1100017-2. The parameters are
        // bound in order: the limit, the owner for the Id, and the owner again for SupplierId. No
        // objects are loaded, so thousands of rows cost one statement.
        Connector()->ExecSQL(u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                             "INSERT INTO ArticlePricing (Id, Class, SupplierClass, SupplierId, ProductId) "
                             "SELECT ? || '-' || I, 'TArticlePricing', 'TSupplier', ?, I FROM N"_s,
                             {Count, Owner, Owner});
    }

    int BulkDeleteStatements() const
    {
        // Reads the connector's SQL log, so logging must be switched on before the deletion that
        // is to be counted.
        return int(Connector()->Log().filter(u"WHERE Id IN (SELECT Id FROM"_s).size());
    }

    // Declared before the suppliers because members are destroyed in reverse order: the pointers
    // let go before the context does.
    std::unique_ptr<TUserDataContext> FUser;
    TInstantPtr<TSupplier> A;
    TInstantPtr<TSupplier> B;
};

TEST_F(Supplier, TheLongestStoredGroupNumberThatBeginsTheCodeWins)
{
    // The codes 9 and empty match no stored number and fall back to the default group, so a lookup
    // by code still gives a group.
    const std::pair<QString, QString> Cases[] = {
        {u"123456"_s, u"1234"_s}, {u"1234"_s, u"1234"_s},   {u"1299"_s, u"12"_s},
        {u"9"_s, u"000000"_s},    {QString(), u"000000"_s},
    };
    for (const auto& [Code, Number] : Cases) {
        TInstantPtr<TDiscountGroup> Group = A->FindDiscountGroupByCode(Code);
        ASSERT_TRUE(Group) << Code.toStdString();
        EXPECT_EQ(Group->GroupNumber(), Number) << Code.toStdString();
    }
    // The lookup by number is exact: 123 begins 1234 but is not stored itself, and there is no
    // fallback.
    EXPECT_FALSE(A->FindDiscountGroup(u"123"_s));
}

TEST_F(Supplier, TheDefaultGroupIsTheStoredOneElseANetGroupInMemory)
{
    TInstantPtr<TDiscountGroup> Stored = B->GetDefaultDiscountGroup();
    ASSERT_TRUE(Stored);
    EXPECT_TRUE(Stored->IsPersistent());
    EXPECT_EQ(Stored->Discount(), 3);

    // A has only 12 and 1234, so its default is made on demand and not stored, at no discount.
    TInstantPtr<TDiscountGroup> Made = A->GetDefaultDiscountGroup();
    ASSERT_TRUE(Made);
    EXPECT_FALSE(Made->IsPersistent());
    EXPECT_EQ(Made->GroupNumber(), u"000000"_s);
    EXPECT_EQ(Made->Text(), u"Netto"_s);
    EXPECT_EQ(Made->Discount(), 0);
    EXPECT_EQ(Made->SupplierReference().ObjectId(), A->Id());
    EXPECT_EQ(A->GetDefaultDiscountGroup(), Made) << "made once and kept";

    // Offline, not even B's stored 000000 can be found. The lookup by code then answers with a
    // default in memory at 0 instead of the stored 3.
    FUser->Disconnect();
    EXPECT_FALSE(B->FindDiscountGroup(u"000000"_s));
    TInstantPtr<TDiscountGroup> Offline = B->FindDiscountGroupByCode(u"123"_s);
    ASSERT_TRUE(Offline);
    EXPECT_FALSE(Offline->IsPersistent());
    EXPECT_EQ(Offline->Discount(), 0);
}

TEST_F(Supplier, GroupNumbersAreComparedLiterally)
{
    // Pasted into a statement, this text would end the quoted value and start a new one. It must
    // count as nothing but a number.
    const QString Hostile = u"12' OR '1'='1\"; DELETE FROM DiscountGroup; --"_s;
    AddGroup(*A, Hostile, 7);
    TInstantPtr<TDiscountGroup> Found = TDiscountGroup::Find(Connector(), A->Id(), Hostile);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->GroupNumber(), Hostile);
    EXPECT_EQ(TDiscountGroup::Find(Connector(), A->Id(), u"12"_s)->Discount(), 10);
    // Pasted into the SQL, this number would make the condition true for other rows; compared as a
    // value it matches none.
    EXPECT_FALSE(TDiscountGroup::Find(Connector(), A->Id(), u"12' OR '1'='1"_s));
    EXPECT_FALSE(TDiscountGroup::Find(Connector(), u"1100017' OR ''='"_s, u"12"_s));
    EXPECT_EQ(A->FindDiscountGroup(Hostile), Found);
    // The two groups from the fixture and the one added here.
    EXPECT_EQ(A->CountOwnRows(u"TDiscountGroup"_s), 3) << "nothing else changed";
    EXPECT_EQ(B->CountOwnRows(u"TDiscountGroup"_s), 1);
}

TEST_F(Supplier, CountsOnlyItsOwnRowsOfTheKnownClasses)
{
    InsertPricings(A->Id(), 4);
    EXPECT_EQ(A->CountOwnRows(u"TArticlePricing"_s), 4);
    EXPECT_EQ(B->CountOwnRows(u"TArticlePricing"_s), 0);
    EXPECT_EQ(A->CountOwnRows(u"TDiscountGroup"_s), 2);
    // A class that is not one of those counted raises an error instead of giving 0.
    EXPECT_EQ(ErrorMessage([&] { A->CountOwnRows(u"TSupplier"_s); }),
              u"Metadata was not found for class: TSupplier"_s);
}

TEST_F(Supplier, DeletesItsOwnPricesInBatchesAndConnectsAgain)
{
    // The deletion goes 5000 rows at a time: 5000, 5000 and 2000, then a statement that finds
    // nothing and ends the loop.
    InsertPricings(A->Id(), 12000);
    InsertPricings(B->Id(), 10);
    // One price of each supplier is loaded beforehand, to see what the deletion does to objects
    // already in memory.
    TInstantPtr<TInstantObject> Loaded = Connector()->RetrieveObject(u"TArticlePricing"_s, A->Id() + u"-17");
    ASSERT_TRUE(Loaded);
    TInstantPtr<TInstantObject> Other = Connector()->RetrieveObject(u"TArticlePricing"_s, B->Id() + u"-3");
    // Switched on only now, so that the log begins with the deletion.
    Connector()->SetLogSql(true);
    A->DeleteArticlePricings();
    EXPECT_FALSE(Loaded->IsPersistent()) << "a loaded price is disposed of";
    EXPECT_EQ(BulkDeleteStatements(), 4) << "three deleting statements and a fourth that deletes none";
    EXPECT_TRUE(Connector()->IsConnected());
    // Connecting again let every held object go but the suppliers, which are taken back.
    EXPECT_FALSE(Other->IsPersistent());
    EXPECT_TRUE(A->IsPersistent());
    EXPECT_EQ(FUser->FindSupplier(u"1200024"_s).get(), B.get());
    // These counts also show that A and B still work as objects after the connection was renewed.
    EXPECT_EQ(A->CountOwnRows(u"TArticlePricing"_s), 0);
    EXPECT_EQ(B->CountOwnRows(u"TArticlePricing"_s), 10);
    EXPECT_EQ(A->CountOwnRows(u"TDiscountGroup"_s), 2);
    // The same check the other way round: B's groups go and A's two stay.
    B->DeleteDiscountGroups();
    EXPECT_EQ(B->CountOwnRows(u"TDiscountGroup"_s), 0);
    EXPECT_EQ(A->CountOwnRows(u"TDiscountGroup"_s), 2);
}

TEST_F(Supplier, AFailingBatchIsRolledBackAndTheCommittedOnesStayDeleted)
{
    InsertPricings(A->Id(), 12000);
    // The row of product 7000 lies in the second batch (Ids sort as text).
    Connector()->ExecSQL(u"CREATE TRIGGER Stop BEFORE DELETE ON ArticlePricing WHEN old.ProductId = '7000' "
                         "BEGIN SELECT RAISE(ABORT, 'stopped'); END"_s);
    EXPECT_NE(ErrorMessage([&] { A->DeleteArticlePricings(); }), u"no error"_s);
    EXPECT_TRUE(Connector()->IsConnected());
    A = FUser->FindSupplier(u"1100017"_s);
    // Sorted as text, 7000 comes after 8670 of the 12000 numbers, so the first batch of 5000 is
    // already committed when the trigger stops the second. That one is undone as a whole, which
    // leaves 7000 rows.
    EXPECT_EQ(A->CountOwnRows(u"TArticlePricing"_s), 7000);
}

TEST_F(Supplier, CopiesItsDataProviderAndComparesWithItExactly)
{
    TInstantPtr<TDataProvider> Provider = InstantCreate<TDataProvider>();
    Provider->SetId(u"0000001"_s);
    Provider->SetCompanyName(u"Quorva"_s);
    Provider->SetShortName(u"Quorva"_s);
    Provider->SetPhone(u"70 20 11 40"_s);
    // The line break in the street must survive the copy.
    Provider->Address()->SetStreet(u"Havnegade 3\nIndgang B"_s);
    Provider->Address()->SetCity(u"Grenaa"_s);
    EXPECT_EQ(Provider->DisplayNumber(), u"00.00001"_s);

    TInstantPtr<TSupplier> Copy = InstantCreate<TSupplier>();
    Copy->Assign(*Provider);
    EXPECT_EQ(Copy->Id(), u"0000001"_s);
    EXPECT_EQ(Copy->DisplayNumber(), u"00.00001"_s);
    EXPECT_EQ(Copy->Address()->Street(), u"Havnegade 3\nIndgang B"_s);
    EXPECT_TRUE(Copy->SameAsProvider(Provider.get()));
    // Small differences that a looser comparison could miss: only the case of a letter, only the
    // spaces in a phone number, another spelling of the town, and a field the provider leaves
    // empty.
    const std::function<void(TSupplier&)> Changes[] = {
        [](TSupplier& S) { S.SetShortName(u"quorva"_s); },
        [](TSupplier& S) { S.SetPhone(u"70201140"_s); },
        [](TSupplier& S) { S.Address()->SetCity(u"Grenå"_s); },
        [](TSupplier& S) { S.SetFax(u"1"_s); },
    };
    for (const auto& Change : Changes) {
        // Copied afresh each time, so that exactly one difference is tested and not the sum of the
        // earlier ones.
        Copy->Assign(*Provider);
        Change(*Copy);
        EXPECT_FALSE(Copy->SameAsProvider(Provider.get()));
    }
    EXPECT_FALSE(Copy->SameAsProvider(Copy.get())) << "a supplier is no contact";
    EXPECT_FALSE(Copy->SameAsProvider(nullptr));
}

TEST_F(Supplier, ImportedDefinitionsKeepTheDiscountsOfExistingGroups)
{
    TInstantPtr<TDataProvider> Provider = InstantCreate<TDataProvider>();
    // The definitions are parts held inside the provider, reached here through the attribute's
    // name.
    auto& Definitions = Provider->AttributeByName(u"DiscountGroups"_s).As<TInstantParts>();
    for (const auto& [Number, Text] : {std::pair{u"12"_s, u"Kabler"_s}, std::pair{u"K10"_s, u"Lys"_s}}) {
        TInstantPtr<TDiscountGroupDefinition> Definition = InstantCreate<TDiscountGroupDefinition>();
        Definition->SetId(Number);
        Definition->SetText(Text);
        Definitions.Add(Definition);
    }
    EXPECT_EQ(Provider->FindDiscountGroupDefinition(u"K10"_s)->Text(), u"Lys"_s);
    EXPECT_FALSE(Provider->FindDiscountGroupDefinition(u"k10"_s)) << "compared exactly";

    // Group 12 exists, so it takes the provider's text and keeps its discount of 10. K10 is new
    // and is stored at 0.
    A->ImportDiscountGroupDefinitions(*Provider);
    TInstantPtr<TDiscountGroup> Kept = A->FindDiscountGroup(u"12"_s);
    EXPECT_EQ(Kept->Text(), u"Kabler"_s);
    EXPECT_EQ(Kept->Discount(), 10);
    TInstantPtr<TDiscountGroup> Made = A->FindDiscountGroup(u"K10"_s);
    ASSERT_TRUE(Made);
    EXPECT_TRUE(Made->IsPersistent());
    EXPECT_EQ(Made->Discount(), 0);
    EXPECT_EQ(Made->SupplierReference().ObjectId(), A->Id());
    // 1234 is not among the definitions but stays, unlike after a reset to the provider: 12, 1234
    // and K10.
    EXPECT_EQ(A->CountOwnRows(u"TDiscountGroup"_s), 3);
}

TEST_F(Supplier, GroupsShowTheirSupplierAndNumber)
{
    A->SetShortName(u"AO"_s);
    AddGroup(*A, u"123456"_s, 35);
    TInstantPtr<TDiscountGroup> Group = A->FindDiscountGroup(u"123456"_s);
    ASSERT_TRUE(Group);
    Group->SetText(u"Kabler"_s);
    EXPECT_EQ(Group->SupplierId(), u"1100017"_s);
    // Supplier and group number are joined without a separator; only the display forms add dots
    // and a hyphen.
    EXPECT_EQ(Group->Number(), u"1100017123456"_s);
    EXPECT_EQ(Group->DisplayGroupNumber(), u"123.456"_s);
    EXPECT_EQ(Group->DisplayCode(), u"11.00017-123.456"_s);
    EXPECT_EQ(Group->DisplayText(), u"AO - Kabler"_s);
    // The text now begins with the short name, ignoring case, so the name is not put in front
    // again.
    Group->SetText(u"ao kabler"_s);
    EXPECT_EQ(Group->DisplayText(), u"ao kabler"_s);
    // 35 percent off 200 leaves 130.
    EXPECT_EQ(Group->ApplyDiscount(200), 130);
    // Two digits are shown as they are; the six digits above get a dot after the third.
    EXPECT_EQ(A->FindDiscountGroup(u"12"_s)->DisplayGroupNumber(), u"12"_s);

    // A group without a supplier still has its bare number, but the display forms are empty.
    TInstantPtr<TDiscountGroup> Loose = InstantCreate<TDiscountGroup>();
    Loose->SetGroupNumber(u"123456"_s);
    EXPECT_EQ(Loose->Number(), u"123456"_s);
    EXPECT_EQ(Loose->DisplayGroupNumber(), QString());
    EXPECT_EQ(Loose->DisplayCode(), QString());
}

} // namespace
