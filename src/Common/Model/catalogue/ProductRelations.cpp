// Products and the products they name: the target a product is linked to, the master whose
// variant it is, and the provider of its assemblies (declared in Product.h).
#include "Common/Model/catalogue/Product.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubjectNode.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/project/Localizer.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantConnector.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

// Lets a product answer through the products it names. While a target is linked, the text,
// category, trade code, trade group and unit are read from it and their setters do nothing; Detach
// copies most of these in, drops the link and then turns the provider's assemblies into own ones.
// Masters and providers also decide which supplemental content is offered. Variants are found by a
// query on the master's Id, so renumbering a master has to collect them before its Id changes.
bool TProduct::IsMissing(TInstantReference& Reference)
{
    return Reference.HasReference() && !Reference.Value();
}

TProduct* TProduct::LinkedTarget()
{
    auto* Target = InstantCast<TProduct>(FTargetProduct.Value());
    // A product that names itself counts as unlinked here; otherwise getters such as GetText would
    // call themselves without end.
    return Target != this ? Target : nullptr;
}

QString TProduct::Caption() const
{
    auto* Self = const_cast<TProduct*>(this);
    // Asked first, because LinkedTarget gives null for a missing target too and the product's own
    // text would then hide the loss.
    if (IsMissing(Self->FTargetProduct))
        return u"("_s + SKindProduct.toString() + u' ' + SStateMissing.toString() + u')';
    if (TProduct* Target = Self->LinkedTarget())
        return Target->Caption();
    if (!Text().isEmpty())
        return Text();
    const TArticle* Article = Self->GetCurrentArticle();
    return Article ? Article->Caption() : QString();
}

QString TProduct::GetSubjectTypeName()
{
    return SKindProduct.toString();
}

const QString TProduct::NumberMask = u"99.99999.999999;0;_"_s;

QString TProduct::GetNumberMask()
{
    return NumberMask;
}

bool TProduct::GetIsNumberComplete()
{
    const QString Number = GetNumber();
    // The points of the mask do not count: 10.02020.000737 is complete as 1002020000737. The range
    // test takes plain digits, where QChar::isDigit would also accept those of other scripts.
    return Number.size() == 13 &&
           std::all_of(Number.begin(), Number.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
}

QString TProduct::GetUnitName()
{
    if (TProduct* Target = LinkedTarget())
        return Target->GetUnitName();
    return FUnitName.Value();
}

void TProduct::SetUnitName(const QString& Value)
{
    // The setters test the named reference, the getters the target found. With a target that is
    // gone, the own value is therefore shown but cannot be changed.
    if (!HasTargetProduct())
        FUnitName.SetValue(this, Value);
}

QString TProduct::GetText()
{
    TProduct* Target = LinkedTarget();
    return Target ? Target->GetText() : TElement::GetText();
}

void TProduct::SetText(const QString& Value)
{
    if (!HasTargetProduct())
        TElement::SetText(Value);
}

QString TProduct::GetCategory()
{
    TProduct* Target = LinkedTarget();
    return Target ? Target->GetCategory() : TElement::GetCategory();
}

void TProduct::SetCategory(const QString& Value)
{
    if (!HasTargetProduct())
        TElement::SetCategory(Value);
}

QString TProduct::GetTradeCode()
{
    TProduct* Target = LinkedTarget();
    return Target ? Target->GetTradeCode() : TElement::GetTradeCode();
}

void TProduct::SetTradeCode(const QString& Value)
{
    if (!HasTargetProduct())
        TElement::SetTradeCode(Value);
}

TTradeGroup* TProduct::GetTradeGroup()
{
    TProduct* Target = LinkedTarget();
    return Target ? Target->GetTradeGroup() : TElement::GetTradeGroup();
}

void TProduct::SetTradeGroup(TTradeGroup* Group)
{
    if (!HasTargetProduct())
        TElement::SetTradeGroup(Group);
}

bool TProduct::HasTargetWithSameNumber()
{
    // Compares Ids without asking for the object, so it also holds for a target that is gone.
    return HasTargetProduct() && FTargetProduct.ObjectId() == Id();
}

void TProduct::SetLinkedToCatalogue(bool Value)
{
    // Switching off leaves a link to a target of another number in place, since that never counts
    // as linked here.
    if (Value == HasTargetWithSameNumber())
        return;
    if (!Value) {
        SetTargetProduct(nullptr);
        return;
    }
    TInstantConnector* Catalogue = TInstantConnector::DefaultConnector();
    const TInstantPtr<TInstantObject> Stored =
        Catalogue && Catalogue->IsConnected() ? Catalogue->RetrieveObject(u"TProduct"_s, Id()) : nullptr;
    // When the catalogue is not connected, has no such product or returns this very object, the
    // link stays as it was.
    if (auto* Product = InstantCast<TProduct>(Stored.get()); Product && Product != this)
        SetTargetProduct(Product);
}

void TProduct::TakeTargetValues(TProduct& Target)
{
    // Read through the getters, so a target that is itself linked gives the values it shows, not
    // its own fields.
    const QString Text = Target.GetText(), Category = Target.GetCategory(),
                  TradeCode = Target.GetTradeCode(), Unit = Target.GetUnitName();
    SetTargetProduct(nullptr);
    TElement::SetText(Text);
    TElement::SetCategory(Category);
    TElement::SetTradeCode(TradeCode);
    FUnitName.SetValue(this, Unit);
    FArticles.Assign(Target.FArticles);
    FTaxes.Assign(Target.FTaxes);
}

TSubject* TProduct::Detach(TLocalizer* Localizer)
{
    // Without a Localizer there are no options, and the link is dropped.
    const bool KeepCatalogueLink = Localizer && (Localizer->Options() & TLocalizer::loKeepCatalogueLink);
    if (HasTargetWithSameNumber() && !KeepCatalogueLink) {
        // Held here because TakeTargetValues drops the link early and still reads the target's
        // articles and taxes after that. If the target is gone, nothing is taken and the link
        // remains.
        const TInstantPtr<TProduct> Target(LinkedTarget());
        if (Target)
            TakeTargetValues(*Target);
    }
    if (HasAssemblyProvider())
        DetachAssemblyProvider(Localizer);
    return this;
}

bool TProduct::GetIsDetached()
{
    return IsLocal() && !HasTargetWithSameNumber();
}

bool TProduct::GetIsCatalogueBound()
{
    // Not the opposite of GetIsDetached: a local product with a provider and no target of its own
    // number is both detached and catalogue bound.
    return !IsLocal() || HasTargetWithSameNumber() || HasAssemblyProvider();
}

bool TProduct::GetIsDiscontinued()
{
    if (GetIsDeleted())
        return true;
    TProduct* Target = LinkedTarget();
    // Follows the chain of targets, so one deleted product discontinues those linked to it. A
    // missing target does not count.
    return Target && Target->GetIsDiscontinued();
}

bool TProduct::GetHasWarning()
{
    return TElement::GetHasWarning() || IsMissing(FTargetProduct) || IsMissing(FAssemblyProvider);
}

std::vector<TInstantPtr<TProduct>> TProduct::MasterOfProducts()
{
    std::vector<TInstantPtr<TProduct>> Variants;
    TInstantConnector* Catalogue = Connector();
    if (Id().isEmpty() || !Catalogue || !Catalogue->IsConnected())
        return Variants;
    for (const TInstantPtr<TInstantObject>& Object :
         Catalogue->ExecuteQuery(u"SELECT * FROM TProduct WHERE MasterProduct = :MasterProductId"_s,
                                 {{u"MasterProductId"_s, Id()}}, 0))
        if (auto* Variant = InstantCast<TProduct>(Object.get()))
            Variants.emplace_back(Variant);
    return Variants;
}

QString TProduct::MasterProductDisplayNumber()
{
    TProduct* Master = MasterProduct();
    return Master ? Master->GetDisplayNumber() : QString();
}

void TProduct::AttachToMaster(TProduct* Master)
{
    // A product with nothing of its own borrows the master's assemblies. One that has assemblies
    // keeps them, and their preview level is set on the first attachment only, which is why the
    // master reference is tested before it changes below. A product whose named provider yields no
    // assemblies just gets the master.
    if (GetAssemblyCount() == 0 && !HasAssemblyProvider()) {
        SetAssemblyProvider(Master);
    } else if (GetAssemblyCount() > 0 && !FMasterProduct.HasReference()) {
        for (int I = 0; I < GetAssemblyCount(); ++I)
            GetAssembly(I)->SetOptionalContentPreviewLevel(TAssembly::plLikeMaster);
    }
    FMasterProduct.SetValue(Master);
}

void TProduct::SetNumber(const QString& Value)
{
    const bool Renumbered = !Id().isEmpty() && Value != Id();
    std::vector<TInstantPtr<TProduct>> Variants;
    // The query goes by the current Id, so after the change below it would no longer find them.
    if (Renumbered)
        Variants = MasterOfProducts();
    TElement::SetNumber(Value);
    // For 1002020000737 this gives 000737; a number of seven characters or fewer gives an empty
    // short number.
    FShortNumber.SetValue(this, Id().mid(7, 6));
    for (TInstantPtr<TProduct>& Variant : Variants) {
        Variant->FMasterProduct.ReferenceObject(ClassName(), Id());
        // The variants are changed in memory only, and this list keeps them alive until they are
        // stored.
        FRenumberedVariants.push_back(std::move(Variant));
    }
}

bool TProduct::GetHasRelatedLabours()
{
    return GetFinalAssemblyProvider()->FRelatedLabours.Count() > 0;
}

TAbacusFolder* TProduct::SupplementalContent()
{
    return InstantCast<TAbacusFolder>(FSupplementalContent.Value());
}

bool TProduct::HasOwnSupplementalContent()
{
    // Peek does not create the folder, so asking leaves a product without content as it was.
    const auto* Content = InstantCast<TAbacusFolder>(FSupplementalContent.Peek());
    return Content && const_cast<TAbacusFolder*>(Content)->GetNodeCount() > 0;
}

TProduct* TProduct::SupplementalSource()
{
    QSet<TProduct*> Passed{this};
    TProduct* Source = this;
    // Climbs while each next master has content of its own and stops at the first without, even if
    // one above it has some. If A's masters are B and C with content and then D without, the
    // source is C, or the end of C's provider chain. The set ends a circle of masters.
    for (TProduct* Master = MasterProduct();
         Master && !Passed.contains(Master) && Master->HasOwnSupplementalContent();
         Master = Master->MasterProduct()) {
        Passed.insert(Master);
        Source = Master;
    }
    return Source->GetFinalAssemblyProvider();
}

bool TProduct::GetHasSupplementalContent()
{
    if (TProduct* Master = MasterProduct(); Master && Master != this && Master->GetHasSupplementalContent())
        return true;
    if (TProduct* Provider = AssemblyProvider();
        !MasterProduct() && Provider && Provider != this && Provider->GetHasSupplementalContent())
        return true;
    return HasOwnSupplementalContent();
}

void TProduct::AddSupplementalContent(TSubjectList& List)
{
    const auto AddLinesOf = [&](TProduct& Product) {
        auto* Content = InstantCast<TAbacusFolder>(Product.FSupplementalContent.Peek());
        for (int I = 0; Content && I < Content->GetNodeCount(); ++I) {
            auto* Line = InstantCast<TAbacusSubjectNode>(Content->GetNodes(I));
            if (!Line || !Line->GetIsActive())
                continue;
            auto* Subject = InstantCast<TSubject>(Line->GetSubject());
            // Compared by object, also with what the caller's list already held, so a subject
            // offered by both source and product appears once.
            if (Subject && std::none_of(List.begin(), List.end(),
                                        [&](const auto& Held) { return Held.get() == Subject; }))
                List.emplace_back(Subject);
        }
    };
    TProduct* Source = SupplementalSource();
    // The source goes first, so its subjects stand before the product's own.
    AddLinesOf(*Source);
    if (Source != this)
        AddLinesOf(*this);
}

void TProduct::DoCrawlContent(TAbacusCrawler& Crawler)
{
    // The named reference decides, so a product whose provider is gone is not crawled either.
    if (!HasAssemblyProvider())
        TElement::DoCrawlContent(Crawler);
}
