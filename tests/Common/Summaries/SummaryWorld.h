#pragma once

#include "Common/Model/LineBuilder.h"
#include "Common/Model/PricingWorld.h"
#include "Common/Summaries/ScopeSummary.h"

#include <array>

using namespace Qt::StringLiterals;

// The pricing world with rounding on, summaries registered and the factor walk installed, and
// P2, a second product of supplier A at 100 a unit. P1's article is in A's group "12" (35 %),
// P2's in "1234" (10 %).
class SummaryWorld : public PricingWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TFolder* AddFolder(TAbacusContainerNode* Parent, double Quantity, double Units);
    static void AddFactor(TFolder* Folder, TAbacusLevel Level, double Value);
    TInstantPtr<TDiscountGroup> Group(const QString& Number);

    TInstantPtr<TProduct> P2;
};

// Quantity, then List, Net, Cost, Gross of an entry.
using TFigures = std::array<double, 5>;
TFigures Figures(TScopeSummaryEntry* Entry);
