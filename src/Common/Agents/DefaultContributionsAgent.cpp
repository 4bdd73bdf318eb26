/*
 * Copies the contribution mark from the default factors to a folder's own, matching details by
 * text. The work is done in Before, which gathers the default texts on first use and then goes
 * through the root's factors; a root that is no folder is left alone.
 */
#include "Common/Agents/DefaultContributionsAgent.h"

#include "Common/AbacusFactor.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Folder.h"

TApplyDefaultContributionsAgent::TApplyDefaultContributionsAgent(TAbacusNode* Root)
    : TAbacusAgent(Root, false)
{
}

const QStringList& TApplyDefaultContributionsAgent::ContributionTexts()
{
    if (FContributionTexts)
        return *FContributionTexts;
    // The list exists before it is filled, so that an empty result is kept too and not gathered
    // again.
    FContributionTexts.emplace();
    TDefaultFactors* Defaults = GlobalObjects().Defaults().GetFactors();
    for (const TAbacusScope Scope : {scArticle, scLabour})
        for (const TAbacusLevel Level : {lvBase, lvList, lvNet, lvCost, lvGross}) {
            const TAbacusFactor* Factor = Defaults ? Defaults->Part(Scope, Level) : nullptr;
            for (int I = 0; Factor && I < Factor->DetailCount(); ++I)
                if (const TAbacusFactorDetail* Detail = Factor->Detail(I); Detail->IsContribution())
                    FContributionTexts->append(Detail->Text());
        }
    return *FContributionTexts;
}

void TApplyDefaultContributionsAgent::Before()
{
    TAbacusAgent::Before();
    auto* Root = InstantCast<TFolder>(this->Root());
    if (!Root)
        return;
    const QStringList& Texts = ContributionTexts();
    for (int F = 0; F < Root->FactorCount(); ++F) {
        const TAbacusFactor* Factor = Root->Factor(F);
        // The mark is set and not cleared: a default "Freight" marks "FREIGHT", while a detail
        // with another text keeps the mark it has.
        for (int D = 0; D < Factor->DetailCount(); ++D)
            if (TAbacusFactorDetail* Detail = Factor->Detail(D);
                Texts.contains(Detail->Text(), Qt::CaseInsensitive))
                Detail->SetIsContribution(true);
    }
}

bool TApplyDefaultContributionsAgent::CanEnter(TAbacusNode*)
{
    return false;
}
