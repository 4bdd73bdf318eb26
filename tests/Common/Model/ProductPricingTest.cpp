/*
 * Checks which article a product prices through and which discount factor it finds for a folder,
 * scope and level. The choice of article comes first, because the product's price, supplier and
 * discount group are read from that article. Priorities, default factors and supplier records live
 * in the global state that PricingWorld installs. The first two tests are single sequences in
 * which each step builds on the changes before it.
 */
#include "Common/Model/PricingWorld.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/suppliers/Priority.h"

using namespace Qt::StringLiterals;

namespace {

class ProductPricing : public PricingWorld
{
protected:
    // "none" stands for a product without a current article, so the tests can compare plain
    // strings.
    static QString CurrentSupplier(TProduct& Product)
    {
        TArticle* Article = Product.GetCurrentArticle();
        return Article ? Article->SupplierId() : u"none"_s;
    }
};

TEST_F(ProductPricing, TheCurrentArticleIsThatOfTheFirstSupplierInPriorityThatHasOne)
{
    TInstantPtr<TProduct> Product = StoredProduct(u"5700000000002"_s, {A->Id(), B->Id()});
    EXPECT_EQ(CurrentSupplier(*Product), A->Id()) << "no priorities: the first article";

    TPriority& Priorities = LoadPriorities("4242424\r\n1200024\r\n1100017\r\n");
    ASSERT_EQ(Priorities.Count(), 2) << "the unknown number is dropped";
    EXPECT_EQ(CurrentSupplier(*Product), B->Id());

    // A plain pointer into the product, valid only until its articles are cleared below.
    TArticle* OfB = Product->FindArticle(u"1200024"_s);
    OfB->SetDeleteDate(QDate(2026, 12, 1));
    EXPECT_EQ(CurrentSupplier(*Product), A->Id()) << "the preferred article is withdrawn";
    Product->FindArticle(u"1100017"_s)->SetDeleteDate(QDate(2026, 12, 1));
    EXPECT_EQ(CurrentSupplier(*Product), A->Id()) << "all withdrawn: the first article";

    // A null date brings the article back. A's article is still withdrawn, so B is chosen.
    OfB->SetDeleteDate(QDate());
    EXPECT_EQ(CurrentSupplier(*Product), B->Id());
    // Index 1 is supplier A, which moves to the front of the priorities.
    Priorities.MoveUp(Priorities.Items(1));
    EXPECT_EQ(CurrentSupplier(*Product), B->Id()) << "A preferred now, but withdrawn";
    Product->FindArticle(u"1100017"_s)->SetDeleteDate(QDate());
    EXPECT_EQ(CurrentSupplier(*Product), A->Id());

    // The articles are changed through the attribute, past the product's own methods, so a current
    // article remembered from before would be noticed here.
    auto& Articles = Product->AttributeByName(u"Articles"_s).As<TInstantParts>();
    Articles.Remove(Product->FindArticle(u"1100017"_s));
    EXPECT_EQ(CurrentSupplier(*Product), B->Id()) << "the preferred article is gone";
    Articles.Clear();
    EXPECT_EQ(CurrentSupplier(*Product), u"none"_s);
}

TEST_F(ProductPricing, TheProductPricesThroughItsCurrentArticle)
{
    auto* Taxes = InstantCast<TTaxes>(P1->AttributeByName(u"Taxes"_s).As<TInstantPart>().Value());
    Taxes->SetTax1(2);
    EXPECT_DOUBLE_EQ(P1->ArticlePrice(), 100);
    EXPECT_DOUBLE_EQ(P1->ArticleTax(), 2);
    // The price is for one unit and the package holds 2, so 80 is stored as a package price of
    // 160.
    P1->SetArticlePrice(80);
    EXPECT_DOUBLE_EQ(Article->PackagePrice(), 160);
    EXPECT_EQ(P1->GetSupplier(), A.get());
    // No group is numbered 1299, so the article falls under group 12, whose number begins its
    // code.
    Article->SetDiscountCode(u"1299"_s);
    EXPECT_EQ(P1->GetDiscountGroup()->GroupNumber(), u"12"_s);
    // Choosing a group on the product writes the group's number into the article's discount code.
    P1->SetDiscountGroup(A->FindDiscountGroup(u"1234"_s).get());
    EXPECT_EQ(Article->DiscountCode(), u"1234"_s);
    EXPECT_FALSE(P1->CustomPricing());

    // A product without articles has no price of its own and takes its supplier and group from the
    // defaults.
    TInstantPtr<TProduct> Bare = InstantCreate<TProduct>();
    EXPECT_DOUBLE_EQ(Bare->ArticlePrice(), 0);
    EXPECT_EQ(Bare->GetSupplier(), GlobalObjects().Defaults().GetDefaultSupplier());
    ASSERT_TRUE(Bare->GetDiscountGroup());
    EXPECT_EQ(Bare->GetDiscountGroup()->GroupNumber(), u"000000"_s);
}

// Which factor the product finds for each scope and level, with factors of every kind set on
// the folders: one for the product, for its group, for its supplier and the folder's own.
TEST_F(ProductPricing, FactorsAreFoundForTheProductThenItsPriceThenItsGroup)
{
    // Names both what a case sets up and what it expects. None, GroupOwn and Defaults are only
    // results, so the switch below makes nothing for them.
    enum TSource { None, ForProduct, ForGroup, ForSupplier, FolderOwn, OwnPrice, GroupOwn, Defaults };
    struct Case
    {
        TAbacusScope Scope;
        TAbacusLevel Level;
        std::initializer_list<TSource> Present;
        TSource Found;
    };
    // At the net level the order is product, own price, group, supplier, then the group's own
    // discount, and the folder's own factor is passed over. At the cost level the own price plays
    // no part and the folder's own factor counts. The labour case finds nothing at the net level.
    const Case Cases[] = {
        {scArticle, lvNet, {ForProduct, ForGroup, OwnPrice, FolderOwn}, ForProduct},
        {scArticle, lvNet, {ForGroup, ForSupplier, OwnPrice, FolderOwn}, OwnPrice},
        {scArticle, lvNet, {ForGroup, ForSupplier, FolderOwn}, ForGroup},
        {scArticle, lvNet, {ForSupplier, FolderOwn}, ForSupplier},
        {scArticle, lvNet, {FolderOwn}, GroupOwn},
        {scArticle, lvCost, {ForProduct, ForGroup, FolderOwn}, ForProduct},
        {scArticle, lvCost, {ForSupplier, OwnPrice, FolderOwn}, ForSupplier},
        {scArticle, lvCost, {OwnPrice, FolderOwn}, FolderOwn},
        {scArticle, lvGross, {OwnPrice}, Defaults},
        {scArticle, lvList, {ForGroup, FolderOwn}, ForGroup},
        {scLabour, lvNet, {FolderOwn, OwnPrice}, None},
    };
    Article->SetDiscountCode(u"12"_s);
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << int(C.Scope) << "/" << int(C.Level) << " -> " << int(C.Found));
        // A fresh project and folder for each case, so no factor of the case before remains.
        Project = InstantCreate<TProject>();
        Sub = InstantCreate<TFolder>();
        Project->Add(Sub.get());
        std::map<TSource, TAbacusFactor*> Made;
        // Made keeps the plain pointer for the final comparison, while the folder gets a reference
        // to the same factor.
        auto Add = [&](TSource Source, TAbacusFolder& Folder, TInstantPtr<TFactor> Factor,
                       TInstantObject* Context) {
            Factor->SetLevel(C.Level);
            Factor->SetContext(Context);
            Made[Source] = Factor.get();
            Folder.AddFactor(TInstantPtr<TAbacusFactor>(Factor.get()));
        };
        TInstantPtr<TArticlePricing> Pricing;
        for (TSource Source : C.Present)
            switch (Source) {
            case ForProduct:
                Add(Source, *Sub, InstantCreate<TProductFactor>(), P1.get());
                break;
            // This factor goes on the project, the parent of Sub, while the supplier's goes on Sub
            // itself. The group must win even though its factor lies further away.
            case ForGroup:
                Add(Source, *Project, InstantCreate<TDiscountGroupFactor>(),
                    A->FindDiscountGroup(u"12"_s).get());
                break;
            case ForSupplier:
                Add(Source, *Sub, InstantCreate<TDiscountGroupFactor>(), A.get());
                break;
            case FolderOwn: {
                TInstantPtr<TFolderFactor> Own = InstantCreate<TFolderFactor>();
                Own->SetScope(C.Scope);
                Add(Source, *Sub, Own, nullptr);
                break;
            }
            case OwnPrice:
                Pricing = A->CreateArticlePricing(P1->Id());
                Pricing->SetDiscountRate(5);
                // Stored, because the article looks up its own price among the supplier's records.
                Pricing->Store();
                break;
            default:
                break;
            }
        // The expected pointers are taken after the set-up, since the pricing factor exists only
        // once the price has been made.
        Made[None] = nullptr;
        Made[OwnPrice] = Pricing ? Article->GetPricingFactor() : nullptr;
        Made[GroupOwn] = A->FindDiscountGroup(u"12"_s)->GetFactor();
        // A folder without a factor of its own falls back on the user's default factors.
        Made[Defaults] = GlobalObjects().Defaults().GetFactors()->GetFactor(C.Scope, C.Level);
        // Compares pointers, so an equal factor from another source would still fail.
        EXPECT_EQ(P1->FindFactor(Sub.get(), C.Scope, C.Level), Made[C.Found]);
        // The price belongs to the supplier and not to the folders, so it would outlast the case:
        // the third row would then find it instead of the group's factor.
        if (Pricing)
            Pricing->Dispose();
    }
}

} // namespace
