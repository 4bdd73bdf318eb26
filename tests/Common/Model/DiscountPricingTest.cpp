/*
 * Checks which discount decides an article's net price, and how the objects holding discounts
 * follow each other's changes. A discount can come from a supplier's group matched by code prefix,
 * from net factors on the folder or a folder above it, or from an own price stored for supplier
 * and product. PricingWorld supplies the suppliers A and B, the product P1, its article and the
 * project with its folder Sub. Most checks set up such sources and read the result through
 * NetOfOneUnit. Own prices outlive a table row, so the loops dispose of them before the next one.
 */
#include "Common/Model/PricingWorld.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FactorKinds.h"
#include "support/ErrorMessage.h"

using namespace Qt::StringLiterals;

namespace {

class DiscountPricing : public PricingWorld
{
protected:
    // Storing matters: an own price that is merely created does not yet count for the article.
    // NetPrice is for a package of 2, DiscountRate is in percent, and 0 means that the value is
    // not given. The caller keeps the result to change it or dispose of it.
    TInstantPtr<TArticlePricing> StoredPricing(double NetPrice, double DiscountRate)
    {
        TInstantPtr<TArticlePricing> Pricing = A->CreateArticlePricing(P1->Id());
        Pricing->SetNetPrice(NetPrice);
        Pricing->SetDiscountRate(DiscountRate);
        Pricing->Store();
        return Pricing;
    }
    // A net factor of Value on Folder for Context (a product, a supplier or a group).
    static void AddNetFactor(TAbacusFolder& Folder, TFactor* Factor, TInstantObject* Context, double Value)
    {
        Factor->SetLevel(lvNet);
        Factor->SetContext(Context);
        Factor->SetValue(Value);
        Folder.AddFactor(TInstantPtr<TAbacusFactor>(Factor));
    }
    static void AddGroupFactor(TAbacusFolder& Folder, TInstantObject* Context, double Value)
    {
        // The temporary pointer lives until the whole call has ended, so the factor still exists
        // when AddNetFactor wraps it in a pointer of its own for the folder.
        AddNetFactor(Folder, InstantCreate<TDiscountGroupFactor>().get(), Context, Value);
    }
    // The net price of one unit (100 as listed) through the net factor P1 finds in Sub; -1
    // when it finds none.
    double NetOfOneUnit()
    {
        // The search begins at Sub but also reaches the folders above it, which is how factors
        // placed on Project take effect.
        TAbacusFactor* Factor = P1->FindFactor(Sub.get(), scArticle, lvNet);
        return Factor ? Factor->Multiply(100) : -1;
    }
};

TEST_F(DiscountPricing, TheNetFactorComesFromTheFirstSourceInPrecedence)
{
    // Folder factors are multipliers, so 0.8 turns 100 into 80, while OwnRate is a percentage, so
    // 20 gives the same 80. Since 0 stands for "not set", a row cannot express a real factor of 0.
    struct Case
    {
        const char* What;
        QString Code;
        double ProductFactor;    // on Sub; 0 for none
        double SupplierFactor;   // on Sub
        double GroupFactor;      // for the group 12, on the project above Sub
        double OtherGroupFactor; // for the group 1234, on the project
        bool Pricing;            // an own price of A for P1
        double OwnNet;           // a package of 2
        double OwnRate;
        double Net;
    };
    // The rows give this order: the product's folder factor, the own price, the group's folder
    // factor, the supplier's folder factor and last the group's own discount. The group's factor
    // wins even from Project, although the supplier's sits nearer on Sub. An own net price of 150
    // is for a package of 2, hence 75 a unit.
    const Case Cases[] = {
        {"longest prefix 1234 at 10 %", u"123456"_s, 0, 0, 0, 0, false, 0, 0, 90},
        {"prefix 12 at 35 %", u"1299"_s, 0, 0, 0, 0, false, 0, 0, 65},
        {"no prefix: the group 000000 at 0 %", u"9"_s, 0, 0, 0, 0, false, 0, 0, 100},
        {"the supplier's folder factor over the group's 35 %", u"12"_s, 0, 0.8, 0, 0, false, 0, 0, 80},
        {"the group's folder factor, though further up, over the supplier's", u"12"_s, 0, 0.8, 0.7, 0, false,
         0, 0, 70},
        {"a factor for the group 1234 leaves the group 12 alone", u"1299"_s, 0, 0, 0, 0.3, false, 0, 0, 65},
        {"an own net price of 150 a package over folder factors", u"12"_s, 0, 0.8, 0.7, 0, true, 150, 0, 75},
        {"an own rate of 20 % over the group's 35 %", u"12"_s, 0, 0, 0, 0, true, 0, 20, 80},
        {"an own price without own values takes the group's 35 %", u"12"_s, 0, 0, 0, 0, true, 0, 0, 65},
        {"the product's folder factor over everything", u"12"_s, 0.5, 0.8, 0.7, 0, true, 150, 0, 50},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A new project and folder for each row, so that factors of earlier rows cannot be found.
        // Article and the suppliers are shared by the rows, which is why the code is set every
        // time.
        Project = InstantCreate<TProject>();
        Sub = InstantCreate<TFolder>();
        Project->Add(Sub.get());
        Article->SetDiscountCode(C.Code);
        if (C.ProductFactor)
            AddNetFactor(*Sub, InstantCreate<TProductFactor>().get(), P1.get(), C.ProductFactor);
        if (C.SupplierFactor)
            AddGroupFactor(*Sub, A.get(), C.SupplierFactor);
        if (C.GroupFactor)
            AddGroupFactor(*Project, A->FindDiscountGroup(u"12"_s).get(), C.GroupFactor);
        if (C.OtherGroupFactor)
            AddGroupFactor(*Project, A->FindDiscountGroup(u"1234"_s).get(), C.OtherGroupFactor);
        // Stored before the price is read and disposed of after it; left in place, it would
        // outrank the group in the rows that follow.
        const TInstantPtr<TArticlePricing> Pricing =
            C.Pricing ? StoredPricing(C.OwnNet, C.OwnRate) : nullptr;
        EXPECT_DOUBLE_EQ(NetOfOneUnit(), C.Net);
        if (Pricing)
            Pricing->Dispose();
    }
}

// Ignoring discounts drops what the user agreed (the group's own discount and the own price's
// discount) but keeps every factor the user set on a folder, and an article's own net price
// still takes its group's discount.
TEST_F(DiscountPricing, IgnoringDiscountsActsOnTheAgreementsButNotOnFolderFactors)
{
    struct Case
    {
        const char* What;
        double SupplierFactor;
        double OwnNet;
        double OwnRate;
        double Net;        // -1: no factor, the folder's own net factor applies
        double ArticleNet; // the article's NetPrice, a unit of 100 in group 12
    };
    // The two results differ because NetPrice is asked of the article, without a folder. In the
    // second row the supplier's 0.8 gives 80 through Sub, while the article still gives 100 less
    // the group's 35 %, that is 65. With an own price present both give the full 100.
    const Case Cases[] = {
        {"the group's own 35 %: none", 0, 0, 0, -1, 65},
        {"the supplier's folder factor stays", 0.8, 0, 0, 80, 65},
        {"an own net price of 150 gives the list price", 0, 150, 0, 100, 100},
        {"an own rate of 20 % gives the list price", 0, 0, 20, 100, 100},
    };
    Article->SetDiscountCode(u"12"_s);
    SetIgnoreDiscount(true);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A fresh folder drops the supplier factor of the previous row; Project itself gets no
        // factors in this test.
        Sub = InstantCreate<TFolder>();
        Project->Add(Sub.get());
        if (C.SupplierFactor)
            AddGroupFactor(*Sub, A.get(), C.SupplierFactor);
        TInstantPtr<TArticlePricing> Pricing;
        if (C.OwnNet || C.OwnRate)
            Pricing = StoredPricing(C.OwnNet, C.OwnRate);
        EXPECT_DOUBLE_EQ(NetOfOneUnit(), C.Net);
        EXPECT_DOUBLE_EQ(Article->NetPrice(), C.ArticleNet);
        if (Pricing)
            Pricing->Dispose();
    }
    // The setting outlasts the rows and has to be turned off again. The last row's own price is
    // gone and its folder has no factor, so the group's 35 % is back.
    SetIgnoreDiscount(false);
    EXPECT_DOUBLE_EQ(NetOfOneUnit(), 65);
}

// A factor's value is 1 less the discount: 35 % gives 0.65 and 40 % gives 0.6. The factor is read
// anew after each change but stays the same object, so a pointer to it remains usable when the
// discount is edited.
TEST_F(DiscountPricing, AGroupsFactorFollowsItsDiscountAndASpecialDiscountReplacesIt)
{
    TInstantPtr<TDiscountGroup> Group = A->FindDiscountGroup(u"12"_s);
    TDiscountGroupFactor* Factor = Group->GetFactor();
    EXPECT_DOUBLE_EQ(Factor->Value(), 0.65);
    EXPECT_EQ(Factor->DiscountGroup(), Group.get());
    EXPECT_EQ(Factor->GetContextCaption(), u"Lev17, Gruppe 12"_s);
    Group->SetDiscount(40);
    EXPECT_DOUBLE_EQ(Factor->Value(), 0.6);
    EXPECT_EQ(Group->GetFactor(), Factor);

    TInstantPtr<TSpecialDiscount> Special = InstantCreate<TSpecialDiscount>();
    Special->SetSupplierNumber(A->Id());
    Special->SetDiscountCode(u"12"_s);
    Special->SetPercentage(10);
    // The special discount has a factor once its supplier number leads to a known supplier; 10 %
    // then gives 0.9.
    ASSERT_NE(Special->GetFactor(), nullptr);
    EXPECT_DOUBLE_EQ(Special->GetFactor()->Value(), 0.9);
    Special->SetPercentage(25);
    EXPECT_DOUBLE_EQ(Special->GetFactor()->Value(), 0.75);
    EXPECT_TRUE(Special->Matches(A->Id(), u"12"_s));
    // The code is compared exactly: a trailing blank is enough to miss.
    EXPECT_FALSE(Special->Matches(A->Id(), u"12 "_s));

    Special->SetDiscountCode(u"77"_s);
    TInstantPtr<TSpecialDiscount> Unknown = InstantCreate<TSpecialDiscount>();
    Unknown->SetSupplierNumber(u"9999999"_s);
    EXPECT_EQ(Unknown->GetFactor(), nullptr) << "no supplier, no factor";
}

// The factor keeps a supplier id and a discount code and finds its context from them. Without a
// code the context is the supplier itself; with a code that no group has there is none, and the
// caption falls back to the two keys.
TEST_F(DiscountPricing, AFolderFactorOfAGoneGroupIsMissingAndMatchesNothing)
{
    TInstantPtr<TDiscountGroupFactor> Factor = InstantCreate<TDiscountGroupFactor>();
    Factor->SetSupplierId(A->Id());
    EXPECT_EQ(Factor->GetContext(), A.get()) << "the whole supplier";
    EXPECT_EQ(Factor->GetContextCaption(), u"Lev17"_s);
    Factor->SetDiscountCode(u"55"_s);
    EXPECT_EQ(Factor->GetContext(), nullptr);
    EXPECT_TRUE(Factor->IsMissing());
    EXPECT_EQ(Factor->GetContextCaption(), u"Rabatgruppe mangler: 1100017-55"_s);
    EXPECT_EQ(Factor->GetKindText(), u"Rabatgruppe 1100017-55"_s);

    // Setting a context works the other way and writes the keys. A group fills in its code, while
    // a supplier clears it, or the factor would go on pointing at a group.
    Factor->SetContext(A->FindDiscountGroup(u"1234"_s).get());
    EXPECT_FALSE(Factor->IsMissing());
    EXPECT_EQ(Factor->DiscountCode(), u"1234"_s);
    Factor->SetContext(B.get());
    EXPECT_EQ(Factor->SupplierId(), B->Id());
    EXPECT_TRUE(Factor->DiscountCode().isEmpty());
    Factor->SetSupplierId(u"9999999"_s);
    EXPECT_EQ(Factor->GetContext(), nullptr);
    EXPECT_TRUE(Factor->IsMissing());
}

// Article and factor react differently to the deletion. The article searches by prefix, so 1234
// falls back to 12; the factor stands for one particular group and is left without a context
// instead of moving to another.
TEST_F(DiscountPricing, ADeletedGroupIsForgottenByTheArticleAndItsFactor)
{
    Article->SetDiscountCode(u"1234"_s);
    ASSERT_EQ(Article->DiscountGroup()->GroupNumber(), u"1234"_s);
    TInstantPtr<TDiscountGroupFactor> Factor = InstantCreate<TDiscountGroupFactor>();
    Factor->SetDiscountGroup(Article->DiscountGroup());
    ASSERT_EQ(Factor->GetContext(), Article->DiscountGroup());
    Article->DiscountGroup()->Dispose();
    EXPECT_EQ(Article->DiscountGroup()->GroupNumber(), u"12"_s) << "the next longest prefix";
    EXPECT_EQ(Factor->GetContext(), nullptr);
    EXPECT_TRUE(Factor->IsMissing());
}

// The article keeps its group and its own price between reads; what changes them is seen at
// the next read: a group stored that the code matches better, another code, an own price
// stored or deleted.
TEST_F(DiscountPricing, AStoredGroupOrOwnPriceIsSeenAtTheNextRead)
{
    Article->SetDiscountCode(u"123456"_s);
    EXPECT_DOUBLE_EQ(NetOfOneUnit(), 90) << "1234 at 10 %";
    // The code 123456 matched 1234 until now; 12345 is a longer prefix of it and takes over
    // without the code being set again.
    StoredGroup(*A, u"12345"_s, 20);
    EXPECT_EQ(Article->DiscountGroup()->GroupNumber(), u"12345"_s);
    EXPECT_DOUBLE_EQ(NetOfOneUnit(), 80);
    Article->SetDiscountCode(u"1299"_s);
    EXPECT_DOUBLE_EQ(NetOfOneUnit(), 65) << "12 at 35 %";

    TInstantPtr<TArticlePricing> Pricing = StoredPricing(0, 50);
    EXPECT_DOUBLE_EQ(NetOfOneUnit(), 50) << "the own price";
    // The new rate counts at once, with no second Store: 100 less 40 % is 60.
    Pricing->SetDiscountRate(40);
    EXPECT_DOUBLE_EQ(NetOfOneUnit(), 60);
    Pricing->Dispose();
    EXPECT_FALSE(Article->HasCustomPricing());
    EXPECT_DOUBLE_EQ(NetOfOneUnit(), 65) << "the group again";
}

TEST_F(DiscountPricing, AnOwnPriceBelongsToItsSupplierAndProductAndCustomisesTheSupplier)
{
    // Cleared first so that the check below proves that CreateArticlePricing sets it, even before
    // the pricing is stored.
    A->SetIsCustomized(false);
    TInstantPtr<TArticlePricing> Pricing = A->CreateArticlePricing(P1->Id());
    EXPECT_EQ(Pricing->Id(), u"1100017-5700000000001"_s);
    EXPECT_TRUE(A->IsCustomized());
    EXPECT_FALSE(Article->HasCustomPricing()) << "not stored yet";
    Pricing->SetId(u"other"_s);
    Pricing->SetListPrice(300);
    Pricing->Store();
    EXPECT_EQ(Pricing->Id(), u"1100017-5700000000001"_s) << "the Id follows supplier and product";
    EXPECT_TRUE(Article->HasCustomPricing());
    EXPECT_FALSE(Article->HasCustomPrice()) << "a list price alone is no own price";
    EXPECT_EQ(Pricing->Status(), 0);
    EXPECT_EQ(Pricing->DisplayText(), u"Stikkontakt"_s);
    EXPECT_EQ(Pricing->NormalUnitName(), u"stk"_s);
    // The normal list price comes from the article, the effective one from the own value of 300
    // set above.
    EXPECT_DOUBLE_EQ(Pricing->NormalListPrice(), 100);
    EXPECT_DOUBLE_EQ(Pricing->EffectiveListPrice(), 300);

    Article->SetDiscountCode(u"12"_s);
    EXPECT_DOUBLE_EQ(Pricing->EffectiveDiscountRate(), 35) << "the article's group";
    // 300 less 35 % is 195 for the package, and half of that, 97.5, is the price of a unit.
    EXPECT_DOUBLE_EQ(Pricing->EffectiveNetPrice(), 195);
    EXPECT_DOUBLE_EQ(Pricing->Price(), 97.5);
    // Entering a net price makes the rate follow: 150 of 300 is 50 %. From here the article has an
    // own price, not just a stored pricing.
    Pricing->SetEffectiveNetPrice(150);
    EXPECT_DOUBLE_EQ(Pricing->EffectiveDiscountRate(), 50);
    EXPECT_TRUE(Article->HasCustomPrice());
    EXPECT_DOUBLE_EQ(Article->NetPrice(), 75) << "the own net price of a unit";
    // The rate is measured against the price passed in: a unit's net of 75 against 100 is 25 %. A
    // price of 0 gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(Pricing->DiscountRateFor(100), 25);
    EXPECT_DOUBLE_EQ(Pricing->DiscountRateFor(0), 0);

    // Status was 0 for A, which has an article of P1. A pricing can still be created where the
    // supplier has none, and Status then tells the difference.
    TInstantPtr<TArticlePricing> Elsewhere = B->CreateArticlePricing(P1->Id());
    EXPECT_EQ(Elsewhere->Status(), 1) << "B has no article of P1";
    TInstantPtr<TArticlePricing> Nothing = B->CreateArticlePricing(u"0000000000000"_s);
    EXPECT_EQ(Nothing->Status(), 2);
    EXPECT_TRUE(Nothing->NormalUnitName().isEmpty());
}

TEST_F(DiscountPricing, AnOwnPricesFactorStaysWhileHeldAndNeedsItsPricing)
{
    TInstantPtr<TArticlePricing> Pricing = StoredPricing(0, 20);
    // Holding the pointer is what the next check relies on: while it is held, the article hands
    // out the same factor object.
    TInstantPtr<TAbacusFactor> Held = Article->GetPricingFactor();
    auto* Factor = InstantCast<TArticleDiscountFactor>(Held.get());
    ASSERT_NE(Factor, nullptr);
    EXPECT_EQ(Article->GetPricingFactor(), Factor) << "the same while held";
    EXPECT_EQ(Factor->GetKindText(), P1->Id());
    EXPECT_DOUBLE_EQ(Factor->DiscountFor(50), 20);
    // The clone carries both multipliers: 0.8 from the 20 % rate times 0.5 is 0.4, so 100 becomes
    // 40.
    TInstantPtr<TAbacusFactor> Half = Factor->CloneMultiplied(0.5);
    EXPECT_DOUBLE_EQ(Half->Multiply(100), 40);
    EXPECT_DOUBLE_EQ(InstantCast<TArticleDiscountFactor>(Half.get())->DiscountFor(50), 40);

    // Without a pricing behind it the factor cannot calculate and raises an error, whereas its
    // kind text has a fallback and can still be shown.
    TInstantPtr<TArticleDiscountFactor> Loose = InstantCreate<TArticleDiscountFactor>();
    EXPECT_EQ(ErrorMessage([&] { Loose->Multiply(1); }), u"TArticleDiscountFactor: Owner is unassigned"_s);
    EXPECT_EQ(Loose->GetKindText(), u"Ukendt"_s);
}

} // namespace
