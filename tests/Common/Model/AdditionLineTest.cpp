/*
 * Checks additions on the lines of a real project: each one takes its percentage from the nearest
 * earlier line that is not itself an addition, and is recalculated when that line's price or
 * position changes. SetUp leaves a 10 % addition ready and one line of 3 units at 100 in the
 * folder; each test then appends addition lines behind it.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/catalogue/Addition.h"

using namespace Qt::StringLiterals;

// Additions on real lines: a percentage of the line before them that follows its changes.
class AdditionLineTest : public ProjectFolderTest
{
protected:
    void SetUp() override
    {
        ProjectFolderTest::SetUp();
        FMaterial = NewMaterial(u"M1"_s, 100);
        FAddition = InstantCreate<TAddition>();
        FAddition->SetId(u"T1"_s);
        FAddition->AttributeByName(u"ArticlePercent"_s).SetAsVariant(10);
        FLine = AddLine(FFolder, FMaterial.get(), 3);
    }
    // The base level is read without rounding, so exact comparison works.
    double ArticleOf(TLine* Line) { return Line->Price().Article().Base(); }

    TInstantPtr<TTestMaterial> FMaterial;
    TInstantPtr<TAddition> FAddition;
    TLine* FLine = nullptr;
};

TEST_F(AdditionLineTest, AnAdditionFollowsTheLineBeforeIt)
{
    TLine* First = AddLine(FFolder, FAddition.get(), 1);
    TLine* Second = AddLine(FFolder, FAddition.get(), 1);
    EXPECT_EQ(ArticleOf(First), 10);
    EXPECT_EQ(ArticleOf(Second), 10) << "an addition passes over the addition before it";
    EXPECT_EQ(First->GetArticlePrice(), 10);

    FLine->SetArticleValue(200);
    EXPECT_EQ(ArticleOf(First), 20) << "the line's own article value";
    EXPECT_EQ(ArticleOf(Second), 20);

    // A line value of 0 gives way to the subject's price, so the additions now follow the
    // material: 10 % of 50.
    FLine->SetArticleValue(0);
    FMaterial->SetArticlePrice(50);
    EXPECT_EQ(ArticleOf(First), 5) << "the subject's price";
    EXPECT_EQ(ArticleOf(Second), 5);

    FLine->SetQuantity(7);
    EXPECT_EQ(ArticleOf(First), 5) << "the per-unit price, not the total";
    // 350 for the seven units plus two additions of 5, so 360.
    EXPECT_EQ(FFolder->Price().Article().Base(), 7 * 50 + 5 + 5);
}

TEST_F(AdditionLineTest, ALineMovedInFrontOfAnAdditionBecomesItsBase)
{
    TLine* Addition = AddLine(FFolder, FAddition.get(), 1);
    EXPECT_EQ(ArticleOf(Addition), 10);
    TFolder* Other = AddFolder(FProject.get(), u"B"_s);
    TLine* Dear = AddLine(Other, NewMaterial(u"M2"_s, 400).get(), 1);
    // naInsert puts the line directly before the addition, and so between it and the old base: 10
    // % of 400.
    Dear->MoveTo(Addition, naInsert);
    ASSERT_EQ(Addition->GetPreviousSibling(), Dear);
    EXPECT_EQ(ArticleOf(Addition), 40);

    TInstantPtr<TLine> First = InstantCreate<TLine>();
    First->SetSubject(FAddition.get());
    // Inserted at 0, before the material line, so no earlier sibling can serve as a base.
    FFolder->Insert(0, First.get());
    EXPECT_EQ(ArticleOf(First.get()), 0) << "an addition at the start of a folder has nothing to add to";
}
