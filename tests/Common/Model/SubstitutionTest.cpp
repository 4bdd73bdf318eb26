/*
 * Checks the replacing of subjects on the lines of a project or folder, from a list of items that
 * each name an old and a new subject. A test builds a TSubstitution, has it create an agent for
 * the project and executes that, or calls the replace agent for a single pair; it then looks at
 * the lines, the agent's messages and the catalogue. Much depends on which product has which
 * assembly, since a missing one is made in a local copy within a project but in the catalogue
 * product outside one. The ProjectAgents hooks set in SetUp do the localizing and are shared state
 * that TearDown has to clear. The last tests save the list to a file and read it back, and refuse
 * damaged files.
 */
#include "Common/Agents/Substitution.h"
#include "Common/Agents/AgentsInstall.h"
#include "Common/Agents/SubjectReplaceAgent.h"
#include "Common/Agents/SubstitutionTable.h"
#include "Common/Model/LookupCatalogue.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/ProjectAgents.h"
#include "support/ErrorMessage.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A catalogue of products with and without assemblies, a labour item and a module whose
// content holds a line of the product A; a project that localizes by plain copies.
class Substitution : public LookupCatalogue
{
protected:
    void SetUp() override
    {
        LookupCatalogue::SetUp();
        for (const QString& Code : {u"01"_s, u"03"_s})
            StoreAssemblyType(Code);
        // The gaps matter: FB lacks 03 and FC lacks 01, so replacing a line of FA with either one
        // shows whether an assembly is reused, made or left out.
        FA = StoreProduct(u"1000000000001"_s, {u"01"_s, u"03"_s});
        FB = StoreProduct(u"2000000000002"_s, {u"01"_s});
        FC = StoreProduct(u"3000000000003"_s, {u"03"_s});
        FShort = StoreProduct(u"4000000"_s, {u"07"_s});
        FLabour = StoreElement<TLabour>(u"900000000001"_s);
        FModule = StoreElement<TModule>(u"M1"_s);
        TInstantPtr<TLine> Inner = InstantCreate<TLine>();
        Inner->SetSubject(FA.get());
        Inner->SetQuantity(2);
        FModule->GetContent()->Add(Inner.get());
        // Stored after its content is complete, so that a later IsChanged on the module tells only
        // of changes made by the test.
        FModule->Store();
        // Stands in for the program's localizing with a plain duplicate, and records the options
        // of each call so tests can check how, and how often, a copy was asked for.
        ProjectAgents().LocalizeSubject = [this](TProject& Project, TSubject* Subject, int, bool,
                                                 int Options) {
            LocalizeOptions.append(Options);
            TInstantPtr<TSubject> Copy = InstantCast<TSubject>(Subject->Duplicate());
            // The project must hold the copy before the return: the local pointer is released
            // there, and the caller gets only a raw pointer.
            Project.AddSubject(Copy.get());
            return Copy.get();
        };
        TSubjectReplaceAgent::Install();
    }
    void TearDown() override
    {
        // LocalizeSubject captures this fixture, so it must not remain in the shared hooks once
        // the fixture is destroyed.
        ProjectAgents() = {};
        LookupCatalogue::TearDown();
    }

    // Returns a raw pointer; the line stays valid because the project holds it.
    TLine* AddLine(TSubject* Subject, double Quantity = 1)
    {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->SetSubject(Subject);
        Line->SetQuantity(Quantity);
        FProject->Add(Line.get());
        return Line.get();
    }
    // Gives the element's id, the code after a slash for an assembly, and "local" when the subject
    // says so. FB's 03 in a project copy reads "2000000000002/03 local", and null reads "none".
    static QString Describe(TSubject* Subject)
    {
        if (!Subject)
            return u"none"_s;
        auto* Assembly = InstantCast<TAssembly>(Subject);
        TSubject* Element = Assembly ? Assembly->Element() : Subject;
        return Element->Id() + (Assembly ? u'/' + Assembly->AssemblyCode() : QString()) +
               (Subject->IsLocal() ? u" local"_s : QString());
    }
    // Executes at once and hands the agent back for its results. Tests that need a confirmation
    // handler create the agent themselves, since the handler must be set before Execute.
    std::unique_ptr<TAbacusSubstitutionAgent> Run(TSubstitution& List, int Options = 0)
    {
        std::unique_ptr<TAbacusSubstitutionAgent> Agent = List.CreateAgent(FProject.get(), Options);
        Agent->Execute();
        return Agent;
    }

    TInstantPtr<TProduct> FA, FB, FC, FShort;
    TInstantPtr<TLabour> FLabour;
    TInstantPtr<TModule> FModule;
    QList<int> LocalizeOptions;
};

TEST_F(Substitution, NumbersResolveToStoredSubjectsAndAssemblies)
{
    const struct
    {
        QString Number;
        QString Expected;
    } Cases[] = {
        {u"1000000000001"_s, u"1000000000001"_s},
        {u"100000000000103"_s, u"1000000000001/03"_s},
        {u"100000000000105"_s, u"none"_s}, // no such assembly
        {u"400000007"_s, u"4000000/07"_s}, // a short element number with its code
        {u"900000000001"_s, u"900000000001"_s},
        {u"M1"_s, u"M1"_s},
        {u"07"_s, u"none"_s}, // too short for an assembly
        {u"5555"_s, u"none"_s},
    };
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    for (const auto& Case : Cases) {
        TSubstitutionItem* Item = List->AddNumberItem(Case.Number, QString());
        EXPECT_EQ(Describe(static_cast<TSubject*>(Item->GetFromSubject())), Case.Expected)
            << Case.Number.toStdString();
        if (Case.Expected == u"none") {
            // An unresolved number is still shown as it was typed.
            EXPECT_EQ(Item->DisplayFromNumber(), Case.Number);
        }
    }
    // A changed number is resolved afresh.
    TAbacusSubstitutionItem* Item = List->Item(0);
    // Item 0 had already resolved to FA, so this fails if the earlier subject is kept after the
    // number changes.
    Item->SetFromNumber(u"2000000000002"_s);
    EXPECT_EQ(Item->GetFromSubject(), FB.get());
}

// The line keeps its assembly code: the new product's "03" is made in its local copy, and the
// catalogue product stays without it. A product that has the code gives its own.
TEST_F(Substitution, AReplacedProductKeepsTheLinesAssemblyCode)
{
    TLine* Line = AddLine(FA->FindAssembly(u"03"_s));
    TLine* Plain = AddLine(FA.get());
    // Both lines hold FA, one through its assembly 03 and one directly. FB has no 03, so only the
    // first needs a local copy; the plain line goes to the catalogue's FB, and LocalizeOptions
    // shows a single call.
    ProjectAgents().ReplaceSubject(FProject.get(), FA.get(), FB.get());
    EXPECT_EQ(Describe(Line->Subject()), u"2000000000002/03 local"_s);
    EXPECT_EQ(Line->AssemblyCode(), u"03"_s);
    EXPECT_TRUE(Line->IsLocal());
    EXPECT_EQ(FB->FindAssembly(u"03"_s), nullptr);
    EXPECT_EQ(LocalizeOptions, QList<int>{2}) << "the copy keeps its catalogue link";
    EXPECT_EQ(Describe(Plain->Subject()), u"2000000000002"_s);

    // FC has its own 03, so this line needs no local copy. The two earlier lines no longer hold
    // FA, which is why exactly one result is expected.
    TLine* Other = AddLine(FA->FindAssembly(u"03"_s));
    TSubjectReplaceAgent Agent(FProject.get(), FA.get(), FC.get());
    Agent.Execute();
    EXPECT_EQ(Describe(Other->Subject()), u"3000000000003/03"_s);
    ASSERT_EQ(Agent.ResultCount(), 1);
    EXPECT_EQ(Agent.Message(0), FC->FindAssembly(u"03"_s)->Caption() + u" (" +
                                    FC->FindAssembly(u"03"_s)->GetDisplayNumber() + u')');
}

// The same through the program's own localizing: the copy of the new product is the
// project's, linked to the catalogue, and gets the assembly.
TEST_F(Substitution, TheFreezerMakesTheLocalCopyThatTakesTheAssembly)
{
    // Must come after SetUp and before the replacement, so that the program's localizing takes the
    // place of the fixture's plain copy.
    InstallProjectAgents();
    TLine* Line = AddLine(FA->FindAssembly(u"03"_s));
    ProjectAgents().ReplaceSubject(FProject.get(), FA.get(), FB.get());
    EXPECT_EQ(Describe(Line->Subject()), u"2000000000002/03 local"_s);
    // Only the new product becomes local; FA, which the line is leaving, isn't copied into the
    // project.
    ASSERT_EQ(FProject->GetSubjectCount(), 1);
    EXPECT_EQ(FProject->GetSubjects(0)->GetNumber(), FB->GetNumber());
    EXPECT_EQ(FB->FindAssembly(u"03"_s), nullptr);
}

TEST_F(Substitution, ATrialRunReportsAndChangesNothing)
{
    TLine* Line = AddLine(FA->FindAssembly(u"03"_s), 3);
    TLine* InModule = AddLine(FModule.get());
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    List->AddSubjectItem(FA.get(), FB.get());
    // An empty old number marks a follow-up: its subject is placed on a new line after the one the
    // item above it replaced. In this trial run that line must not appear, so the node count stays
    // at 2.
    List->AddNumberItem(QString(), FLabour->Id()); // a follow-up line
    bool Asked = false;
    auto Agent = List->CreateAgent(FProject.get(), soTrialRun);
    // The handler is set through TSubstitutionAgent, so the agent is cast to it, unchecked. It
    // only notes that it was called: a run that changes nothing has nothing to confirm.
    static_cast<TSubstitutionAgent&>(*Agent).SetOnConfirm(
        [&](TSubstitutionAgent&, const TSubjectList&, bool&) { Asked = true; });
    Agent->Execute();

    // One result is the line of FA, the other the line of the module, reported because FA stands
    // in the module's content.
    EXPECT_EQ(Agent->ResultCount(), 2);
    EXPECT_EQ(Agent->Message(1), u"Nyt indhold"_s);
    EXPECT_FALSE(Asked);
    EXPECT_EQ(Describe(Line->Subject()), u"1000000000001/03"_s);
    EXPECT_EQ(FProject->GetNodeCount(), 2);
    EXPECT_EQ(FProject->GetSubjectCount(), 0);
    EXPECT_EQ(FB->FindAssembly(u"03"_s), nullptr);
    EXPECT_EQ(InModule->Subject(), FModule.get());
    // The checks go down into the module's content, since a change there wouldn't show on the line
    // itself.
    EXPECT_EQ(FModule->GetContent()->GetNodes(0)->GetNumber(), FA->GetNumber());
    EXPECT_FALSE(FModule->IsChanged());
}

// The extras of a line are substituted beside its subject's content, in a trial run only
// reported.
TEST_F(Substitution, TheExtrasOfAnAssemblyLineAreSubstituted)
{
    TLine* Line = AddLine(FC->FindAssembly(u"03"_s));
    TInstantPtr<TLine> Extra = InstantCreate<TLine>();
    Extra->SetSubject(FA.get());
    Line->Extras()->Add(Extra.get());
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    List->AddSubjectItem(FA.get(), FB.get());
    // The trial run goes first on the same line. If it changed the extra, the real run would find
    // no FA and report nothing.
    for (const int Options : {int(soTrialRun), 0}) {
        auto Agent = Run(*List, Options);
        ASSERT_EQ(Agent->ResultCount(), 1) << Options;
        EXPECT_EQ(Agent->Message(0), u"Nye tillæg"_s);
        // The line's own subject isn't in the list and must stay, even though the line is
        // reported.
        EXPECT_EQ(Describe(Line->Subject()), u"3000000000003/03"_s);
        EXPECT_EQ(Extra->Subject(), Options == soTrialRun ? FA.get() : FB.get()) << Options;
    }
}

// The module that holds A in its content becomes local once the user agreed, and its copy's
// content is substituted; declining ends the run before anything changed.
TEST_F(Substitution, CatalogueContentIsLocalizedAfterConfirmation)
{
    TLine* Line = AddLine(FModule.get());
    Line->SetText(u"Køkken"_s);
    Line->SetArticleValue(12.5);
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    List->AddSubjectItem(FA.get(), FB.get());
    // Declining comes first because it must leave everything as it was; the second pass then
    // starts from the same line and the same catalogue module.
    for (const bool Agree : {false, true}) {
        TSubjectList Offered;
        auto Agent = List->CreateAgent(FProject.get(), 0);
        static_cast<TSubstitutionAgent&>(*Agent).SetOnConfirm(
            [&](TSubstitutionAgent&, const TSubjectList& Subjects, bool& Confirmed) {
                Offered = Subjects;
                Confirmed = Agree;
            });
        if (!Agree) {
            // Declining leaves Execute as EAbort. The checks that follow show that the line still
            // points to the catalogue module and that the project got no subject.
            EXPECT_THROW(Agent->Execute(), EAbort);
            // Stops the test before Offered[0] is read from an empty list.
            ASSERT_EQ(Offered.size(), 1u);
            EXPECT_EQ(Offered[0].get(), FModule.get());
            EXPECT_EQ(Line->Subject(), FModule.get());
            EXPECT_EQ(FProject->GetSubjectCount(), 0);
            continue;
        }
        Agent->Execute();
    }
    TSubject* Local = Line->Subject();
    EXPECT_EQ(Describe(Local), u"M1 local"_s);
    EXPECT_EQ(Line->OwnText(), u"Køkken"_s) << "what was typed on the line stays";
    EXPECT_EQ(Line->ArticleValue(), 12.5);
    // A single entry also shows that the declined run made no copy.
    EXPECT_EQ(LocalizeOptions, QList<int>{1}) << "the copy's content is left to the substitution";
    // The copy now holds FB while the catalogue module below still holds FA, so the two don't
    // share their content.
    EXPECT_EQ(Local->GetContent()->GetNodes(0)->GetNumber(), FB->GetNumber());
    EXPECT_EQ(FModule->GetContent()->GetNodes(0)->GetNumber(), FA->GetNumber()) << "the catalogue stays";
}

// Outside a project the catalogue subjects themselves change, and are stored: the new
// product gets the line's assembly, the module its new content.
TEST_F(Substitution, WithoutAProjectTheCatalogueIsChangedAndStored)
{
    // The folder belongs to no project, so there is nowhere to put local copies.
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    for (TSubject* Subject : std::initializer_list<TSubject*>{FA->FindAssembly(u"03"_s), FModule.get()}) {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->SetSubject(Subject);
        Folder->Add(Line.get());
    }
    TSubjectReplaceAgent Agent(Folder.get(), FA.get(), FB.get());
    Agent.Execute();
    // No "local" in the text: the assembly 03 was made in the catalogue's FB itself.
    EXPECT_EQ(Describe(static_cast<TLine*>(Folder->GetNodes(0))->Subject()), u"2000000000002/03"_s);
    // False after a change means that the product was stored again.
    EXPECT_FALSE(FB->IsChanged());
    EXPECT_EQ(FModule->GetContent()->GetNodes(0)->GetNumber(), FB->GetNumber());
    EXPECT_FALSE(FModule->IsChanged());
    EXPECT_TRUE(LocalizeOptions.isEmpty());
}

// An item for one assembly leaves the element's other assemblies alone, and makes no
// assembly for them in the new product.
TEST_F(Substitution, AnItemForOneAssemblyLeavesTheOthers)
{
    TLine* Line = AddLine(FA->FindAssembly(u"01"_s));
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    // The item names FA's 03 while the line uses FA's 01, so nothing matches, although both belong
    // to the same element.
    List->AddSubjectItem(FA->FindAssembly(u"03"_s), FC.get());
    for (const int Options : {int(soTrialRun), 0}) {
        EXPECT_EQ(Run(*List, Options)->ResultCount(), 0) << Options;
        EXPECT_EQ(Describe(Line->Subject()), u"1000000000001/01"_s);
        // FC has no 01. Making one would be the sign that the line was treated as if it held 03.
        EXPECT_EQ(FC->FindAssembly(u"01"_s), nullptr);
        EXPECT_EQ(FProject->GetSubjectCount(), 0);
    }
}

// An item without replacement only marks its lines: they go at the end of a run that allows
// deletions, by the element number too.
TEST_F(Substitution, AnItemWithoutReplacementRemovesOnlyWhenAllowed)
{
    AddLine(FA->FindAssembly(u"01"_s));
    AddLine(FB.get());
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    // The item gives only the element's number, yet it must also match the line that holds FA's
    // assembly 01.
    List->AddNumberItem(FA->Id(), QString());
    // Without the option the marked line isn't even reported, and both lines stay.
    EXPECT_EQ(Run(*List)->ResultCount(), 0);
    EXPECT_EQ(FProject->GetNodeCount(), 2);
    auto Agent = Run(*List, soAllowDeletions);
    ASSERT_EQ(Agent->ResultCount(), 1);
    EXPECT_EQ(Agent->Message(0), u"(Slettes)"_s);
    ASSERT_EQ(FProject->GetNodeCount(), 1);
    // The line that remains must be FB's; the count alone wouldn't show which one was removed.
    EXPECT_EQ(FProject->GetNodes(0)->GetNumber(), FB->GetNumber());
}

// A product with assemblies placed as a follow-up takes the previous line's code when it has
// several, else its first assembly in code order.
TEST_F(Substitution, AFollowUpProductTakesAMatchingAssembly)
{
    TLine* Line = AddLine(FC->FindAssembly(u"03"_s), 4);
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    // The first item replaces the line, and the two after it have no old number and so place new
    // lines behind it, in the order of the list: the labour, then FA, then FB.
    List->AddSubjectItem(FC->FindAssembly(u"03"_s), FLabour.get());
    List->AddNumberItem(QString(), FA->Id());
    List->AddNumberItem(QString(), FB->Id());
    Run(*List);
    ASSERT_EQ(FProject->GetNodeCount(), 3);
    EXPECT_EQ(Describe(Line->Subject()), FLabour->Id());
    EXPECT_EQ(Line->AssemblyCode(), QString()) << "labour forgets the code";
    auto* First = static_cast<TLine*>(FProject->GetNodes(1));
    auto* Second = static_cast<TLine*>(FProject->GetNodes(2));
    // FA has 01 and 03. The line before it is now a labour without a code, so the first in code
    // order is taken, 01 and not the 03 that the line held before the replacement.
    EXPECT_EQ(Describe(First->Subject()), u"1000000000001/01"_s); // the labour line has no code
    EXPECT_EQ(Describe(Second->Subject()), u"2000000000002/01"_s);
    // The quantity 4 of the replaced line is carried on to the last follow-up too.
    EXPECT_DOUBLE_EQ(Second->GetQuantity(), 4);
}

// --- the legacy table file

TEST_F(Substitution, ThePmsFileKeepsTheItemsAndTheirTypes)
{
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    List->AddSubjectItem(FA->FindAssembly(u"03"_s), FLabour.get());
    // This number resolves to no subject, so its row gets the type stNone, but the number itself
    // must survive saving and loading.
    List->AddNumberItem(u"ukendt"_s, FModule->Id());
    const QString Name = PathOf(u"Grundlag.PMS"_s);
    List->SaveToFile(Name);
    // Saving also gives the list its caption, the file name without folder and extension.
    EXPECT_EQ(List->Caption(), u"Grundlag"_s);

    // Reads the rows directly, without building a TSubstitution, to check what the file itself
    // holds. Positions count from 1, and an assembly is written as one number: 1000000000001 and
    // 03 become 100000000000103.
    const std::vector<TSubstitutionTableRow> Rows = ReadSubstitutionTable(Name);
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Rows[0].Position, 1);
    EXPECT_EQ(Rows[0].SourceType, int(stAssembly));
    EXPECT_EQ(Rows[0].SourceNumber, u"100000000000103"_s);
    EXPECT_EQ(Rows[0].TargetType, int(stLabour));
    EXPECT_EQ(Rows[1].Position, 2);
    EXPECT_EQ(Rows[1].SourceType, int(stNone));
    EXPECT_EQ(Rows[1].TargetType, int(stModule));

    TInstantPtr<TSubstitution> Loaded = InstantCreate<TSubstitution>();
    Loaded->LoadFromFile(Name);
    ASSERT_EQ(Loaded->Count(), 2);
    EXPECT_EQ(Loaded->Item(0)->FromNumber(), u"100000000000103"_s);
    EXPECT_EQ(Loaded->Item(0)->ToNumber(), FLabour->Id());
    EXPECT_EQ(Loaded->Item(1)->FromNumber(), u"ukendt"_s);
}

TEST_F(Substitution, APmsFileOfAnotherLayoutIsRefused)
{
    TInstantPtr<TSubstitution> List = InstantCreate<TSubstitution>();
    List->AddNumberItem(u"A1"_s, u"B1"_s);
    const QString Good = PathOf(u"good.pms"_s);
    // A valid file comes first, because most of the bad ones below are made from its bytes by a
    // small change.
    List->SaveToFile(Good);
    QFile File(Good);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();

    const struct
    {
        const char* Name;
        QByteArray Content;
        const char16_t* Error;
    } Cases[] = {
        {"old.pms", QByteArray("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8) + QByteArray(200, 'x'),
         u"er ikke et erstatningsgrundlag gemt af Quorva"},
        {"empty.pms", {}, u"er ikke et erstatningsgrundlag gemt af Quorva"},
        {"cut.pms", Bytes.chopped(3), u"er beskadiget"},
        {"longer.pms", Bytes + "x", u"er beskadiget"},
        {"newer.pms", Bytes.left(10) + QByteArray("\x02\x00", 2) + Bytes.mid(12), u"nyere version"},
    };
    for (const auto& Case : Cases) {
        const QString Name = PathOf(QString::fromLatin1(Case.Name));
        QFile Out(Name);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Case.Content);
        // Closed before loading, so that the bytes written have left the buffer and are in the
        // file.
        Out.close();
        TInstantPtr<TSubstitution> Loaded = InstantCreate<TSubstitution>();
        const QString Message = ErrorMessage([&] { Loaded->LoadFromFile(Name); });
        // The message has to give both the reason and the full file name.
        EXPECT_TRUE(Message.contains(QStringView(Case.Error)) && Message.contains(Name))
            << Case.Name << ": " << Message.toStdString();
        // A refused file must leave the list empty, with no rows from the part that could be read.
        EXPECT_EQ(Loaded->Count(), 0) << Case.Name;
    }

    // This number has 16 characters, one more than the 15 the error message names as the limit.
    List->AddNumberItem(u"1234567890123456"_s, u"B"_s);
    EXPECT_TRUE(ErrorMessage([&] { List->SaveToFile(Good); }).contains(u"højst 15 tegn"));
    // The list has two items by now, so a single row shows that the file still holds the first
    // save.
    EXPECT_EQ(ReadSubstitutionTable(Good).size(), 1u) << "a refused save leaves the file as it was";
}

} // namespace
