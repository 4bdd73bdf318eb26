#pragma once

#include "Common/AbacusValues.h"
#include "platform/persistence/InstantObject.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class TAbacusFactor;
class TAbacusFolder;

// Per thread, as each thread (the project validator reads on its own) calculates its own objects.
namespace AbacusDetail {
inline thread_local int CalculationDepth = 0;
// Starts above the zero of a fresh index, so that no index is current before it is built.
inline thread_local std::uint64_t FactorGeneration = 1;
} // namespace AbacusDetail

// Marks a calculation for its length; nested marks join the outermost. Factor searches made
// inside one may use the folders' factor indexes, which the outermost mark makes stale, so
// that nothing done to the folders between two calculations (including loads that change them
// without notice) can reach a calculation through an index.
class TAbacusCalculationScope
{
public:
    TAbacusCalculationScope()
    {
        if (AbacusDetail::CalculationDepth++ == 0)
            ++AbacusDetail::FactorGeneration;
    }
    ~TAbacusCalculationScope() { --AbacusDetail::CalculationDepth; }
    TAbacusCalculationScope(const TAbacusCalculationScope&) = delete;
    TAbacusCalculationScope& operator=(const TAbacusCalculationScope&) = delete;

    static bool Active() { return AbacusDetail::CalculationDepth > 0; }
    // The generation that an index must carry to be used.
    static std::uint64_t Generation() { return AbacusDetail::FactorGeneration; }
    // Called on every change of a folder's factors or of a node's place in the tree.
    static void FactorsChanged() { ++AbacusDetail::FactorGeneration; }
};

// The factors of a folder and its ancestor folders, in search order, grouped by scope and
// level. A factor only ever matches its own scope and level, so a search need only ask the
// factors of the group it looks for; the line searches (eight per line) ask nothing else.
class TAbacusFactorIndex
{
public:
    bool IsCurrent() const { return FGeneration == TAbacusCalculationScope::Generation(); }
    void Build(const TAbacusFolder* Folder);
    // Nothing for a scope or level outside the known ones: such searches take the long way.
    static bool Covers(TAbacusScope Scope, TAbacusLevel Level)
    {
        return (Scope == scArticle || Scope == scLabour) && Level >= lvBase && Level <= lvGross;
    }
    std::span<const TInstantPtr<TAbacusFactor>> Candidates(TAbacusScope Scope, TAbacusLevel Level) const
    {
        const int G = Group(Scope, Level);
        return {FFactors.data() + FStart[G], FFactors.data() + FStart[G + 1]};
    }

    // The searches whose answer is the same for every line of the folder: its own search of
    // the chain (itself as context), and its complete search (the chain, else the default
    // factor). An answer is kept for the index's life, unless the search itself made the index
    // stale; the kept factor stays alive with it.
    enum TFolderSearch { fsOwn, fsComplete };
    template <class TSearch>
    TAbacusFactor* FolderSearch(TFolderSearch Kind, TAbacusScope Scope, TAbacusLevel Level, TSearch Search)
    {
        TKnownAnswer& Known = FKnown[Kind][Group(Scope, Level)];
        if (!Known.Valid) {
            Known.Factor = Search();
            Known.Valid = IsCurrent();
        }
        return Known.Factor.get();
    }

private:
    static constexpr int ScopeCount = 2;
    static constexpr int GroupCount = ScopeCount * int(AbacusLevels.size());
    static int Group(TAbacusScope Scope, TAbacusLevel Level)
    {
        return Scope * int(AbacusLevels.size()) + Level;
    }

    std::uint64_t FGeneration = 0;
    std::vector<TInstantPtr<TAbacusFactor>> FFactors;
    // FFactors[FStart[G], FStart[G + 1]) is group G.
    std::array<int, GroupCount + 1> FStart{};
    struct TKnownAnswer
    {
        TInstantPtr<TAbacusFactor> Factor;
        bool Valid = false;
    };
    std::array<std::array<TKnownAnswer, GroupCount>, 2> FKnown{};
};
