/*
 * Models an assembly as a dependent part of the element that owns it: number, unit, availability
 * and much else are asked of that element, and most methods have an answer for when there is none.
 * Prices add the assembly's own share to the element's. That share comes from the content folder
 * or from the stored values, depending on the fixed-price flag and on whether the content has
 * nodes. For products, a chain of master assemblies with the same code decides about optional
 * content. CopyContent turns the whole into lines for use elsewhere.
 */
#include "Common/Model/catalogue/Assembly.h"

#include "Common/AbacusCrawler.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantConnector.h"

using namespace Qt::StringLiterals;

namespace {

// Lines of the content are only reached through their stored attributes here: the line's
// own operations belong to the project.
void SetLineValue(TLine& Line, const QString& Name, const QVariant& Value)
{
    Line.AttributeByName(Name).SetAsVariant(Value);
}

TInstantPtr<TLine> NewLine(TInstantConnector* Connector, double Quantity)
{
    TInstantPtr<TLine> Line = InstantCreate<TLine>(Connector);
    Line->SetQuantity(Quantity);
    return Line;
}

} // namespace

TElement* TAssembly::Element() const
{
    return InstantCast<TElement>(Owner());
}

void TAssembly::SetAssemblyCode(const QString& Code)
{
    if (Code == Id())
        return;
    SetId(Code);
    // The cached type was looked up under the old code, so it is dropped and AssemblyType fetches
    // it again on demand.
    FAssemblyType = nullptr;
}

TAssemblyType* TAssembly::AssemblyType() const
{
    // The lookup waits until the type is needed, and is skipped for an empty code or a catalogue
    // that is not connected. A lookup that finds nothing is not remembered, so the next call tries
    // again.
    if (!FAssemblyType && !Id().isEmpty()) {
        TInstantConnector* Catalogue = Connector();
        if (Catalogue && Catalogue->IsConnected())
            FAssemblyType = InstantCast<TAssemblyType>(Catalogue->RetrieveObject(u"TAssemblyType"_s, Id()));
    }
    return FAssemblyType.get();
}

void TAssembly::SetAssemblyType(TAssemblyType* Type)
{
    SetAssemblyCode(Type ? Type->Id() : QString());
}

QString TAssembly::GetAssemblyTypeCaption() const
{
    const TAssemblyType* Type = AssemblyType();
    return Type ? Type->Caption() : SStateUnknownSupplier.toString();
}

TAbacusFolder* TAssembly::OptionalContent()
{
    return InstantCast<TAbacusFolder>(FOptionalContent.Value());
}

void TAssembly::ClearContent()
{
    if (TAbacusFolder* Content = InstantCast<TAbacusFolder>(FContent.Peek()))
        Content->Clear();
}

int TAssembly::GetFixedPriceState()
{
    // The states are 0 for no fixed price, 1 for a fixed price without active optional lines, 2
    // when at least one active optional line has a quantity above zero, and 3 when there are
    // active lines but none has such a quantity.
    if (!GetIsFixedPrice())
        return 0;
    if (!GetHasOptionalContent())
        return 1;
    TAbacusFolder* Optional = OptionalContent();
    for (int I = 0; I < Optional->GetNodeCount(); ++I) {
        TAbacusNode* Node = Optional->GetNodes(I);
        if (InstantCast<TAbacusSubjectNode>(Node) && Node->GetIsActive() && Node->GetQuantity() > 0)
            return 2;
    }
    return 3;
}

bool TAssembly::IsEquivalentTo(TAssembly* Other, double TolerancePercent)
{
    if (!Other || AssemblyCode() != Other->AssemblyCode())
        return false;
    const double Mine = LabourPrice();
    const double Theirs = Other->LabourPrice();
    if (Mine == Theirs)
        return true;
    const double Larger = std::max(Mine, Theirs);
    // The difference is measured against the larger price, which gives the same result from either
    // side: 95 and 100 differ by 5 percent, so a tolerance of 5 accepts them and 4 does not. Two
    // different prices whose larger one is 0 count as 100 percent apart, which also avoids
    // dividing by zero.
    const double Percent = Larger == 0 ? 100.0 : std::abs(Mine - Theirs) * 100 / Larger;
    return Percent <= TolerancePercent;
}

TAssembly* TAssembly::GetMasterAssembly()
{
    TProduct* Product = GetProduct();
    TProduct* Master = Product ? Product->MasterProduct() : nullptr;
    // The master product is searched for the same assembly code. The result is null when the
    // element is no product, has no master, or the master lacks that code.
    return Master ? Master->FindAssembly(AssemblyCode()) : nullptr;
}

TAssembly* TAssembly::GetOptionalContentSource()
{
    TAssembly* Master = GetMasterAssembly();
    return Master ? Master : this;
}

// A chain of masters that comes back to an assembly already passed ends there.
QList<TAssembly*> TAssembly::MasterChain()
{
    // The chain starts with this assembly and so is never empty, which GetShowsOptionalContent
    // relies on when it takes the last entry. If A has master B and B has master A, the chain is
    // A, B.
    QList<TAssembly*> Chain{this};
    for (TAssembly* Master = GetMasterAssembly(); Master && !Chain.contains(Master);
         Master = Master->GetMasterAssembly())
        Chain.append(Master);
    return Chain;
}

bool TAssembly::ShowsOptionalContentPreview()
{
    // The nearest assembly with a setting of its own decides; plLikeMaster passes the question on.
    // If the whole chain passes it on, the preview is shown.
    for (TAssembly* Assembly : MasterChain())
        if (Assembly->OptionalContentPreviewLevel() != plLikeMaster)
            return Assembly->OptionalContentPreviewLevel() != plNotRequired;
    return true;
}

bool TAssembly::GetShowsOptionalContent()
{
    return MasterChain().constLast()->GetHasOptionalContent();
}

bool TAssembly::GetHasOptionalContent()
{
    auto* Folder = InstantCast<TAbacusFolder>(FOptionalContent.Peek());
    if (!Folder)
        return false;
    for (int I = 0; I < Folder->GetNodeCount(); ++I) {
        TAbacusNode* Node = Folder->GetNodes(I);
        // Only active subject nodes count, so a folder holding nothing but inactive lines is
        // treated as having no optional content.
        if (InstantCast<TAbacusSubjectNode>(Node) && Node->GetIsActive())
            return true;
    }
    return false;
}

TProduct* TAssembly::GetProduct() const
{
    return InstantCast<TProduct>(Element());
}

QString TAssembly::Text() const
{
    const TElement* Owner = Element();
    return Owner ? Owner->Caption() + u' ' + GetAssemblyTypeCaption() : GetAssemblyTypeCaption();
}

QString TAssembly::GetSubjectTypeName()
{
    return SKindAssembly.toString();
}

TSubject* TAssembly::GetParentSubject()
{
    return Element();
}

TProject* TAssembly::GetProject()
{
    TElement* Owner = Element();
    return Owner ? Owner->GetProject() : nullptr;
}

QString TAssembly::GetBaseNumber()
{
    TElement* Owner = Element();
    return Owner ? Owner->GetNumber() : QString();
}

QString TAssembly::GetAlias()
{
    TElement* Owner = Element();
    const QString Alias = Owner ? Owner->GetAlias() : QString();
    // Without an alias on the element the result stays empty, so a bare assembly code is never
    // given out as an alias.
    return Alias.isEmpty() ? QString() : Alias + AssemblyCode();
}

bool TAssembly::GetCanEditArticlePrice()
{
    if (const TProduct* Product = GetProduct(); Product && Product->HasTargetProduct())
        return false;
    TElement* Owner = Element();
    return Owner && Owner->IsLocal();
}

bool TAssembly::GetCanEditLabourPrice()
{
    if (const TProduct* Product = GetProduct(); Product && Product->HasAssemblyProvider())
        return false;
    return TSubject::GetCanEditLabourPrice();
}

TAbacusFolder* TAssembly::GetContent()
{
    return ContentFolder();
}

QString TAssembly::GetDisplayNumber()
{
    TElement* Owner = Element();
    if (!Owner)
        return AssemblyCode();
    // The separator tells local from other elements: with display number 1234 and code 2 the
    // result is "1234-2" for a local element and "1234.2" otherwise. GetNumber joins its parts
    // without a separator.
    return Owner->GetDisplayNumber() + (Owner->IsLocal() ? u'-' : u'.') + AssemblyCode();
}

bool TAssembly::GetHasWarning()
{
    TElement* Owner = Element();
    return TSubject::GetHasWarning() || (Owner && Owner->GetHasWarning());
}

bool TAssembly::GetIsDiscontinued()
{
    TElement* Owner = Element();
    return GetIsDeleted() || (Owner && Owner->GetIsDiscontinued());
}

QString TAssembly::GetNumber()
{
    TElement* Owner = Element();
    return Owner ? Owner->GetNumber() + AssemblyCode() : AssemblyCode();
}

QString TAssembly::GetUnitName()
{
    TElement* Owner = Element();
    return Owner ? Owner->GetUnitName() : TSubject::GetUnitName();
}

TAbacusFactor* TAssembly::FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level)
{
    TElement* Owner = Element();
    return Owner ? Owner->FindFactor(Folder, Scope, Level) : nullptr;
}

// A fixed price replaces the content's article price, but not its labour: a non-fixed
// assembly with empty content keeps its own minutes.
double TAssembly::GetArticlePriceValue()
{
    const double Own = GetIsFixedPrice() ? FArticlePrice.Value() : ContentFolder()->Price().Article().Base();
    TElement* Owner = Element();
    // A fixed share of 20 on an element priced at 100 gives 120.
    return Owner ? Own + Owner->ArticlePrice() : Own;
}

double TAssembly::GetArticleTaxValue()
{
    const double Own = ContentFolder()->Price().Article().Increase();
    TProduct* Product = GetProduct();
    // Only a product contributes tax of its own; for any other element the content's increase
    // stands alone.
    return Product ? Own + Product->GetArticleTaxValue() : Own;
}

double TAssembly::GetLabourPriceValue()
{
    // Both conditions are needed: the content's labour counts only if the price is not fixed and
    // the content has nodes. With empty content, 30 stored minutes and 10 on the element give 40,
    // whatever the flag says.
    const double Own = !GetIsFixedPrice() && HasContentNodes() ? ContentFolder()->Price().Labour().Base()
                                                               : FLabourPrice.Value();
    TElement* Owner = Element();
    return Owner ? Own + Owner->LabourPrice() : Own;
}

double TAssembly::GetLabourTaxValue()
{
    const double Own = ContentFolder()->Price().Labour().Increase();
    TProduct* Product = GetProduct();
    return Product ? Own + Product->LabourTax() : Own;
}

void TAssembly::SetArticlePriceValue(double Value)
{
    if (TElement* Owner = Element())
        Owner->SetArticlePrice(Value);
}

void TAssembly::SetLabourPriceValue(double Value)
{
    // As long as the content has nodes, the labour follows from them and an assigned value is
    // ignored.
    if (HasContentNodes())
        return;
    FLabourPrice.SetValue(this, Value);
    // The flag follows the value: entering 30 makes the price fixed, entering 0 lifts that again.
    FIsFixedPrice.SetValue(this, Value != 0);
}

void TAssembly::InvalidateCache()
{
    TSubject::InvalidateCache();
    if (TElement* Owner = Element())
        Owner->InvalidateCache();
    // The flag is derived here and not edited by a user, so the change is made under the disabler,
    // which has to stay in scope until the value is set.
    const TInstantChangesDisabler Silently(this);
    // The price is fixed exactly when the content has no nodes, so the flag has to be set again
    // after the content changed.
    FIsFixedPrice.SetValue(this, !HasContentNodes());
}

TInstantPtr<TAbacusFolder> TAssembly::CopyContent(TAbacusNode* Line)
{
    TInstantConnector* Database = Connector();
    // With a fixed price the content plays no part in the price, so the copy starts from an empty
    // folder and not from a clone.
    TInstantPtr<TAbacusFolder> Folder = GetIsFixedPrice()
                                            ? InstantCast<TAbacusFolder>(InstantCreate<TFolder>(Database))
                                            : ContentFolder()->CloneFolder(true, Database);
    // Has to be read before the element's line goes in, as the folder is never empty after that.
    const bool WasEmpty = Folder->GetNodeCount() == 0;
    TInstantPtr<TLine> ElementLine = NewLine(Database, 1.0);
    ElementLine->SetSubject(Element());
    if (auto* Source = InstantCast<TLine>(Line))
        SetLineValue(*ElementLine, u"IgnoreArticlePrice"_s,
                     Source->AttributeByName(u"IgnoreArticlePrice"_s).AsVariant());
    if (WasEmpty)
        Folder->Add(ElementLine.get());
    else
        Folder->Insert(0, ElementLine.get());
    // Without content lines the assembly's own article and labour values would be lost in the
    // copy, so a separate line carries them. The element's prices are not included, as its own
    // line brings those.
    if (WasEmpty) {
        TInstantPtr<TLine> PriceLine = NewLine(Database, 1.0);
        SetLineValue(*PriceLine, u"ArticleValue"_s, FArticlePrice.Value());
        SetLineValue(*PriceLine, u"LabourValue"_s, FLabourPrice.Value());
        Folder->Add(PriceLine.get());
    }
    return Folder;
}

void TAssembly::Finalize()
{
    // Lets go of the reference to the catalogue's type before the base class finalizes the object.
    FAssemblyType = nullptr;
    TSubject::Finalize();
}

TAbacusFolder* TAssembly::ContentFolder()
{
    return InstantCast<TAbacusFolder>(FContent.Value());
}

bool TAssembly::HasContentNodes() const
{
    auto* Content = InstantCast<TAbacusFolder>(FContent.Peek());
    return Content && Content->GetNodeCount() > 0;
}

QString TAssembly::GetBarcodeNumber()
{
    TElement* Owner = Element();
    return Owner ? Owner->GetBarcodeNumber() : QString();
}

bool TAssembly::GetIsAvailable()
{
    // Without an element the assembly counts as not available; the yes-or-no questions that follow
    // here answer false in the same way.
    TElement* Owner = Element();
    return Owner && Owner->GetIsAvailable();
}

bool TAssembly::GetIsCatalogueBound()
{
    TElement* Owner = Element();
    return Owner && Owner->GetIsCatalogueBound();
}

bool TAssembly::GetHasRelatedLabours()
{
    TElement* Owner = Element();
    return Owner && Owner->GetHasRelatedLabours();
}

bool TAssembly::GetHasSupplementalContent()
{
    TElement* Owner = Element();
    return Owner && Owner->GetHasSupplementalContent();
}

void TAssembly::AddSupplementalContent(TSubjectList& List)
{
    if (TElement* Owner = Element())
        Owner->AddSupplementalContent(List);
}

TInstantPtr<TSubject> TAssembly::CloneSubject()
{
    TElement* Owner = Element();
    // The copy is of the element and not of this assembly alone, so callers get the element's
    // clone back.
    return Owner ? Owner->CloneSubject() : nullptr;
}

TSubject* TAssembly::Detach(TLocalizer* Localizer)
{
    // Holds a reference for the whole call, because the assembly code is still read after the
    // element has been detached.
    const TInstantPtr<TAssembly> Keep(this);
    TElement* Owner = Element();
    if (!Owner)
        return this;
    auto* Detached = InstantCast<TElement>(Owner->Detach(Localizer));
    // The element is detached as a whole and the assembly with the same code is then looked up on
    // the result. Null means that the result is no element or has no such assembly.
    return Detached ? Detached->FindAssembly(AssemblyCode()) : nullptr;
}

void TAssembly::DoCrawlContent(TAbacusCrawler& Crawler)
{
    // Only the ordinary content is handed to the crawler; the optional content is not crawled from
    // here.
    if (TAbacusFolder* Content = GetContent())
        Crawler.CrawlNode(Content);
}
