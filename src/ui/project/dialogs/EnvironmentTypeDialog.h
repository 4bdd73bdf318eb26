#pragma once

#include "foundation/forms/CustomConfirm.h"
#include "platform/persistence/InstantObject.h"

class TEnvironmentType;
class TEnvironmentTypePickerFrame;

// "Byggeritype": asks for the environment type of a project that has none.
class TEnvironmentTypeDialogForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TEnvironmentTypeDialogForm(QWidget* Parent = nullptr);

    TEnvironmentTypePickerFrame* EnvironmentTypePicker;
};

// Whether the catalogue holds an environment type, so that asking for one makes sense.
bool CatalogueHasEnvironmentTypes();
// The dialog with Current chosen; true and Chosen set (none for "(Uspecificeret)") on OK.
bool AskEnvironmentType(TEnvironmentType* Current, TInstantPtr<TEnvironmentType>& Chosen);
