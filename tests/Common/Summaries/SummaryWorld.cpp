/*
 * Builds the data the summary tests share and takes it down again. SetUp lets the pricing world
 * make its objects first and then adds to them; TearDown goes the other way, with the base last.
 * The helpers put folders and factors into that world, and Figures gathers an entry's five numbers
 * so that a test can compare them at once.
 */
#include "Common/Summaries/SummaryWorld.h"

#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Summaries/SummaryClasses.h"

void SummaryWorld::SetUp()
{
    PricingWorld::SetUp();
    RegisterSummaryClasses();
    TFactorCalculationAgent::Install();
    AbacusSettings().SetRounding(true);
    Article->SetDiscountCode(u"12"_s);
    P2 = StoredProduct(u"5700000000002"_s, {A->Id()});
    P2->GetArticle(0)->SetDiscountCode(u"1234"_s);
    Sub->SetQuantity(1);
}

void SummaryWorld::TearDown()
{
    // The setting outlives the fixture, so it is switched back for tests that expect no rounding.
    AbacusSettings().SetRounding(false);
    P2 = nullptr;
    PricingWorld::TearDown();
}

TFolder* SummaryWorld::AddFolder(TAbacusContainerNode* Parent, double Quantity, double Units)
{
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    Folder->SetQuantity(Quantity);
    Folder->SetUnits(Units);
    Parent->Add(Folder.get());
    // The local reference ends here, so the caller's bare pointer relies on Parent holding the
    // folder.
    return Folder.get();
}

void SummaryWorld::AddFactor(TFolder* Folder, TAbacusLevel Level, double Value)
{
    TInstantPtr<TFolderFactor> Factor = InstantCreate<TFolderFactor>();
    Factor->SetScope(scArticle);
    Factor->SetLevel(Level);
    Factor->SetValue(Value);
    Folder->AddFactor(Factor);
}

TInstantPtr<TDiscountGroup> SummaryWorld::Group(const QString& Number)
{
    return A->FindDiscountGroup(Number);
}

TFigures Figures(TScopeSummaryEntry* Entry)
{
    return {Entry->Quantity(), Entry->ListPrice(), Entry->NetPrice(), Entry->CostPrice(),
            Entry->GrossPrice()};
}
