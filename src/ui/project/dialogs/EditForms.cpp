/*
 * Enters the folder forms and four further edit forms, each by its class, into the registration
 * that TCustomEditForm offers.
 */
#include "ui/project/dialogs/EditForms.h"

#include "ui/project/dialogs/AdditionEditForm.h"
#include "ui/project/dialogs/FactorEditForm.h"
#include "ui/project/dialogs/FolderEditForms.h"

void RegisterEditForms()
{
    RegisterFolderEditForms();
    TCustomEditForm::RegisterEditForm<TSubjectEditForm>();
    TCustomEditForm::RegisterEditForm<TElementEditForm>();
    TCustomEditForm::RegisterEditForm<TAdditionEditForm>();
    TCustomEditForm::RegisterEditForm<TFactorEditForm>();
}
