/*
 * Holds the line's simple values and the rules for what it shows and where its rates come from.
 * Setters skip unchanged values where a change would drop factors or mark the line dirty. Folder
 * rates are asked of the parent, or of the destination while there is no parent, with fixed
 * fallbacks when neither is a TFolder. Text and display methods let own values go before the
 * subject's and blank what a pure text line does not have.
 */
#include "Common/Model/project/Line.h"

#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"
#include "foundation/utils/UserTexts.h"

using namespace Qt::StringLiterals;

void TLine::SetArticleValue(double Value)
{
    if (Value == ArticleValue())
        return;
    FArticleValue.SetValue(this, Value);
    DropFactors();
    SetIsDirty(true);
}

void TLine::SetLabourValue(double Value)
{
    if (Value == LabourValue())
        return;
    FLabourValue.SetValue(this, Value);
    SetIsDirty(true);
}

void TLine::SetAssemblyCode(const QString& Value)
{
    if (Value == AssemblyCode())
        return;
    // The reset comes before the new code is stored, because the reference reads its key from this
    // same field.
    ResetSubjectReference();
    FAssemblyCode.SetValue(this, Value);
    DropFactors();
}

bool TLine::HasExtras()
{
    // Peek rather than Value, so asking does not create the extras folder.
    auto* Folder = static_cast<TFolder*>(FExtras.Peek());
    if (!Folder)
        return false;
    for (int Index = 0; Index < Folder->GetNodeCount(); ++Index)
        if (Folder->GetNodes(Index)->GetQuantity() > 0)
            return true;
    return false;
}

void TLine::SetIgnoreArticlePrice(bool Value)
{
    FIgnoreArticlePrice.SetValue(this, Value);
    SetIsDirty(true);
}

TSubject* TLine::Subject()
{
    return AbacusCast<TSubject>(GetSubject());
}

TProject* TLine::GetProject()
{
    if (auto* Root = AbacusCast<TProject>(GetRoot()))
        return Root;
    // A destination decides alone: if no project is found above it, the owners below are not
    // tried.
    if (FDestination)
        return FindProjectAbove(FDestination);
    for (TInstantObject* Owner = this->Owner(); Owner; Owner = Owner->Owner())
        if (auto* Found = InstantCast<TProject>(Owner))
            return Found;
    return nullptr;
}

bool TLine::IsTextLine() const
{
    return IsFree() && ArticleValue() == 0 && LabourValue() == 0;
}

void TLine::SetDestination(TAbacusFolder* Folder)
{
    if (Folder == FDestination)
        return;
    FDestination = Folder;
    // What the line found without its folder, or in another, goes.
    if (!GetParent())
        DoRefresh();
}

void TLine::SetProject(TProject* Project)
{
    SetDestination(Project);
}

TAbacusFolder* TLine::PlaceFolder() const
{
    // A parent always goes before the destination, even when it is no folder and the result is
    // null.
    if (TAbacusNode* Parent = GetParent())
        return Parent->AsFolder();
    return FDestination;
}

TFolder* TLine::ParentFolder() const
{
    return AbacusCast<TFolder>(PlaceFolder());
}

double TLine::TimeFactor()
{
    if (TFolder* Folder = ParentFolder())
        return Folder->TimeFactor();
    // Without a folder the line calculates with the default environment type's factor; the other
    // folder values fall back to 1.0 for the minute price and 0 for the extra time factor and the
    // adjustment.
    return GlobalObjects().Defaults().EnvironmentTypeFactor();
}

double TLine::MinutePrice()
{
    TFolder* Folder = ParentFolder();
    return Folder ? Folder->MinutePrice() : 1.0;
}

double TLine::ExtraTimeFactor()
{
    TFolder* Folder = ParentFolder();
    return Folder ? Folder->ExtraTimeFactor() : 0;
}

double TLine::HourPriceAdjustment()
{
    TFolder* Folder = ParentFolder();
    return Folder ? Folder->GetLabourHourPriceAdjustment() : 0;
}

double TLine::GetQuantity()
{
    return IgnoreQuantity() ? 0 : TAbacusSubjectNode::GetQuantity();
}

void TLine::SetIsStateDefault(bool Value)
{
    // Any state other than 0 becomes 1 when Value is false, so a state of 2 is not kept.
    const int Wanted = Value ? 0 : 1;
    if (State() != Wanted)
        SetState(Wanted);
}

QString TLine::GetText()
{
    return OwnText().isEmpty() ? TAbacusSubjectNode::GetText() : OwnText();
}

void TLine::SetText(const QString& Value)
{
    // Compared with the text shown, not the stored one: entering the subject's own text on a line
    // without own text stores nothing, and the line goes on following its subject. An empty value
    // removes the own text.
    if (Value != GetText())
        FText.SetValue(this, Value);
}

QString TLine::GetDisplayQuantity()
{
    // Tested before the ignored quantity, so a text line shows nothing rather than a dash.
    if (IsTextLine())
        return {};
    if (IgnoreQuantity())
        return u"-"_s;
    return TAbacusSubjectNode::GetDisplayQuantity();
}

QString TLine::GetDisplayUnitName()
{
    return IsTextLine() ? QString() : TAbacusSubjectNode::GetDisplayUnitName();
}

QString TLine::GetDisplayLabourTimeLevel0Text()
{
    // Looks at the labour value alone: a free line with an article value but no labour is blank
    // here, though it is not a text line.
    if (IsFree() && LabourValue() == 0)
        return {};
    return TAbacusSubjectNode::GetDisplayLabourTimeLevel0Text();
}

QString TLine::GetDiscontinuedText()
{
    TAbacusSubject* Current = GetSubject();
    // Both values go into one arg call, so a caption that itself contains "%2" is not taken for a
    // placeholder.
    return u"%1 (%2)"_s.arg(Current ? Current->Caption() : QString(), SStateDiscontinued);
}

QString TLine::GetMissingSubjectNumber()
{
    const QString Number = SubjectReference().ObjectId();
    // Number "1234" with assembly code "03" gives "1234.03".
    return AssemblyCode().isEmpty() ? Number : Number + u'.' + AssemblyCode();
}

QString TLine::GetMissingSubjectText()
{
    // The stored class when that subject is not found; else what the reference names (an
    // assembly when the element is there but the assembly is not).
    const QString Stored = SubjectReference().ObjectClassName();
    const std::optional<QString> StoredName = SubjectTypeName(Stored);
    const QString TypeName =
        StoredName && !GetSubject() && AssemblyCode().isEmpty()
            ? *StoredName
            : SubjectTypeName(Reference().SubjectClass()).value_or(SKindSubject.toString());
    return TypeName + u' ' + GetMissingSubjectNumber() + u' ' + SStateMissing;
}
