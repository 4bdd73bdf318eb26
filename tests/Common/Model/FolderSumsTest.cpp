#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/catalogue/Addition.h"

#include <bit>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Where a node sits below the root: the index at each level.
using TPlace = std::vector<int>;

TPlace PlaceOf(TAbacusNode* Node)
{
    TPlace Place;
    for (; Node->GetParent(); Node = Node->GetParent())
        Place.insert(Place.begin(), Node->GetIndex());
    return Place;
}

TAbacusNode* NodeAt(TAbacusNode* Root, const TPlace& Place)
{
    for (int Index : Place)
        Root = Root->GetNodes(Index);
    return Root;
}

// Every node below Root that is a folder (Root included), or every line.
void Collect(TAbacusNode* Root, bool Folders, std::vector<TAbacusNode*>& Found)
{
    if ((AbacusCast<TFolder>(Root) != nullptr) == Folders)
        Found.push_back(Root);
    if (AbacusCast<TFolder>(Root))
        for (int I = 0; I < Root->GetNodeCount(); ++I)
            Collect(Root->GetNodes(I), Folders, Found);
}

// The stored values of a price, bit for bit (rounding off while they are read).
std::vector<std::uint64_t> Stored(TAbacusPrice& Price)
{
    const bool Rounding = AbacusSettings().Rounding();
    AbacusSettings().SetRounding(false);
    std::vector<std::uint64_t> Bits;
    for (TAbacusValues* Part : {&Price.Article(), &Price.Labour(), &Price.Time()}) {
        for (TAbacusLevel Level : AbacusLevels)
            Bits.push_back(std::bit_cast<std::uint64_t>(Part->GetLevelValue(Level)));
        Bits.push_back(std::bit_cast<std::uint64_t>(Part->Increase()));
    }
    AbacusSettings().SetRounding(Rounding);
    return Bits;
}

} // namespace

// Two projects built alike take the same random edits. The first only reads its root after
// each edit, so its folders add what changed to the sums they keep; the second is recalculated
// from scratch. Every folder must hold the same values to the bit.
class FolderSumsTest : public ProjectModelTest
{
protected:
    void SetUp() override
    {
        ProjectModelTest::SetUp();
        for (int I = 0; I < 6; ++I)
            FMaterials.push_back(
                NewMaterial(u"M%1"_s.arg(I), 12.345 + I * 7.31, I % 3 * 12.5, I % 2 * 0.25));
        FAddition = InstantCreate<TAddition>();
        FAddition->SetId(u"T1"_s);
        FAddition->AttributeByName(u"ArticlePercent"_s).SetAsVariant(7.5);
        FIncremental = Build();
        FFull = Build();
    }

    TInstantPtr<TProject> Build()
    {
        TInstantPtr<TProject> Project = NewProject();
        AddFactor(Project.get(), scArticle, lvGross, 1.25);
        AddFactor(Project.get(), scLabour, lvGross, 1.3);
        for (int F = 0; F < 4; ++F) {
            TFolder* Folder = AddFolder(Project.get(), u"Rum %1"_s.arg(F));
            AddFactor(Folder, scArticle, lvCost, 1.08 + F * 0.01);
            AddLines(Folder, F);
            // A sub-folder of its own units and precision among the lines of the last folder.
            // (The folders' totals at hundredths are no whole numbers of the project's steps,
            // and the project adds them one by one.)
            if (F == 3) {
                TFolder* Inner = AddFolder(Folder, u"Indre"_s);
                Inner->SetUnits(4);
                Inner->SetPrecision(1.0);
                AddLines(Inner, F + 1);
            }
        }
        Project->SetPrecision(1.0);
        return Project;
    }

    void AddLines(TAbacusContainerNode* Folder, int Offset)
    {
        for (int N = 0; N < 24; ++N) {
            TSubject* Subject = N % 8 == 7 ? static_cast<TSubject*>(FAddition.get())
                                           : FMaterials[std::size_t(N + Offset) % FMaterials.size()].get();
            AddLine(Folder, Subject, 1 + N % 5 * 0.75);
        }
    }

    // An edit of the node at a place in the project; the same draw edits both projects.
    using TEdit = void (*)(TProject& Project, TAbacusNode& Node, double Value);

    void CompareFolders(int Step, const char* Edit)
    {
        FIncremental->Price();
        FFull->Recalculate();
        std::vector<TAbacusNode*> Mine, Theirs;
        Collect(FIncremental.get(), true, Mine);
        Collect(FFull.get(), true, Theirs);
        ASSERT_EQ(Mine.size(), Theirs.size());
        for (std::size_t I = 0; I < Mine.size(); ++I)
            ASSERT_EQ(Stored(Mine[I]->Price()), Stored(Theirs[I]->Price()))
                << "step " << Step << " (" << Edit << "), folder '" << Mine[I]->GetPathText().toStdString()
                << "'";
    }

    std::vector<TInstantPtr<TTestMaterial>> FMaterials;
    TInstantPtr<TAddition> FAddition;
    TInstantPtr<TProject> FIncremental;
    TInstantPtr<TProject> FFull;
};

TEST_F(FolderSumsTest, RandomEditsLeaveTheSameSumsAsAFullRecalculation)
{
    struct TKind
    {
        const char* Name;
        bool OnFolder;
        TEdit Edit;
    };
    const TKind Kinds[] = {
        {"quantity", false,
         [](TProject&, TAbacusNode& Node, double V) {
             Node.SetQuantity(std::round(V * 8) / 4);
         }},
        {"own article value", false,
         [](TProject&, TAbacusNode& Node, double V) {
             static_cast<TLine&>(Node).SetArticleValue(V * 41.3);
         }},
        {"ignored quantity", false,
         [](TProject&, TAbacusNode& Node, double V) {
             static_cast<TLine&>(Node).SetIgnoreQuantity(V > 5);
             Node.Refresh();
         }},
        {"delete", false,
         [](TProject&, TAbacusNode& Node, double) {
             Node.RemoveFromParent();
         }},
        {"move", false,
         [](TProject& Project, TAbacusNode& Node, double V) {
             Node.MoveTo(Project.GetNodes(int(V) % Project.GetNodeCount()), naAddChild);
         }},
        {"move down", false,
         [](TProject&, TAbacusNode& Node, double) {
             if (Node.GetNextSibling())
                 Node.MoveDown();
         }},
        {"units", true,
         [](TProject&, TAbacusNode& Node, double V) {
             static_cast<TFolder&>(Node).SetUnits(int(V) % 4);
         }},
        {"folder quantity", true,
         [](TProject&, TAbacusNode& Node, double V) {
             Node.SetQuantity(int(V) % 3 + 1);
         }},
        {"folder factor", true,
         [](TProject&, TAbacusNode& Node, double V) {
             if (TAbacusFactor* Factor =
                     static_cast<TFolder&>(Node).FindFactorFor(&Node, scArticle, false, lvCost))
                 Factor->SetValue(1 + V / 50);
         }},
        {"fixed costs", true,
         [](TProject&, TAbacusNode& Node, double V) {
             static_cast<TFolder&>(Node).SetFolderKind(V > 8 ? TFolder::fkFixedCosts : TFolder::fkStandard);
         }},
        {"precision", true,
         [](TProject&, TAbacusNode& Node, double V) {
             static_cast<TFolder&>(Node).SetPrecision(V > 7 ? 1.0 : V > 4 ? 0.05 : 0.01);
         }},
    };
    std::mt19937 Random(2026);
    std::uniform_real_distribution<double> Value(0, 10);
    ASSERT_NO_FATAL_FAILURE(CompareFolders(0, "none"));
    for (int Step = 1; Step <= 400; ++Step) {
        // Most edits touch one line, as a user's do; the material prices are shared by both.
        const double V = Value(Random);
        const char* Edit = "material price";
        if (Random() % 10 == 0) {
            FMaterials[Random() % FMaterials.size()]->SetArticlePrice(V * 13.7);
        } else if (Random() % 40 == 0) {
            // As the preferences do: the open projects are invalidated.
            AbacusSettings().SetRounding(!AbacusSettings().Rounding());
            FIncremental->Invalidate(true);
            Edit = "rounding";
        } else {
            const TKind& Kind = Kinds[Random() % 10 < 7 ? Random() % 6 : 6 + Random() % 5];
            std::vector<TAbacusNode*> Candidates;
            Collect(FIncremental.get(), Kind.OnFolder, Candidates);
            if (Kind.OnFolder)
                Candidates.erase(Candidates.begin());
            if (Candidates.empty())
                continue;
            const TPlace Place = PlaceOf(Candidates[Random() % Candidates.size()]);
            Edit = Kind.Name;
            Kind.Edit(*FIncremental, *NodeAt(FIncremental.get(), Place), V);
            Kind.Edit(*FFull, *NodeAt(FFull.get(), Place), V);
        }
        ASSERT_NO_FATAL_FAILURE(CompareFolders(Step, Edit));
    }
}

// A sub-folder's totals round at its own precision: the folder above it cannot take out the
// old total rounded at the new one.
TEST_F(FolderSumsTest, ASubFolderTakesANewPrecisionIntoTheSumsAbove)
{
    for (double Precision : {0.01, 1.0, 0.05, 0.01}) {
        for (TProject* Project : {FIncremental.get(), FFull.get()})
            static_cast<TFolder*>(Project->GetNodes(3)->GetNodes(24))->SetPrecision(Precision);
        ASSERT_NO_FATAL_FAILURE(CompareFolders(0, "precision"));
    }
}
