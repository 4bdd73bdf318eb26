/*
 * Tests how an article finds its supplier and, through the supplier and the discount code, its
 * discount group and net price. The base fixture stores one product with one article whose
 * supplier number is in no database, so its lookup ends at the default supplier. The derived
 * fixture adds a user database with two suppliers and gives the article a price and taxes. Two
 * numbers must be kept apart throughout: Id is the article's own and is what the record stores,
 * while SupplierId follows the supplier object the article holds.
 */
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/DataCommander.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantSQLite.h"

using namespace Qt::StringLiterals;

namespace {

// A catalogue with product "P1" holding one article; the user database is not open, so every
// supplier number falls back to the defaults' supplier "0000001".
class Article : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        FCatalogue = std::make_unique<TPublicDataContext>(nullptr, PathOf(u"Quorva.qdb"_s), false, false);
        FCatalogue->CreateDatabase();
        FCatalogue->Connect();
        FProduct = InstantCreate<TProduct>(FCatalogue->Connector());
        FProduct->SetNumber(u"P1"_s);
        FArticle = InstantCreate<TArticle>();
        FArticle->SetId(u"9999999"_s);
        // The article goes in before Store, which writes the product together with its articles.
        FProduct->AttributeByName(u"Articles"_s).As<TInstantParts>().Add(FArticle);
        FProduct->Store();
    }
    void TearDown() override
    {
        // The objects go before the data context whose connector they were created for, and the
        // global objects go last.
        FArticle = nullptr;
        FProduct = nullptr;
        FCatalogue.reset();
        ReleaseGlobalObjects();
    }

    static TInstantPtr<TSupplier> NewSupplier(const QString& Id)
    {
        TInstantPtr<TSupplier> Result = InstantCreate<TSupplier>();
        Result->SetId(Id);
        return Result;
    }

    std::unique_ptr<TPublicDataContext> FCatalogue;
    TInstantPtr<TProduct> FProduct;
    TInstantPtr<TArticle> FArticle;
};

TEST_F(Article, AnUnknownSupplierFallsBackToTheDefaultsSupplier)
{
    // This has to be read before the first call of Supplier(). That call makes the article hold
    // the default supplier, and from then on SupplierId gives the held supplier's number.
    EXPECT_EQ(FArticle->SupplierId(), u"9999999"_s) << "nothing held yet";
    ASSERT_EQ(FArticle->Supplier(), GlobalObjects().Defaults().GetDefaultSupplier());
    EXPECT_EQ(FArticle->SupplierId(), u"0000001"_s);
    EXPECT_EQ(FArticle->Id(), u"9999999"_s) << "the fallback leaves the article's own number";
}

TEST_F(Article, TheRecordKeepsTheArticlesOwnNumberAfterTheFallback)
{
    // Called for its effect alone: the article now holds the default supplier, so a record built
    // from SupplierId would get 0000001.
    FArticle->Supplier();
    FArticle->SaveArticleInfo();
    TArticleInfo* Info = FArticle->GetArticleInfo();
    // The record's id is the product's P1 followed by the article's own 9999999.
    EXPECT_EQ(Info->Id(), u"P19999999"_s);
    EXPECT_EQ(Info->DataProviderId(), u"9999999"_s);
    EXPECT_EQ(Info->ProductId(), u"P1"_s);
    TDataCommander Commander(FCatalogue->Connector());
    EXPECT_EQ(
        Commander.SelectValue(u"SELECT DataProviderId FROM ArticleInfo WHERE Id = ?"_s, {u"P19999999"_s}),
        u"9999999"_s);
}

TEST_F(Article, ChangingTheSupplierClearsTheDiscountCode)
{
    const TInstantPtr<TSupplier> Other = NewSupplier(u"1100017"_s);
    FArticle->SetDiscountCode(u"1234"_s);
    FArticle->SetSupplierId(u"9999999"_s);
    EXPECT_EQ(FArticle->DiscountCode(), u"1234"_s) << "the same number changes nothing";

    // The article takes over the number of the new supplier as its own Id. The discount code only
    // had a meaning among the old supplier's groups, so it is cleared.
    FArticle->SetSupplier(Other.get());
    EXPECT_EQ(FArticle->Id(), u"1100017"_s);
    EXPECT_EQ(FArticle->SupplierId(), u"1100017"_s);
    EXPECT_TRUE(FArticle->DiscountCode().isEmpty());

    FArticle->SetDiscountCode(u"1234"_s);
    // No open database knows this number, so the lookup below ends at the default supplier again,
    // while SupplierId, read before it, still gives the new number.
    FArticle->SetSupplierId(u"1200024"_s);
    EXPECT_TRUE(FArticle->DiscountCode().isEmpty());
    EXPECT_EQ(FArticle->SupplierId(), u"1200024"_s) << "the held supplier is dropped";
    EXPECT_EQ(FArticle->Supplier(), GlobalObjects().Defaults().GetDefaultSupplier());

    FArticle->SetSupplier(nullptr);
    EXPECT_TRUE(FArticle->Id().isEmpty());
}

// Suppliers of a user database: A with groups "12" at 35 % and "1234" at 10 %, B with none.
class ArticleNetPrice : public Article
{
protected:
    void SetUp() override
    {
        Article::SetUp();
        FUser = std::make_unique<TUserDataContext>(nullptr, PathOf(u"Quorva.prvdb"_s), false);
        FUser->Connect();
        A = StoredSupplier(u"1100017"_s);
        B = StoredSupplier(u"1200024"_s);
        for (const auto& [Number, Discount] : {std::pair{u"12"_s, 35.0}, std::pair{u"1234"_s, 10.0}}) {
            TInstantPtr<TDiscountGroup> Group = A->CreateDiscountGroup();
            // A group's id is the supplier's id, a hyphen and the group number, as in
            // 1100017-1234.
            Group->SetId(A->Id() + u'-' + Number);
            Group->SetGroupNumber(Number);
            Group->SetDiscount(Discount);
            Group->Store();
        }
        auto* Taxes = InstantCast<TTaxes>(FProduct->AttributeByName(u"Taxes"_s).As<TInstantPart>().Value());
        // The two taxes add 2 to the net price of a unit, and the discount does not reduce them.
        Taxes->SetTax1(1.5);
        Taxes->SetTax3(0.5);
        FArticle->SetPackagePrice(200);
        FArticle->SetPackageQuantity(2);
    }
    void TearDown() override
    {
        A = nullptr;
        B = nullptr;
        Article::TearDown();
        // The user database is closed only after the suppliers, the article and the global objects
        // have been let go.
        FUser.reset();
    }

    TInstantPtr<TSupplier> StoredSupplier(const QString& Id)
    {
        TInstantPtr<TSupplier> Result = InstantCreate<TSupplier>(FUser->Connector());
        Result->SetId(Id);
        Result->Store();
        return Result;
    }

    std::unique_ptr<TUserDataContext> FUser;
    TInstantPtr<TSupplier> A;
    TInstantPtr<TSupplier> B;
};

TEST_F(ArticleNetPrice, TheGroupOfTheLongestPrefixDiscountsThePriceAndTaxesAreAdded)
{
    // Code 123456 begins with both 12 and 1234, and the longer one wins: 100 less 10 % is 90, plus
    // 2 makes 92. Code 1299 matches only 12, which gives 65 + 2 = 67. Code 9 matches neither and
    // gets the default group 000000 without a discount, so 102.
    struct Case
    {
        QString Code;
        QString Group;
        double Net;
    };
    // Price 200 / 2 = 100 a unit; taxes 1.5 + 0.5.
    const Case Cases[] = {
        {u"123456"_s, u"1234"_s, 92},
        {u"1299"_s, u"12"_s, 67},
        {u"9"_s, u"000000"_s, 102},
        {u"1234"_s, u"1234"_s, 92},
    };
    FArticle->SetSupplier(A.get());
    for (const Case& C : Cases) {
        // The same article goes through all the codes, so a group kept from the code before would
        // show up as a wrong number here.
        FArticle->SetDiscountCode(C.Code);
        ASSERT_TRUE(FArticle->DiscountGroup()) << C.Code.toStdString();
        EXPECT_EQ(FArticle->DiscountGroup()->GroupNumber(), C.Group) << C.Code.toStdString();
        EXPECT_DOUBLE_EQ(FArticle->NetPrice(), C.Net) << C.Code.toStdString();
    }
}

TEST_F(ArticleNetPrice, AnotherSupplierGivesItsDefaultGroup)
{
    FArticle->SetSupplier(A.get());
    FArticle->SetDiscountCode(u"12"_s);
    ASSERT_EQ(FArticle->DiscountGroup()->GroupNumber(), u"12"_s);
    // The new supplier has no stored groups and the code is now empty, so a default group comes
    // back under the supplier's own id. It gives no discount: 100 + 2 = 102.
    FArticle->SetSupplier(B.get());
    EXPECT_TRUE(FArticle->DiscountCode().isEmpty());
    ASSERT_TRUE(FArticle->DiscountGroup());
    EXPECT_EQ(FArticle->DiscountGroup()->Id(), u"1200024-000000"_s);
    EXPECT_DOUBLE_EQ(FArticle->NetPrice(), 102);
}

} // namespace
