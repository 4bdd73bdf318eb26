/*
 * Supplies the default behaviour of a subject: factor lookup, renumbering, content repair and
 * labour time. Labour time has no storage of its own, as its accessors convert to and from the
 * labour price in minutes.
 */
#include "Common/AbacusSubject.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubjectNotifiers.h"
#include "foundation/utils/DateTimeUtils.h"

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusSubject>();
    return true;
}();

} // namespace

TInstantPtr<TAbacusFolder> TAbacusSubject::CreateContent(TAbacusNode*)
{
    return nullptr;
}

TInstantPtr<TAbacusFolder> TAbacusSubject::CreateContentFor(TAbacusNode* Node)
{
    return CreateContent(Node);
}

TAbacusFactor* TAbacusSubject::FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level)
{
    return Folder ? Folder->FindFactorFor(this, Scope, true, Level) : nullptr;
}

void TAbacusSubject::SetNumber(const QString& Value)
{
    // Goes before SetId, so the notifiers are told the new number while Id() still answers the old
    // one.
    TAbacusSubjectNotifiers::Instance().SubjectRenaming(this, Value);
    SetId(Value);
}

void TAbacusSubject::DoRepairContent()
{
    if (TAbacusFolder* Content = GetContent())
        Content->Repair();
}

TAbacusFactor* TAbacusSubject::FindFactorIn(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level)
{
    // A factor tied to this subject wins over the folder's general one.
    if (TAbacusFactor* Found = FindFactor(Folder, Scope, Level))
        return Found;
    return Folder ? Folder->FindFactor(Scope, Level) : nullptr;
}

double TAbacusSubject::LabourTime()
{
    // 90 minutes come out as 0.0625, a sixteenth of a day.
    return MinutesToDateTime(LabourPrice());
}

void TAbacusSubject::SetLabourTime(double Value)
{
    SetLabourPrice(DateTimeToMinutes(Value));
}

QString TAbacusSubject::LabourTimeText()
{
    return FormatDuration(LabourTime());
}

void TAbacusSubject::SetLabourTimeText(const QString& Value)
{
    // A text that is no duration raises here, before the price is touched.
    SetLabourTime(TypedDuration(Value));
}
