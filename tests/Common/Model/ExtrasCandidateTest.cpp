/*
 * Checks how TExtrasCandidate gathers the extras a line may take from the optional content of its
 * assembly, and how Apply() writes the result to the line's own extras. In the constructor calls
 * the first flag decides whether extras already on the line are merged in, the second whether
 * offered quantities are kept or start at 0. SetUp() builds one shared assembly and line, tests
 * that need present extras add them before they build a candidate, and Lines() turns the outcome
 * into short strings to compare.
 */
#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Model/AgentsFixture.h"

namespace {

// An assembly "01" of a box whose optional content offers a socket twice (2, then 7), a
// cover (1) and, inactive, a frame.
class ExtrasCandidate : public AgentsTest
{
protected:
    void SetUp() override
    {
        AgentsTest::SetUp();
        FBox = NewElement(u"B1"_s, u"Dåse"_s);
        FAssembly = AddAssembly(FBox.get(), u"01"_s);
        FSocket = NewElement(u"S1"_s, u"Stikkontakt"_s);
        FCover = NewElement(u"C1"_s, u"Afdækning"_s);
        FFrame = NewElement(u"F1"_s, u"Ramme"_s);
        FScrew = NewElement(u"X1"_s, u"Skrue"_s);
        TAbacusFolder* Optional = FAssembly->OptionalContent();
        AddLine(Optional, FSocket.get(), 2);
        AddLine(Optional, FCover.get(), 1);
        AddLine(Optional, FFrame.get(), 4)->SetIsActive(false);
        // The second socket line tests duplicates: the first quantity, 2, wins, and the 7 is
        // neither added to it nor offered as a row of its own.
        AddLine(Optional, FSocket.get(), 7);
        FLine = AddLine(FFolder, FAssembly, 1);
    }

    // "number=quantity" of each line of Folder, in order.
    static QStringList Lines(TAbacusFolder* Folder)
    {
        QStringList Result;
        // A null folder gives an empty list; the nodes of a folder must all be lines with a
        // subject.
        for (int I = 0; Folder && I < Folder->GetNodeCount(); ++I) {
            auto* Line = InstantCast<TLine>(Folder->GetNodes(I));
            Result << Line->Subject()->GetNumber() + u'=' + QString::number(Line->GetQuantity());
        }
        return Result;
    }
    TLine* AddPresentExtra(TSubject* Subject, double Quantity, bool Active = true)
    {
        TLine* Extra = AddLine(FLine->Extras(), Subject, Quantity);
        Extra->SetIsActive(Active);
        return Extra;
    }

    TInstantPtr<TPricedElement> FBox, FSocket, FCover, FFrame, FScrew;
    TAssembly* FAssembly = nullptr;
    TLine* FLine = nullptr;
};

TEST_F(ExtrasCandidate, OffersEachActiveOptionalSubjectOnce)
{
    TExtrasCandidate Kept(FLine, false, true);
    EXPECT_TRUE(Kept.HasCandidates());
    EXPECT_EQ(Lines(Kept.GetCandidates()), (QStringList{u"S1=2"_s, u"C1=1"_s}));
    EXPECT_EQ(Kept.GetCandidates(), Kept.GetCandidates()) << "built once";

    TExtrasCandidate Zero(FLine, false, false);
    EXPECT_EQ(Lines(Zero.GetCandidates()), (QStringList{u"S1=0"_s, u"C1=0"_s}));

    TExtrasCandidate OfProduct(AddLine(FFolder, FBox.get(), 1), true, true);
    EXPECT_FALSE(OfProduct.HasCandidates()) << "a subject that is no assembly offers nothing";
    EXPECT_EQ(OfProduct.GetCandidates(), nullptr);
    EXPECT_FALSE(TExtrasCandidate(nullptr, true, true).HasCandidates());
}

TEST_F(ExtrasCandidate, MergingKeepsThePresentQuantitiesAndDropsInactiveExtras)
{
    AddPresentExtra(FSocket.get(), 5);
    AddPresentExtra(FScrew.get(), 3);
    AddPresentExtra(FFrame.get(), 2, false);
    TExtrasCandidate Merged(FLine, true, true);
    // The present 5 replaces the offered 2, the cover comes from the offer alone, and the screw,
    // which nothing offers, follows after the offered rows. The present frame is inactive and
    // drops out.
    EXPECT_EQ(Lines(Merged.GetCandidates()), (QStringList{u"S1=5"_s, u"C1=1"_s, u"X1=3"_s}));

    Merged.Apply();
    // Apply() leaves the inactive frame out of the line too: the extras become the merged list
    // rather than gaining rows.
    EXPECT_EQ(Lines(FLine->Extras()), (QStringList{u"S1=5"_s, u"C1=1"_s, u"X1=3"_s}));
    EXPECT_TRUE(FLine->ExtrasDone());
    EXPECT_TRUE(FLine->GetIsDirty());
}

TEST_F(ExtrasCandidate, AnAssemblyThatAsksForNoPreviewOffersNothing)
{
    FAssembly->SetOptionalContentPreviewLevel(TAssembly::plNotRequired);
    // The change made the line let go of the assembly, which it finds only in a catalogue.
    FLine = AddLine(FFolder, FAssembly, 1);
    AddPresentExtra(FScrew.get(), 3);
    AddPresentExtra(FCover.get(), 2, false);
    EXPECT_EQ(Lines(TExtrasCandidate(FLine, true, true).GetCandidates()), (QStringList{u"X1=3"_s}));
    // Without merging the list is empty but not null, unlike that of a product line.
    EXPECT_TRUE(TExtrasCandidate(FLine, false, true).GetCandidates()->GetNodeCount() == 0);
}

TEST_F(ExtrasCandidate, SubjectsMatchByClassAndNumber)
{
    // A local copy of the socket is the same subject; a module under the cover's number is not.
    TPricedElement* LocalSocket = AddLocalElement(FProject.get(), u"S1"_s, u"Stikkontakt"_s);
    TInstantPtr<TModule> NotACover = InstantCreate<TModule>();
    NotACover->SetNumber(u"C1"_s);
    AddPresentExtra(LocalSocket, 6);
    AddPresentExtra(NotACover.get(), 4);
    TExtrasCandidate Merged(FLine, true, true);
    // The local socket's 6 lands on the offered S1 row, while the module becomes a second C1 row
    // with its 4, because the class differs.
    EXPECT_EQ(Lines(Merged.GetCandidates()), (QStringList{u"S1=6"_s, u"C1=1"_s, u"C1=4"_s}));
    EXPECT_EQ(InstantCast<TLine>(Merged.GetCandidates()->GetNodes(0))->Subject(), FSocket.get())
        << "the candidate keeps the offered subject";
}

TEST_F(ExtrasCandidate, ACandidateTakesTheExtrasOfThePresentLineOfItsSubject)
{
    TLine* Present = AddPresentExtra(FSocket.get(), 1);
    AddLine(Present->Extras(), FScrew.get(), 2);
    // Merging is off, yet the nested extras of the present socket line still come along.
    TExtrasCandidate Candidate(FLine, false, true);
    auto* Socket = InstantCast<TLine>(Candidate.GetCandidates()->GetNodes(0));
    EXPECT_EQ(Lines(Socket->Extras()), (QStringList{u"X1=2"_s}));
    Candidate.Apply();
    auto* Applied = InstantCast<TLine>(FLine->Extras()->GetNodes(0));
    EXPECT_EQ(Lines(Applied->Extras()), (QStringList{u"X1=2"_s})) << "copied with the line";
}

} // namespace
