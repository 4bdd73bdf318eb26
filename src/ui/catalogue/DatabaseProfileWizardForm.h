#pragma once

#include "foundation/forms/CustomWizard.h"

class QLineEdit;
class QRadioButton;
class TDatabaseProfile;
class TDatabaseProfileUpdateEditFrame;

// Makes a new database profile, over an existing database file or over a new copy of one. The
// copy is made on Finish; when it fails the wizard stays open and the profile is not changed.
class TDatabaseProfileWizardForm : public TCustomWizardForm
{
    Q_OBJECT

public:
    explicit TDatabaseProfileWizardForm(QWidget* Parent = nullptr);

    // The profile that Finish fills in (not owned).
    void SetProfile(TDatabaseProfile* Profile);
    TDatabaseProfile* Profile() const { return FProfile; }

    bool CanGoNext() override;
    void Next() override;
    void Back() override;
    void Finish() override;

    bool CopyChosen() const;
    QRadioButton* ExistingRadioButton() const { return FExistingRadioButton; }
    QRadioButton* CopyRadioButton() const { return FCopyRadioButton; }
    QLineEdit* DatabasePathEdit() const { return FDatabasePathEdit; }
    QLineEdit* SourceDatabaseEdit() const { return FSourceDatabaseEdit; }
    QLineEdit* TargetDatabaseEdit() const { return FTargetDatabaseEdit; }
    TDatabaseProfileUpdateEditFrame* UpdateFrame() const { return FUpdateFrame; }
    QLineEdit* NameEdit() const { return FNameEdit; }
    TWizardSheet* ExistingSheet() const { return FExistingSheet; }
    TWizardSheet* CopySheet() const { return FCopySheet; }
    TWizardSheet* UpdateSheet() const { return FUpdateSheet; }
    TWizardSheet* NameSheet() const { return FNameSheet; }
    TWizardSheet* FinishSheet() const { return FFinishSheet; }

private:
    void CreateStartSheet();
    void CreatePathSheets();
    void CreateLastSheets();
    TWizardSheet* ChosenPathSheet() const;
    // The update settings and the suggested name when the path page is left.
    void LeavePathSheet();

    TDatabaseProfile* FProfile = nullptr;
    QRadioButton* FExistingRadioButton = nullptr;
    QRadioButton* FCopyRadioButton = nullptr;
    TWizardSheet* FExistingSheet = nullptr;
    QLineEdit* FDatabasePathEdit = nullptr;
    TWizardSheet* FCopySheet = nullptr;
    QLineEdit* FSourceDatabaseEdit = nullptr;
    QLineEdit* FTargetDatabaseEdit = nullptr;
    TWizardSheet* FUpdateSheet = nullptr;
    TDatabaseProfileUpdateEditFrame* FUpdateFrame = nullptr;
    TWizardSheet* FNameSheet = nullptr;
    QLineEdit* FNameEdit = nullptr;
    TWizardSheet* FFinishSheet = nullptr;
};
