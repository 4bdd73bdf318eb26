/*
 * Checks what a catalogue article and its data provider keep beside the price: update time,
 * package unit, product links and the rows in the public database. The objects come from
 * PricingWorld, and a provider belongs to an article when its id is that of the article's
 * supplier. Where storing matters, the tests count rows with their own SQL, so they see what Store
 * wrote and not what the objects hold in memory.
 */
#include "Common/Model/PricingWorld.h"
#include "Common/Model/data/DataCommander.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "platform/persistence/InstantSQLite.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace {

class ArticleDetails : public PricingWorld
{
protected:
    int ArticleInfoRows()
    {
        // This asks the database, so a change of the product's articles shows here only after the
        // product's Store.
        TDataCommander Commander(GlobalObjects().GetPublicDataContext().Connector());
        return Commander.SelectValue(u"SELECT COUNT(*) FROM ArticleInfo WHERE ProductId = ?"_s, {P1->Id()})
            .toInt();
    }
};

TEST_F(ArticleDetails, EveryChangeSetsTheUpdateTimeEvenOneOfTheUpdateTime)
{
    const QDateTime Before = QDateTime::currentDateTime();
    // The year 2001 does not survive: setting the time is itself a change, and the current time is
    // stamped over it.
    Article->SetUpdateTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
    EXPECT_GE(Article->UpdateTime(), Before);
    const QDateTime Stamped = Article->UpdateTime();
    // The clock has to move on between the two changes, or the strict comparison below could meet
    // two equal stamps.
    QThread::msleep(5);
    Article->SetStockAvailability(3);
    EXPECT_GT(Article->UpdateTime(), Stamped);
    EXPECT_EQ(Article->UpdateDate(), Article->UpdateTime().date());
}

TEST_F(ArticleDetails, ThePackageUnitFallsBackToTheProductsUnit)
{
    P1->SetUnitName(u"m"_s);
    EXPECT_EQ(Article->PackageUnit(), u"m"_s);
    Article->SetPackageUnit(u"m"_s);
    P1->SetUnitName(u"stk"_s);
    EXPECT_EQ(Article->PackageUnit(), u"stk"_s) << "the unit it read was not stored";
    // A unit other than the product's current one is kept by the article and from then on wins
    // over the product's.
    Article->SetPackageUnit(u"ring"_s);
    EXPECT_EQ(Article->PackageUnit(), u"ring"_s);
}

TEST_F(ArticleDetails, TheDeepLinkKeepsWhatTheProvidersLinkDoesNotGive)
{
    EXPECT_TRUE(Article->FullDeepLinkUrl().isEmpty()) << "no data provider";
    Article->SetFullDeepLinkUrl(u"https://shop.example/p?id=4711"_s);
    EXPECT_EQ(Article->DeepLinkUrl(), u"https://shop.example/p?id=4711"_s);

    TInstantPtr<TDataProvider> Provider =
        InstantCreate<TDataProvider>(GlobalObjects().GetPublicDataContext().Connector());
    Provider->SetId(A->Id());
    Provider->ProductLink()->SetUrl(u"https://shop.example/p?id=*"_s);
    Provider->Store();
    TInstantPtr<TSupplier> Fresh = InstantCreate<TSupplier>();
    Fresh->SetId(A->Id());
    Article->SetSupplier(Fresh.get());
    Article->SetFullDeepLinkUrl(u"https://shop.example/p?id=4711"_s);
    // The part before the star in the provider's URL is cut off and the rest, 4711, is stored
    // behind a star. Reading the full link joins the two again.
    EXPECT_EQ(Article->DeepLinkUrl(), u"*4711"_s);
    EXPECT_EQ(Article->FullDeepLinkUrl(), u"https://shop.example/p?id=4711"_s);
}

TEST_F(ArticleDetails, AChangeOfTheProductLinkIsAChangeOfItsProviderAndAnEmptyLinkGoes)
{
    TDataCommander Commander(GlobalObjects().GetPublicDataContext().Connector());
    const auto LinkRows = [&] {
        return Commander.SelectValue(u"SELECT COUNT(*) FROM WebLink WHERE Id = ?"_s, {B->Id()}).toInt();
    };
    TInstantPtr<TDataProvider> Provider =
        InstantCreate<TDataProvider>(GlobalObjects().GetPublicDataContext().Connector());
    Provider->SetId(B->Id());
    Provider->Store();
    ASSERT_FALSE(Provider->IsChanged());
    // Asking for the link is enough to have one in memory, so Store has to tell an empty link from
    // one worth a row.
    Provider->ProductLink();
    Provider->Store();
    EXPECT_EQ(LinkRows(), 0) << "an empty link is not stored";

    TWebLink* Link = Provider->ProductLink();
    // The mark is cleared after the link was fetched, so the change seen below can only come from
    // the title.
    Provider->Unchanged();
    Link->SetTitle(u"Butik"_s);
    EXPECT_TRUE(Provider->IsChanged()) << "the link's change is the provider's";
    Provider->Store();
    EXPECT_EQ(LinkRows(), 1);

    // The title was all that had been set on this link, so clearing it makes the link empty again.
    Provider->ProductLink()->SetTitle(QString());
    Provider->Store();
    EXPECT_EQ(LinkRows(), 0) << "emptied, the stored link is disposed of";
    EXPECT_FALSE(Provider->HasProductLink());

    // A link that outlives its provider calls it no more.
    TInstantPtr<TWebLink> Kept(Provider->ProductLink());
    // Kept holds the link on its own, so the link lives on. No expectation follows: the setter
    // only has to return without reaching for the provider.
    Provider.reset();
    Kept->SetUrl(u"https://shop.example/*"_s);
}

TEST_F(ArticleDetails, ALimitedProductLinkIsOfferedOnlyForAProductWithAnArticleOfItsProvider)
{
    TInstantPtr<TProduct> Other = InstantCreate<TProduct>();
    TInstantPtr<TDataProvider> Provider =
        InstantCreate<TDataProvider>(GlobalObjects().GetPublicDataContext().Connector());
    Provider->SetId(A->Id());
    EXPECT_FALSE(Provider->CanLinkProduct(P1.get())) << "no link";
    Provider->ProductLink()->SetUrl(u"https://shop.example/p/{ProductNumber}"_s);
    EXPECT_TRUE(Provider->CanLinkProduct(P1.get()));
    EXPECT_TRUE(Provider->CanLinkProduct(Other.get()));
    // Without the limit both products were accepted. With it the product must have an article of
    // this provider, which also rules out a null product.
    Provider->ProductLink()->SetIsLimited(true);
    EXPECT_TRUE(Provider->ProductHasArticle(P1.get()));
    EXPECT_TRUE(Provider->CanLinkProduct(P1.get()));
    EXPECT_FALSE(Provider->CanLinkProduct(Other.get())) << "no article of the provider";
    EXPECT_FALSE(Provider->CanLinkProduct(nullptr));
}

TEST_F(ArticleDetails, StoringAProductKeepsOneRecordPerArticle)
{
    EXPECT_EQ(ArticleInfoRows(), 1);
    P1->AddArticle(NewArticle(B->Id(), 50, 1));
    P1->Store();
    EXPECT_EQ(ArticleInfoRows(), 2);
    auto& Articles = P1->AttributeByName(u"Articles"_s).As<TInstantParts>();
    Articles.Remove(P1->FindArticle(A->Id()));
    // The pointer is cleared at once, so nothing uses the article after the product has let go of
    // it. The Store that follows has to delete the row of the removed article, not just write the
    // one that is left.
    Article = nullptr;
    P1->Store();
    EXPECT_EQ(ArticleInfoRows(), 1);
    TDataCommander Commander(GlobalObjects().GetPublicDataContext().Connector());
    EXPECT_EQ(
        Commander.SelectValue(u"SELECT DataProviderId FROM ArticleInfo WHERE ProductId = ?"_s, {P1->Id()}),
        B->Id());
}

} // namespace
