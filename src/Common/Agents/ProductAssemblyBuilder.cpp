/*
 * Merges assemblies built from a product's source products into the product, matching them by
 * assembly code. The base builder makes them; After() then withdraws unlocked ones that were not
 * built again, adds new codes, updates the rest, stores the product and refreshes the source
 * products from it. The second class runs that builder first, because it takes the source products
 * from it, then aligns the supplemental content and can write the collected log lines as one
 * change log entry.
 */
#include "Common/Agents/AssemblyBuilder.h"

#include "Common/AbacusSubjectNode.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantPart.h"
#include "platform/rtl/Format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fixed price, and the article and labour prices: the subject prices of a fixed-price
// assembly, else its content's.
struct TPriceState
{
    bool Fixed;
    double Article;
    double Labour;
};

TPriceState PriceStateOf(TAssembly* Assembly)
{
    if (Assembly->GetIsFixedPrice())
        return {true, Assembly->ArticlePrice(), Assembly->LabourPrice()};
    TAbacusPrice& Price = Assembly->GetContent()->Price();
    return {false, Price.Article().Base(), Price.Labour().Base()};
}

// Prices count as equal when they agree to three decimals, the precision Log() prints: 12.3401 and
// 12.3404 both round to 12.340. A switch between fixed and content price is a difference even with
// equal amounts.
bool PriceStateDiffers(const TPriceState& Before, const TPriceState& After)
{
    return Before.Fixed != After.Fixed ||
           RoundDecimals(Before.Article, 3) != RoundDecimals(After.Article, 3) ||
           RoundDecimals(Before.Labour, 3) != RoundDecimals(After.Labour, 3);
}

} // namespace

// --- the product assembly builder

TProductAssemblyBuilder::TProductAssemblyBuilder(TProduct* Product, const QDateTime& BuildTime,
                                                 TDataProvider* Preferred, TDataProvider* DataProvider)
    : TAssemblyBuilder(BuildTime, Preferred, DataProvider)
    , FProduct(Product)
{
}

TProductList TProductAssemblyBuilder::GetSourceProducts()
{
    return FProduct->MasterOfProducts();
}

void TProductAssemblyBuilder::After()
{
    TAssemblyBuilder::After();
    // An empty build ends here. Otherwise no code would match in Withdraw() and every unlocked
    // assembly would be marked deleted.
    if (BuiltAssemblies().empty())
        return;
    Withdraw();
    for (const TInstantPtr<TAssembly>& Built : BuiltAssemblies()) {
        // A locked assembly of a built code takes neither branch and stays as it is; Withdraw()
        // skips locked ones too.
        TAssembly* Existing = FProduct->FindAssembly(Built->AssemblyCode());
        if (!Existing) {
            FProduct->AddAssembly(Built);
            FAdded.push_back(Built);
            Log(Built.get(), u"+"_s, true);
        } else if (!Existing->IsLocked()) {
            Update(Existing, Built.get());
        }
    }
    FProduct->Store();
    for (const TInstantPtr<TProduct>& Variant : SourceProducts()) {
        Variant->RefreshGeneratedAssemblies(FProduct.get());
        Variant->Store();
    }
}

void TProductAssemblyBuilder::Withdraw()
{
    for (int Index = 0; Index < FProduct->GetAssemblyCount(); ++Index) {
        TAssembly* Assembly = FProduct->GetAssembly(Index);
        const bool Built =
            std::any_of(BuiltAssemblies().begin(), BuiltAssemblies().end(),
                        [&](const auto& Made) { return Made->AssemblyCode() == Assembly->AssemblyCode(); });
        // An assembly that already has a delete time keeps it and is not reported again.
        if (Assembly->IsLocked() || Built || Assembly->DeleteTime().isValid())
            continue;
        // Withdrawing only sets the delete time. The assembly stays in the product, so Update()
        // can undelete it when a later build makes its code again.
        Assembly->SetDeleteTime(BuildTime());
        FWithdrawn.emplace_back(Assembly);
        Log(Assembly, u"!"_s, false);
    }
}

// Built prices go to the own attributes: the subject-price setter would write the product's
// article price.
void TProductAssemblyBuilder::Update(TAssembly* Existing, TAssembly* Built)
{
    const TPriceState Before = PriceStateOf(Existing);
    if (!Built->GetIsFixedPrice()) {
        Existing->AttributeByName(u"Content"_s).Assign(Built->AttributeByName(u"Content"_s));
    } else {
        Existing->ClearContent();
        Existing->SetFixedArticlePrice(Built->FixedArticlePrice());
        Existing->SetFixedLabourPrice(Built->FixedLabourPrice());
        Existing->SetIsFixedPrice(true);
    }
    // Drops cached results so that the comparison below reads the prices just assigned.
    Existing->InvalidateCache();
    if (PriceStateDiffers(Before, PriceStateOf(Existing)))
        Log(Existing, u"="_s, true);
    AlignOptionalContent(Existing, Built);
    Existing->Undelete();
    FUpdated.emplace_back(Existing);
}

void TProductAssemblyBuilder::AlignOptionalContent(TAssembly* Existing, TAssembly* Built)
{
    TAbacusFolder* Own = Existing->OptionalContent();
    TAbacusFolder* Offered = Built->OptionalContent();
    // A line both sides have keeps its own quantity; the offered quantity is used only for lines
    // added here.
    for (int Index = 0; Index < Offered->GetNodeCount(); ++Index) {
        auto* Line = dynamic_cast<TAbacusSubjectNode*>(Offered->GetNodes(Index));
        if (!Line || !Line->GetSubject() || FindSubjectLine(Own, Line->GetSubject()))
            continue;
        AddSubjectLine(Own, Line->GetSubject(), Line->GetQuantity());
        FOptionalAdded.emplace_back(dynamic_cast<TSubject*>(Line->GetSubject()));
        Log(Existing, Format(u"+%s", Line->GetSubject()->GetDisplayNumber()), false);
    }
    // Runs backwards because a deletion shifts the later indexes. Locked lines and nodes without a
    // subject stay.
    for (int Index = Own->GetNodeCount() - 1; Index >= 0; --Index) {
        auto* Line = dynamic_cast<TAbacusSubjectNode*>(Own->GetNodes(Index));
        if (!Line || !Line->GetSubject() || FindSubjectLine(Offered, Line->GetSubject()) ||
            Line->GetIsLocked())
            continue;
        FOptionalRemoved.emplace_back(dynamic_cast<TSubject*>(Line->GetSubject()));
        Log(Existing, Format(u"-%s", Line->GetDisplayNumber()), false);
        Own->Delete(Index);
    }
}

void TProductAssemblyBuilder::Log(TAssembly* Assembly, const QString& Marker, bool WithPrices)
{
    // A new assembly of code 05 priced by its content gives "05: + (12.500 3.250) [§]". Fixed
    // prices lack the ending, and a withdrawal gives just "05: !".
    QString Line = Format(u"%s: %s", Assembly->AssemblyCode(), Marker);
    if (WithPrices) {
        const TPriceState State = PriceStateOf(Assembly);
        Line += Format(u" (%.3f %.3f)", State.Article, State.Labour);
        if (!State.Fixed)
            Line += u" [§]"_s;
    }
    if (FOnLog)
        FOnLog(Line);
}

// --- with the supplemental content

TProductAssemblyAndSupplementalBuilder::TProductAssemblyAndSupplementalBuilder(TProduct* Product,
                                                                               bool RecordChangeLog,
                                                                               const QDateTime& BuildTime,
                                                                               TDataProvider* Preferred,
                                                                               TDataProvider* DataProvider)
    : FBuilder(Product, BuildTime, Preferred, DataProvider)
    , FBuildTime(BuildTime)
    , FRecordChangeLog(RecordChangeLog)
    , FProduct(Product)
{
    // The callback captures this, so the object must stay at its address for as long as FBuilder
    // can log.
    FBuilder.SetOnLog([this](const QString& Line) { FLog.append(Line); });
}

void TProductAssemblyAndSupplementalBuilder::Execute()
{
    FBuilder.Execute();
    const TProductList& Variants = FBuilder.SourceProducts();
    if (Variants.empty())
        return;
    AlignSupplementalContent(Variants);
    if (FRecordChangeLog)
        FProduct->AddChangeLogEntry(FLog.join(u'\r'), FBuildTime);
}

int TProductAssemblyAndSupplementalBuilder::GetAssemblyChangeCount() const
{
    return int(FBuilder.Added().size() + FBuilder.Withdrawn().size() + FBuilder.Updated().size());
}

void TProductAssemblyAndSupplementalBuilder::AlignSupplementalContent(const TProductList& Variants)
{
    TAbacusFolder* Master = FProduct->SupplementalContent();
    std::vector<TAbacusNode*> Matched;
    for (const TInstantPtr<TProduct>& Variant : Variants) {
        if (!Variant->HasOwnSupplementalContent())
            continue;
        TAbacusFolder* Theirs = Variant->SupplementalContent();
        for (int Index = 0; Index < Theirs->GetNodeCount(); ++Index) {
            auto* Line = dynamic_cast<TAbacusSubjectNode*>(Theirs->GetNodes(Index));
            if (!Line || !Line->GetSubject())
                continue;
            // When several variants have the same subject, the first adds the line with its
            // quantity; the later ones find that line and only mark it as matched.
            TAbacusNode* Own = FindSubjectLine(Master, Line->GetSubject());
            if (!Own) {
                Own = AddSubjectLine(Master, Line->GetSubject(), Line->GetQuantity());
                FSupplementalAdded.emplace_back(dynamic_cast<TSubject*>(Line->GetSubject()));
            }
            Matched.push_back(Own);
        }
    }
    // Deleting waits until all variants are read, so the pointers in Matched still refer to live
    // nodes. An unmatched node without a subject goes too unless locked, but is not listed as
    // removed.
    for (int Index = Master->GetNodeCount() - 1; Index >= 0; --Index) {
        TAbacusNode* Node = Master->GetNodes(Index);
        if (std::find(Matched.begin(), Matched.end(), Node) != Matched.end() || Node->GetIsLocked())
            continue;
        if (auto* Line = dynamic_cast<TAbacusSubjectNode*>(Node); Line && Line->GetSubject())
            FSupplementalRemoved.emplace_back(dynamic_cast<TSubject*>(Line->GetSubject()));
        Master->Delete(Index);
    }
}
