/*
 * Turns a folder's factor-total summary into rows and writes edits of those rows back into the
 * folder's factors. Construction fetches the summary and lays the rows out level by level. An edit
 * looks up the row's detail through the factors in effect and then works on the folder's own
 * factor, which is made first if needed, so inherited factors keep their values. Amounts and
 * ratios stay as they were built, even after an edit, so current figures take a new collection.
 * Rows point back to the collection that owns them and cannot be used without it.
 */
#include "Common/Summaries/FactorTotalItems.h"

#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/FactorSummary.h"

using namespace Qt::StringLiterals;

namespace {

const QString DiscountText = u"Rabat"_s;
const QString LevyText = u"Afgift"_s;

// The part of a level that a quotient of the level below gives; 0 for a zero divisor.
double Quotient(double X, double Divisor)
{
    return Divisor == 0 ? 0 : X / Divisor;
}

} // namespace

const QString& FactorTotalLevelName(TAbacusLevel Level)
{
    // Indexed by the level's number, from lvBase at 0 to lvGross at 4; at() throws for a number
    // outside that.
    static const std::array<QString, 5> Names = {u"Basis"_s, u"Liste"_s, u"Netto"_s, u"Kost"_s, u"Brutto"_s};
    return Names.at(Level);
}

TFactorTotalItem::TFactorTotalItem(TFactorTotalItems* Items, TKind Kind, const QString& Text,
                                   TAbacusLevel Level)
    : FItems(Items)
    , FKind(Kind)
    , FLevel(Level)
    , FText(Text)
{
}

TFactorTotalItem::~TFactorTotalItem() = default;

void TFactorTotalItem::Assign(double ArticleAmount, double ArticleFactor, double LabourAmount,
                              double LabourFactor)
{
    // The scope is the index into both arrays, article first and labour second.
    FAmount = {ArticleAmount, LabourAmount};
    FFactor = {ArticleFactor, LabourFactor};
}

void TFactorTotalItem::SetText(const QString& Value)
{
    if (Value == FText)
        return;
    // Found by the old text; only details of the folder's own factors are renamed.
    const std::array<bool, 2> Own = {IsOwnDetail(scArticle), IsOwnDetail(scLabour)};
    // The text may change only now: the two lookups above have stored the details in FDetail, and
    // the renaming below goes through those pointers.
    FText = Value;
    for (TAbacusScope Scope : {scArticle, scLabour})
        if (Own[Scope])
            FDetail[Scope]->SetText(Value);
}

void TFactorTotalItem::SetIsContribution(bool Value)
{
    if (Value == FIsContribution)
        return;
    FIsContribution = Value;
    // A scope without a detail of this text is left alone. Where only an inherited detail exists,
    // the folder gets its own copy to carry the new flag.
    for (TAbacusScope Scope : {scArticle, scLabour})
        if (FindDetail(Scope))
            if (TAbacusFactorDetail* Own = MakeOwnDetail(Scope))
                Own->SetIsContribution(Value);
}

TAbacusFactorDetail* TFactorTotalItem::FindDetail(TAbacusScope Scope)
{
    // A detail once found is kept and answers later calls without a search, also after the text
    // has changed. A miss is not kept, so the next call searches again.
    if (FDetail[Scope] || FKind != ikDetail || FLevel == lvBase)
        return FDetail[Scope].get();
    if (TAbacusFactor* Factor = FItems->FactorSet(Scope).GetFactor(FLevel))
        FDetail[Scope] = Factor->FindDetail(FText);
    return FDetail[Scope].get();
}

bool TFactorTotalItem::IsOwnDetail(TAbacusScope Scope)
{
    TAbacusFactorDetail* Detail = FindDetail(Scope);
    // A detail inherited from another holder's factor is found but does not count as own.
    return Detail && FItems->IsOwnFactor(Detail->Factor());
}

// The detail of the row's text in the folder's own factor, placed after the details of the
// rows above it at the same level.
TAbacusFactorDetail* TFactorTotalItem::MakeOwnDetail(TAbacusScope Scope)
{
    TAbacusFactor* Factor = FItems->GetFactor(Scope, FLevel);
    if (!Factor)
        return nullptr;
    int Position = 0;
    // With two earlier rows at this level, of which only the first has a detail in this scope,
    // Position becomes 1. A row that is not in the collection has index -1 and gets position 0, so
    // a new row has to be added before its detail is made.
    for (int I = 0, Mine = FItems->IndexOf(this); I < Mine; ++I) {
        TAbacusFactorDetail* Earlier = FItems->Item(I)->FindDetail(Scope);
        if (Earlier && Earlier->Factor() && Earlier->Factor()->Level() == FLevel)
            ++Position;
    }
    // Replaces an inherited detail that FindDetail may have stored, so later reads and edits of
    // the row reach the folder's own.
    FDetail[Scope] = Factor->EnsureDetail(FText, Position);
    return FDetail[Scope].get();
}

double TFactorTotalItem::Rate(TAbacusScope Scope)
{
    const TAbacusFactorDetail* Detail = FindDetail(Scope);
    return Detail ? Detail->Value() : 0;
}

void TFactorTotalItem::SetRate(TAbacusScope Scope, double Value)
{
    // The comparison is with the rate in effect, inherited or not: entering 10 over an inherited
    // 10 makes no own factor.
    if (FKind != ikDetail || Value == Rate(Scope))
        return;
    if (TAbacusFactorDetail* Own = MakeOwnDetail(Scope))
        Own->SetValue(Value);
}

bool TFactorTotalItem::IsOverridden(TAbacusScope Scope)
{
    return IsOwnDetail(Scope);
}

// The factor of the level gets the value that makes the level's total Value.
void TFactorTotalItem::SetAmount(TAbacusScope Scope, double Value)
{
    if (FKind != ikLevelTotal || FLevel == lvList || Value == FAmount[Scope])
        return;
    TFolder* Folder = FItems->EditedFolder();
    // Has to be asked before GetFactor, which makes the factor when the folder has none. The
    // failing path below uses the answer to take away only a factor that this edit made.
    const bool Existed = Folder->FindFactorFor(Folder, Scope, false, FLevel) != nullptr;
    TInstantPtr<TAbacusFactor> Factor(FItems->GetFactor(Scope, FLevel));
    if (!Factor)
        return;
    // Collects the prices of the lines that the factor applies to. Other lines also count in the
    // level's total, but this factor cannot move them.
    TAbacusCombo Governed;
    if (auto* Business = AbacusCast<TFactor>(Factor.get()))
        Business->ApplyToNodes(Folder, &Governed);
    // The amounts shown are the folder's price, its lines' totals for one of its units.
    const double Units = Folder->Units();
    const TAbacusValues* Part = Governed.GetValues(Scope);
    const double Below = Part->GetLevelValue(TAbacusLevel(FLevel - 1)) / Units;
    if (Below != 0) {
        // Takes the lines outside the factor's reach off the wanted total and divides the rest by
        // the governed price below. With 2 units, governed prices of 1600 below and 2000 at the
        // level, and 1300 shown, 1300 - 1000 = 300 comes from other lines; a wanted 1500 then
        // gives (1500 - 300) / 800 = 1.5.
        Factor->SetValue((Value - (FAmount[Scope] - Part->GetLevelValue(FLevel) / Units)) / Below);
        return;
    }
    // Among the total rows that Build makes, only net comes here, since list has returned at the
    // top. It stores 0 where cost and gross raise an error.
    if (FLevel < lvCost) {
        Factor->SetValue(0);
        return;
    }
    // A value of 0 would take the whole price away at this level.
    if (!Existed)
        Factor->RemoveFromFolder();
    throw EBusinessError(u"Beløbet kan ikke ændres: linjerne, som faktoren gælder for, har "
                         "ingen pris på niveauet under."_s);
}

double TFactorTotalItem::SumAmount() const
{
    return FHasSumValue ? FSumValue : FAmount[scArticle] + FAmount[scLabour];
}

void TFactorTotalItem::SetSumAmount(double Value)
{
    if (Value == SumAmount() || !FOnSplit)
        return;
    bool Labour = false;
    // A handler that leaves Labour alone sends the change to the article part. With 700 article
    // and 300 labour, a new sum of 1100 sent to labour sets labour to 400 and keeps the 700.
    FOnSplit(*this, Labour);
    if (Labour)
        SetLabourAmount(Value - ArticleAmount());
    else
        SetArticleAmount(Value - LabourAmount());
}

void TFactorTotalItem::SetSumValue(double Value)
{
    FSumValue = Value;
    // A flag of its own lets a stored sum of 0 count as explicit.
    FHasSumValue = true;
}

// The setters do not ask this, so the caller has to check before it writes a field.
bool TFactorTotalItem::CanEditField(int Field) const
{
    if (FKind == ikExplicitSum)
        return false;
    // Comes before the test for list and net because the flag has its own rule: detail rows of a
    // project, at cost and gross.
    if (Field == fiIsContribution)
        return AbacusIsA<TProject>(FItems->Node()) && (FLevel == lvCost || FLevel == lvGross) &&
               FKind == ikDetail;
    if (FLevel == lvList || FLevel == lvNet)
        return false;
    if (FKind == ikDetail)
        return Field == fiText || Field == fiArticleRate || Field == fiLabourRate;
    if (FKind == ikLevelTotal)
        return Field == fiArticleAmount || Field == fiLabourAmount || Field == fiSumAmount;
    return false;
}

bool TFactorTotalItem::CanRemove() const
{
    return FLevel != lvList && FLevel != lvNet && FKind != ikLevelTotal;
}

void TFactorTotalItem::EnsureOwnDetail()
{
    if (!IsOwnDetail(scArticle) && !IsOwnDetail(scLabour))
        MakeOwnDetail(scArticle);
}

void TFactorTotalItem::RemoveDetail(TAbacusScope Scope)
{
    if (!IsOwnDetail(Scope))
        return;
    // Taken out of FDetail so that the row lets go of the removed detail and the next FindDetail
    // searches again.
    const TInstantPtr<TAbacusFactorDetail> Detail = std::move(FDetail[Scope]);
    const TInstantPtr<TAbacusFactor> Factor(Detail->Factor());
    Factor->RemoveDetail(Detail.get());
    // An own factor without details would still stand in for the inherited one, so it goes with
    // its last detail.
    if (Factor->DetailCount() == 0)
        Factor->RemoveFromFolder();
    // The stored set may still hold the factor just removed. Built anew, it gives the factor now
    // in effect, in which the row may find an inherited detail of the same text.
    FItems->ResetFactors(Scope);
}

TFactorTotalItems::TFactorTotalItems(TAbacusNode* Node)
    : FNode(Node)
{
    Build();
}

TFactorTotalItems::~TFactorTotalItems() = default;

TAbacusNode* TFactorTotalItems::Node() const
{
    // The constructor takes a TAbacusNode and nothing else sets FNode, so the cast holds.
    return static_cast<TAbacusNode*>(FNode.get());
}

int TFactorTotalItems::IndexOf(const TFactorTotalItem* Item) const
{
    for (int I = 0; I < Count(); ++I)
        if (FItems[I].get() == Item)
            return I;
    return -1;
}

TFactorTotalItem* TFactorTotalItems::Add(std::unique_ptr<TFactorTotalItem> Item)
{
    FItems.push_back(std::move(Item));
    // The pointer stays good when the vector grows, since only the owning pointers move.
    return FItems.back().get();
}

TFactorTotalSummary* TFactorTotalItems::GetSummary() const
{
    if (!FSummary)
        throw Exception(u"Unassigned summary"_s);
    return FSummary.get();
}

TFolder* TFactorTotalItems::EditedFolder() const
{
    auto* Folder = AbacusCast<TFolder>(FNode.get());
    if (!Folder)
        throw Exception(u"Invalid class typecast"_s);
    return Folder;
}

TAbacusFactor* TFactorTotalItems::GetFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    return EditedFolder()->EnsureFactor(Scope, Level);
}

bool TFactorTotalItems::IsOwnFactor(const TAbacusFactor* Factor) const
{
    return Factor && FNode && Factor->Owner() == FNode.get();
}

const TAbacusFactors& TFactorTotalItems::FactorSet(TAbacusScope Scope)
{
    std::unique_ptr<TAbacusFactors>& Set = FFactorSets[Scope];
    if (!Set) {
        Set = std::make_unique<TAbacusFactors>();
        if (TAbacusFolder* Folder = Node() ? Node()->AsFolder() : nullptr)
            for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross}) {
                // The default factor is only a fallback for a level at which no factor is in
                // effect for the folder.
                TAbacusFactor* Factor = Folder->FindFactorFor(Folder, Scope, true, Level);
                if (!Factor)
                    Factor = Folder->FindDefaultFactor(Scope, Level);
                if (Level == lvList)
                    Set->SetListFactor(Factor);
                else
                    Set->SetFactor(Level, Factor);
            }
    }
    return *Set;
}

void TFactorTotalItems::Build()
{
    FItems.clear();
    // Without a node there are no rows and no summary, and GetSummary then raises.
    if (!Node())
        return;
    TInstantPtr<TAbacusSummary> Made = Node()->GetSummary(&TFactorTotalSummary::staticMetaObject);
    FSummary = static_cast<TFactorTotalSummary*>(Made.get());
    for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
        AddLevelRows(Level);
}

void TFactorTotalItems::AddLevelRows(TAbacusLevel Level)
{
    const TAbacusPrice& Price = Node()->Price();
    const TAbacusValues& Article = Price.Article();
    const TAbacusValues& Labour = Price.Labour();
    // Both are looked up at net, so the pointer comparison below matches the net row alone; a
    // detail of the same text at cost is an ordinary row.
    const TFactorTotalSummaryEntry* Discount = FSummary->FindFactorEntry(DiscountText, lvNet);
    const TFactorTotalSummaryEntry* Levy = FSummary->FindFactorEntry(LevyText, lvNet);
    for (int I = 0; I < FSummary->Count(); ++I) {
        auto* Entry = static_cast<TFactorTotalSummaryEntry*>(FSummary->Entry(I));
        if (Entry->Level() != Level)
            continue;
        auto Row =
            std::make_unique<TFactorTotalItem>(this, TFactorTotalItem::ikDetail, Entry->Text(), Level);
        Row->FIsContribution = Entry->IsContribution();
        // The entry's own amount is not used. With list 1000, net 850 and a levy of 20, the
        // discount is 850 - 1000 - 20 = -170 and its factor -0.17, so discount and levy together
        // make the change of -150.
        if (Entry == Discount) {
            // The whole change from list to net apart from the levy.
            const double ArticleAmount = Article.Net() - Article.List() - (Levy ? Levy->ArticleAmount() : 0);
            const double LabourAmount = 0 - (Levy ? Levy->LabourAmount() : 0);
            Row->Assign(ArticleAmount, Quotient(ArticleAmount, Article.List()), LabourAmount,
                        Quotient(LabourAmount, Labour.List()));
        } else {
            Row->Assign(Entry->ArticleAmount(), Entry->ArticleFactor(), Entry->LabourAmount(),
                        Entry->LabourFactor());
        }
        Add(std::move(Row));
    }
    double ArticleRise = 0;
    double LabourRise = 0;
    if (Level >= lvNet) {
        const auto Below = TAbacusLevel(Level - 1);
        const double ArticleChange = Price.Difference(scArticle, Below, Level);
        const double LabourChange = Price.Difference(scLabour, Below, Level);
        ArticleRise = Quotient(ArticleChange, Article.GetLevelValue(Below));
        LabourRise = Quotient(LabourChange, Labour.GetLevelValue(Below));
        Add(std::make_unique<TFactorTotalItem>(this, TFactorTotalItem::ikSum, u"Sum"_s, Level))
            ->Assign(ArticleChange, ArticleRise, LabourChange, LabourRise);
    }
    // The total's factor is 1 plus the rise: net 850 on list 1000 gives -0.15 on the sum row and
    // 0.85 here. At list both rises are still 0, so the factor is 1.
    Add(std::make_unique<TFactorTotalItem>(this, TFactorTotalItem::ikLevelTotal, FactorTotalLevelName(Level),
                                           Level))
        ->Assign(Article.GetLevelValue(Level), 1 + ArticleRise, Labour.GetLevelValue(Level), 1 + LabourRise);
}
