#pragma once

#include "Common/AbacusAgent.h"

#include <QStringList>

#include <optional>

// Marks as contributions the details of the root folder's factors whose texts are those of
// the contribution details of the defaults' folder factors. Only the root is visited.
class TApplyDefaultContributionsAgent : public TAbacusAgent
{
public:
    explicit TApplyDefaultContributionsAgent(TAbacusNode* Root);

protected:
    void Before() override;
    bool CanEnter(TAbacusNode* Node) override;

private:
    const QStringList& ContributionTexts();

    std::optional<QStringList> FContributionTexts;
};
