/*
 * Works out a line's article price, labour minutes and factors for the calculation engine.
 * PreparePrice settles each base value by precedence, the line's own value before an addition's
 * amount before the subject's value, and derives the time levels from the resulting minutes.
 * Calculate relies on the labour base set there to decide whether the folder's labour list factor
 * has to be brought up to date before the inherited calculation. InitFactors and FindFactor supply
 * the factors, with the project's special discount laid over the net factor.
 */
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"

// The line assigns its subject's prices while it prepares its price, before its own values and
// the time part, so that own values override them and the time part sees the labour actually
// used; the engine's calculation then only asks whether the subject supplies prices.
bool TLine::AssignSubjectPrices(TAbacusPrice&)
{
    return GetHasSubjectPrice();
}

double TLine::ArticleBase(double SubjectValue, TAddition* Addition)
{
    if (ArticleValue() != 0)
        return ArticleValue();
    if (Addition)
        return Addition->GetArticleAmount(this);
    return IsFree() ? 0 : SubjectValue;
}

double TLine::LabourBase(double SubjectValue, TAddition* Addition)
{
    if (LabourValue() != 0)
        return LabourValue();
    if (Addition)
        return Addition->GetLabourAmount(this);
    return IsFree() ? 0 : SubjectValue;
}

// The subject is asked once for each of its values: every line of a recalculation comes here.
void TLine::PreparePrice(TAbacusPrice& Price)
{
    TAbacusValues& Article = Price.Article();
    TAbacusValues& Labour = Price.Labour();
    TAbacusSubject* Current = GetSubject();
    // Without a subject nothing is assigned here, and the bases already in Price go on into
    // ArticleBase and LabourBase.
    if (Current) {
        Article.SetBase(Current->ArticlePrice());
        Article.SetIncrease(Current->ArticleTax());
        Labour.SetBase(SubjectLabourMinutes(Current));
        Labour.SetIncrease(Current->LabourTax());
    }
    // Has to come before ArticleBase: it drops the subject's price only, and an own value or an
    // addition's amount can still become the base. Calculate clears those at the end.
    if (IgnoreArticlePrice()) {
        Article.SetBase(0);
        Article.SetIncrease(0);
    }
    auto* Addition = AbacusCast<TAddition>(Current);
    Article.SetBase(ArticleBase(Article.Base(), Addition));
    Labour.SetBase(LabourBase(Labour.Base(), Addition));
    // Without minutes every time level is 0, whatever the folder's factors.
    const bool HasMinutes = Labour.Base() != 0;
    // Looked up once for all levels; without minutes the neutral 1 spares both lookups.
    const double Factor = HasMinutes ? TimeFactor() : 1, Extra = HasMinutes ? ExtraTimeFactor() : 1;
    for (TAbacusLevel Level : AbacusLevels)
        Price.Time().SetLevelValue(Level, LabourMinutesAtLevel(Level, Labour.Base(), Factor, Extra));
}

double TLine::GetSubjectLabourPrice()
{
    return SubjectLabourMinutes(GetSubject());
}

// A work price is divided by the line's time factor, so the base holds minutes with that factor
// taken out: 60 at a factor of 1.2 becomes 50. A factor of 0 leaves the minutes undivided.
double TLine::SubjectLabourMinutes(TAbacusSubject* Current)
{
    if (!Current)
        return 0;
    const double Minutes = Current->LabourPrice();
    auto* Work = AbacusCast<TSubject>(Current);
    if (!Work || !Work->GetIsWorkPrice())
        return Minutes;
    const double Factor = TimeFactor();
    return Factor != 0 ? Minutes / Factor : Minutes;
}

// Uses the default supplier from the application's defaults, not the supplier of the line's
// subject. A missing folder, supplier or group gives nullptr, and FindFactor then goes on to its
// ordinary search.
TAbacusFactor* TLine::DefaultGroupNetFactor()
{
    TAbacusFolder* Folder = PlaceFolder();
    TSupplier* Supplier = Folder ? GlobalObjects().Defaults().GetDefaultSupplier() : nullptr;
    if (!Supplier)
        return nullptr;
    TInstantPtr<TDiscountGroup> Group = Supplier->GetDefaultDiscountGroup();
    return Group ? Folder->FindContextFactor(Group.get(), scArticle, lvNet) : nullptr;
}

TAbacusFactor* TLine::FindFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    if (Scope == scArticle && Level == lvNet && ArticleValue() != 0)
        if (TAbacusFactor* Found = DefaultGroupNetFactor())
            return Found;
    return FindFactorIn(PlaceFolder(), Scope, Level);
}

// A line that is in no folder yet starts from the prices of the folder it is destined for.
void TLine::InitPrice(TAbacusPrice& Price)
{
    if (!GetParent() && FDestination)
        FDestination->InitPrice(Price);
    else
        TAbacusSubjectNode::InitPrice(Price);
}

void TLine::InitFactors(TAbacusFactors& Factors, TAbacusScope Scope)
{
    // Runs first because both branches build on its result: the labour branch converts the list
    // factor it found, the other one discounts its net factor.
    TAbacusSubjectNode::InitFactors(Factors, Scope);
    if (Scope == scLabour) {
        if (TFolder* Folder = ParentFolder())
            Factors.SetListFactor(Folder->LabourListFactor(Factors.ListFactor()));
    } else {
        ApplySpecialDiscount(Factors);
    }
}

void TLine::ApplySpecialDiscount(TAbacusFactors& Factors)
{
    // Drops the factor of the previous run, so that a line whose discount is gone does not keep
    // it.
    FSpecialNetFactor.reset();
    TSubject* Current = Subject();
    TProject* Project = Current ? GetProject() : nullptr;
    if (!Project || !Project->HasSpecialDiscounts())
        return;
    TSpecialDiscount* Discount =
        Project->FindSpecialDiscountForDiscountGroup(Current->GetDiscountGroup().get());
    if (!Discount)
        return;
    if (TAbacusFactor* Net = Factors.NetFactor()) {
        // The discount goes into a copy, leaving the factor found by the search as it was: 10
        // percent on a net factor of 0.8 gives 0.72. FSpecialNetFactor owns the copy while Factors
        // gets a plain pointer, which holds only until the next ApplySpecialDiscount of this line.
        FSpecialNetFactor = Net->CloneMultiplied(1 - Discount->Percentage() / 100);
        Factors.SetNetFactor(FSpecialNetFactor.get());
    } else {
        Factors.SetNetFactor(Discount->GetFactor());
    }
}

void TLine::Calculate(TAbacusPrice& Price, bool& KeepDirty)
{
    // Only minutes need the minute price, and with it the catalogue's hour price.
    if (Price.Labour().Base() != 0)
        if (TFolder* Folder = ParentFolder(); Folder && (GetHasSubjectPrice() || !Content()))
            Folder->UpdateLabourListFactor(LabourFactors().ListFactor());
    TAbacusSubjectNode::Calculate(Price, KeepDirty);
    // Comes after the inherited calculation, so that whatever it put into the article part is
    // dropped too.
    if (IgnoreArticlePrice())
        Price.Article().Clear();
}

TInstantPtr<TAbacusFolder> TLine::CreateContent()
{
    TInstantPtr<TAbacusFolder> Built = TAbacusSubjectNode::CreateContent();
    if (!Built)
        return Built;
    if (!GetParent())
        Built->SetParentNode(FDestination);
    if (auto* Own = static_cast<TFolder*>(FExtras.Peek()); Own && Own->GetNodeCount() > 0)
        Own->CopyTo(Built.get(), naAddChild);
    // Done after the extras are copied in, so that products among them get quantity 0 as well.
    // Only the direct nodes of the content are visited.
    if (IgnoreArticlePrice())
        for (int Index = 0; Index < Built->GetNodeCount(); ++Index)
            if (auto* Node = AbacusCast<TAbacusSubjectNode>(Built->GetNodes(Index));
                Node && AbacusCast<TProduct>(Node->GetSubject()))
                Node->SetQuantity(0);
    return Built;
}

// Extras take the subject price away from a line even when its subject supplies one;
// AssignSubjectPrices and Calculate both follow this answer.
bool TLine::GetHasSubjectPrice()
{
    return TAbacusSubjectNode::GetHasSubjectPrice() && !HasExtras();
}

bool TLine::GetNeedsFactorPreparation()
{
    // The folder knows its project for the whole calculation.
    TFolder* Folder = ParentFolder();
    TProject* Project = Folder ? Folder->GetProject() : nullptr;
    if (!Project)
        Project = GetProject();
    return Project && Project->HasNotionDisablers() && !Project->IsNotionEnabled(Subject());
}

double TLine::GetArticlePrice()
{
    if (ArticleValue() != 0)
        return ArticleValue();
    if (auto* Addition = AbacusCast<TAddition>(GetSubject()))
        return Addition->GetArticleAmount(this);
    return Price().Article().Base();
}

double TLine::GetLabourPrice()
{
    if (LabourValue() != 0)
        return LabourValue();
    if (auto* Addition = AbacusCast<TAddition>(GetSubject()))
        return Addition->GetLabourAmount(this);
    return Price().Labour().Base();
}

double TLine::GetLabourMinutes(int Level)
{
    return LabourMinutesAtLevel(Level, Price().Labour().Base(), TimeFactor(), ExtraTimeFactor());
}

// Multiplies the unit quantities of the folders between this line and Node, Node itself left out:
// folders of 3 and 2 give 6. If Node is a line with content, the walk ends at that content folder
// and divides by its units, so 4 units there make it 1.5. If Node is not met, every folder up to
// the root counts.
double TLine::MultiplierFor(TAbacusNode* Node)
{
    auto* Line = AbacusCast<TLine>(Node);
    TAbacusNode* Stop = Line && Line->HasContent() ? Line->Content() : Node;
    double Result = 1;
    for (TAbacusNode* Parent = GetParent(); Parent && Parent != Node; Parent = Parent->GetParent()) {
        auto* Folder = AbacusCast<TFolder>(Parent);
        if (Folder && Folder == Stop) {
            Result /= Folder->Units();
            break;
        }
        if (Folder)
            Result *= Folder->GetUnitQuantity();
    }
    return Result;
}

bool TLine::DependsOnPreviousSiblings()
{
    return TAddition::IsAdditionLine(this);
}
