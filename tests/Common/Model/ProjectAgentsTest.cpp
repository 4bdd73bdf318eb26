/*
 * Runs agents that rework a project tree by cleaning up lines, turning folders into module lines
 * and marking default contributions, and checks what happens to a project's own subjects on a move
 * or an upgrade. The tests build a small tree under FProject and FFolder, hand a root to an agent,
 * call Execute and read the tree back. Whether a subject comes from the catalogue or belongs to
 * the project decides much of what they expect.
 */
#include "Common/AbacusFactor.h"
#include "Common/Agents/ChangeFoldersToModulesAgent.h"
#include "Common/Agents/CleanUpAgent.h"
#include "Common/Agents/DefaultContributionsAgent.h"
#include "Common/Model/AgentsFixture.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantReference.h"

namespace {

using ProjectAgentsTest = AgentsTest;

// Lists the direct children in their order and does not descend, so a nested folder has to be
// passed in itself.
QStringList Texts(TAbacusNode* Container)
{
    QStringList Result;
    for (int I = 0; I < Container->GetNodeCount(); ++I)
        Result << Container->GetNodes(I)->GetText();
    return Result;
}

TEST_F(ProjectAgentsTest, CleanUpRemovesNullLinesAndLinesOfADataProvider)
{
    TInstantPtr<TPricedElement> Socket = NewElement(u"S1"_s, u"Stikkontakt"_s);
    TInstantPtr<TPricedElement> Foreign = NewElement(u"F1"_s, u"Fremmed"_s);
    // The element names its provider by class and id alone. Provider below gets the same id,
    // 0000009, and that makes it match.
    Foreign->AttributeByName(u"DataProvider"_s)
        .As<TInstantReference>()
        .ReferenceObject(u"TDataProvider"_s, u"0000009"_s);
    TInstantPtr<TModule> Module = InstantCreate<TModule>(&Catalogue);
    Module->SetNumber(u"M1"_s);
    Module->SetText(u"Modul"_s);
    // This zero line would raise the count of the second case from 1 to 2 if the agent followed
    // the subject into its content.
    AddLine(Module->GetContent(), Socket.get(), 0);
    AddLine(FFolder, Socket.get(), 0);
    // The second case keeps this line although it was added with 0 too: it has no subject, just a
    // text.
    AddLine(FFolder, nullptr, 0)->SetText(u"Tekst"_s);
    AddLine(FFolder, Socket.get(), 1);
    AddLine(FFolder, Foreign.get(), 2);
    AddLine(FFolder, Module.get(), 1);
    const QStringList Before = Texts(FFolder);
    TInstantPtr<TDataProvider> Provider = InstantCreate<TDataProvider>();
    Provider->SetId(u"0000009"_s);

    struct Case
    {
        bool RemoveNullLines;
        TDataProvider* DataProvider;
        int Count;
        QStringList After;
    };
    const Case Cases[] = {
        {false, nullptr, 0, Before},
        {true, nullptr, 1, {u"Tekst"_s, u"Stikkontakt"_s, u"Fremmed"_s, u"Modul"_s}},
        {false, Provider.get(), 1, {u"Stikkontakt"_s, u"Tekst"_s, u"Stikkontakt"_s, u"Modul"_s}},
        // A catalogue subject that names no data provider, the module too, counts for the
        // defaults' one.
        {false, GlobalObjects().Defaults().GetDefaultDataProvider(), 3, {u"Tekst"_s, u"Fremmed"_s}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Count);
        // Execute removes lines from the folder it is given, so each case works on a clone and
        // FFolder stays whole for the next one.
        TInstantPtr<TFolder> Copy = InstantCast<TFolder>(FFolder->Clone());
        TCleanUpAgent Agent(Copy.get());
        Agent.RemoveNullLines = C.RemoveNullLines;
        Agent.DataProvider = C.DataProvider;
        Agent.Execute();
        EXPECT_EQ(Agent.GetLineCount(), C.Count) << "the module's content is not looked into";
        EXPECT_EQ(Texts(Copy.get()), C.After);
    }
}

// The agent looks up the numbers of the folders below its root among the stored modules and puts a
// line in the place of a match. FFolder and the folder under Produkt carry M1 and are replaced; P1
// belongs to an element and the last folder has no number, so both stay.
TEST_F(ProjectAgentsTest, AFolderNamedAfterAStoredModuleBecomesALineOfIt)
{
    TInstantPtr<TModule> Module = InstantCreate<TModule>(&Catalogue);
    Module->SetNumber(u"M1"_s);
    Module->SetText(u"Badeværelse"_s);
    Catalogue.Add(Module.get());
    NewElement(u"P1"_s, u"Materiale"_s);
    // The agent is handed no connector, so its lookup depends on the default one. The guard clears
    // it even when the ASSERT below leaves the test early.
    TInstantConnector::SetDefaultConnector(&Catalogue);
    const auto Reset = qScopeGuard([] { TInstantConnector::SetDefaultConnector(nullptr); });

    FProject->SetNumber(u"M1"_s);
    FFolder->SetNumber(u"M1"_s);
    AddFolder(FFolder, u"Inde i"_s, u"M1"_s);
    TFolder* Product = AddFolder(FProject.get(), u"Produkt"_s, u"P1"_s);
    AddFolder(Product, u"Dybt"_s, u"M1"_s);
    AddFolder(FProject.get(), u"Uden nummer"_s);
    TChangeFoldersToModulesAgent(FProject.get()).Execute();

    EXPECT_EQ(Texts(FProject.get()), (QStringList{u"Badeværelse"_s, u"Produkt"_s, u"Uden nummer"_s}));
    auto* Line = InstantCast<TLine>(FProject->GetNodes(0));
    ASSERT_TRUE(Line);
    EXPECT_EQ(Line->Subject(), Module.get());
    EXPECT_EQ(Texts(Product), QStringList{u"Badeværelse"_s}) << "a nested folder elsewhere is replaced";
    EXPECT_TRUE(TInstantObjectNotifiers::IsEnabled());

    TInstantPtr<TFolder> Root = InstantCreate<TFolder>();
    Root->SetNumber(u"M1"_s);
    TChangeFoldersToModulesAgent(Root.get()).Execute();
    EXPECT_EQ(Root->GetNumber(), u"M1"_s) << "a root is never replaced, project or not";
    EXPECT_FALSE(Root->GetParent());
}

// Details match by text without regard to case or level: the defaults hold Avance under article
// Cost, the project holds avance under article Gross, and it is still marked.
TEST_F(ProjectAgentsTest, DefaultContributionsMarkTheRootsDetailsOfTheSameText)
{
    GlobalObjects()
        .Defaults()
        .GetFactors()
        ->Part(scArticle, lvCost)
        ->EnsureDetail(u"Avance"_s)
        ->SetIsContribution(true);
    GlobalObjects().Defaults().GetFactors()->Part(scLabour, lvGross)->EnsureDetail(u"Risiko"_s);
    TAbacusFactor* Gross = FProject->EnsureFactor(scArticle, lvGross);
    TAbacusFactorDetail* Avance = Gross->EnsureDetail(u"avance"_s);
    TAbacusFactorDetail* Risiko = Gross->EnsureDetail(u"Risiko"_s);
    TAbacusFactorDetail* Inner = FFolder->EnsureFactor(scLabour, lvList)->EnsureDetail(u"Avance"_s);
    ASSERT_FALSE(Inner->IsContribution());

    // This line stands inside the project with the matching detail, which shows that the agent
    // does not climb from its root to the project.
    TApplyDefaultContributionsAgent(AddLine(FFolder, nullptr, 1)).Execute();
    EXPECT_FALSE(Avance->IsContribution()) << "a line as root changes nothing";

    TApplyDefaultContributionsAgent(FProject.get()).Execute();
    EXPECT_TRUE(Avance->IsContribution());
    EXPECT_FALSE(Risiko->IsContribution()) << "not a contribution in the defaults";
    EXPECT_FALSE(Inner->IsContribution()) << "only the root's factors";
}

// A moved line must not keep pointing at a subject of the project it left. The target gets a copy
// under the same number, and a line that arrives later with that number takes this copy, so the
// count stays at 1.
TEST_F(ProjectAgentsTest, ALineMovedToAnotherProjectTakesALocalCopyThere)
{
    TPricedElement* Own = AddLocalElement(FProject.get(), u"L1"_s, u"Egen"_s);
    TInstantPtr<TPricedElement> Socket = NewElement(u"S1"_s, u"Stikkontakt"_s);
    TLine* Line = AddLine(FFolder, Own, 2);
    Line->SetLabourValue(30);
    AddLine(Line->Extras(), Socket.get(), 1);
    TFolder* Moved = AddFolder(FProject.get(), u"Flyttes"_s);
    TLine* Inner = AddLine(Moved, Own, 1);
    TLine* Catalogued = AddLine(Moved, Socket.get(), 1);

    TInstantPtr<TProject> Other = InstantCreate<TProject>();
    TFolder* Target = AddFolder(Other.get(), u"Mål"_s);
    Line->MoveTo(Target, naAddChild);
    ASSERT_EQ(Other->GetSubjectCount(), 1);
    TSubject* Copy = Other->GetSubjects(0);
    EXPECT_EQ(Line->Subject(), Copy);
    EXPECT_EQ(Copy->GetNumber(), u"L1"_s);
    EXPECT_EQ(Line->Extras()->GetNodeCount(), 1) << "the extras stay with the line";
    EXPECT_EQ(Line->LabourValue(), 30) << "and so does what was typed on it";

    Moved->MoveTo(Target, naAddChild);
    EXPECT_EQ(Inner->Subject(), Copy) << "the project's own subject of that number";
    EXPECT_EQ(Catalogued->Subject(), Socket.get()) << "catalogue subjects stay";
    EXPECT_EQ(Other->GetSubjectCount(), 1);
}

// BeforeLoad and AfterLoad with nothing read in between act like loading a file that names no
// version, which counts as version 0. The upgrade rewrites the labour id 12345678 to 999912345678
// and turns the fixed labour price from money into minutes.
TEST_F(ProjectAgentsTest, AFileOfVersionZeroUpgradesItsLocalSubjects)
{
    GlobalObjects().GetPreferences().GetAppSettings().FLegacyHourPrice = 120;
    TInstantPtr<TModule> Module = InstantCreate<TModule>();
    Module->SetNumber(u"M1"_s);
    FProject->AddSubject(Module.get());
    TInstantPtr<TLine> Content = InstantCreate<TLine>();
    Content->ReferenceSubject(u"TLabour"_s, u"12345678"_s, QString());
    Module->GetContent()->Add(Content.get());
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->SetNumber(u"P1"_s);
    FProject->AddSubject(Product.get());
    TAssembly* Assembly = AddAssembly(Product.get(), u"01"_s);
    Assembly->SetFixedLabourPrice(60);

    FProject->BeforeLoad();
    FProject->AfterLoad();
    EXPECT_EQ(Content->SubjectReference().ObjectId(), u"999912345678"_s)
        << "the module's content is upgraded";
    EXPECT_EQ(Assembly->FixedLabourPrice(), 30) << "60 kroner at 120 an hour are 30 minutes";

    FProject->BeforeLoad();
    // The version is set after BeforeLoad, because BeforeLoad resets it. Converting the 30 once
    // more would give 30 / 120 * 60 = 15.
    FProject->AttributeByName(u"ProjectVersion"_s).SetAsVariant(1);
    FProject->AfterLoad();
    EXPECT_EQ(Assembly->FixedLabourPrice(), 30) << "a file of version 1 holds minutes already";
}

} // namespace
