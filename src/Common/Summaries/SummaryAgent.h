#pragma once

#include "Common/AbacusAgent.h"

#include <cstdint>

class TAbacusSubject;

// Walks a summary's node and hands every node to the summary. It goes into the content of
// every subject node whose subject DescendIntoSubject allows.
class TSummaryAgent : public TAbacusSummaryAgent
{
public:
    // Flags: walk into assemblies, walk into modules.
    static constexpr std::uint8_t WalkAssemblies = 1;
    static constexpr std::uint8_t WalkModules = 2;

    TSummaryAgent(TAbacusNode* Root, TAbacusSummary* Summary, std::uint8_t Flags = 0);

    std::uint8_t Flags() const { return FFlags; }

protected:
    virtual bool DescendIntoSubject(TAbacusSubject* Subject);
    bool CanEnter(TAbacusNode* Node) override;

private:
    std::uint8_t FFlags;
};

// Goes below no node whose quantity is 0, and into assemblies and modules only as its flags
// say.
class TSelectiveSummaryAgent : public TSummaryAgent
{
public:
    using TSummaryAgent::TSummaryAgent;

protected:
    bool CanEnter(TAbacusNode* Node) override;
    bool DescendIntoSubject(TAbacusSubject* Subject) override;
};
