#include "Common/Summaries/FolderDiscountGroups.h"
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
    FreezeDiscountGroupDiscounts(Sub.get());
    ASSERT_TRUE(Own->FindDetail(u"Rabat"_s));
    EXPECT_NEAR(Own->FindDetail(u"Rabat"_s)->Value(), -20, 1e-9);
    EXPECT_NEAR(Own->Value(), 0.8, 1e-12);
    // Groups without a factor of their own on the folder are left alone.
    EXPECT_EQ(Sub->FactorCount(), 1);
    EXPECT_FALSE(Group(u"1234"_s)->GetFactor()->FindDetail(u"Rabat"_s));
}
