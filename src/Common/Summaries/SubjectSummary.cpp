/*
 * Files project lines under the product or the labour subject they belong to, and answers each
 * entry's texts, supplier and discount from that subject. The summary's GetKey picks the object a
 * line is filed under, and the entry then reads through that key, so its getters give empty or
 * neutral answers while it has none. Product entries add rules of their own for agreed prices,
 * custom prices and the project's notion setting.
 */
#include "Common/Summaries/SubjectSummary.h"

#include "Common/AbacusAgent.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Summaries/SummaryKeys.h"
#include "Common/Summaries/SupplierSummary.h"
#include "platform/persistence/InstantNotifiers.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TAbacusAgent> TSubjectSummary::CreateAgent()
{
    return CreateSubjectSummaryAgent(this);
}

QString TSubjectSummaryEntry::GetNumber()
{
    return GetSubject() ? GetSubject()->GetNumber() : QString();
}

QString TSubjectSummaryEntry::GetDisplayNumber()
{
    return GetSubject() ? GetSubject()->GetDisplayNumber() : QString();
}

QString TSubjectSummaryEntry::GetText()
{
    TSubject* Subject = GetSubject();
    if (!Subject)
        return {};
    // Only the entry's text carries the suffix: a discontinued "Kabel" shows as "Kabel (udgået)"
    // here, while GetSubjectCaption still answers "Kabel".
    if (Subject->GetIsDiscontinued())
        return u"%1 (%2)"_s.arg(Subject->Caption(), u"udgået"_s);
    return Subject->Caption();
}

int TSubjectSummaryEntry::GetImageIndex()
{
    return GetSubject() && GetSubject()->GetNeedsAttention() ? 3 : 2;
}

TInstantPtr<TInstantObject> TSubjectSummaryEntry::GetDiscountKey()
{
    return GetSubject() ? GetSubject()->GetDiscountGroup() : nullptr;
}

QString TSubjectSummaryEntry::GetSubjectCaption()
{
    return GetSubject() ? GetSubject()->Caption() : QString();
}

QString TSubjectSummaryEntry::GetSubjectId()
{
    return GetSubject() ? GetSubject()->Id() : QString();
}

QString TSubjectSummaryEntry::GetSubjectUnitName()
{
    return GetSubject() ? GetSubject()->GetUnitName() : QString();
}

QString TSubjectSummaryEntry::GetSupplierShortName()
{
    TSupplier* Supplier = GetSupplier();
    return Supplier ? Supplier->ShortName() : QString();
}

const QMetaObject* TProductSummary::GetEntryClass() const
{
    return &TProductSummaryEntry::staticMetaObject;
}

const QMetaObject* TProductSummary::GetFactorClass()
{
    return &TProductFactor::staticMetaObject;
}

TInstantPtr<TInstantObject> TProductSummary::GetKey(TLine* Line)
{
    TSubject* Subject = Line->Subject();
    if (auto* Product = AbacusCast<TProduct>(Subject))
        return Product;
    // An assembly counts under the product that is its element; with another kind of element, the
    // line gets no key, whatever its article value.
    if (auto* Assembly = AbacusCast<TAssembly>(Subject))
        return AbacusCast<TProduct>(Assembly->Element());
    // Past this point the line has no subject but does have an article value; other subjects, such
    // as labour, have been given no key.
    if (Subject || Line->ArticleValue() == 0)
        return nullptr;
    // Made at the first such line and then kept, because lines share an entry by sharing the key
    // object.
    if (!FMiscProduct)
        FMiscProduct = CreateMiscProduct();
    return FMiscProduct;
}

bool TProductSummary::IgnoresLine(TLine* Line)
{
    return IsReservedLine(Line);
}

TInstantPtr<TProduct> TProductSummary::CreateMiscProduct()
{
    // Has to live until the product has its text, so that neither creating nor naming this helper
    // object sends notifications.
    const TInstantNotificationSuspender Quiet;
    TInstantPtr<TProduct> Made = InstantCreate<TProduct>();
    Made->SetText(u"Diverse"_s);
    return Made;
}

TInstantPtr<TInstantObject> TProductSummaryEntry::SubEntryKey(TLine* Line)
{
    return GetSupplierSummaryProduct(Line);
}

TSupplier* TProductSummaryEntry::GetSupplier()
{
    return Product() ? Product()->GetSupplier() : nullptr;
}

double TProductSummaryEntry::GetDiscount()
{
    TSummary* Owner = GetSummary();
    TProduct* Subject = Product();
    if (!Owner || !Subject)
        return TSubjectSummaryEntry::GetDiscount();
    // The search goes through the product itself rather than FindScopeFactor, and without a folder
    // when the node is none. The cast drops a factor of another kind, which leaves the discount to
    // the inherited rule.
    auto* Agreed = InstantCast<TArticleDiscountFactor>(
        Subject->FindFactorIn(Owner->Node() ? Owner->Node()->AsFolder() : nullptr, scArticle, lvNet));
    if (Agreed)
        return Agreed->DiscountFor(Subject->ArticlePrice());
    return TSubjectSummaryEntry::GetDiscount();
}

bool TProductSummaryEntry::GetLevelFlag(TAbacusLevel Level)
{
    if (Level != lvNet)
        return TSubjectSummaryEntry::GetLevelFlag(Level);
    if (!Product() || !Product()->CustomPricing())
        return false;
    // With custom pricing on, net stays unmarked only while the factor in effect was made for this
    // very product; no factor, or one for another context such as a discount group, marks it.
    const TAbacusFactor* InEffect = FindScopeFactor(lvNet);
    return !InEffect || InEffect->GetContext() != Product();
}

bool TProductSummaryEntry::IncludeNotion()
{
    // Without a project or a product there is nothing to switch off, so the answer is true, and
    // SetIncludeNotion does nothing in the same cases.
    TProject* Project = GetSummary() ? GetSummary()->GetProject() : nullptr;
    return !Project || !Product() || Project->IsNotionEnabled(Product());
}

void TProductSummaryEntry::SetIncludeNotion(bool Value)
{
    if (TProject* Project = GetSummary() ? GetSummary()->GetProject() : nullptr; Project && Product())
        Project->SetNotionEnabled(Product(), Value);
}

const QMetaObject* TLabourSummary::GetEntryClass() const
{
    return &TLabourSummaryEntry::staticMetaObject;
}

const QMetaObject* TLabourSummary::GetFactorClass()
{
    return &TLabourFactor::staticMetaObject;
}

TInstantPtr<TInstantObject> TLabourSummary::GetKey(TLine* Line)
{
    return GetLabourSummaryKey(Line);
}

TInstantPtr<TInstantObject> TLabourSummaryEntry::SubEntryKey(TLine* Line)
{
    // The same key function as TLabourSummary::GetKey, so a line is filed alike in the summary and
    // as a sub-entry; change both together.
    return GetLabourSummaryKey(Line);
}
