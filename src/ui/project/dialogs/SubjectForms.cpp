/*
 * Decides how a subject is opened: SubjectOpening works out the target and its rights, EditSubject
 * acts on them, and ShowSubject opens the same target for viewing only.
 */
#include "ui/project/dialogs/SubjectForms.h"

#include "Common/Model/catalogue/Assembly.h"
#include "foundation/forms/CustomEdit.h"

namespace {

TSubject* EditedSubject(TSubject* Subject)
{
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        return Assembly->Element();
    return Subject;
}

} // namespace

TSubjectOpening SubjectOpening(TSubject* Subject)
{
    TSubjectOpening Opening;
    Opening.Subject = EditedSubject(Subject);
    Opening.Editable = Opening.Subject && Opening.Subject->GetIsAvailable();
    // Editable is false for no subject, so IsLocal is not reached through a null pointer.
    Opening.AutoApply = Opening.Editable && !Opening.Subject->IsLocal();
    return Opening;
}

int EditSubject(TSubject* Subject)
{
    const TSubjectOpening Opening = SubjectOpening(Subject);
    if (!Opening.Subject)
        return 0;
    const int Result = TCustomEditForm::ShowEditForm(Opening.Subject, Opening.Editable, Opening.AutoApply);
    return Opening.Editable ? Result : 0;
}

int ShowSubject(TSubject* Subject)
{
    return TCustomEditForm::ViewObject(EditedSubject(Subject));
}
