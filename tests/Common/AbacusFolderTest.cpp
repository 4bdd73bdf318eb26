/*
 * Checks what a folder does to the nodes around it when its precision, factors or children change.
 * Prices are calculated on demand and kept, so most tests first read the root's price to get a
 * clean tree, make one change, and then look at which nodes turned dirty and what they recalculate
 * to. Other tests cover who holds a node after it leaves a folder, how factors are looked up
 * through the parents, and how folders are sorted, compared and cloned.
 */
#include "Common/EngineModel.h"

#include <functional>

namespace {

// A chain of root "P", folder "S" and one line with quantity 1, base 1.234 and increase 0.005.
// Only the root has factors, all 1.0, so the line's price depends on inheriting them.
class FolderTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Root = NewFolder(u"P"_s);
        Sub = AddFolder(Root.get(), u"S"_s);
        Item = NewSubject(u"Item"_s, 1.234, 0, 0.005);
        Line = AddLine(Sub, Item.get(), 1);
        // The order fixes the indexes that tests use: Factor(0) is list and Factor(1) is net.
        for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
            AddFactor(Root.get(), scArticle, Level, 1.0);
    }

    TInstantPtr<TTestFolder> Root;
    // Sub and Line are plain pointers into the tree below Root. A test that takes one out has to
    // hold it itself.
    TTestFolder* Sub = nullptr;
    TInstantPtr<TTestSubject> Item;
    TTestLine* Line = nullptr;
};

TEST_F(FolderTest, PrecisionZeroReadsHundredthsAndAChangeInvalidatesTheSubtree)
{
    EXPECT_DOUBLE_EQ(Sub->GetPrecision(), 0.01);
    EXPECT_DOUBLE_EQ(Sub->GetParentPrecision(), 0.01);
    // List = round2(1.234) = 1.23; Net = 1.23 + 0.005 read at 0.01 (0.0) = 1.23.
    EXPECT_DOUBLE_EQ(Line->Price().Article().Net(), 1.23);
    // Leaves the tree clean, so that the dirty flags checked below can only come from
    // SetPrecision.
    Root->Price();
    CalculationLog().clear();
    Sub->SetPrecision(1);
    EXPECT_TRUE(Line->GetIsDirty());
    EXPECT_TRUE(Root->GetIsDirty());
    EXPECT_DOUBLE_EQ(Line->Price().Article().Net(), 1) << "whole units";
    EXPECT_DOUBLE_EQ(Line->Price().Article().Base(), 1.234);
    EXPECT_DOUBLE_EQ(Line->Price().Article().List(), 1) << "List is formed at two decimals, read at 1";
    EXPECT_DOUBLE_EQ(Root->Price().Article().Net(), 1)
        << "the sub-folder's total is formed at its precision";
    // A price initialised by the folder takes over its precision for article and labour.
    TAbacusPrice Fresh;
    Sub->InitPrice(Fresh);
    EXPECT_DOUBLE_EQ(Fresh.Article().Precision(), 1);
    EXPECT_DOUBLE_EQ(Fresh.Labour().Precision(), 1);
    EXPECT_DOUBLE_EQ(Fresh.Time().Precision(), 0.01) << "labour time keeps its own step";
}

// Adding and deleting both mark the chain up to the root. Each Root->Price() between the steps
// cleans it again, so every check sees one change only.
TEST_F(FolderTest, ChildChangesMakeTheFolderDirty)
{
    Root->Price();
    AddLine(Sub, Item.get(), 2);
    EXPECT_TRUE(Sub->GetIsDirty());
    EXPECT_TRUE(Root->GetIsDirty());
    Root->Price();
    Sub->Delete(0);
    EXPECT_TRUE(Root->GetIsDirty());
    Root->Price();
    TInstantPtr<TAbacusNode> Outsider = NewFolder(u"X"_s);
    EXPECT_EQ(Sub->Extract(Outsider.get()).Index, -1);
    EXPECT_FALSE(Root->GetIsDirty()) << "extracting a stranger changes nothing";
}

// Whoever takes a node out holds it, even a caller that knew it only as a child.
TEST_F(FolderTest, ExtractedAndDetachedNodesAreHeldByTheCaller)
{
    // Second comes after the line from SetUp, hence index 1 when it is extracted.
    TTestLine* Second = AddLine(Sub, Item.get(), 3);
    const TAbacusExtracted Taken = Sub->Extract(Second);
    EXPECT_EQ(Taken.Index, 1);
    ASSERT_EQ(Taken.Node.get(), Second);
    EXPECT_DOUBLE_EQ(Second->GetQuantity(), 3);
    EXPECT_EQ(Second->GetParent(), nullptr);
    // The returned holder has to stay in scope, because Line is still read through its plain
    // pointer below.
    const TInstantPtr<TAbacusNode> Detached = Line->DetachFromParent();
    ASSERT_EQ(Detached.get(), Line);
    EXPECT_DOUBLE_EQ(Line->GetQuantity(), 1);
    EXPECT_EQ(Sub->GetNodeCount(), 0);
}

// A node placed in a second folder leaves the first one, which turns dirty as after Extract.
TEST_F(FolderTest, ANodePlacedElsewhereLeavesItsFirstParent)
{
    TTestFolder* Other = AddFolder(Root.get(), u"O"_s);
    // Keeps Line alive when Other is cleared at the end of a round, so the next round can place it
    // again.
    const TInstantPtr<TAbacusNode> Held(Line);
    ASSERT_DOUBLE_EQ(Root->Price().Article().Base(), 1.234);
    struct TCase
    {
        const char* Name;
        std::function<void()> Place;
    };
    const TCase Cases[] = {
        {"added",
         [&] {
             Other->Add(Line);
         }},
        {"inserted",
         [&] {
             Other->Insert(0, Line);
         }},
        {"put in place of another",
         [&] {
             Other->SetNodes(0, Line);
         }},
    };
    for (const TCase& Case : Cases) {
        // Gives Other a node at index 0 for Insert to go before and for SetNodes to replace.
        AddLine(Other, Item.get(), 2);
        // Puts Line back after the previous round. In the first round it is already in Sub, and
        // the IndexOf check below also shows that this left no second entry.
        Sub->Add(Line);
        ASSERT_EQ(Line->GetParent(), Sub) << Case.Name;
        // Cleans the tree, so that a dirty Sub afterwards is due to the placing.
        Root->Price();
        Case.Place();
        EXPECT_EQ(Sub->IndexOf(Line), -1) << Case.Name;
        EXPECT_EQ(Line->GetParent(), Other) << Case.Name;
        EXPECT_TRUE(Sub->GetIsDirty()) << Case.Name;
        EXPECT_DOUBLE_EQ(Sub->Price().Article().Base(), 0) << Case.Name;
        Other->Clear();
    }
}

// A factor edit normally refreshes the subtree at once. Between BeginUpdateFactors and
// EndUpdateFactors the refreshes are held back and come as a single one at the end, however many
// factors were added.
TEST_F(FolderTest, FactorEditsInvalidateAndBracketsRefreshOnce)
{
    Root->Price();
    CalculationLog().clear();
    Root->Factor(0)->SetValue(2);
    EXPECT_TRUE(Line->GetIsDirty()) << "a factor's value change reaches the whole subtree";
    EXPECT_DOUBLE_EQ(Line->Price().Article().List(), 2.47) << "2 * 1.234";

    Root->Price();
    Sub->BeginUpdateFactors();
    // Reset after the bracket opens, so the count covers only the two additions and the closing
    // refresh.
    Line->MarkedDirtyCount = 0;
    for (const auto& [Level, Value] : {std::pair{lvList, 3.0}, std::pair{lvNet, 1.0}}) {
        TInstantPtr<TAbacusFactor> Factor = Sub->CreateFactor(scArticle, Level);
        Factor->SetValue(Value);
        Sub->AddFactor(Factor);
    }
    EXPECT_EQ(Line->MarkedDirtyCount, 0) << "no refresh inside the bracket";
    Sub->EndUpdateFactors();
    EXPECT_EQ(Line->MarkedDirtyCount, 1);
    // The folder's own list factor now takes the place of the root's 2: 3 * 1.234 = 3.702, read as
    // 3.7.
    EXPECT_DOUBLE_EQ(Line->Price().Article().List(), 3.7);
    // The bracket is closed already, and an end without a begin raises here.
    EXPECT_THROW(Sub->EndUpdateFactors(), Exception);
    EXPECT_THROW(Sub->EndDeepUpdate(), Exception);
    // A deep update begun on the root counts as an update for the folders below it as well.
    Root->BeginDeepUpdate();
    EXPECT_TRUE(Sub->IsUpdating());
    EXPECT_TRUE(Sub->IsInDeepUpdate());
    Root->EndDeepUpdate();
    EXPECT_FALSE(Sub->IsUpdating());
}

// The boolean decides whether the search goes on to the parents, and scope and level must both
// match. The nearest factor wins for each level separately: once Sub has its own list factor the
// line finds that one, but still the root's for net.
TEST_F(FolderTest, FactorSearchWalksUpOnlyWhenAskedTo)
{
    EXPECT_EQ(Sub->FindFactorFor(Sub, scArticle, false, lvList), nullptr);
    EXPECT_EQ(Sub->FindFactorFor(Sub, scArticle, true, lvList), Root->Factor(0));
    EXPECT_EQ(Sub->FindFactorFor(Sub, scLabour, true, lvList), nullptr);
    TTestFactor* Own = AddFactor(Sub, scArticle, lvList, 1.5);
    EXPECT_EQ(Sub->FindFactor(scArticle, lvList), Own);
    EXPECT_EQ(Sub->EnsureFactor(scArticle, lvList), Own);
    EXPECT_EQ(Line->FindFactor(scArticle, lvList), Own);
    EXPECT_EQ(Line->FindFactor(scArticle, lvNet), Root->Factor(1));
    EXPECT_TRUE(Root->Factor(1)->GetFolder() == Root.get());
    // The value 1.5 differs from the root's 1.0, yet this counts as unchanged because details are
    // compared, not values.
    EXPECT_TRUE(Own->IsInheritedUnchanged()) << "no details on either side";
    TTestFactor* Gross = AddFactor(Sub, scArticle, lvGross, 1.0);
    EXPECT_TRUE(Gross->IsInheritedUnchanged());
    // Gross stores 1.1 as a detail of 10 percent, which the root's factor doesn't have.
    Gross->SetValue(1.1);
    EXPECT_FALSE(Gross->IsInheritedUnchanged());
}

// A folder's own description wins over its parent's, which is used only while the own one is
// empty. A text longer than 250 characters is cut without an error.
TEST_F(FolderTest, DescriptionsAndSorting)
{
    Root->SetDescription(u"Hovedtavle"_s);
    EXPECT_EQ(Sub->GetEffectiveDescription(), u"Hovedtavle"_s);
    Sub->SetDescription(u"Egen"_s);
    EXPECT_EQ(Sub->GetEffectiveDescription(), u"Egen"_s);

    const TInstantPtr<TTestFolder> Parent = NewFolder(u"Sort"_s);
    for (const QString& Text : {u"b"_s, u"A"_s, u"c"_s})
        AddFolder(Parent.get(), Text);
    Parent->SortByCaption();
    QStringList Order;
    for (int I = 0; I < Parent->GetNodeCount(); ++I)
        Order << Parent->GetNodes(I)->GetText();
    EXPECT_EQ(Order, (QStringList{u"A"_s, u"b"_s, u"c"_s}));

    Sub->SetText(QString(300, u'x'));
    EXPECT_EQ(Sub->GetText().size(), 250);
}

// The order of the children and the folders' own texts don't matter, but the number of equal
// children does.
TEST_F(FolderTest, EqualityComparesChildrenAsAMultiset)
{
    const TInstantPtr<TTestFolder> X = NewFolder(u"X"_s);
    const TInstantPtr<TTestFolder> Y = NewFolder(u"Y"_s);
    const TInstantPtr<TTestSubject> Other = NewSubject(u"Other"_s, 1);
    AddLine(X.get(), Item.get(), 1);
    AddLine(X.get(), Other.get(), 2);
    AddLine(Y.get(), Other.get(), 2);
    AddLine(Y.get(), Item.get(), 1);
    EXPECT_TRUE(X->IsEqualTo(Y.get()));
    // X now holds Item twice and Y holds Other twice. Both have three children and each child has
    // an equal on the other side, so only pairing them one to one shows the difference.
    AddLine(X.get(), Item.get(), 1);
    AddLine(Y.get(), Other.get(), 2);
    EXPECT_FALSE(X->IsEqualTo(Y.get())) << "a node found is taken out of consideration";
}

// The copy gets its own nodes and factors, while its line still refers to the same subject object.
TEST_F(FolderTest, CloneFolderCopiesTheSubtreeAndFactors)
{
    Sub->SetId(u"1.2"_s);
    AddFactor(Sub, scLabour, lvGross, 1.3);
    const TInstantPtr<TAbacusFolder> Copy = Sub->CloneFolder(false);
    EXPECT_EQ(Copy->Id(), u"1.2"_s);
    ASSERT_EQ(Copy->GetNodeCount(), 1);
    EXPECT_NE(Copy->GetNodes(0), Line);
    EXPECT_EQ(Copy->FactorCount(), 1);
    EXPECT_DOUBLE_EQ(Copy->Factor(0)->Value(), 1.3);
    // The cast holds because the only child is a copy of a subject line.
    EXPECT_EQ(static_cast<TAbacusSubjectNode*>(Copy->GetNodes(0))->GetSubject(), Item.get());
}

} // namespace
