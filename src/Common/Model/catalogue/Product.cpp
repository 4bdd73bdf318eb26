// Products: their articles, the current one among them, and their prices (declared in
// Product.h).
#include "Common/Model/catalogue/Product.h"

#include "Common/AbacusFactors.h"
#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/KeywordList.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/Priority.h"
#include "platform/persistence/InstantConnector.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// One list takes the product's text and then its articles' texts, so a word found in several of
// them is kept once. The product's own articles are read here, not those of a target product.
void TProduct::UpdateKeywords()
{
    TKeywordList List;
    List.AddText(Text());
    for (int I = 0; I < FArticles.Count(); ++I)
        if (const auto* Article = InstantCast<TArticle>(FArticles.Items(I)))
            List.AddText(Article->Text());
    SetKeywords(List.GetText());
}

// The articles the product works with: those of its target product if it has one, else its own.
// Just one step is taken, as the target's own list is returned even if that product has a target
// too. A product that is its own target counts as having none.
TInstantParts& TProduct::EffectiveArticles()
{
    if (auto* Target = InstantCast<TProduct>(FTargetProduct.Value()); Target && Target != this)
        return Target->FArticles;
    return FArticles;
}

int TProduct::GetArticleCount()
{
    return EffectiveArticles().Count();
}

TArticle* TProduct::GetArticle(int Index)
{
    return InstantCast<TArticle>(EffectiveArticles().Items(Index));
}

void TProduct::AddArticle(TInstantPtr<TArticle> Article)
{
    TInstantParts& Articles = EffectiveArticles();
    int Index = 0;
    // The new article goes behind those with a lower or equal identifier, ignoring case: a second
    // "20" added to "10", "20", "30" lands at index 2. For a linked product this changes the
    // target's list.
    while (Index < Articles.Count() &&
           Articles.Items(Index)->Id().compare(Article->Id(), Qt::CaseInsensitive) <= 0)
        ++Index;
    Articles.Insert(Index, std::move(Article));
}

TArticle* TProduct::FindArticle(const QString& SupplierId)
{
    for (int I = 0, N = GetArticleCount(); I < N; ++I)
        if (TArticle* Article = GetArticle(I);
            Article->SupplierId().compare(SupplierId, Qt::CaseInsensitive) == 0)
            return Article;
    return nullptr;
}

TArticle* TProduct::GetCurrentArticle()
{
    const quint64 Generation = GlobalObjects().GetPriorities().Generation();
    // A known choice holds as long as the priorities keep their generation. InvalidateCache spoils
    // the generation alone, so the old choice stays for the comparison below; DropCurrentArticle
    // clears the flag and reports the change itself, so it is not reported again here.
    if (!FCurrentArticleKnown || FPriorityGeneration != Generation) {
        TArticle* Chosen = ChooseCurrentArticle();
        // The current article decides the product's net factor: a choice made again (after
        // a change of the priorities or a line's dirtying) moves the inputs when it differs.
        if (FCurrentArticleKnown && Chosen != FCurrentArticle)
            TAbacusFactorInputs::Changed();
        FCurrentArticle = Chosen;
        FCurrentArticleKnown = true;
        FPriorityGeneration = Generation;
    }
    return FCurrentArticle;
}

// The order of the priorities outranks that of the articles: with priorities S2, S1 and articles
// of S1 and S2 in that order, the article of S2 is chosen. If no priority matches, the first
// article not deleted is taken. Null comes back only without articles.
TArticle* TProduct::ChooseCurrentArticle()
{
    const int Count = GetArticleCount();
    if (Count == 0)
        return nullptr;
    const TPriority& Priorities = GlobalObjects().GetPriorities();
    for (int P = 0; P < Priorities.Count(); ++P) {
        const QString& Preferred = Priorities.Items(P)->Id();
        for (int I = 0; I < Count; ++I) {
            TArticle* Article = GetArticle(I);
            TSupplier* Supplier = Article->Supplier();
            if (!Article->IsDeleted() && Supplier && Supplier->Id() == Preferred)
                return Article;
        }
    }
    for (int I = 0; I < Count; ++I)
        if (TArticle* Article = GetArticle(I); !Article->IsDeleted())
            return Article;
    // All articles are deleted: the first still serves, so that the product keeps a price and a
    // supplier.
    return GetArticle(0);
}

void TProduct::DropCurrentArticle()
{
    // With no choice made, nobody can have relied on one, and the factor inputs stay as they are.
    if (!FCurrentArticleKnown)
        return;
    FCurrentArticleKnown = false;
    FCurrentArticle = nullptr;
    // The current article decides the product's net factor.
    TAbacusFactorInputs::Changed();
}

void TProduct::SetTargetProduct(TProduct* Product)
{
    FTargetProduct.SetValue(Product);
    // The choice was made among the articles of the former target, so it has to be made again.
    DropCurrentArticle();
}

// A line's dirtying changes nothing the choice of the current article reads: it is made again
// at the next request, and moves the inputs of the line searches only if it differs, so that
// recalculating leaves the lines' factor sets alone. No generation of the priorities is the
// highest number.
void TProduct::InvalidateCache()
{
    TElement::InvalidateCache();
    FPriorityGeneration = std::numeric_limits<quint64>::max();
}

void TProduct::AttributeChanged(const TInstantAttribute& Attribute)
{
    TElement::AttributeChanged(Attribute);
    // Both the list of articles and the target decide which articles the choice is made from.
    if (Attribute.Is(&FArticles) || Attribute.Is(&FTargetProduct))
        DropCurrentArticle();
    if (Attribute.Is(&FAssemblyProvider))
        DropProviderAssemblies();
}

void TProduct::OwnedObjectChanged(TInstantObject* Part)
{
    TElement::OwnedObjectChanged(Part);
    // A change inside an article can alter the choice too, for instance when it is deleted or gets
    // another supplier.
    if (Part->OwnerAttribute() == &FArticles)
        DropCurrentArticle();
}

double TProduct::GetArticlePriceValue()
{
    const TArticle* Article = GetCurrentArticle();
    return Article ? Article->Price() : 0;
}

void TProduct::SetArticlePriceValue(double Value)
{
    // Without a current article there is nowhere to keep the price, and the value is ignored.
    if (TArticle* Article = GetCurrentArticle())
        Article->SetPrice(Value);
}

void TProduct::CopyFrom(TSubject* Source)
{
    // The articles get the same treatment that TElement::CopyFrom gives the assemblies: they are
    // set aside before the copy and merged after it, so existing article objects survive with the
    // values of Source.
    const std::vector<TInstantPtr<TInstantObject>> Held = TakeParts(FArticles);
    TElement::CopyFrom(Source);
    KeepIdentities(FArticles, Held);
}

double TProduct::GetArticleTaxValue()
{
    // A linked product carries its target's taxes, as it does its articles.
    if (TProduct* Target = LinkedTarget())
        return Target->GetArticleTaxValue();
    const auto* Taxes = InstantCast<TTaxes>(FTaxes.Peek());
    return Taxes ? Taxes->Total() : 0;
}

void TProduct::SetArticleTaxValue(double Value)
{
    // The taxes of a linked product are read from its target, so a value set here would not be
    // seen; it is ignored.
    if (HasTargetProduct())
        return;
    if (auto* Taxes = InstantCast<TTaxes>(FTaxes.Value()))
        Taxes->SetCombined(Value);
}

TSupplier* TProduct::GetSupplier()
{
    // The default supplier stands in only for a missing article. An article without a supplier
    // gives null.
    if (TArticle* Article = GetCurrentArticle())
        return Article->Supplier();
    return GlobalObjects().Defaults().GetDefaultSupplier();
}

TInstantPtr<TDiscountGroup> TProduct::GetDiscountGroup()
{
    // The same rule as in GetSupplier: the article's own group comes first, and the default
    // supplier's group serves only a product without articles.
    if (TArticle* Article = GetCurrentArticle())
        return Article->DiscountGroup();
    TSupplier* Supplier = GlobalObjects().Defaults().GetDefaultSupplier();
    return Supplier ? Supplier->GetDefaultDiscountGroup() : nullptr;
}

void TProduct::SetDiscountGroup(TDiscountGroup* Group)
{
    if (TArticle* Article = GetCurrentArticle(); Article && Group)
        Article->SetDiscountGroup(Group);
}

bool TProduct::CustomPricing()
{
    TArticle* Article = GetCurrentArticle();
    return Article && Article->HasCustomPricing();
}

// For the article scope the search goes from the particular to the general: a factor the folder
// has for this product, then at net level the current article's own pricing factor, then the
// factor of the discount group. The first one found wins; other scopes are left to TElement.
TAbacusFactor* TProduct::FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level)
{
    if (Scope != scArticle)
        return TElement::FindFactor(Folder, Scope, Level);
    // Without a folder the search ends at once, before the article's own factor is looked at.
    if (!Folder)
        return nullptr;
    if (TAbacusFactor* Found = Folder->FindFactorFor(this, Scope, true, Level))
        return Found;
    if (Level == lvNet)
        if (TArticle* Article = GetCurrentArticle())
            if (TAbacusFactor* Own = Article->GetPricingFactor())
                return Own;
    if (const TInstantPtr<TDiscountGroup> Group = GetDiscountGroup())
        return Group->FindFactor(Folder, Scope, Level);
    return nullptr;
}

void TProduct::BeforeStore()
{
    // The base class comes first; through the virtual UpdateKeywords it already reads the
    // articles.
    TElement::BeforeStore();
    DeriveAssemblySummary();
    UpdateDeleteTime();
    SaveArticleInfos();
    // The list is emptied before the first Store, so if storing a variant leads back to this
    // product, the variants are not stored a second time.
    const std::vector<TInstantPtr<TProduct>> Variants = std::move(FRenumberedVariants);
    FRenumberedVariants.clear();
    for (const TInstantPtr<TProduct>& Variant : Variants)
        Variant->Store();
    if (FSupplementalContent.HasValue() && !HasOwnSupplementalContent())
        FSupplementalContent.SetValue(nullptr);
}

// A product is withdrawn when all its articles are: then it takes the latest of their delete
// times.
void TProduct::UpdateDeleteTime()
{
    // An invalid time means not withdrawn. Articles deleted on Monday and on Wednesday give
    // Wednesday; one article still in use resets the result and ends the loop. A product without
    // articles is not withdrawn either, and storing it clears an earlier delete time.
    QDateTime Latest;
    for (int I = 0; I < FArticles.Count(); ++I) {
        const auto* Article = InstantCast<TArticle>(FArticles.Items(I));
        if (!Article || !Article->IsDeleted()) {
            Latest = QDateTime();
            break;
        }
        Latest = std::max(Latest, Article->DeleteTime());
    }
    SetDeleteTime(Latest);
}

QDateTime TProduct::GetUpdateTime()
{
    QDateTime Time = UpdateTime();
    // A later change of the current article counts as one of the product: a product updated at
    // 9:00 whose article changed at 11:00 reports 11:00.
    if (const TArticle* Article = GetCurrentArticle(); Article && Article->UpdateTime() > Time)
        Time = Article->UpdateTime();
    return Time;
}

// Deleted articles never take part in price comparisons; those with an accepted package price do
// so only if AllArticles is set.
std::vector<TArticle*> TProduct::ComparedArticles(bool AllArticles)
{
    std::vector<TArticle*> Articles;
    for (int I = 0, N = GetArticleCount(); I < N; ++I)
        if (TArticle* Article = GetArticle(I);
            !Article->IsDeleted() && (AllArticles || !Article->IsPackagePriceAccepted()))
            Articles.push_back(Article);
    return Articles;
}

double TProduct::GetLowestArticlePrice(bool AllArticles)
{
    const std::vector<TArticle*> Articles = ComparedArticles(AllArticles);
    if (Articles.empty())
        return 0;
    // The search starts from a real price, as a start at 0 would come out as the lowest.
    double Lowest = Articles.front()->Price();
    for (const TArticle* Article : Articles)
        Lowest = std::min(Lowest, Article->Price());
    return Lowest;
}

// The largest deviation from the lowest price, in percent: prices of 80, 100 and 120 deviate by 0,
// 25 and 50, which gives 50. With fewer than two articles to compare the result is 0.
double TProduct::GetPriceVariation(bool AllArticles)
{
    const std::vector<TArticle*> Articles = ComparedArticles(AllArticles);
    if (GetArticleCount() < 2 || Articles.size() < 2)
        return 0;
    const double Lowest = GetLowestArticlePrice(AllArticles);
    double Largest = 0;
    for (const TArticle* Article : Articles)
        Largest = std::max(Largest, PriceDeviationPercent(Lowest, Article->Price()));
    return Largest;
}

double TProduct::PriceDeviationPercent(double Base, double Value)
{
    const double Difference = Value - Base;
    // A base of 0 gives 0, which avoids the division. The result depends on which price is the
    // base: from 80 to 100 it is 25, from 100 to 80 it is 20.
    if (Difference == 0 || Base == 0)
        return 0;
    return std::abs(Difference) / Base * 100;
}

QString TProduct::SupplierNames()
{
    QStringList Names;
    for (int I = 0, N = GetArticleCount(); I < N; ++I)
        if (TArticle* Article = GetArticle(I); !Article->IsDeleted())
            if (const TSupplier* Supplier = Article->Supplier())
                Names << Supplier->ShortName();
    // Several articles of one supplier name it once: "B", "A", "B" become "A, B".
    Names.sort();
    Names.removeDuplicates();
    return Names.join(u", "_s);
}

// Records of suppliers that have no article on the product any more go; each article then
// brings its own up to date. A project's local product has no records.
void TProduct::SaveArticleInfos()
{
    if (Owner())
        return;
    TInstantConnector* Catalogue = Connector();
    // Without a connection, or for a product not yet persistent, only this removal is left out;
    // the articles below still save their records.
    if (IsPersistent() && Catalogue && Catalogue->IsConnected()) {
        const auto Stored = Catalogue->ExecuteQuery(
            u"SELECT * FROM TArticleInfo WHERE ProductId = :ProductId"_s, {{u"ProductId"_s, Id()}}, 0);
        // FindArticle does not ask whether an article is deleted, so the record of a withdrawn
        // article stays as long as the article itself does.
        for (const TInstantPtr<TInstantObject>& Object : Stored)
            if (const auto* Info = InstantCast<TArticleInfo>(Object.get());
                Info && !FindArticle(Info->DataProviderId()))
                Object->Dispose();
    }
    for (int I = 0; I < FArticles.Count(); ++I)
        if (auto* Article = InstantCast<TArticle>(FArticles.Items(I)))
            Article->SaveArticleInfo();
}
