#pragma once

#include <QFrame>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDatabaseProfile;

// Asks for a database file for Edit (a save dialog for a file to be made), filtered to "Database"
// files, starting from the edit's text; OK writes the chosen name into the edit.
void BrowseDatabaseFile(QLineEdit& Edit, bool ForNewFile);

// The periodic update settings of one database profile, shared by the profile editor and the
// new-profile wizard.
class TDatabaseProfileUpdateEditFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TDatabaseProfileUpdateEditFrame(QWidget* Parent = nullptr);

    TDatabaseProfile* Profile() const { return FProfile; }
    // Loads the controls from Profile (none: left as they are) and updates their states.
    void SetProfile(TDatabaseProfile* Profile);
    void LoadControls();
    void SaveControls();
    void Apply() { SaveControls(); }
    // False only while updates from another database are chosen without a path.
    bool IsValid() const;
    void UpdateControlStates();
    // The choice of where updates come from: another database at Path, or the central server.
    void SetUpdateFrom(const QString& Path);

    QCheckBox* EnabledCheckBox() const { return FEnabledCheckBox; }
    QGroupBox* SourceGroup() const { return FSourceGroup; }
    QRadioButton* FromCentralRadioButton() const { return FFromCentralRadioButton; }
    QRadioButton* FromFileRadioButton() const { return FFromFileRadioButton; }
    QLineEdit* PathEdit() const { return FPathEdit; }
    QPushButton* PathButton() const { return FPathButton; }
    QCheckBox* PrivateCheckBox() const { return FPrivateCheckBox; }
    QLineEdit* IntervalEdit() const { return FIntervalEdit; }

Q_SIGNALS:
    // A control changed (the owner updates its buttons).
    void Changed();

private:
    TDatabaseProfile* FProfile = nullptr;
    QCheckBox* FEnabledCheckBox;
    QGroupBox* FSourceGroup;
    QRadioButton* FFromCentralRadioButton;
    QRadioButton* FFromFileRadioButton;
    QLineEdit* FPathEdit;
    QPushButton* FPathButton;
    QCheckBox* FPrivateCheckBox;
    QLabel* FIntervalLabel;
    QLineEdit* FIntervalEdit;
    QLabel* FDaysLabel;
};
