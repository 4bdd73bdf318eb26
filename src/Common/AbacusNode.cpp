/*
 * Gives tree nodes their shared behaviour: prices calculated on demand, dirtiness, moves between
 * parents, and access to notes and summaries. A read of Price recalculates a dirty node after its
 * old total has left the parent's sums, and totals and price getters go through that read.
 * Dirtiness climbs through ChildTurnedDirty, while DoRefresh, Invalidate and ClearPrices work down
 * the subtree. The child-list methods here answer as a leaf does, so moving a node depends on
 * parents that override them.
 */
#include "Common/AbacusNode.h"

#include "Common/AbacusFactorIndex.h"
#include "Common/AbacusFactors.h"
#include "Common/AbacusPath.h"
#include "Common/AbacusSummary.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypedNumber.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The constant exists for its initializer, which registers the class while the program loads.
const bool Registered = [] {
    InstantRegisterClass<TAbacusNode>();
    return true;
}();

// Target.Assign(Source) and then Target.Multiply(X), reading each level once: a read rounded
// at the target's own step reads the same when rounded again, so only a read of another step
// (or none) is rounded for the target.
void AssignMultiplied(TAbacusValues& Target, const TAbacusValues& Source, double X)
{
    // With a source step of 0.01 and a target step of 0.05, a read of 1.23 is first rounded to
    // 1.25, so times 3 it gives 3.75 and not 3.69. A target step of 0 leaves the read as it is.
    const bool Again =
        AbacusSettings().Rounding() && Target.Precision() != 0 && Source.Precision() != Target.Precision();
    const auto Times = [&](double Read) {
        return (Again ? Target.RoundValue(Read) : Read) * X;
    };
    // The base is multiplied as it stands; the extra rounding applies only to the levels and the
    // increase.
    Target.SetBase(Source.Base() * X);
    for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
        Target.SetLevelValue(Level, Times(Source.GetLevelValue(Level)));
    Target.SetIncrease(Times(Source.Increase()));
}

} // namespace

TAbacusNode::TAbacusNode() = default;

TAbacusNode::~TAbacusNode() = default;

void TAbacusNode::Calculate(TAbacusPrice&, bool&) {}

void TAbacusNode::CalculatePrice(TAbacusPrice& Price, bool& KeepDirty)
{
    // The rounding step has to be set before Calculate fills the price, because values are rounded
    // by the price's own precision.
    InitPrice(Price);
    PreparePrice(Price);
    BeforeCalculate();
    Calculate(Price, KeepDirty);
    AfterCalculate();
}

bool TAbacusNode::CanCalculate()
{
    return IsCalculationEnabled();
}

void TAbacusNode::DoRefresh()
{
    // Marking this node before its children keeps the notices short: a child's notice reaches a
    // node that is already dirty, where SetIsDirty returns at once.
    SetIsDirty(true);
    for (int I = 0; I < GetNodeCount(); ++I)
        GetNodes(I)->DoRefresh();
}

TAbacusFactor* TAbacusNode::FindFactor(TAbacusScope, TAbacusLevel)
{
    return nullptr;
}

bool TAbacusNode::IsCalculationEnabled()
{
    // The question climbs until an override answers it; a chain without one ends at the top with
    // true.
    TAbacusNode* Parent = GetParent();
    return Parent ? Parent->IsCalculationEnabled() : true;
}

void TAbacusNode::InitPrice(TAbacusPrice& Price)
{
    if (TAbacusNode* Parent = GetParent())
        Parent->InitPrice(Price);
}

void TAbacusNode::Invalidate(bool Dirty)
{
    // With Dirty false the flags are dropped without calculating, so the prices held at that
    // moment go on being served.
    SetIsDirty(Dirty);
    for (int I = 0; I < GetNodeCount(); ++I)
        GetNodes(I)->Invalidate(Dirty);
}

void TAbacusNode::ChildTurnedDirty(TAbacusNode*)
{
    SetIsDirty(true);
}

void TAbacusNode::WithdrawChild(TAbacusNode* Child)
{
    Child->FInSums = false;
}

void TAbacusNode::ClearPrices()
{
    // Price() calculates a dirty node and normally drops its flag. Cleared while still dirty, the
    // node would fill its values again on the next read.
    TAbacusPrice& Current = Price();
    // Must come before the clearing, while the price still matches the total that the parent's
    // sums hold.
    WithdrawFromParent();
    Current.Article().Clear();
    Current.Labour().Clear();
    Current.Time().Clear();
    for (int I = 0; I < GetNodeCount(); ++I)
        GetNodes(I)->ClearPrices();
}

double TAbacusNode::GetArticlePrice()
{
    return Price().Article().Base();
}

double TAbacusNode::GetDisplayArticleListPrice()
{
    return Price().Article().List();
}

double TAbacusNode::GetDisplayLabourListPrice()
{
    return Price().Labour().List();
}

QString TAbacusNode::GetDisplayQuantity()
{
    return FormatFloat(u",0.##########", GetQuantity());
}

QString TAbacusNode::GetDisplayUnitName()
{
    const QString Name = GetUnitName();
    return Name.isEmpty() ? SDefaultUnit.toString() : Name;
}

bool TAbacusNode::GetHasNote()
{
    return HasNote();
}

double TAbacusNode::GetLabourFactor()
{
    // Level 1 minutes per level 0 minute; 1 when level 0 is 0, which avoids the division. In this
    // class the result is always 1 for finite minutes, as GetLabourMinutes ignores its level.
    const double Level0 = GetLabourMinutes(0);
    return Level0 == 0 ? 1.0 : GetLabourMinutes(1) / Level0;
}

double TAbacusNode::GetLabourPrice()
{
    return Price().Labour().Base();
}

// The note is made on first write only: reading a node's note state must not cost a note object.
QString TAbacusNode::GetNoteCaption()
{
    const TAbacusNote* Existing = FNote.Peek();
    return Existing ? Existing->Caption() : QString();
}

TAbacusSeverity TAbacusNode::GetNoteSeverity()
{
    const TAbacusNote* Existing = FNote.Peek();
    return Existing ? Existing->Severity() : seReminder;
}

QString TAbacusNode::GetNoteText()
{
    const TAbacusNote* Existing = FNote.Peek();
    return Existing ? Existing->Text() : QString();
}

double TAbacusNode::GetLabourMinutes(int)
{
    return Price().Labour().Base();
}

TAbacusNode* TAbacusNode::GetParent() const
{
    TInstantObject* Current = Owner();
    if (!Current)
        return nullptr;
    // The static_cast below relies on this remembered kind, so any change of owner has to reset it
    // to okUnknown, as OwnerChanged does. A missing owner returns earlier and leaves the kind
    // untouched.
    if (FOwnerKind == okUnknown)
        FOwnerKind = AbacusIsA<TAbacusNode>(Current) ? okNode : okOther;
    return FOwnerKind == okNode ? static_cast<TAbacusNode*>(Current) : nullptr;
}

void TAbacusNode::SetDisplayLabourMinutesLevel1(double Value)
{
    // Converts back to level 0, where the value is stored: 10 minutes at a factor of 1.5 become
    // 6.667. If level 0 already reads 6.667, nothing is written.
    const double Minutes = RoundDecimals(Value / GetLabourFactor(), 3);
    if (Minutes != GetLabourMinutes(0))
        SetDisplayLabourMinutesLevel0(Minutes);
}

void TAbacusNode::SetDisplayQuantity(const QString& Text)
{
    // The text shown, taken back unchanged (a "-" of an ignored quantity too), changes nothing.
    if (Text == GetDisplayQuantity())
        return;
    // Read strictly as the user's locale writes decimals: with the other separator taken for a
    // thousands separator, a typed 2.5 or 2,5 would become 25.
    SetQuantity(TypedFloat(Text));
}

void TAbacusNode::SetIsDirty(bool Dirty)
{
    // Besides saving work, this return ends the climb at the first ancestor that is already dirty.
    // Turning clean is not passed on to the parent.
    if (Dirty == FDirty)
        return;
    FDirty = Dirty;
    if (!Dirty)
        return;
    MarkedDirty();
    if (TAbacusNode* Parent = GetParent())
        Parent->ChildTurnedDirty(this);
}

void TAbacusNode::WithdrawFromParent()
{
    if (!FInSums)
        return;
    if (TAbacusNode* Parent = GetParent())
        Parent->WithdrawChild(this);
    // Needed for a node without a parent, where no WithdrawChild runs to clear the flag.
    FInSums = false;
}

void TAbacusNode::SetQuantity(double Value)
{
    if (Value == FQuantity.Value())
        return;
    // The quantity may change before the parent hears of it, because FSummedQuantity still holds
    // the one its sums were made with.
    FQuantity.SetValue(this, Value);
    SetIsDirty(true);
}

int TAbacusNode::Add(TAbacusNode*)
{
    return -1;
}

bool TAbacusNode::IsEqualTo(TAbacusNode* Other)
{
    // Compares quantities only, and a null Other is never equal.
    return Other && GetQuantity() == Other->GetQuantity();
}

void TAbacusNode::Exchange(int, int) {}

TAbacusExtracted TAbacusNode::Extract(TAbacusNode*)
{
    return {};
}

void TAbacusNode::Localize()
{
    TInstantNotificationSuspender Quiet;
    for (int I = 0; I < GetNodeCount(); ++I)
        GetNodes(I)->Localize();
}

void TAbacusNode::AddToPath(TAbacusPath& Path, bool IncludeRoot)
{
    // Prepending while climbing leaves the topmost node first. Without IncludeRoot the climb stops
    // below a parent that calls itself root, but the node it starts from is added even if it is
    // the root.
    Path.Prepend(this);
    if (TAbacusNode* Parent = GetParent(); Parent && (IncludeRoot || !Parent->GetIsRoot()))
        Parent->AddToPath(Path, IncludeRoot);
}

int TAbacusNode::IndexOf(const TAbacusNode*)
{
    return -1;
}

void TAbacusNode::Insert(int, TAbacusNode*) {}

int TAbacusNode::Remove(TAbacusNode*)
{
    return -1;
}

int TAbacusNode::Replace(TAbacusNode*, TAbacusNode*)
{
    return -1;
}

void TAbacusNode::VisitChildren()
{
    TInstantNotificationSuspender Quiet;
    for (int I = 0; I < GetNodeCount(); ++I)
        GetNodes(I)->VisitChildren();
}

TAbacusPrice& TAbacusNode::Price()
{
    // When calculation is disabled, a dirty node returns the price it last held and stays dirty.
    if (CanCalculate() && GetIsDirty()) {
        TAbacusCalculationScope Calculating;
        // CalculatePrice overwrites FPrice in place, so the parent has to take out the old total
        // first.
        WithdrawFromParent();
        bool KeepDirty = false;
        CalculatePrice(FPrice, KeepDirty);
        // A KeepDirty request finds the flag still set, so SetIsDirty returns without notifying
        // the parent again.
        SetIsDirty(KeepDirty);
    }
    return FPrice;
}

// Recomputed on every read, so it is a value and no node keeps one.
TAbacusPrice TAbacusNode::Total()
{
    // Called only to bring FPrice up to date, since HeldTotal reads the field without calculating.
    Price();
    return HeldTotal(GetQuantity());
}

TAbacusPrice TAbacusNode::HeldTotal(double Quantity)
{
    TAbacusPrice Result;
    // Comes first because AssignMultiplied decides on rounding from the precision of the result. A
    // price of 1.25 for a quantity of 4 then gives 5.
    InitPrice(Result);
    AssignMultiplied(Result.Article(), FPrice.Article(), Quantity);
    AssignMultiplied(Result.Labour(), FPrice.Labour(), Quantity);
    AssignMultiplied(Result.Time(), FPrice.Time(), Quantity);
    return Result;
}

int TAbacusNode::GetIndex() const
{
    TAbacusNode* Parent = GetParent();
    return Parent ? Parent->IndexOf(this) : -1;
}

TAbacusNode* TAbacusNode::GetNextSibling() const
{
    TAbacusNode* Parent = GetParent();
    const int Index = GetIndex();
    // The test for a negative index matters: a node its parent does not list has index -1, and -1
    // + 1 would wrongly name the first child.
    return Parent && Index >= 0 && Index + 1 < Parent->GetNodeCount() ? Parent->GetNodes(Index + 1)
                                                                      : nullptr;
}

TAbacusNode* TAbacusNode::GetPreviousSibling() const
{
    TAbacusNode* Parent = GetParent();
    const int Index = GetIndex();
    return Parent && Index > 0 ? Parent->GetNodes(Index - 1) : nullptr;
}

TAbacusNode* TAbacusNode::GetRoot()
{
    // Follows parents only and does not ask GetIsRoot, so a detached node is its own root.
    TAbacusNode* Node = this;
    while (TAbacusNode* Parent = Node->GetParent())
        Node = Parent;
    return Node;
}

QString TAbacusNode::GetPathText()
{
    TAbacusPath Path;
    AddToPath(Path, false);
    return Path.Text();
}

QString TAbacusNode::Location() const
{
    TAbacusNode* Parent = GetParent();
    return Parent ? Parent->GetPathText() : QString();
}

void TAbacusNode::MoveUp()
{
    if (TAbacusNode* Parent = GetParent())
        Parent->Exchange(GetIndex(), GetIndex() - 1);
}

void TAbacusNode::MoveDown()
{
    if (TAbacusNode* Parent = GetParent())
        Parent->Exchange(GetIndex(), GetIndex() + 1);
}

void TAbacusNode::RemoveFromParent()
{
    // Takes no reference of its own, unlike DetachFromParent, so a caller that goes on using the
    // node must hold one.
    TAbacusNode* Parent = GetParent();
    if (Parent && Parent->IndexOf(this) >= 0)
        Parent->Remove(this);
}

TInstantPtr<TAbacusNode> TAbacusNode::DetachFromParent()
{
    // The reference is taken before Extract, so the node outlives its parent letting go of it. A
    // node without a parent is returned just the same.
    TInstantPtr<TAbacusNode> Detached(this);
    if (TAbacusNode* Parent = GetParent())
        (void)Parent->Extract(this);
    return Detached;
}

bool TAbacusNode::IsAncestorOf(const TAbacusNode* Node) const
{
    // Starts at the parent, so a node is not its own ancestor; a null Node gives false.
    for (const TAbacusNode* Up = Node ? Node->GetParent() : nullptr; Up; Up = Up->GetParent())
        if (Up == this)
            return true;
    return false;
}

TAbacusNode* TAbacusNode::TransferTarget(TAbacusNode* Destination, TNodeAttachMode Mode, bool Copy)
{
    TAbacusNode* Target = nullptr;
    if (Destination)
        Target = Mode == naAddChild || Mode == naAddChildFirst ? Destination : Destination->GetParent();
    // A node moved into itself or its own subtree would leave the tree as a cycle, and a node
    // moved into a leaf would be reachable from nowhere.
    bool Valid = Target && Target->CanHoldNodes();
    // A copy is a new node outside the tree and cannot form a cycle, so it skips these tests.
    // Inserting a node before itself is refused because, once detached, it has no index to insert
    // at.
    if (Valid && !Copy)
        Valid = Target != this && !IsAncestorOf(Target) && !(Mode == naInsert && Destination == this);
    if (!Valid)
        throw Exception(ClassName() + u": Unable to transfer node. Invalid destination"_s);
    return Target;
}

TAbacusNode* TAbacusNode::Transfer(TAbacusNode* Destination, TNodeAttachMode Mode, bool Copy)
{
    // Checked before anything is detached or cloned, so a refused transfer leaves the tree as it
    // was.
    TAbacusNode* Target = TransferTarget(Destination, Mode, Copy);
    TInstantPtr<TAbacusNode> Moved;
    if (Copy) {
        Moved = InstantCast<TAbacusNode>(Clone());
        // The copy carries the id of its original; a folder's number is its id, so a copied folder
        // keeps its number.
        Moved->SetId(Id());
    } else {
        Moved = DetachFromParent();
    }
    switch (Mode) {
    case naAdd:
    case naAddChild:
        Target->Add(Moved.get());
        break;
    case naAddFirst:
    case naAddChildFirst:
        Target->Insert(0, Moved.get());
        break;
    case naInsert:
        // The index is read after the detach. Moving child 1 before child 4 of the same parent
        // first shifts the destination to 3, and inserting at 3 lands right in front of it.
        Target->Insert(Destination->GetIndex(), Moved.get());
        break;
    }
    Moved->AfterTransfer();
    return Moved.get();
}

TAbacusNode* TAbacusNode::Dissolve()
{
    TAbacusNode* Parent = GetParent();
    // Without a parent the children would have nowhere to go.
    if (!Parent)
        return nullptr;
    // Keeps this node alive past its removal below. It is declared before the suspenders so that
    // it is released after them, as QuietEvent still restores the event on this node at the end.
    TInstantPtr<TAbacusNode> Keep(this);
    TInstantNotificationSuspender Quiet;
    TChangeEventSuspender QuietEvent(this);
    TAbacusNode* First = nullptr;
    while (GetNodeCount() > 0) {
        const TInstantPtr<TAbacusNode> Child = Extract(GetNodes(0)).Node;
        // Without a child taken out the count would not fall and the loop would not end.
        if (!Child)
            break;
        // The child takes over this node's multiplier: 0.333 in a node with unit quantity 2
        // becomes 0.67.
        Child->SetQuantity(RoundDecimals(Child->GetQuantity() * GetUnitQuantity(), 2));
        // Each insert pushes this node one place back, which keeps the children in order. From
        // index 2, the first child goes to 2 and the next to 3.
        Parent->Insert(GetIndex(), Child.get());
        if (!First)
            First = Child.get();
    }
    // A node without children stays in place, and the result is null.
    if (First)
        Parent->Remove(this);
    return First;
}

bool TAbacusNode::HasNote()
{
    const TAbacusNote* Existing = FNote.Peek();
    // A note object that exists but is empty counts as no note.
    return Existing && !Existing->IsEmpty();
}

bool TAbacusNode::HasNoteProperties()
{
    const TAbacusNote* Existing = FNote.Peek();
    return Existing && Existing->HasProperties();
}

TInstantPtr<TAbacusSummary> TAbacusNode::CreateSummary(const QMetaObject* SummaryClass)
{
    const TInstantClassMetadata* Class =
        SummaryClass ? TInstantModel::Instance().FindByMetaObject(SummaryClass) : nullptr;
    // Metadata found for some other class does not count, and an abstract class cannot be created;
    // both give null.
    if (!Class || Class->MetaObject() != SummaryClass || Class->IsAbstract())
        return nullptr;
    TInstantPtr<TInstantObject> Created(Class->CreateObject());
    TInstantPtr<TAbacusSummary> Summary = InstantCast<TAbacusSummary>(Created);
    if (Summary)
        Summary->SetNode(this);
    return Summary;
}

TInstantPtr<TAbacusSummary> TAbacusNode::GetSummary(const QMetaObject* SummaryClass)
{
    TInstantPtr<TAbacusSummary> Summary = CreateSummary(SummaryClass);
    if (!Summary)
        throw Exception(u"SummaryNotFound "_s +
                        (SummaryClass ? QString::fromLatin1(SummaryClass->className()) : QString()));
    return Summary;
}

QString TAbacusNode::GetExternalIdEnsured()
{
    // The first read writes to the node, and later reads return the same id. A braced GUID has 38
    // characters, exactly the declared size of the field.
    if (FExternalId.Value().isEmpty())
        FExternalId.SetValue(this, QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    return FExternalId.Value();
}

QString TAbacusNode::Caption() const
{
    // GetText is not const, so an override that changes the node does so even through this const
    // call.
    return const_cast<TAbacusNode*>(this)->GetText();
}

// A node that arrives in another place takes its factors and precision from there: its whole
// subtree recalculates and drops the factor sets it cached. A node that leaves a place may
// leave sets behind that were built with it (a line kept out of the tree, a folder's content).
void TAbacusNode::OwnerChanged(TInstantObject* OldOwner, TInstantObjectAttribute* OldOwnerAttribute)
{
    // Reset before the base class runs, so that a GetParent call made from there tests the new
    // owner.
    FOwnerKind = okUnknown;
    TAbacusObject::OwnerChanged(OldOwner, OldOwnerAttribute);
    // The sums of the old place are no concern of the new one.
    FInSums = false;
    if (OldOwner)
        TAbacusFactorInputs::Changed();
    else
        TAbacusCalculationScope::FactorsChanged();
    // A node left without an owner is not marked dirty here and keeps its price until it is placed
    // again.
    if (Owner())
        DoRefresh();
}
