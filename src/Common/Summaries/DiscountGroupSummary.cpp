/*
 * Gathers the article part of lines under their discount group and answers the group's number,
 * texts, supplier and discount. The summary turns a line into a key and offers the group's factor
 * as the default; each entry then reads its group back from that key. Text and special discount
 * set on an entry go to the project, not to the group, so the getters ask the project first where
 * it can differ.
 */
#include "Common/Summaries/DiscountGroupSummary.h"

#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryKeys.h"

using namespace Qt::StringLiterals;

namespace {

TProject* ProjectOf(TSummaryEntry* Entry)
{
    // An entry outside a summary has no project, so callers must expect null.
    return Entry->GetSummary() ? Entry->GetSummary()->GetProject() : nullptr;
}

} // namespace

const QMetaObject* TDiscountGroupSummary::GetEntryClass() const
{
    return &TDiscountGroupSummaryEntry::staticMetaObject;
}

const QMetaObject* TDiscountGroupSummary::GetFactorClass()
{
    return &TDiscountGroupFactor::staticMetaObject;
}

TInstantPtr<TInstantObject> TDiscountGroupSummary::GetKey(TLine* Line)
{
    return LineKey(&GetDiscountGroupSummaryKey, Line);
}

TAbacusFactor* TDiscountGroupSummary::FindDefaultFactor(TInstantObject* Context, TAbacusScope Scope,
                                                        TAbacusLevel Level)
{
    auto* Group = InstantCast<TDiscountGroup>(Context);
    // A Context that is no discount group casts to null and gets no default, as does any scope or
    // level but the article's net.
    if (!Group || Scope != scArticle || Level != lvNet || DiscountsIgnored())
        return nullptr;
    return Group->GetFactor();
}

TInstantPtr<TInstantObject> TDiscountGroupSummaryEntry::SubEntryKey(TLine* Line)
{
    // Unlike GetKey this calls the key function directly, since it is static and has no summary to
    // go through.
    return GetDiscountGroupSummaryKey(Line);
}

TSubEntryKind TDiscountGroupSummaryEntry::GetSubEntryKind() const
{
    // Pairs the class of the entries below with the function that keys a line among them; the two
    // must belong together.
    return {&TProductSummaryEntry::staticMetaObject, &TProductSummaryEntry::SubEntryKey};
}

QString TDiscountGroupSummaryEntry::GetNumber()
{
    return DiscountGroup() ? DiscountGroup()->GroupNumber() : QString();
}

QString TDiscountGroupSummaryEntry::GetDisplayNumber()
{
    return DiscountGroup() ? DiscountGroup()->DisplayCode() : QString();
}

QString TDiscountGroupSummaryEntry::GetText()
{
    TDiscountGroup* Group = DiscountGroup();
    if (!Group)
        return {};
    TProject* Project = ProjectOf(this);
    return Project ? Project->DiscountGroupCaption(Group) : Group->Caption();
}

QString TDiscountGroupSummaryEntry::GetDisplayText()
{
    TDiscountGroup* Group = DiscountGroup();
    if (!Group)
        return {};
    if (TProject* Project = ProjectOf(this)) {
        const QString Own = Project->DiscountGroupCaption(Group);
        // The project's caption counts as its own only when it differs from the group's; otherwise
        // the group's longer established DisplayText is shown.
        if (Own != Group->Caption())
            return Own;
    }
    return Group->DisplayText();
}

void TDiscountGroupSummaryEntry::SetText(const QString& Value)
{
    if (TProject* Project = ProjectOf(this); Project && DiscountGroup())
        Project->SetDiscountGroupText(DiscountGroup(), Value);
}

QString TDiscountGroupSummaryEntry::GetSupplierText()
{
    TSupplier* Supplier = DiscountGroup() ? DiscountGroup()->Supplier() : nullptr;
    if (!Supplier)
        return {};
    return u"%1 %2"_s.arg(Supplier->DisplayNumber(), Supplier->Caption());
}

QString TDiscountGroupSummaryEntry::GetDiscountGroupText()
{
    return DiscountGroup() ? DiscountGroup()->Text() : QString();
}

double TDiscountGroupSummaryEntry::GetDiscount()
{
    // A factor found with a discount of 0 does not decide; the group's factor below does. A
    // discount other than 0 is answered even when discounts are ignored.
    if (auto* Factor = InstantCast<TFactor>(FindScopeFactor(lvNet)); Factor && Factor->GetDiscount() != 0)
        return Factor->GetDiscount();
    if (DiscountsIgnored() || !DiscountGroup())
        return 0;
    // The factor is a multiplier: 0.75 gives a discount of 25, and 1 gives 0.
    return (1 - DiscountGroup()->GetFactor()->Value()) * 100;
}

bool TDiscountGroupSummaryEntry::HasSpecialDiscount()
{
    TProject* Project = ProjectOf(this);
    return Project && DiscountGroup() && Project->FindSpecialDiscountForGroup(DiscountGroup());
}

void TDiscountGroupSummaryEntry::SetDiscountExtra(double Value)
{
    // Writing back the shown value leaves the project untouched, so it creates no special
    // discount.
    if (Value == GetDiscountExtra())
        return;
    if (TProject* Project = ProjectOf(this); Project && DiscountGroup())
        Project->SetGroupSpecialDiscount(DiscountGroup(), Value);
}

bool TDiscountGroupSummaryEntry::CanEditField(const QString& FieldName)
{
    // A project summary lets every field through; elsewhere DiscountExtra is refused, in whatever
    // case it is written.
    return (GetSummary() && GetSummary()->IsProjectSummary()) ||
           FieldName.compare(u"DiscountExtra"_s, Qt::CaseInsensitive) != 0;
}

bool TDiscountGroupSummaryEntry::IsFieldCustomized(const QString& FieldName)
{
    if (FieldName == u"Text"_s)
        return DiscountGroup() && GetText() != DiscountGroup()->Caption();
    // GetSummary needs no null test here: HasSpecialDiscount is true only when the project was
    // reached through the summary. The order of the two operands must stay.
    if (FieldName.compare(u"DiscountExtra"_s, Qt::CaseInsensitive) == 0)
        return HasSpecialDiscount() && GetSummary()->IsProjectSummary();
    return false;
}
