/*
 * Answers which factor applies at a scope and level for a folder and its lines, and keeps those
 * answers right while folders change. A complete search asks the folder's own factors, then those
 * of its ancestors, and falls back on FindDefaultFactor when the chain has no match. Inside a
 * calculation scope it goes through the folder's factor index; outside one it walks the chain
 * afresh. Changes to the factor list, to a factor in it or to the folder's place move the counts
 * that tell when an index or a line's sets are stale. Paired begin and end calls hold back the
 * refresh after a list change.
 */
#include "Common/AbacusFolder.h"

using namespace Qt::StringLiterals;

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusFolder>();
    return true;
}();

constexpr double DefaultPrecision = 0.01;

} // namespace

TInstantPtr<TAbacusFactor> TAbacusFolder::CreateFactor(TAbacusScope, TAbacusLevel)
{
    return nullptr;
}

double TAbacusFolder::GetPrecision() const
{
    // A stored 0 selects the default: the caller gets 0.01, while a stored 0.05 comes back
    // unchanged.
    const double Stored = FPrecision.Value();
    return Stored == 0 ? DefaultPrecision : Stored;
}

void TAbacusFolder::SetPrecision(double Precision)
{
    FPrecision.SetValue(this, Precision);
    Invalidate(true);
}

TInstantPtr<TAbacusFolder> TAbacusFolder::CloneFolder(bool, TInstantConnector* Connector)
{
    TInstantPtr<TAbacusFolder> Copy =
        InstantCast<TAbacusFolder>(Clone(Connector ? Connector : OwnConnector()));
    Copy->SetId(Id());
    return Copy;
}

TAbacusFactor* TAbacusFolder::FindDefaultFactor(TAbacusScope, TAbacusLevel)
{
    return nullptr;
}

// Every line without a factor of its own asks this for each level: inside a calculation the
// folder answers it once.
TAbacusFactor* TAbacusFolder::FindFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    const auto Search = [this, Scope, Level] {
        if (TAbacusFactor* Found = FindFactorFor(this, Scope, true, Level))
            return Found;
        return FindDefaultFactor(Scope, Level);
    };
    if (!TAbacusCalculationScope::Active() || !TAbacusFactorIndex::Covers(Scope, Level))
        return Search();
    // Called for its effect: FFactorIndex is null until the first build, and the next line
    // dereferences it.
    FactorIndex();
    return FFactorIndex->FolderSearch(TAbacusFactorIndex::fsComplete, Scope, Level, Search);
}

TAbacusNode* TAbacusFolder::GetParent() const
{
    return FParentNode ? FParentNode : TAbacusContainerNode::GetParent();
}

void TAbacusFolder::InitPrice(TAbacusPrice& Price)
{
    const double Precision = GetPrecision();
    Price.SetArticlePrecision(Precision);
    Price.SetLabourPrecision(Precision);
    Price.SetSumPrecision(Precision);
}

TAbacusFactor* TAbacusFolder::EnsureFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    // Ancestors are not asked, so an inherited factor does not keep the folder from getting its
    // own. The result is null when CreateFactor makes none, as the version in this class does.
    if (TAbacusFactor* Found = FindFactorFor(this, Scope, false, Level))
        return Found;
    TInstantPtr<TAbacusFactor> Created = CreateFactor(Scope, Level);
    if (Created)
        AddFactor(Created);
    return Created.get();
}

TAbacusFactor* TAbacusFolder::FindFactorFor(const TInstantObject* Context, TAbacusScope Scope, bool Inherit,
                                            TAbacusLevel Level) const
{
    // Inside a calculation the folders do not change unnoticed, and the index spares each line
    // the walk up the chain and the factors of other levels.
    if (!Inherit || !TAbacusCalculationScope::Active() || !TAbacusFactorIndex::Covers(Scope, Level))
        return WalkFactors(Context, Scope, Inherit, Level);
    // A kept answer is right only for the folder as its own context; with another context each
    // call tests the index group again.
    if (Context != this)
        return SearchIndex(Context, Scope, Level);
    FactorIndex();
    return FFactorIndex->FolderSearch(TAbacusFactorIndex::fsOwn, Scope, Level,
                                      [this, Scope, Level] { return SearchIndex(this, Scope, Level); });
}

TAbacusFactor* TAbacusFolder::WalkFactors(const TInstantObject* Context, TAbacusScope Scope, bool Inherit,
                                          TAbacusLevel Level) const
{
    // Nearest folder first, and list order within it: of two matching factors at positions 1 and 3
    // the one at 1 wins, and either beats a match in the parent folder.
    for (const TAbacusFolder* Folder = this; Folder; Folder = Inherit ? Folder->GetParentFolder() : nullptr)
        for (int I = 0, N = Folder->FactorCount(); I < N; ++I)
            if (TAbacusFactor* Candidate = Folder->Factor(I); Candidate->Matches(Context, Level, Scope))
                return Candidate;
    return nullptr;
}

TAbacusFactor* TAbacusFolder::SearchIndex(const TInstantObject* Context, TAbacusScope Scope,
                                          TAbacusLevel Level) const
{
    // Taken before the loop, since Matches may move the generation: if it goes from 7 to 8 during
    // a test, that test's result is dropped and the span is not touched again.
    const std::uint64_t Generation = TAbacusCalculationScope::Generation();
    for (const TInstantPtr<TAbacusFactor>& Entry : FactorIndex().Candidates(Scope, Level)) {
        TAbacusFactor* Candidate = Entry.get();
        const bool Matched = Candidate->Matches(Context, Level, Scope);
        // A test that changed factors or places leaves the index behind (and may have rebuilt
        // it under this loop): the chain itself answers then.
        if (Generation != TAbacusCalculationScope::Generation())
            return WalkFactors(Context, Scope, true, Level);
        if (Matched)
            return Candidate;
    }
    return nullptr;
}

TAbacusFactor* TAbacusFolder::FindContextFactor(const TInstantObject* Context, TAbacusScope Scope,
                                                TAbacusLevel Level)
{
    if (TAbacusFactor* Found = FindFactorFor(Context, Scope, true, Level))
        return Found;
    return FindDefaultFactor(Scope, Level);
}

TAbacusFolder* TAbacusFolder::GetParentFolder() const
{
    TAbacusNode* Parent = GetParent();
    return Parent ? Parent->AsFolder() : nullptr;
}

double TAbacusFolder::GetParentPrecision() const
{
    const TAbacusFolder* Parent = GetParentFolder();
    return Parent ? Parent->GetPrecision() : DefaultPrecision;
}

QString TAbacusFolder::GetEffectiveDescription() const
{
    if (!Description().isEmpty())
        return Description();
    const TAbacusFolder* Parent = GetParentFolder();
    return Parent ? Parent->GetEffectiveDescription() : QString();
}

// A content folder placed for the first time is new to every search; one that moves leaves
// the sets of its lines behind.
void TAbacusFolder::SetParentNode(TAbacusNode* Node)
{
    if (Node == FParentNode)
        return;
    if (FParentNode)
        TAbacusFactorInputs::Changed();
    else
        TAbacusCalculationScope::FactorsChanged();
    FParentNode = Node;
}

void TAbacusFolder::BuildFactorIndex() const
{
    if (!FFactorIndex)
        FFactorIndex = std::make_unique<TAbacusFactorIndex>();
    FFactorIndex->Build(this);
}

void TAbacusFolder::EndUpdateFactors()
{
    // Checked before the decrement, so an unmatched call throws and leaves the count as it was.
    if (FFactorUpdateCount <= 0)
        throw Exception(u"Assertion failed: EndUpdateFactors without BeginUpdateFactors"_s);
    // Pairs nest: after two begins the first end takes the count from 2 to 1 and refreshes
    // nothing, the second reaches 0 and does.
    if (--FFactorUpdateCount == 0)
        DoRefresh();
}

void TAbacusFolder::EndDeepUpdate()
{
    if (FDeepUpdateCount <= 0)
        throw Exception(u"Assertion failed: EndDeepUpdate without BeginDeepUpdate"_s);
    if (--FDeepUpdateCount == 0)
        DoRefresh();
}

bool TAbacusFolder::IsUpdating() const
{
    return FFactorUpdateCount > 0 || IsInDeepUpdate();
}

bool TAbacusFolder::IsInDeepUpdate() const
{
    // A deep update on an ancestor covers the whole subtree, while FFactorUpdateCount holds only
    // for the folder it is set on.
    for (const TAbacusFolder* Folder = this; Folder; Folder = Folder->GetParentFolder())
        if (Folder->FDeepUpdateCount > 0)
            return true;
    return false;
}

void TAbacusFolder::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusContainerNode::AttributeChanged(Attribute);
    // The folder's totals round at its precision, and so do its lines' totals.
    if (Attribute.Is(&FPrecision)) {
        DropSums();
        if (TAbacusNode* Parent = GetParent())
            Parent->DropSums();
    }
    if (!Attribute.Is(&FFactors))
        return;
    // Moved even during an update: only the refresh waits for the end call, while searches made in
    // between must already see the new list.
    TAbacusFactorInputs::Changed();
    if (!IsUpdating())
        DoRefresh();
}

void TAbacusFolder::OwnedObjectChanged(TInstantObject* Part)
{
    TAbacusContainerNode::OwnedObjectChanged(Part);
    // Parts held through another attribute are not in the factor list, so they do not move the
    // count here.
    if (Part->OwnerAttribute() == &FFactors) {
        TAbacusFactorInputs::Changed();
        Invalidate(true);
    }
}
