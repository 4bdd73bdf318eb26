#include "Common/AbacusFactorIndex.h"

#include "Common/AbacusFolder.h"

void TAbacusFactorIndex::Build(const TAbacusFolder* Folder)
{
    std::vector<std::pair<int, TAbacusFactor*>> Grouped;
    for (const TAbacusFolder* Up = Folder; Up; Up = Up->GetParentFolder())
        for (int I = 0, N = Up->FactorCount(); I < N; ++I) {
            TAbacusFactor* Factor = Up->Factor(I);
            const std::optional<TAbacusLevel> Level = Factor->Level();
            const TAbacusScope Scope = Factor->GetScope();
            // A factor without a known level or scope matches no search this index serves.
            if (Level && Covers(Scope, *Level))
                Grouped.emplace_back(Group(Scope, *Level), Factor);
        }
    FStart.fill(0);
    for (const auto& Entry : Grouped)
        ++FStart[Entry.first + 1];
    for (int G = 0; G < GroupCount; ++G)
        FStart[G + 1] += FStart[G];
    // Placed by group, keeping the search order within each.
    FFactors.assign(Grouped.size(), nullptr);
    std::array<int, GroupCount + 1> Next = FStart;
    for (const auto& Entry : Grouped)
        FFactors[Next[Entry.first]++] = Entry.second;
    for (auto& Answers : FKnown)
        for (TKnownAnswer& Known : Answers)
            Known = {};
    FGeneration = TAbacusCalculationScope::Generation();
}
