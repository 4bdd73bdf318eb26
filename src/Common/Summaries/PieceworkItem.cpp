/*
 * Holds the rows of a piecework sheet: plain, user, subtotal and total rows, each with time in
 * minutes and price. A user row links a factor in percent, a time and a price; FLastEdited
 * remembers which was entered, and the others follow from it. A setter passes its value through
 * Accept and then Edited, which recalculates the row, through its extra work item if it has one
 * and otherwise from the nearest subtotal above, and then invalidates the sheet.
 */
#include "Common/Summaries/PieceworkItem.h"

#include "Common/Model/project/Folder.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "foundation/utils/DateTimeUtils.h"
#include "foundation/utils/Utility.h"

namespace {

double Round2(double Value)
{
    return RoundDecimals(Value, 2);
}

// Part of Whole in percent, 0 without a whole.
double PercentOf(double Part, double Whole)
{
    // 15 of 120 gives 12.5, and 1 of 3 gives 33.33.
    return Whole == 0 ? 0 : Round2(Part / Whole * 100);
}

} // namespace

TPieceworkItem::TPieceworkItem(TPieceworkSheet* Sheet, TKind Kind, const QString& Name)
    : FSheet(Sheet)
    , FKind(Kind)
    , FName(Name)
{
}

std::unique_ptr<TPieceworkItem> TPieceworkItem::Plain(TPieceworkSheet* Sheet, const QString& Name,
                                                      double Time, double Price)
{
    std::unique_ptr<TPieceworkItem> Row(new TPieceworkItem(Sheet, pkPlain, Name));
    Row->FTime = Time;
    Row->FPrice = Price;
    return Row;
}

std::unique_ptr<TPieceworkItem> TPieceworkItem::User(TPieceworkSheet* Sheet, double Factor, double Time,
                                                     double Price, const QString& Name, bool IsExtraWork)
{
    std::unique_ptr<TPieceworkItem> Row(new TPieceworkItem(Sheet, pkUser, Name));
    Row->FFactor = Factor;
    Row->FTime = Time;
    Row->FPrice = Price;
    Row->FIsExtraWork = IsExtraWork;
    return Row;
}

std::unique_ptr<TPieceworkItem> TPieceworkItem::ForExtraWork(TPieceworkSheet* Sheet, TExtraWorkItem* Item,
                                                             bool Inherited)
{
    std::unique_ptr<TPieceworkItem> Row(new TPieceworkItem(Sheet, pkUser, Item->Text()));
    Row->FIsExtraWork = true;
    Row->FExtraWorkItem = Item;
    Row->FIsInherited = Inherited;
    // Fills the fields directly, not through the setters, so loading does not count as an edit.
    // The leading figure is taken over separately on the next line.
    Row->LoadFrom(Item);
    Row->FLastEdited = TExtraWorkItemSourceKind(Item->SourceKind());
    return Row;
}

std::unique_ptr<TPieceworkItem> TPieceworkItem::Subtotal(TPieceworkSheet* Sheet, const QString& Name,
                                                         TSubtotalStyle Style)
{
    std::unique_ptr<TPieceworkItem> Row = FixedSubtotal(Sheet, Name, 0, 0, Style);
    // Marks the sums as accumulated; a fixed subtotal keeps the time and price it was given.
    Row->FAccumulates = true;
    return Row;
}

std::unique_ptr<TPieceworkItem> TPieceworkItem::FixedSubtotal(TPieceworkSheet* Sheet, const QString& Name,
                                                              double Time, double Price,
                                                              TSubtotalStyle Style)
{
    std::unique_ptr<TPieceworkItem> Row(new TPieceworkItem(Sheet, pkSubtotal, Name));
    Row->FTime = Time;
    Row->FPrice = Price;
    Row->FSubtotalStyle = Style;
    return Row;
}

std::unique_ptr<TPieceworkItem> TPieceworkItem::Total(TPieceworkSheet* Sheet, const QString& Name,
                                                      TTotalStyle Style)
{
    std::unique_ptr<TPieceworkItem> Row(new TPieceworkItem(Sheet, pkTotal, Name));
    Row->FAccumulates = true;
    Row->FTotalStyle = Style;
    return Row;
}

double TPieceworkItem::Time() const
{
    // A user row that is no time adjustment shows no time but keeps the stored one: 30 minutes
    // read as 0 until the flag is set.
    return IsUserRow() && !FIsTimeAdjustment ? 0 : FTime;
}

double TPieceworkItem::Hours() const
{
    return Round2(Time() / 60);
}

void TPieceworkItem::SetHours(double Value)
{
    // Compares with the rounded hours so that confirming the shown value changes nothing: 100
    // minutes show as 1.67 hours, which would come back as 100.2 minutes.
    if (Value != Hours())
        SetTime(Value * 60);
}

QString TPieceworkItem::TimeAsText() const
{
    return FormatMinutes(Time());
}

bool TPieceworkItem::Accept(double& Stored, double Value)
{
    if (IsLocked())
        return false;
    // Rounding comes before the comparison, so entering 12.501 over 12.5 is no edit and triggers
    // no recalculation.
    Value = Round2(Value);
    if (Value == Stored)
        return false;
    Stored = Value;
    return true;
}

void TPieceworkItem::SetFactor(double Value)
{
    if (!Accept(FFactor, Value))
        return;
    FLastEdited = skFactor;
    Edited();
}

void TPieceworkItem::SetPrice(double Value)
{
    if (!Accept(FPrice, Value))
        return;
    FLastEdited = skPrice;
    Edited();
}

void TPieceworkItem::SetTime(double Value)
{
    if (!Accept(FTime, Value))
        return;
    FLastEdited = skTime;
    // An entered time has to count, or Time() would go on returning 0 for this row. The flag is
    // set before Edited, which writes it to the item.
    FIsTimeAdjustment = true;
    Edited();
}

void TPieceworkItem::SetIsTimeAdjustment(bool Value)
{
    if (IsLocked() || Value == FIsTimeAdjustment)
        return;
    FIsTimeAdjustment = Value;
    FSheet->Invalidate();
}

void TPieceworkItem::Edited()
{
    SaveExtraWork();
    THourglass Busy;
    // The sheet gets the new adjustment before Save, because Derive asks the sheet's Reduction for
    // this row's price.
    if (IsPaymentFactorRow())
        FSheet->SetPaymentAdjustment(FFactor);
    Save();
    FSheet->Invalidate();
}

void TPieceworkItem::Unlock()
{
    // A surplus Unlock has no effect; the count stays at zero.
    if (FLockCount > 0)
        --FLockCount;
}

void TPieceworkItem::Delete()
{
    // The item is removed from the folder that holds it, which need not be the sheet's own folder.
    if (TExtraWorkItem* Item = FExtraWorkItem.get())
        if (TFolder* Holder = Item->Folder())
            Holder->RemoveExtraWorkItem(Item);
    // Copied because Remove may destroy this row; no member may be touched after it.
    TPieceworkSheet* Sheet = FSheet;
    Sheet->Remove(this);
    Sheet->Invalidate();
}

TPieceworkItem* TPieceworkItem::GetPrevious() const
{
    const int Index = FSheet->IndexOf(this);
    return Index > 0 ? FSheet->GetItem(Index - 1) : nullptr;
}

TPieceworkItem* TPieceworkItem::GetPreviousSubtotal() const
{
    // Plain and user rows in between are passed over, so several surcharges below one subtotal all
    // refer to that subtotal and not to each other.
    for (int I = FSheet->IndexOf(this) - 1; I >= 0; --I)
        if (TPieceworkItem* Row = FSheet->GetItem(I); Row->IsSubtotal() || Row->IsTotal())
            return Row;
    return nullptr;
}

void TPieceworkItem::WriteTo(TExtraWorkItem* Item) const
{
    Item->SetText(FName);
    Item->SetSourceKind(FLastEdited);
    Item->SetIsTimeImpacting(FIsTimeAdjustment);
    // Only the entered figure is written; SaveExtraWork then has the item recalculate and loads
    // all three back.
    switch (FLastEdited) {
    case skFactor:
        Item->SetFactor(FFactor);
        break;
    case skTime:
        Item->SetTime(FTime);
        break;
    case skPrice:
        Item->SetPrice(FPrice);
        break;
    }
}

void TPieceworkItem::LoadFrom(const TExtraWorkItem* Item)
{
    FFactor = Item->Factor();
    FTime = Item->Time();
    FPrice = Item->Price();
    FIsTimeAdjustment = Item->IsTimeImpacting();
}

// A parent's item is worked out through a copy of this folder's, and stays as it is.
void TPieceworkItem::SaveExtraWork()
{
    TExtraWorkItem* Item = FExtraWorkItem.get();
    if (!Item)
        return;
    // Keeps the copy alive until its figures are loaded back, as Item is only a plain pointer to
    // it.
    TInstantPtr<TExtraWorkItem> Temporary;
    if (FIsInherited) {
        Temporary = InstantCreate<TExtraWorkItem>();
        Temporary->SetFolder(FSheet->Folder());
        Item = Temporary.get();
    }
    WriteTo(Item);
    Item->Recalculate();
    LoadFrom(Item);
}

void TPieceworkItem::Save()
{
    if (!IsUserRow())
        return;
    if (FExtraWorkItem)
        SaveExtraWork();
    else
        Derive();
}

double TPieceworkItem::DerivedPrice(const TPieceworkItem* Previous) const
{
    if (IsPaymentFactorRow())
        return FSheet->Reduction();
    // A factor of 15 on a subtotal price of 200 gives 30; without a subtotal above, the price is
    // 0.
    return Previous ? Round2(Previous->Price() * FFactor / 100) : 0;
}

double TPieceworkItem::DerivedTime(const TPieceworkItem* Previous) const
{
    return Previous && FIsTimeAdjustment ? Round2(Previous->Time() * FFactor / 100) : 0;
}

void TPieceworkItem::Derive()
{
    const TPieceworkItem* Previous = GetPreviousSubtotal();
    switch (FLastEdited) {
    case skFactor:
        break;
    case skTime:
        // The factor must be set first, as the price is derived from it. Below a subtotal of 480
        // minutes and a price of 1000, an entered time of 48 gives factor 10 and price 100.
        FFactor = Previous ? PercentOf(FTime, Previous->Time()) : 0;
        FPrice = DerivedPrice(Previous);
        return;
    case skPrice:
        // Below the same subtotal, an entered price of 250 gives factor 25, and 120 minutes if the
        // row adjusts time.
        FFactor = Previous ? PercentOf(FPrice, Previous->Price()) : 0;
        FTime = DerivedTime(Previous);
        return;
    }
    FPrice = DerivedPrice(Previous);
    FTime = DerivedTime(Previous);
}

void TPieceworkItem::CreateExtraWorkItem(TFolder* Folder)
{
    // A row that already has an item updates it and adds no second one to the folder.
    if (FExtraWorkItem) {
        WriteTo(FExtraWorkItem.get());
        return;
    }
    if (IsPaymentFactorRow() || !Folder)
        return;
    TInstantPtr<TExtraWorkItem> Item = InstantCreate<TExtraWorkItem>();
    Item->SetText(FName);
    Item->SetSourceKind(FLastEdited);
    Item->SetFactor(FFactor);
    Item->SetTime(FTime);
    Item->SetPrice(FPrice);
    Item->SetIsTimeImpacting(FIsTimeAdjustment);
    Folder->AddExtraWorkItem(Item);
    // From here on, edits of the row are worked out through the item instead of Derive.
    FExtraWorkItem = Item;
}

void TPieceworkItem::AssignSums(double Time, double Price)
{
    // Written past the lock, the rounding and Edited, so assigning calculated sums does not
    // invalidate the sheet again.
    FTime = Time;
    FPrice = Price;
}

void TPieceworkItem::AssignTotal(double Time, double Price, double Factor)
{
    AssignSums(Time, Price);
    FFactor = Factor;
}
