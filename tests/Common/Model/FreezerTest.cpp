/*
 * Builds small projects whose lines use catalogue subjects and checks that freezing points those
 * lines at subjects the project owns itself. The usual order is to add the lines, collect the
 * conflicts, set an action on a conflict, then apply. A conflict arises when the project already
 * holds a local subject under the catalogue subject's number. One test calls EnsureLocalSubject
 * directly and another goes through the project's own Localize. The fixture's project and folder
 * are shared state within a test, and Apply changes them in place.
 */
#include "Common/Agents/Freezer.h"
#include "Common/Model/AgentsFixture.h"
#include "platform/rtl/Exceptions.h"

namespace {

class Freezing : public AgentsTest
{
protected:
    double OwnHourPrice(TFolder* Folder) { return ValueOf(Folder, u"LabourHourPrice"_s).toDouble(); }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed check
    // is recorded and the subject is returned all the same, null included.
    TSubject* LocalSubjectOf(TLine* Line)
    {
        TSubject* Subject = Line->Subject();
        // The null test comes first so that a line without a subject fails the check instead of
        // being dereferenced.
        EXPECT_TRUE(Subject && Subject->GetProject() == FProject.get()) << Line->GetText().toStdString();
        return Subject;
    }
};

TEST_F(Freezing, CopiesEveryCatalogueSubjectOnceUnderItsNumber)
{
    TInstantPtr<TPricedElement> Socket = NewElement(u"1002010000541"_s, u"Stikkontakt"_s);
    TInstantPtr<TPricedElement> Cable = NewElement(u"1001010000114"_s, u"Kabel"_s);
    TFolder* Inner = AddFolder(FFolder, u"B"_s);
    TLine* First = AddLine(FFolder, Socket.get(), 2);
    TLine* Second = AddLine(Inner, Socket.get(), 3);
    TLine* Third = AddLine(Inner, Cable.get(), 10);
    TLine* Free = AddLine(FFolder, nullptr, 1);
    // Typed values are set before freezing, so the later checks can tell whether Apply overwrites
    // them.
    Second->SetArticleValue(12.5);
    Second->SetText(u"Egen tekst"_s);
    // The cable is used a second time, now below a line's extras. It must share the copy made for
    // Third, which keeps the expected count at 2.
    AddLine(Second->Extras(), Cable.get(), 1);

    TFreezer Freezer(FProject.get(), FProject.get());
    Freezer.CollectConflicts();
    // The project owns no subjects yet, so no number can collide.
    EXPECT_TRUE(Freezer.GetConflicts().empty());
    EXPECT_EQ(FProject->GetSubjectCount(), 0) << "collecting changes nothing";
    EXPECT_EQ(OwnHourPrice(FProject.get()), 0);
    Freezer.Apply();

    // Four lines use a catalogue subject, but only two numbers occur among them: one copy per
    // number, not per line.
    ASSERT_EQ(FProject->GetSubjectCount(), 2);
    EXPECT_EQ(LocalSubjectOf(First), LocalSubjectOf(Second));
    EXPECT_EQ(LocalSubjectOf(First)->GetNumber(), u"1002010000541"_s);
    EXPECT_EQ(LocalSubjectOf(Third)->GetNumber(), u"1001010000114"_s);
    EXPECT_EQ(First->Subject()->Caption(), u"Stikkontakt"_s);
    EXPECT_TRUE(First->IsLocal());
    EXPECT_EQ(Second->GetQuantity(), 3);
    EXPECT_EQ(Second->ArticleValue(), 12.5) << "what was typed on the line stays";
    EXPECT_EQ(Second->OwnText(), u"Egen tekst"_s);
    EXPECT_EQ(LocalSubjectOf(InstantCast<TLine>(Second->Extras()->GetNodes(0))), LocalSubjectOf(Third))
        << "the extras are frozen with the line";
    EXPECT_FALSE(Free->Subject());
    EXPECT_TRUE(Socket->IsGlobal()) << "the catalogue subject stays as it was";
    // The same call gave 0 before Apply, so it is Apply that writes the price onto the project
    // itself.
    EXPECT_EQ(OwnHourPrice(FProject.get()), 480)
        << "the project's hour price no longer follows the defaults";
    EXPECT_EQ(OwnHourPrice(Inner), 0) << "an inherited folder price stays inherited";
}

// The project already keeps a local "M1" (text Old) that one line uses; two lines use the
// catalogue's M1 (text New).
TEST_F(Freezing, ConflictActionsDecideWhatANumberInUseGets)
{
    // CopyNumber and CopyText describe the subject that the two catalogue lines end up with;
    // OldNumber is what the earlier local subject is called afterwards. SubjectCount is the
    // project's total after Apply.
    struct Case
    {
        int Action;
        int SubjectCount;
        QString CopyNumber;
        QString CopyText;
        QString OldNumber;
    };
    // With 0 the lines take the existing local subject as it is. With 1 there is still one
    // subject, now carrying the catalogue's text. With 2 the copy takes M1 and the old subject is
    // renamed M1(1). With 3 the old one keeps M1 and the copy becomes M1(1).
    const Case Cases[] = {
        {0, 1, u"M1"_s, u"Old"_s, u"M1"_s},
        {1, 1, u"M1"_s, u"New"_s, u"M1"_s},
        {2, 2, u"M1"_s, u"New"_s, u"M1(1)"_s},
        {3, 2, u"M1(1)"_s, u"New"_s, u"M1"_s},
    };
    TInstantPtr<TPricedElement> Global = NewElement(u"M1"_s, u"New"_s);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Action);
        // Apply changes the project, so each row starts on a new one and adds its own folder
        // instead of using the fixture's.
        FProject = InstantCreate<TProject>();
        TFolder* Folder = AddFolder(FProject.get(), u"A"_s);
        TPricedElement* Old = AddLocalElement(FProject.get(), u"M1"_s, u"Old"_s);
        TLine* OldLine = AddLine(Folder, Old, 1);
        TLine* First = AddLine(Folder, Global.get(), 1);
        TLine* Second = AddLine(Folder, Global.get(), 2);

        TFreezer Freezer(FProject.get(), FProject.get());
        Freezer.CollectConflicts();
        ASSERT_EQ(Freezer.GetConflicts().size(), 1u) << "one conflict per number";
        // The reference is read again after Apply, which relies on the freezer keeping its
        // conflict objects alive until then.
        TFreezeConflict& Conflict = *Freezer.GetConflicts().front();
        EXPECT_EQ(Conflict.Number(), u"M1"_s);
        EXPECT_EQ(Conflict.GlobalText(), u"New"_s);
        EXPECT_EQ(Conflict.LocalText(), u"Old"_s);
        // OldLine was added earlier but already uses the local subject, so the conflict names the
        // first line that uses the catalogue's.
        EXPECT_EQ(Conflict.Line(), First);
        // The choice has to be made between collecting and applying; Apply acts on the index it
        // finds here.
        Conflict.ActionIndex = C.Action;
        EXPECT_EQ(Freezer.GetConflictAction(u"M1"_s), C.Action);
        Freezer.Apply();

        EXPECT_EQ(FProject->GetSubjectCount(), C.SubjectCount);
        EXPECT_EQ(First->Subject(), Second->Subject()) << "the second line gets the first one's subject";
        EXPECT_EQ(LocalSubjectOf(First)->GetNumber(), C.CopyNumber);
        EXPECT_EQ(First->Subject()->Caption(), C.CopyText);
        EXPECT_EQ(OldLine->Subject(), Old) << "the old local subject's lines stay with it";
        EXPECT_EQ(Old->GetNumber(), C.OldNumber);
        EXPECT_TRUE(Conflict.Resolved());
    }
}

TEST_F(Freezing, RefusesWhatTheProjectCannotDo)
{
    TInstantPtr<TPricedElement> Global = NewElement(u"M1"_s, u"New"_s);
    AddLocalElement(FProject.get(), u"M1"_s, u"Old"_s);
    // Returns the message of the exception, or an empty string when nothing was thrown, so a call
    // that wrongly succeeds fails the comparison.
    const auto MessageOf = [&](TSubject* Subject, int Action) {
        try {
            FProject->EnsureLocalSubject(Subject, Action, nullptr);
        } catch (const Exception& Error) {
            return Error.Message();
        }
        return QString();
    };
    EXPECT_EQ(MessageOf(Global.get(), 5), u"Local subject already exists: M1"_s);
    EXPECT_EQ(MessageOf(Global.get(), 9), u"Unsupported ConflictAction: 9"_s);
    EXPECT_EQ(MessageOf(nullptr, 0), u"TProject.EnsureLocalSubject: Subject not assigned"_s);
    EXPECT_EQ(FProject->EnsureLocalSubject(Global.get(), 4, nullptr), Global.get())
        << "4 keeps the catalogue's";
    // The count is still the one local M1 added at the start: neither the refused calls nor action
    // 4 left a subject behind.
    EXPECT_EQ(FProject->GetSubjectCount(), 1);

    // A conflict built by hand that no freezer has applied has no resolved subject, and asking for
    // it throws instead of returning null.
    TFreezeConflict Unresolved(AddLine(FFolder, Global.get(), 1), FProject->GetSubjects(0));
    EXPECT_THROW(Unresolved.ResolvedSubject(), Exception);
}

TEST_F(Freezing, ModulesAreFrozenThroughTheirContent)
{
    TInstantPtr<TPricedElement> Socket = NewElement(u"S1"_s, u"Stikkontakt"_s);
    TInstantPtr<TPricedElement> Cable = NewElement(u"C1"_s, u"Kabel"_s);
    TInstantPtr<TModule> Catalogued = InstantCreate<TModule>(&Catalogue);
    Catalogued->SetNumber(u"MOD1"_s);
    TLine* CatalogueContentLine = AddLine(Catalogued->GetContent(), Socket.get(), 2);
    TInstantPtr<TModule> Local = InstantCreate<TModule>();
    Local->SetNumber(u"MOD2"_s);
    FProject->AddSubject(Local.get());
    TLine* LocalContentLine = AddLine(Local->GetContent(), Cable.get(), 5);
    TLine* CatalogueModuleLine = AddLine(FFolder, Catalogued.get(), 1);
    AddLine(FFolder, Local.get(), 1);

    // CollectConflicts is skipped here: with no number in use twice, Apply works without it.
    TFreezer Freezer(FProject.get(), FProject.get());
    Freezer.Apply();

    EXPECT_EQ(LocalSubjectOf(LocalContentLine)->GetNumber(), u"C1"_s)
        << "the local module's lines are frozen";
    // The catalogue module is replaced by a copy, and the copy's content has to be visited in
    // turn, or its line would still point at the catalogue's S1.
    auto* Copy = InstantCast<TModule>(LocalSubjectOf(CatalogueModuleLine));
    ASSERT_TRUE(Copy);
    EXPECT_NE(Copy, Catalogued.get());
    auto* CopiedLine = InstantCast<TLine>(Copy->GetContent()->GetNodes(0));
    ASSERT_TRUE(CopiedLine);
    EXPECT_EQ(LocalSubjectOf(CopiedLine)->GetNumber(), u"S1"_s) << "the copy's content is frozen";
    EXPECT_EQ(CatalogueContentLine->Subject(), Socket.get()) << "the catalogue module is not visited";
    EXPECT_EQ(FProject->GetSubjectCount(), 4) << "MOD2, C1, MOD1 and S1";
}

// Conflicts go by the element's number even when the lines use its assemblies. The old local
// element has assembly 01 but no 03, so Second can succeed only if its assembly is looked up on
// the new copy.
TEST_F(Freezing, AnAssemblyOfAResolvedConflictIsTakenFromTheResolvedElement)
{
    TInstantPtr<TPricedElement> Global = NewElement(u"E1"_s, u"Dåse"_s);
    AddAssembly(Global.get(), u"01"_s);
    AddAssembly(Global.get(), u"03"_s);
    TPricedElement* Old = AddLocalElement(FProject.get(), u"E1"_s, u"Gammel dåse"_s);
    AddAssembly(Old, u"01"_s);
    TLine* First = AddLine(FFolder, Global->FindAssembly(u"01"_s), 1);
    TLine* Second = AddLine(FFolder, Global->FindAssembly(u"03"_s), 1);

    TFreezer Freezer(FProject.get(), FProject.get());
    Freezer.CollectConflicts();
    // Two lines on different assemblies of the same element give one conflict, so one choice
    // covers both.
    ASSERT_EQ(Freezer.GetConflicts().size(), 1u);
    Freezer.GetConflicts().front()->ActionIndex = 2;
    Freezer.Apply();

    auto* FirstAssembly = InstantCast<TAssembly>(First->Subject());
    auto* SecondAssembly = InstantCast<TAssembly>(Second->Subject());
    ASSERT_TRUE(FirstAssembly && SecondAssembly);
    EXPECT_EQ(SecondAssembly->AssemblyCode(), u"03"_s);
    // Sharing one element is what keeps the count at 2: the renamed old element and a single copy.
    EXPECT_EQ(SecondAssembly->Element(), FirstAssembly->Element());
    EXPECT_EQ(SecondAssembly->Element()->GetProject(), FProject.get());
    EXPECT_EQ(SecondAssembly->Element()->GetNumber(), u"E1"_s);
    EXPECT_EQ(Old->GetNumber(), u"E1(1)"_s);
    EXPECT_EQ(FProject->GetSubjectCount(), 2);
}

// The conflict's first line uses an assembly: a later line of the plain element gets the
// resolved element, not its assembly.
TEST_F(Freezing, APlainLineOfAResolvedAssemblyConflictGetsTheElement)
{
    TInstantPtr<TPricedElement> Global = NewElement(u"E1"_s, u"Dåse"_s);
    AddAssembly(Global.get(), u"03"_s);
    AddLocalElement(FProject.get(), u"E1"_s, u"Gammel dåse"_s);
    TLine* OnAssembly = AddLine(FFolder, Global->FindAssembly(u"03"_s), 1);
    TLine* Plain = AddLine(FFolder, Global.get(), 1);

    TFreezer Freezer(FProject.get(), FProject.get());
    Freezer.CollectConflicts();
    ASSERT_EQ(Freezer.GetConflicts().size(), 1u);
    Freezer.GetConflicts().front()->ActionIndex = 2;
    Freezer.Apply();

    auto* Element = InstantCast<TPricedElement>(LocalSubjectOf(Plain));
    ASSERT_TRUE(Element);
    EXPECT_EQ(Element->GetNumber(), u"E1"_s);
    // The assembly line must hold assembly 03 of the very element that the plain line got, not of
    // a second copy.
    EXPECT_EQ(LocalSubjectOf(OnAssembly), Element->FindAssembly(u"03"_s));
}

TEST_F(Freezing, LocalizingTheProjectPointsItsLinesAtLocalCopies)
{
    TInstantPtr<TPricedElement> Socket = NewElement(u"S1"_s, u"Stikkontakt"_s);
    TLine* Line = AddLine(FFolder, Socket.get(), 4);
    // No freezer is built here, yet the outcome matches Apply: a local copy, an untouched quantity
    // and the hour price written onto the project.
    FProject->Localize();
    EXPECT_EQ(LocalSubjectOf(Line)->GetNumber(), u"S1"_s);
    EXPECT_EQ(Line->GetQuantity(), 4);
    EXPECT_EQ(OwnHourPrice(FProject.get()), 480);
}

} // namespace
