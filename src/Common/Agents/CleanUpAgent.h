#pragma once

#include "Common/AbacusAgent.h"
#include "platform/persistence/InstantObject.h"

#include <vector>

class TDataProvider;

// Removes, after the walk, the lines of quantity 0 that have a number (RemoveNullLines) and
// the subject nodes whose subject comes from DataProvider. The content of catalogue subjects
// is never looked into.
class TCleanUpAgent : public TAbacusAgent
{
public:
    explicit TCleanUpAgent(TAbacusNode* Root);

    bool RemoveNullLines = false;
    TDataProvider* DataProvider = nullptr;
    // The nodes collected (and, after the walk, removed).
    int GetLineCount() const { return static_cast<int>(FCollected.size()); }

protected:
    void After() override;
    bool CanEnter(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    bool IsCollectable(TAbacusNode* Node);

    std::vector<TInstantPtr<TAbacusNode>> FCollected;
};
