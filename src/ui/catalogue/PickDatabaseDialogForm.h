#pragma once

#include "foundation/forms/CustomConfirm.h"

class QComboBox;
class TDatabaseProfiles;

// The start-up's choice of the database to work with when several profiles are defined: OK
// makes the chosen profile the collection's current one.
class TPickDatabaseDialogForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TPickDatabaseDialogForm(QWidget* Parent = nullptr);

    TDatabaseProfiles* Profiles() const { return FProfiles; }
    // A different collection (not owned) refills the list.
    void SetProfiles(TDatabaseProfiles* Profiles);
    // One entry per profile in the collection's order, its current index selected.
    virtual void ProfilesChanged();
    void OkButtonClick();
    void UpdateActions() override;

    QComboBox* DatabaseEdit() const { return FDatabaseEdit; }

private:
    TDatabaseProfiles* FProfiles = nullptr;
    QComboBox* FDatabaseEdit;
};

// Shows the choice over Profiles modally; true when the user confirmed one.
bool ExecutePickDatabaseDialog(TDatabaseProfiles& Profiles);
