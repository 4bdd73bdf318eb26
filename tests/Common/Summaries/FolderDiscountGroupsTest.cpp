#include "Common/Summaries/FolderDiscountGroups.h"
#include "Common/Agents/Freezer.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/SummaryWorld.h"

namespace {

// P2 (group "1234") is met before P1 (group "12"); a product of supplier B's group "20" last.
class FolderDiscountGroups : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        StoredGroup(*B, u"20"_s, 5);
        TInstantPtr<TProduct> OfB = StoredProduct(u"5700000000003"_s, {B->Id()});
        OfB->GetArticle(0)->SetDiscountCode(u"20"_s);
        AddLine(Sub.get(), P2.get(), 1);
        AddLine(Sub.get(), OfB.get(), 1);
        AddLine(Sub.get(), P1.get(), 1);
    }
    static QStringList Numbers(const TDiscountGroupList& List)
    {
        QStringList Result;
        for (TDiscountGroupSummaryEntry* Entry : List.Entries)
            Result << Entry->GetDisplayNumber();
        return Result;
    }
};

} // namespace

TEST_F(FolderDiscountGroups, InTheSummarysOrderAndSortedByKey)
{
    const QString A12 = Group(u"12"_s)->DisplayCode(), A1234 = Group(u"1234"_s)->DisplayCode();
    const QString B20 = B->FindDiscountGroup(u"20"_s)->DisplayCode();
    EXPECT_EQ(Numbers(*CreateDiscountGroupList(Sub.get())), (QStringList{A1234, B20, A12}));
    EXPECT_EQ(Numbers(*CreateSupplierDiscountGroupList(Sub.get())), (QStringList{A12, A1234, B20}));
}

TEST_F(FolderDiscountGroups, FreezingWritesTheDiscountInEffectAsADetail)
{
    // The folder's own Net factor for group "12" holds a discount of 20 % in its value only.
    TInstantPtr<TDiscountGroupFactor> Own = InstantCreate<TDiscountGroupFactor>();
    Own->SetDiscountGroup(Group(u"12"_s).get());
    Own->SetLevel(lvNet);
    Own->SetValue(0.8);
    Sub->AddFactor(Own);
    // Supplier B's lines take the project's factor for B: a discount and a campaign.
    TInstantPtr<TDiscountGroupFactor> OfB = InstantCreate<TDiscountGroupFactor>();
    OfB->SetSupplier(B.get());
    OfB->SetLevel(lvNet);
    OfB->EnsureDetail(u"Rabat"_s)->SetValue(-20);
    OfB->EnsureDetail(u"Kampagne"_s)->SetValue(-10);
    Project->AddFactor(OfB);
    FreezeDiscountGroupDiscounts(Sub.get());
    ASSERT_TRUE(Own->FindDetail(u"Rabat"_s));
    EXPECT_NEAR(Own->FindDetail(u"Rabat"_s)->Value(), -20, 1e-9);
    EXPECT_NEAR(Own->Value(), 0.8, 1e-12);
    // The other groups get factors of their own on the folder with the discounts in effect;
    // the groups' own factors stay the user's.
    EXPECT_EQ(Sub->FactorCount(), 3);
    auto* Written = InstantCast<TFactor>(Sub->FindFactorFor(Group(u"1234"_s).get(), scArticle, false, lvNet));
    ASSERT_NE(Written, nullptr);
    EXPECT_NE(Written, Group(u"1234"_s)->GetFactor());
    EXPECT_NEAR(Written->GetDiscount(), 10, 1e-9);
    EXPECT_NEAR(Written->Value(), 0.9, 1e-12);
    EXPECT_FALSE(Group(u"1234"_s)->GetFactor()->FindDetail(u"Rabat"_s));
    // A factor in effect with more details than its discount gives its value whole.
    TAbacusFactor* OfB20 =
        Sub->FindFactorFor(B->FindDiscountGroup(u"20"_s).get(), scArticle, false, lvNet);
    ASSERT_NE(OfB20, nullptr);
    EXPECT_NEAR(OfB20->Value(), 0.72, 1e-12);
}

namespace {

// Folder Frozen and folder Open of the project, each with one unit of P1 (100 as listed, in A's
// group "12" at 35 %).
class FolderFreezing : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        Frozen = AddFolder(Project.get(), 1, 1);
        Open = AddFolder(Project.get(), 1, 1);
        AddLine(Frozen, P1.get(), 1);
        AddLine(Open, P1.get(), 1);
    }
    // "Frys" on Frozen with both terms ticked.
    void Freeze()
    {
        TFreezer Freezer(Frozen, Project.get());
        Freezer.Apply();
        FreezeDiscountGroupDiscounts(Frozen);
    }
    std::pair<double, double> Nets()
    {
        Project->Invalidate(true);
        return {Frozen->Price().Article().Net(), Open->Price().Article().Net()};
    }

    TFolder* Frozen = nullptr;
    TFolder* Open = nullptr;
};

} // namespace

// The frozen folder keeps its net through a change of the group's discount and of the
// catalogue's price; the user's own price of the article ranks above a folder's group factor
// and moves it as it moves every folder.
TEST_F(FolderFreezing, AFrozenFolderKeepsItsNetUntilTheUsersOwnArticlePriceChanges)
{
    Freeze();
    EXPECT_TRUE(InstantCast<TLine>(Frozen->GetNodes(0))->Subject()->IsLocal());
    EXPECT_EQ(Nets(), std::pair(65.0, 65.0));
    TAbacusFactor* Written = Frozen->FindFactorFor(Group(u"12"_s).get(), scArticle, false, lvNet);
    EXPECT_NE(Written, nullptr) << "the discount in effect is the folder's own now";
    if (Written)
        EXPECT_NEAR(Written->Value(), 0.65, 1e-12);

    Group(u"12"_s)->SetDiscount(50);
    EXPECT_EQ(Nets(), std::pair(65.0, 50.0)) << "a new group discount";
    Article->SetPackagePrice(300);
    EXPECT_EQ(Nets(), std::pair(65.0, 75.0)) << "a new catalogue price";

    TInstantPtr<TArticlePricing> Own = A->CreateArticlePricing(P1->Id());
    Own->SetNetPrice(80);
    Own->Store();
    EXPECT_EQ(Nets(), std::pair(40.0, 40.0)) << "the user's own net price of a package of 2";
}
