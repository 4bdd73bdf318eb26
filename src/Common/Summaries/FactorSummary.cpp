/*
 * Adds up, over the nodes below a summarized node, what each factor detail changes in the price,
 * and in a second summary lists the factor objects themselves. BeforeExecute seeds rows from the
 * summarized node and AddNode then handles one node per call: a subject node without content
 * brings amounts, a folder only rows. Rows are shared through FIndex, keyed by folded text and
 * level, so equal details from different nodes land in one entry. Ratios to the node's price are
 * worked out from the sums only when they are read.
 */
#include "Common/Summaries/FactorSummary.h"

#include "Common/AbacusAgent.h"
#include "Common/AbacusFactors.h"
#include "Common/AbacusFolder.h"
#include "Common/AbacusSubjectNode.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Folder.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// FactorTotalItems.cpp has its own copies of these two texts and finds the seeded rows by them, so
// both files have to change together.
const QString DiscountText = u"Rabat"_s;
const QString LevyText = u"Afgift"_s;

// The letters A to Z alone fold, as the text compare routines of the factor tables did.
QString AsciiUpper(const QString& Text)
{
    // Letters outside A to Z keep their case, so "Miljø" and "MILJØ" give the different keys
    // "MILJø" and "MILJØ" and stay two rows.
    QString Folded = Text;
    for (QChar& C : Folded)
        if (C >= u'a' && C <= u'z')
            C = QChar(C.unicode() - (u'a' - u'A'));
    return Folded;
}

} // namespace

void TFactorTotalSummaryEntry::AddFactorValues(TAbacusCombo& Factors, const TAbacusPrice& NodePrice) const
{
    // Works in place: Factors comes in holding amounts and leaves holding ratios. An amount of 50
    // at net over a list price of 200 becomes 0.25.
    for (TAbacusScope Scope : {scArticle, scLabour}) {
        TAbacusValues* Values = Factors.GetValues(Scope);
        const TAbacusValues* Prices = NodePrice.GetValues(Scope);
        for (int Level = lvList; Level <= lvGross; ++Level) {
            const double Below = Prices->GetLevelValue(TAbacusLevel(Level - 1));
            if (Below != 0)
                Values->SetLevelValue(TAbacusLevel(Level),
                                      Values->GetLevelValue(TAbacusLevel(Level)) / Below);
        }
    }
}

void TFactorTotalSummaryEntry::AddAmount(TAbacusScope Scope, double Amount)
{
    TAbacusValues* Values = FPrice.GetValues(Scope);
    Values->SetLevelValue(FLevel, Values->GetLevelValue(FLevel) + Amount);
    // The ratios were divided from the old sum, so they are dropped and the next Factors() makes
    // them again. A reference returned by Factors() earlier must not be used after this.
    FFactors.reset();
}

const TAbacusCombo& TFactorTotalSummaryEntry::Factors() const
{
    if (!FFactors) {
        FFactors.emplace();
        // Ratios, read as they are.
        FFactors->SetArticlePrecision(0);
        FFactors->SetLabourPrecision(0);
        // A copy is divided, so FPrice keeps the plain sums that later additions build on.
        FFactors->Assign(FPrice);
        if (TAbacusSummary* Owner = Summary(); Owner && Owner->Node())
            AddFactorValues(*FFactors, Owner->Node()->Price());
    }
    return *FFactors;
}

TFactorTotalSummaryEntry* TFactorTotalSummary::FindFactorEntry(const QString& Text, TAbacusLevel Level) const
{
    // A missing key gives null and, unlike the subscript in FindOrAddFactorEntry, leaves no empty
    // slot behind.
    return FIndex.value({AsciiUpper(Text), Level});
}

TFactorTotalSummaryEntry* TFactorTotalSummary::FindOrAddFactorEntry(const QString& Text, TAbacusLevel Level,
                                                                    bool IsContribution)
{
    // Entry refers to the slot inside FIndex, so nothing may be inserted into FIndex until the new
    // entry has been stored through it.
    TFactorTotalSummaryEntry*& Entry = FIndex[{AsciiUpper(Text), Level}];
    if (!Entry) {
        Entry = static_cast<TFactorTotalSummaryEntry*>(AddEntry());
        Entry->SetText(Text);
        Entry->SetLevel(Level);
        Entry->SetIsContribution(IsContribution);
    }
    return Entry;
}

// FIndex holds plain pointers to entries. If it kept those of an earlier run, FindOrAddFactorEntry
// would return them instead of making new rows.
std::unique_ptr<TAbacusAgent> TFactorTotalSummary::CreateAgent()
{
    // Asked right after the entries were dropped for a new run.
    FIndex.clear();
    return TSummary::CreateAgent();
}

void TFactorTotalSummary::BeforeExecute()
{
    TAbacusNode* Summarized = Node();
    if (!Summarized)
        return;
    // The discount only needs a row here: the totals rows work out its amount themselves as what
    // the levy leaves of the change from list to net.
    FindOrAddFactorEntry(DiscountText, lvNet, false)->AddAmount(scArticle, 0);
    FindOrAddFactorEntry(LevyText, lvNet, false)
        ->AddAmount(scArticle, Summarized->Price().Article().Increase());
    if (TAbacusFolder* Folder = Summarized->AsFolder())
        AddFolderDetails(Folder);
}

void TFactorTotalSummary::AddNode(TAbacusNode* Node)
{
    if (auto* SubjectNode = dynamic_cast<TAbacusSubjectNode*>(Node)) {
        // The content of such a node is walked as well, so taking its total too would count the
        // same money twice.
        if (!SubjectNode->HasContent())
            AddFactorAmounts(SubjectNode);
    } else if (TAbacusFolder* Folder = Node->AsFolder()) {
        AddFolderDetails(Folder);
    }
}

void TFactorTotalSummary::AddFolderDetails(TAbacusFolder* Folder)
{
    for (TAbacusScope Scope : {scArticle, scLabour})
        for (TAbacusLevel Level : AbacusLevels)
            for (TAbacusFactor* Factor : {Folder->FindFactorFor(Folder, Scope, true, Level),
                                          Folder->FindDefaultFactor(Scope, Level)}) {
                if (!Factor)
                    continue;
                for (int I = 0; I < Factor->DetailCount(); ++I) {
                    const TAbacusFactorDetail* Detail = Factor->Detail(I);
                    // No amount is added, so a detail that changes no price still shows, with 0.
                    // When both factors have the same text, the flag of the folder's factor in
                    // effect stays, as it comes first.
                    FindOrAddFactorEntry(Detail->Text(), Level, Detail->IsContribution());
                }
            }
}

// The change each factor makes at its level, split among its details by their percentages.
void TFactorTotalSummary::AddFactorAmounts(TAbacusSubjectNode* Node)
{
    // Read once, before any preparation, so that each BeginPrepare below gets its EndPrepare.
    const bool Prepare = Node->GetNeedsFactorPreparation();
    const double Multiplier = NodeMultiplier(Node);
    const TAbacusPrice Total = Node->Total();
    for (auto [Scope, Set] :
         {std::pair{scArticle, &Node->ArticleFactors()}, std::pair{scLabour, &Node->LabourFactors()}}) {
        if (Prepare)
            Set->BeginPrepare();
        for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross}) {
            const TAbacusFactor* Factor = Set->GetFactor(Level);
            if (!Factor)
                continue;
            const double Change = Total.Difference(Scope, TAbacusLevel(Level - 1), Level);
            const double Sum = Factor->DetailTotal();
            for (int I = 0; I < Factor->DetailCount(); ++I) {
                const TAbacusFactorDetail* Detail = Factor->Detail(I);
                // With list 200, net 150 and a multiplier of 2, details of 20 and 5 get 20 / 25 *
                // 2 * -50 = -80 and -20, together the whole change of -100. Details that sum to 0
                // have no shares to split by and get rows with 0.
                const double Amount = Sum == 0 ? 0 : Detail->Value() / Sum * Multiplier * Change;
                FindOrAddFactorEntry(Detail->Text(), Level, Detail->IsContribution())
                    ->AddAmount(Scope, Amount);
            }
        }
        if (Prepare)
            Set->EndPrepare();
    }
}

TAbacusPrice& TFactorSummaryEntry::GetPrice()
{
    throw Exception(u"A factor entry has no price"_s);
}

void TFactorSummary::BeforeExecute()
{
    auto* Folder = AbacusCast<TFolder>(Node());
    if (!Folder)
        return;
    for (int I = 0; I < Folder->FactorCount(); ++I)
        if (auto* Factor = AbacusCast<TFactor>(Folder->Factor(I));
            Factor && !AbacusIsA<TFolderFactor>(Factor))
            AddFactor(Factor);
}

void TFactorSummary::AddNode(TAbacusNode* Node)
{
    auto* Folder = AbacusCast<TFolder>(Node);
    if (!Folder)
        return;
    for (int I = 0; I < Folder->FactorCount(); ++I)
        if (auto* Factor = AbacusCast<TFactor>(Folder->Factor(I)))
            AddFactor(Factor);
}

void TFactorSummary::AddFactor(TFactor* Factor)
{
    // Entries are not compared, so each call adds one. The entry keeps a plain pointer, and the
    // factor has to outlive it.
    static_cast<TFactorSummaryEntry*>(AddEntry())->SetFactor(Factor);
}
