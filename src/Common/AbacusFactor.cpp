/*
 * Holds a factor for one level and scope and applies it to a price. At list and net level the
 * value is set directly; at cost and gross level SetValue adjusts one detail, and the value
 * follows as the product of the detail rates. Changes to the details arrive in AttributeChanged or
 * OwnedObjectChanged, which recalculate the value and, for an owned factor, notify
 * TAbacusFactorInputs. The owner also decides the folder, so a factor outside a folder has an
 * empty caption, location and path.
 */
#include "Common/AbacusFactor.h"

#include "Common/AbacusFactors.h"
#include "Common/AbacusFolder.h"
#include "foundation/utils/UserTexts.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusFactorDetail>();
    InstantRegisterClass<TAbacusFactor>();
    return true;
}();

} // namespace

const QString& AbacusLevelText(TAbacusLevel Level)
{
    static const std::array<QString, 5> Texts = {u"Base"_s, u"List"_s, u"Net"_s, u"Cost"_s, u"Gross"_s};
    // The level is the index, so the order must match TAbacusLevel. SetLevel stores these texts
    // and ReadLevel compares with them, so a changed text would make levels already stored
    // unreadable.
    return Texts[Level];
}

TAbacusFactor* TAbacusFactorDetail::Factor() const
{
    return InstantCast<TAbacusFactor>(Owner());
}

QString TAbacusFactor::GetContextCaption() const
{
    if (const TInstantObject* Context = GetContext())
        return Context->Caption();
    return SInvalidFactor.toString() + u" ("_s + GetKindText() + u')';
}

void TAbacusFactor::ApplyTo(TAbacusPrice* Price) const
{
    if (!Price)
        return;
    const std::optional<TAbacusLevel> MyLevel = Level();
    // Does nothing when the price has no values for the scope or the level text is unknown.
    if (TAbacusValues* Values = Price->GetValues(GetScope()); Values && MyLevel)
        Values->ApplyFactorAt(*MyLevel, *this);
}

TInstantPtr<TAbacusFactor> TAbacusFactor::CloneMultiplied(double X) const
{
    TInstantPtr<TAbacusFactor> Copy = InstantCast<TAbacusFactor>(Clone(Connector()));
    // Goes through SetValue, so at cost and gross level the copy's own detail takes up the change:
    // 1.2 times 1.5 gives 1.8. At base level the copy keeps its value.
    Copy->SetValue(Value() * X);
    return Copy;
}

bool TAbacusFactor::Matches(const TInstantObject* Context, TAbacusLevel Level, TAbacusScope Scope) const
{
    // An unknown level is an empty optional and equals no level, so such a factor never matches.
    return this->Level() == Level && GetScope() == Scope && MatchesContext(Context);
}

QString TAbacusFactor::Caption() const
{
    const TInstantObject* Context = GetContext();
    if (!Context)
        return u"(Unknown)"_s;
    return Context->ClassName() + u": "_s + Context->Id();
}

std::optional<TAbacusLevel> TAbacusFactor::ReadLevel() const
{
    const QString& Text = FLevel.Value();
    // Remembers which text the cached level belongs to. A text that fits no level leaves the cache
    // empty.
    FLevelSeen = Text;
    FLevelCache = std::nullopt;
    for (TAbacusLevel Candidate : AbacusLevels)
        if (Text == AbacusLevelText(Candidate))
            FLevelCache = Candidate;
    return FLevelCache;
}

void TAbacusFactor::SetLevel(TAbacusLevel Level)
{
    FLevel.SetValue(this, AbacusLevelText(Level));
}

void TAbacusFactor::SetValue(double NewValue)
{
    const std::optional<TAbacusLevel> MyLevel = Level();
    // A base factor, or one with an unknown level, keeps its value whatever is passed.
    if (!MyLevel || *MyLevel == lvBase)
        return;
    if (*MyLevel == lvList || *MyLevel == lvNet) {
        FValue.SetValue(this, NewValue);
        return;
    }
    // The level's own detail absorbs the change; the other details keep their percentages.
    TAbacusFactorDetail* Own = EnsureDetail(*MyLevel == lvCost ? u"Omkostninger"_s : u"Avance"_s);
    const double OwnRate = Own->Rate();
    // Read after EnsureDetail, because a detail added there changes the list and so recalculates
    // the value.
    const double Current = Value();
    // With the own detail at -100 % the value says nothing about the others: take their product.
    const double Rest = OwnRate != 0 ? Current / OwnRate : OtherRates(Own);
    // Rest is zero when another detail has a zero rate, and the test avoids dividing by it.
    Own->SetRate(Rest != 0 ? NewValue / Rest : NewValue);
}

void TAbacusFactor::AddDetail(TInstantPtr<TAbacusFactorDetail> Detail)
{
    FDetails.Add(std::move(Detail));
}

void TAbacusFactor::InsertDetail(int Index, TInstantPtr<TAbacusFactorDetail> Detail)
{
    FDetails.Insert(Index, std::move(Detail));
}

void TAbacusFactor::RemoveDetail(TAbacusFactorDetail* Detail)
{
    FDetails.Remove(Detail);
}

void TAbacusFactor::AssignDetails(const TAbacusFactor* Other)
{
    // Assigning the parts clears them first.
    if (Other)
        FDetails.Assign(Other->FDetails);
}

TAbacusFactorDetail* TAbacusFactor::FindDetail(const QString& Text) const
{
    for (int I = 0; I < DetailCount(); ++I)
        if (Detail(I)->Text() == Text)
            return Detail(I);
    return nullptr;
}

TAbacusFactorDetail* TAbacusFactor::EnsureDetail(const QString& Text, int Index)
{
    if (TAbacusFactorDetail* Found = FindDetail(Text))
        return Found;
    TInstantPtr<TAbacusFactorDetail> Detail = InstantCreate<TAbacusFactorDetail>();
    Detail->SetText(Text);
    // An index outside the list, such as a negative one, appends the detail.
    if (Index >= 0 && Index < DetailCount())
        InsertDetail(Index, Detail);
    else
        AddDetail(Detail);
    return Detail.get();
}

// Adds the values, whereas RecalcValue multiplies the rates, so this total cannot stand in for the
// factor's value.
double TAbacusFactor::DetailTotal() const
{
    double Total = 0;
    for (int I = 0; I < DetailCount(); ++I)
        Total += Detail(I)->Value();
    return Total;
}

bool TAbacusFactor::DetailsEqual(const TAbacusFactor* Other) const
{
    if (!Other || Other->DetailCount() != DetailCount())
        return false;
    for (int I = 0; I < DetailCount(); ++I) {
        const TAbacusFactorDetail* Mine = Detail(I);
        // Details are paired by text, so their order does not matter. Values must be exactly
        // equal, with no tolerance.
        const TAbacusFactorDetail* Theirs = Other->FindDetail(Mine->Text());
        if (!Theirs || Theirs->Value() != Mine->Value())
            return false;
    }
    return true;
}

TAbacusFolder* TAbacusFactor::GetFolder() const
{
    return InstantCast<TAbacusFolder>(Owner());
}

QString TAbacusFactor::FolderCaption() const
{
    TAbacusFolder* Folder = GetFolder();
    return Folder ? Folder->Caption() : QString();
}

QString TAbacusFactor::Location() const
{
    TAbacusFolder* Folder = GetFolder();
    return Folder ? Folder->Location() : QString();
}

QString TAbacusFactor::Path() const
{
    TAbacusFolder* Folder = GetFolder();
    return Folder ? Folder->GetPathText() : QString();
}

bool TAbacusFactor::IsInheritedUnchanged() const
{
    TAbacusFolder* Folder = GetFolder();
    TAbacusFolder* Parent = Folder ? Folder->GetParentFolder() : nullptr;
    const std::optional<TAbacusLevel> MyLevel = Level();
    if (!Parent || !MyLevel)
        return false;
    // If the parent folder has no such factor, DetailsEqual gets null and the answer is false.
    return DetailsEqual(Parent->FindContextFactor(GetContext(), GetScope(), *MyLevel));
}

void TAbacusFactor::RemoveFromFolder()
{
    if (TAbacusFolder* Folder = GetFolder())
        Folder->RemoveFactor(this);
}

double TAbacusFactor::OtherRates(const TAbacusFactorDetail* Except) const
{
    // Starting from 1 makes a factor without details neutral.
    double Product = 1.0;
    for (int I = 0; I < DetailCount(); ++I)
        if (Detail(I) != Except)
            Product *= Detail(I)->Rate();
    return Product;
}

void TAbacusFactor::RecalcValue()
{
    // Null excludes no detail, so rates of 1.1 and 1.2 give 1.32.
    FValue.SetValue(this, OtherRates(nullptr));
}

// A factor without an owner (a prepared copy, one not placed yet) is found by no search.
void TAbacusFactor::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusObject::AttributeChanged(Attribute);
    // Only the detail list triggers this. Reacting to FValue as well would make RecalcValue call
    // itself through its own write.
    if (Attribute.Is(&FDetails))
        RecalcValue();
    if (Owner())
        TAbacusFactorInputs::Changed();
}

void TAbacusFactor::OwnedObjectChanged(TInstantObject* Part)
{
    TAbacusObject::OwnedObjectChanged(Part);
    // Catches an edit inside a detail, such as a new rate from SetValue, which leaves the list
    // itself as it was.
    if (Part->OwnerAttribute() == &FDetails)
        RecalcValue();
    if (Owner())
        TAbacusFactorInputs::Changed();
}
