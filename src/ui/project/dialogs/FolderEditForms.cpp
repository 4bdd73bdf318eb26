/*
 * Registers the folder, folder delegate and project editors with TCustomEditForm, one call for
 * each form class.
 */
#include "ui/project/dialogs/FolderEditForms.h"

#include "ui/project/dialogs/FolderDelegateEditForm.h"
#include "ui/project/dialogs/ProjectEditForm.h"

void RegisterFolderEditForms()
{
    TCustomEditForm::RegisterEditForm<TFolderEditForm>();
    TCustomEditForm::RegisterEditForm<TFolderDelegateEditForm>();
    TCustomEditForm::RegisterEditForm<TProjectEditForm>();
}
