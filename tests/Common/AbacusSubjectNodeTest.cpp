/*
 * Checks how a priced line follows the subject it refers to: its text, notes and editability, its
 * price through the factors of the enclosing folder, and its children through the subject's
 * content. The fixture builds a folder with one line of quantity 2; the tests alter the subject or
 * the reference and read the line or the folder's total again. Price() calculates and leaves nodes
 * clean, so it comes before a check of dirty flags. The folder owns its lines, and the raw
 * pointers to them end with a deletion.
 */
#include "Common/EngineModel.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "platform/persistence/InstantStream.h"
#include "support/MemoryConnector.h"

#include <QBuffer>

namespace {

class SubjectNodeTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Root = NewFolder(u"P"_s);
        for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross}) {
            // Article factors of 1.0 leave the amount alone, so the 0.5 tax stands out in the
            // results, while labour doubles at each of the four levels: 5, 10, 20, 40, 80.
            AddFactor(Root.get(), scArticle, Level, 1.0);
            AddFactor(Root.get(), scLabour, Level, 2.0);
        }
        Cable = NewSubject(u"Cable"_s, 10, 5, 0.5);
        Line = AddLine(Root.get(), Cable.get(), 2);
    }

    TInstantPtr<TTestFolder> Root;
    TInstantPtr<TTestSubject> Cable;
    TTestLine* Line = nullptr;
};

TEST_F(SubjectNodeTest, PricesComeFromTheSubjectAndTheFolderFactors)
{
    const TAbacusPrice& Price = Line->Price();
    EXPECT_DOUBLE_EQ(Price.Article().Base(), 10);
    EXPECT_DOUBLE_EQ(Price.Article().Net(), 10.5) << "the article tax is added at Net";
    EXPECT_DOUBLE_EQ(Price.Labour().Base(), 5);
    EXPECT_DOUBLE_EQ(Price.Labour().Gross(), 80) << "5 * 2^4";
    EXPECT_EQ(Line->GetText(), u"Cable"_s);
    EXPECT_EQ(Line->GetNumber(), u"Cable"_s);
    EXPECT_EQ(Line->GetUnitName(), u"m"_s);
    EXPECT_EQ(Line->ArticleFactors().GrossFactor(), Root->FindFactor(scArticle, lvGross));
}

TEST_F(SubjectNodeTest, ChangesOfTheSubjectReachItsLinesOnly)
{
    const TInstantPtr<TTestSubject> Other = NewSubject(u"Other"_s, 1);
    TTestLine* OtherLine = AddLine(Root.get(), Other.get(), 1);
    Root->Price();
    Cable->SetArticlePrice(20);
    EXPECT_TRUE(Line->GetIsDirty());
    EXPECT_TRUE(Root->GetIsDirty());
    EXPECT_FALSE(OtherLine->GetIsDirty());
    EXPECT_DOUBLE_EQ(Root->Price().Article().Base(), 40 + 1);

    struct TCase
    {
        const char* Name;
        // Handed to NotifySubjectChange as it is: 0 and 2 must make the line dirty, 1 and 5 must
        // leave it alone, and 2 also empties its reference.
        int Kind;
        bool Disabled;
        bool ExpectDirty;
    };
    const TCase Cases[] = {
        {"changed", 0, false, true},       {"created is ignored", 1, false, false},
        {"deleted", 2, false, true},       {"stored is ignored", 5, false, false},
        {"list disabled", 0, true, false},
    };
    int ViewCalls = 0;
    TAbacusSubjectView View;
    View.OnChange = [&ViewCalls](TAbacusSubjectView&) {
        ++ViewCalls;
    };
    for (const TCase& Case : Cases) {
        // The deleted case empties the reference, so it is set anew in each round. Price() then
        // cleans the line, and the view count is cleared last so that it holds just the calls of
        // the notification.
        Line->SetSubject(Cable.get());
        Root->Price();
        ViewCalls = 0;
        if (Case.Disabled)
            TAbacusSubjectNotifiers::Instance().Disable();
        NotifySubjectChange(Cable.get(), Case.Kind);
        // Also runs for the cases that disabled nothing, so the last case shows that Disable still
        // works after four unmatched calls. Left disabled, the shared list would stay silent in
        // later tests.
        TAbacusSubjectNotifiers::Instance().Enable();
        EXPECT_EQ(Line->GetIsDirty(), Case.ExpectDirty) << Case.Name;
        EXPECT_EQ(ViewCalls, Case.ExpectDirty ? 1 : 0) << Case.Name;
        EXPECT_FALSE(OtherLine->GetIsDirty()) << Case.Name;
        EXPECT_EQ(Line->SubjectReference().HasValue(), Case.Kind != 2) << "a deleted subject is dropped";
    }
}

TEST_F(SubjectNodeTest, MissingAndDiscontinuedSubjectsShowInTextAndNote)
{
    Line->SubjectReference().ReferenceObject(u"TProduct"_s, u"4711"_s);
    EXPECT_TRUE(Line->IsSubjectMissing());
    EXPECT_EQ(Line->GetText(), u"Subject TProduct(\"4711\") not found"_s);
    EXPECT_EQ(Line->GetNumber(), u"(4711)"_s);
    EXPECT_EQ(Line->GetNoteSeverity(), seError);
    EXPECT_TRUE(Line->GetHasNote());
    EXPECT_EQ(Line->GetNoteCaption(), Line->GetText());

    Line->SetSubject(Cable.get());
    EXPECT_FALSE(Line->GetHasNote());
    EXPECT_EQ(Line->GetNoteSeverity(), seReminder);
    // A subject marked as deleted still resolves, unlike a missing one, so the line keeps its name
    // with a suffix and the severity is a warning instead of an error.
    Cable->SetDeleted(true);
    EXPECT_EQ(Line->GetText(), u"Cable (Discontinued)"_s);
    EXPECT_EQ(Line->GetNoteSeverity(), seWarning);
    EXPECT_TRUE(Line->GetHasNote());
}

TEST_F(SubjectNodeTest, AFreeLineEditsItsPricesOnlyWithQuantityAndText)
{
    TTestLine* Free = AddLine(Root.get(), nullptr, 0);
    EXPECT_FALSE(Free->GetCanEditArticlePrice()) << "no quantity, blank text";
    Free->SetQuantity(1);
    EXPECT_FALSE(Free->GetCanEditLabourPrice()) << "blank text";
    EXPECT_TRUE(Line->GetCanEditArticlePrice()) << "the subject answers";
    EXPECT_FALSE(Line->GetCanEditLabourPrice());
    // The edit goes through the line into the subject. At a list factor of 1.0 the list price 12.5
    // is also the subject's own price.
    Line->SetDisplayArticleListPrice(12.5);
    EXPECT_DOUBLE_EQ(Cable->ArticlePrice(), 12.5);
}

TEST_F(SubjectNodeTest, ContentReplacesTheFactorsUnlessThePriceIsFixed)
{
    // The own price of 99 differs from what the content adds up to, 2 * 3 = 6, so the base shows
    // which source was used.
    const TInstantPtr<TTestSubject> Assembly = NewSubject(u"Assembly"_s, 99);
    const TInstantPtr<TTestSubject> Part = NewSubject(u"Part"_s, 3);
    TTestFolder* Content = Assembly->EnsureContent();
    AddLine(Content, Part.get(), 2);
    TTestLine* Mounted = AddLine(Root.get(), Assembly.get(), 1);

    ASSERT_EQ(Mounted->GetNodeCount(), 1) << "the content's lines are the node's children";
    EXPECT_EQ(Mounted->GetNodes(0)->GetText(), u"Part"_s);
    EXPECT_DOUBLE_EQ(Mounted->Price().Article().Base(), 6) << "the content's sum, not the subject's 99";
    EXPECT_DOUBLE_EQ(Mounted->Price().Labour().Gross(), 0);
    Mounted->SetQuantity(3);
    EXPECT_DOUBLE_EQ(Mounted->Content()->GetQuantity(), 3);

    Assembly->SetFixedPrice(true);
    // Marks the line by hand so that Price() calculates again. The article factors are 1.0, so the
    // subject's 99 arrives unchanged at Gross.
    Mounted->SetIsDirty(true);
    EXPECT_DOUBLE_EQ(Mounted->Price().Article().Gross(), 99) << "a fixed price takes the subject's own";
}

// A node resolves its subject once per calculation and remembers a subject without content for
// the counts of its children; a change of the subject, or of the reference behind the node's
// back, reaches the next count and calculation.
TEST_F(SubjectNodeTest, WhatANodeLearntOfItsSubjectFollowsTheSubjectAndTheReference)
{
    const TInstantPtr<TTestSubject> Assembly = NewSubject(u"Assembly"_s, 99);
    const TInstantPtr<TTestSubject> Part = NewSubject(u"Part"_s, 3);
    TTestLine* Mounted = AddLine(Root.get(), Assembly.get(), 1);
    // Asking here matters: the node now remembers that Assembly has no content, and the content
    // added further down must overrule that.
    EXPECT_EQ(Mounted->GetNodeCount(), 0);
    EXPECT_DOUBLE_EQ(Root->Price().Article().Base(), 20 + 99);

    AddLine(Assembly->EnsureContent(), Part.get(), 2);
    EXPECT_EQ(Mounted->GetNodeCount(), 1) << "content the subject gained";
    EXPECT_DOUBLE_EQ(Root->Price().Article().Base(), 20 + 6);

    EXPECT_EQ(Line->GetNodeCount(), 0);
    // Goes around SetSubject, so the node is not told through its own setter. Once marked dirty,
    // the line counts 2 * 6 = 12 beside the 6 of Mounted.
    Line->SubjectReference().SetValue(Assembly.get());
    EXPECT_EQ(Line->GetText(), u"Assembly"_s) << "the reference pointed elsewhere directly";
    EXPECT_EQ(Line->GetNodeCount(), 1);
    Line->SetIsDirty(true);
    EXPECT_DOUBLE_EQ(Root->Price().Article().Base(), 12 + 6);

    Line->SetSubject(Cable.get());
    EXPECT_EQ(Line->GetNodeCount(), 0);
    EXPECT_DOUBLE_EQ(Root->Price().Article().Base(), 20 + 6);
}

TEST_F(SubjectNodeTest, PreparedFactorsServeOneCalculation)
{
    TAbacusFactor* Gross = Root->FindFactor(scArticle, lvGross);
    TInstantPtr<TAbacusFactorDetail> Bidrag = InstantCreate<TAbacusFactorDetail>();
    Bidrag->SetText(u"Bidrag"_s);
    // The detail of 100 lifts the factor from 1 to 2. With it Gross would be 10.5 * 2 = 21, so
    // 10.5 shows that the calculation used a copy without the detail.
    Bidrag->SetValue(100);
    Gross->AddDetail(Bidrag);
    EXPECT_DOUBLE_EQ(Gross->Value(), 2);
    EXPECT_DOUBLE_EQ(Line->Price().Article().Gross(), 10.5) << "the prepared copy drops Bidrag";
    EXPECT_EQ(Line->ArticleFactors().GrossFactor(), Gross) << "the original is back afterwards";
    EXPECT_EQ(Line->ArticleFactors().PrepareDepth(), 0);
}

// Reading a project places every line; the lines load their subjects only when asked.
TEST_F(SubjectNodeTest, ReadingAProjectLoadsNoSubject)
{
    TMemoryConnector Catalogue;
    // The default connector now points to a local object, so it has to be cleared before the test
    // returns.
    TInstantConnector::SetDefaultConnector(&Catalogue);
    const TInstantPtr<TTestSubject> Assembly = NewSubject(u"Assembly"_s, 0);
    AddLine(Assembly->EnsureContent(), Cable.get(), 3);
    Catalogue.Add(Cable.get());
    Catalogue.Add(Assembly.get());
    TTestFolder* Sub = AddFolder(Root.get(), u"Sub"_s);
    for (const QString& Id : {u"Cable"_s, u"Assembly"_s})
        AddLine(Sub, nullptr, 1)->SubjectReference().ReferenceObject(u"TTestSubject"_s, Id);
    for (TInstantStreamFormat Format : {TInstantStreamFormat::Binary, TInstantStreamFormat::Xml}) {
        QBuffer Buffer;
        Buffer.open(QIODevice::ReadWrite);
        if (Format == TInstantStreamFormat::Binary)
            TInstantBinaryWriter(&Buffer).WriteObject(Root.get());
        else
            TInstantXmlWriter(&Buffer).WriteObject(Root.get());
        Buffer.seek(0);
        // Cleared after writing, and checked before Price(), because pricing does need the
        // subjects.
        Catalogue.Retrievals = 0;
        const TInstantPtr<TInstantObject> Read = Format == TInstantStreamFormat::Binary
                                                     ? TInstantBinaryReader(&Buffer).ReadObject()
                                                     : TInstantXmlReader(&Buffer).ReadObject();
        EXPECT_EQ(Catalogue.Retrievals, 0) << int(Format);
        auto* Project = static_cast<TTestFolder*>(Read.get());
        // The fixture's line gives 2 * 10, the Cable in Sub 10, and the Assembly its content of 3
        // * 10.
        EXPECT_DOUBLE_EQ(Project->Price().Article().Base(), 2 * 10 + 10 + 30) << int(Format);
    }
    TInstantConnector::SetDefaultConnector(nullptr);
}

TEST_F(SubjectNodeTest, AQueryReachesTheHandlerOfItsOwnNodeOnly)
{
    EXPECT_FALSE(Line->DoQuery(7)) << "no handler";
    TTestLine* Other = AddLine(Root.get(), Cable.get(), 1);
    Line->SetOnQuery(TAbacusQueryEvent(nullptr, [](void*, TAbacusSubjectNode*, const QVariant& Value,
                                                   bool& Result) { Result = Value.toInt() == 7; }));
    EXPECT_TRUE(Line->DoQuery(7));
    EXPECT_FALSE(Line->DoQuery(8));
    EXPECT_FALSE(Other->DoQuery(7));
    // The handled line goes; lines made later (in its memory, too) have no handler.
    Root->Delete(0);
    // Ten tries, because whether a new line gets the address of the freed one is up to the
    // allocator; a handler still filed under that address would answer again.
    for (int I = 0; I < 10; ++I)
        EXPECT_FALSE(AddLine(Root.get(), Cable.get(), 1)->DoQuery(7));
}

TEST_F(SubjectNodeTest, NodesLeaveTheNotifierListWhenFreed)
{
    TAbacusSubjectNotifiers& List = TAbacusSubjectNotifiers::Instance();
    const int Before = List.NotifierCount();
    Root->Delete(0);
    EXPECT_EQ(List.NotifierCount(), Before - 1);
    // A node left in the list would be reached here after it was freed. A null subject has to be
    // accepted too.
    NotifySubjectChange(Cable.get(), 0);
    NotifySubjectChange(nullptr, 0);
}

} // namespace
