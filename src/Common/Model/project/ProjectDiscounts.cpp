/*
 * Keeps a project's own deviations from the catalogue: special discounts, texts for discount
 * groups and subjects whose notion is switched off. Each kind is a list of parts that is searched
 * from the front, the first match winning. The setters treat the neutral value (0 percent, an
 * empty text, enabled) as a removal, so a missing entry means the default. Changes to discounts
 * and switches also invalidate the project, while a changed text leaves the calculation alone.
 */
#include "Common/AbacusFactors.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/project/NotionDisabler.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"

// Special discounts and notion switches are inputs of the lines' factor searches: each change
// moves the factor-set change count.

TSpecialDiscount* TProject::FindSpecialDiscount(const QString& SupplierNumber,
                                                const QString& DiscountCode) const
{
    for (int Index = 0; Index < FSpecialDiscounts.Count(); ++Index) {
        auto* Discount = static_cast<TSpecialDiscount*>(FSpecialDiscounts.Items(Index));
        if (Discount->Matches(SupplierNumber, DiscountCode))
            return Discount;
    }
    return nullptr;
}

TSpecialDiscount* TProject::FindSpecialDiscountForGroup(TDiscountGroup* Group) const
{
    return Group ? FindSpecialDiscount(Group->SupplierId(), Group->GroupNumber()) : nullptr;
}

TSpecialDiscount* TProject::FindSpecialDiscountForSupplier(TSupplier* Supplier) const
{
    // The discount for a whole supplier is the entry with an empty discount code, the same key
    // that SetSupplierSpecialDiscount writes.
    return Supplier ? FindSpecialDiscount(Supplier->Id(), QString()) : nullptr;
}

// The two rates are never combined: with 5 percent on the group and 10 on its supplier the result
// is the 5 percent entry. Setting the group to 0 removes its entry, and the supplier's 10 applies
// again.
TSpecialDiscount* TProject::FindSpecialDiscountForDiscountGroup(TDiscountGroup* Group) const
{
    if (!Group)
        return nullptr;
    if (TSpecialDiscount* Own = FindSpecialDiscountForGroup(Group))
        return Own;
    return FindSpecialDiscount(Group->SupplierId(), QString());
}

double TProject::SupplierSpecialDiscountPercent(TSupplier* Supplier) const
{
    const TSpecialDiscount* Discount = FindSpecialDiscountForSupplier(Supplier);
    return Discount ? Discount->Percentage() : 0;
}

// Updates the matching entry in place, so a pair of supplier number and discount code gets no
// second one. Removing what is not there or setting the same percentage returns early and causes
// no recalculation.
void TProject::SetSpecialDiscount(const QString& SupplierNumber, const QString& DiscountCode,
                                  double Percentage)
{
    TSpecialDiscount* Found = FindSpecialDiscount(SupplierNumber, DiscountCode);
    if (Percentage == 0) {
        if (!Found)
            return;
        FSpecialDiscounts.Remove(Found);
    } else if (Found) {
        if (Found->Percentage() == Percentage)
            return;
        Found->SetPercentage(Percentage);
    } else {
        TInstantPtr<TSpecialDiscount> Added = InstantCreate<TSpecialDiscount>();
        Added->SetSupplierNumber(SupplierNumber);
        Added->SetDiscountCode(DiscountCode);
        Added->SetPercentage(Percentage);
        FSpecialDiscounts.Add(Added);
    }
    // Reached only when an entry was added, changed or removed.
    TAbacusFactorInputs::Changed();
    Invalidate(true);
}

void TProject::SetGroupSpecialDiscount(TDiscountGroup* Group, double Percentage)
{
    if (Group)
        SetSpecialDiscount(Group->SupplierId(), Group->GroupNumber(), Percentage);
}

void TProject::SetSupplierSpecialDiscount(TSupplier* Supplier, double Percentage)
{
    if (Supplier)
        SetSpecialDiscount(Supplier->Id(), QString(), Percentage);
}

TDiscountGroupText* TProject::FindDiscountGroupText(TDiscountGroup* Group) const
{
    if (!Group)
        return nullptr;
    for (int Index = 0; Index < FDiscountGroupTexts.Count(); ++Index) {
        auto* Text = static_cast<TDiscountGroupText*>(FDiscountGroupTexts.Items(Index));
        if (Text->Matches(*Group))
            return Text;
    }
    return nullptr;
}

// Without a group the result is an empty string.
QString TProject::DiscountGroupCaption(TDiscountGroup* Group) const
{
    if (const TDiscountGroupText* Own = FindDiscountGroupText(Group))
        return Own->Text();
    return Group ? Group->Caption() : QString();
}

void TProject::SetDiscountGroupText(TDiscountGroup* Group, const QString& Text)
{
    if (!Group)
        return;
    TDiscountGroupText* Found = FindDiscountGroupText(Group);
    if (Text.isEmpty()) {
        if (Found)
            FDiscountGroupTexts.Remove(Found);
        return;
    }
    if (!Found) {
        TInstantPtr<TDiscountGroupText> Added = InstantCreate<TDiscountGroupText>();
        Added->SetSupplierNumber(Group->SupplierId());
        Added->SetDiscountCode(Group->GroupNumber());
        FDiscountGroupTexts.Add(Added);
        // Added ends with this block; from here on the list's hold on the new part keeps Found
        // valid.
        Found = Added.get();
    }
    Found->SetText(Text);
}

TNotionDisabler* TProject::FindNotionDisabler(TSubject* Subject) const
{
    // Asked for every line of every calculation: most projects disable no notion.
    if (!Subject || FNotionDisablers.Count() == 0)
        return nullptr;
    // The base number is the key, compared without regard to case, so one entry covers every
    // subject that shares it.
    const QString Number = Subject->GetBaseNumber();
    for (int Index = 0; Index < FNotionDisablers.Count(); ++Index) {
        auto* Disabler = static_cast<TNotionDisabler*>(FNotionDisablers.Items(Index));
        if (Disabler->SubjectId().compare(Number, Qt::CaseInsensitive) == 0)
            return Disabler;
    }
    return nullptr;
}

void TProject::SetNotionEnabled(TSubject* Subject, bool Enabled)
{
    // Leaving when nothing changes also guards both branches below: the removal is sure to find an
    // entry, and the addition cannot create a duplicate.
    if (!Subject || Enabled == IsNotionEnabled(Subject))
        return;
    if (Enabled) {
        FNotionDisablers.Remove(FindNotionDisabler(Subject));
    } else {
        TInstantPtr<TNotionDisabler> Added = InstantCreate<TNotionDisabler>();
        // Must be the same number that FindNotionDisabler compares, or the entry would not be
        // found again.
        Added->SetSubjectId(Subject->GetBaseNumber());
        FNotionDisablers.Add(Added);
    }
    TAbacusFactorInputs::Changed();
    Invalidate(true);
}
