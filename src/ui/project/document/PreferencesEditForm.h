#pragma once

#include "foundation/forms/TrenqoForm.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TDatabaseProfilesPanel;
class TExtension;
class TPreferences;
class TSystemDatabaseProfile;

// "Indstillinger": the user's and the installation's preferences on seven pages. Nothing is
// stored until OK, which saves them and has every window take them again; the extensions'
// settings go to their extensions when another is chosen and with OK. The database profiles
// and the standard database are edited in place and put back as they were when the form closes
// otherwise than with OK.
class TPreferencesEditForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TPreferencesEditForm(TPreferences& Preferences, QWidget* Parent = nullptr);
    ~TPreferencesEditForm() override;

    void LoadControls();
    void SaveControls();
    // The standard database with a path, or at least one profile of the user's own.
    bool CanApply();
    // SaveControls, the profile chosen, the preferences saved, every window told, the extension
    // shown.
    void ApplyChanges();
    // The profiles and the standard database as they were when the form opened.
    void CancelChanges();
    void UpdateActions() override;
    // True when closed with OK.
    bool Execute();

    QTabWidget* PageControl;
    QLineEdit* UserFullNameEdit;
    QLineEdit* UserInitialsEdit;
    QCheckBox* ProjectWizardCheckBox;
    QCheckBox* AutoCalcCheckBox;
    QCheckBox* ForceCalcCheckBox;
    QCheckBox* IgnoreDiscountCheckBox;
    QCheckBox* UseRoundingCheckBox;
    QCheckBox* UseExtrasQuantityCheckBox;
    QCheckBox* FixMissingAssemblyCheckBox;
    QCheckBox* LimitSearchResultCheckBox;
    QLineEdit* LimitSearchResultEdit;
    QLineEdit* ProjectPathEdit;
    QLineEdit* SubstPathEdit;
    QSpinBox* ProjectHistoryGenerationsEdit;
    QCheckBox* ProjectBackupCheckBox;
    QSpinBox* ProjectBackupIntervalEdit;
    QRadioButton* SystemDatabaseRadioButton;
    QLineEdit* SystemDatabasePathEdit;
    QPushButton* SystemDatabaseDetailsButton;
    QRadioButton* PersonalDatabaseRadioButton;
    // Holds the profiles panel of the catalogue forms.
    QWidget* PersonalDatabaseProfilesFrame;
    QCheckBox* SystemUpdateCheckBox;
    QLineEdit* SystemUpdatePathEdit;
    QPushButton* SystemUpdatePathButton;
    QPushButton* SystemUpdateFilesButton;
    QCheckBox* SystemUpdateDatabaseCheckBox;
    QComboBox* SystemUpdateDatabaseNameEdit;
    QCheckBox* AnalyticsEnabledCheckBox;
    QWidget* ExtensionSheet;
    QListWidget* ExtensionListView;
    QTableWidget* ExtensionSettingsEditor;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    // None without the catalogue forms.
    TDatabaseProfilesPanel* ProfilesPanel() const { return FProfilesPanel; }

    // The folder choice of the "..." buttons; the chosen folder, empty when cancelled.
    std::function<QString(QWidget* Parent, const QString& Current)> ChooseFolder;
    // The file picker of "Vælg filer..."; replaced by tests.
    std::function<bool(const QStringList& Candidates, QString& Selection)> PickFiles;

protected:
    void done(int Result) override;

private:
    // A check box that shows and sets one preference.
    struct TBoundCheckBox
    {
        QCheckBox* Box;
        std::function<bool()> Read;
        std::function<void(bool)> Write;
    };

    QWidget* CreateGeneralSheet();
    QWidget* CreatePathSheet();
    QWidget* CreateBackupSheet();
    QWidget* CreateDatabaseSheet();
    QWidget* CreateUpdateSheet();
    QWidget* CreateAnalyticsSheet();
    QWidget* CreateExtensionSheet();
    QCheckBox* Bind(const QString& Caption, QWidget* Parent, std::function<bool()> Read,
                    std::function<void(bool)> Write);
    void FillUpdateDatabaseNames();
    void FillExtensions();
    // The settings editor's lines go to the extension that they were read from.
    void StoreExtensionSettings();
    void ShowExtension(int Row);
    void ChooseFolderInto(QLineEdit* Edit);
    void SystemDatabaseDetailsButtonClick();
    void SystemUpdateFilesButtonClick();

    TPreferences& FPreferences;
    TDatabaseProfilesPanel* FProfilesPanel = nullptr;
    // The standard database as the form found it.
    std::unique_ptr<TSystemDatabaseProfile> FSystemProfileBefore;
    std::vector<TBoundCheckBox> FBound;
    TExtension* FShownExtension = nullptr;
    // The files chosen for the system update, stored with the rest on OK.
    QString FUpdateFiles;
};
