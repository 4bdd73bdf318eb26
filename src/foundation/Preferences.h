#pragma once

#include "foundation/DBProfile.h"
#include "foundation/PreferenceSettings.h"

#include <QObject>

#include <memory>

class TCustomIniFile;

// Every option of the program: the user's and the window layout's (registry, per user), the
// installation's (program ini) and the database profiles. Loaded on creation, changed in
// memory through the setters (which announce a change through OnChange) and written only by
// Save.
class TPreferences : public QObject
{
    Q_OBJECT

public:
    // ProgramIniFile and RegistryKey are the program's own unless a caller names others.
    explicit TPreferences(const QString& ProgramIniFile = QString(), const QString& RegistryKey = QString());
    ~TPreferences() override;

    void Load();
    // Writes each store in turn; when any fails the others are still written and Exception
    // names what could not be saved.
    void Save();

    TUserSettings& GetUserSettings();
    TViewSettings& GetViewSettings();
    TAppSettings& GetAppSettings();
    TDatabaseProfiles& GetDatabaseProfiles();
    TSystemDatabaseProfile& GetSystemDatabaseProfile();
    // The current registry profile when personal databases are on and one exists, else the
    // system profile.
    TDatabaseProfile& GetCurrentDatabaseProfile();
    bool HasSeveralDatabaseProfiles();
    TDatabaseProfile* FindDatabaseProfile(const QString& Name);

    int ReadPatchLevel(const QString& Name) const;
    // Written to the program ini at once; raises Exception when it cannot be written.
    void WritePatchLevel(const QString& Name, int Value) const;
    // The Name=Value lines of section [Files] of the system update's file list.
    void ReadUpdateFiles(QStringList& Strings) const;

    bool NeedsRecalculation() const { return FNeedsRecalculation; }
    void SetNeedsRecalculation(bool Value) { FNeedsRecalculation = Value; }
    // Whether the catalogue is opened read-only; set by the application state.
    bool DatabaseReadOnly() const { return FDatabaseReadOnly; }
    void SetDatabaseReadOnly(bool Value) { FDatabaseReadOnly = Value; }

    int BackupGenerations() { return GetUserSettings().FBackupGenerations; }
    int BackupInterval() { return GetUserSettings().FBackupInterval; }
    QString UserEmail() { return GetUserSettings().FEmail; }
    QString UserFullName() { return GetUserSettings().FFullName; }
    QString UserInitials() { return GetUserSettings().FInitials; }
    QString UserSignature() { return GetUserSettings().GetSignature(); }
    QDateTime NewsletterTime() { return GetUserSettings().FNewsletterTime; }
    bool OptionAnalyticsEnabled() { return GetUserSettings().FOptionAnalyticsEnabled; }
    bool OptionAnalyticsPromptEnabled() { return GetUserSettings().FOptionAnalyticsPromptEnabled; }
    bool OptionAutoCalc() { return GetUserSettings().FOptionAutoCalc; }
    bool OptionFixMissingAssembly() { return GetUserSettings().FOptionFixMissingAssembly; }
    bool OptionForceCalc() { return GetUserSettings().FOptionForceCalc; }
    bool OptionIgnoreDiscount() { return GetUserSettings().FOptionIgnoreDiscount; }
    bool OptionStartWizard() { return GetUserSettings().FOptionStartWizard; }
    bool OptionUseExtrasQuantity() { return GetUserSettings().FOptionUseExtrasQuantity; }
    bool OptionUseRounding() { return GetUserSettings().FOptionUseRounding; }
    QString PathProject() { return GetUserSettings().FPathProject; }
    // An empty value reads as the program folder followed by "Erstat".
    QString PathSubst();
    QString ProjectReportLayoutName() { return GetUserSettings().FProjectReportLayoutName; }
    QString ReportCompanyName() { return GetUserSettings().FReportCompanyName; }
    bool SearchOfflineFirst() { return GetUserSettings().FSearchOfflineFirst; }
    int SearchResultMaxCount() { return GetUserSettings().FSearchResultMaxCount; }
    bool UsePersonalDatabase() { return GetUserSettings().FUsePersonalDatabase; }
    bool ViewShortcuts() { return GetUserSettings().FViewShortcuts; }

    bool AutoUpdate() { return GetAppSettings().FAutoUpdate; }
    QString ExtensibilityBridgePath() { return GetAppSettings().FExtensibilityBridgePath; }
    QString FeedbackEmail() { return GetAppSettings().FFeedbackEmail; }
    double LegacyHourPrice() { return GetAppSettings().FLegacyHourPrice; }
    QString ProjectPasswordKey() { return GetAppSettings().FProjectPasswordKey; }
    QString NewsletterUrl() { return GetAppSettings().FNewsletterUrl; }
    QString RemoteSupportHeader() { return GetAppSettings().FRemoteSupportHeader; }
    QString RemoteSupportUrl() { return GetAppSettings().FRemoteSupportUrl; }
    QString RightsText() { return GetAppSettings().FRightsText; }
    // A bare file name means a file in the program folder.
    QString PatchClientPath();
    QString PatchServiceUrl() { return GetAppSettings().FPatchServiceUrl; }
    QString UpdateDatabase() { return GetAppSettings().FUpdateDatabase; }
    QString UpdateFiles() { return GetAppSettings().FUpdateFiles; }
    QString UpdatePath() { return GetAppSettings().FUpdatePath; }
    QString WindowsVersion() { return GetAppSettings().FWindowsVersion; }
    QDateTime LastDatabaseUpdate() { return GetCurrentDatabaseProfile().GetUpdateLastTime(); }

    // Each setter stores a different value and calls Changed.
    void SetBackupGenerations(int Value) { Update(GetUserSettings().FBackupGenerations, Value); }
    void SetBackupInterval(int Value) { Update(GetUserSettings().FBackupInterval, Value); }
    void SetUserEmail(const QString& Value) { Update(GetUserSettings().FEmail, Value); }
    void SetUserFullName(const QString& Value) { Update(GetUserSettings().FFullName, Value); }
    void SetUserInitials(const QString& Value) { Update(GetUserSettings().FInitials, Value); }
    void SetNewsletterTime(const QDateTime& Value) { Update(GetUserSettings().FNewsletterTime, Value); }
    void SetOptionAnalyticsEnabled(bool Value) { Update(GetUserSettings().FOptionAnalyticsEnabled, Value); }
    void SetOptionAnalyticsPromptEnabled(bool Value)
    {
        Update(GetUserSettings().FOptionAnalyticsPromptEnabled, Value);
    }
    // Switching it on asks the open projects to recalculate.
    void SetOptionAutoCalc(bool Value);
    void SetOptionFixMissingAssembly(bool Value)
    {
        Update(GetUserSettings().FOptionFixMissingAssembly, Value);
    }
    void SetOptionForceCalc(bool Value) { Update(GetUserSettings().FOptionForceCalc, Value); }
    // Every change asks the open projects to recalculate.
    void SetOptionIgnoreDiscount(bool Value);
    void SetOptionStartWizard(bool Value) { Update(GetUserSettings().FOptionStartWizard, Value); }
    // These two are stored without comparing and without announcing a change.
    void SetOptionUseExtrasQuantity(bool Value) { GetUserSettings().FOptionUseExtrasQuantity = Value; }
    void SetOptionUseRounding(bool Value) { GetUserSettings().FOptionUseRounding = Value; }
    void SetPathProject(const QString& Value) { Update(GetUserSettings().FPathProject, Value); }
    void SetPathSubst(const QString& Value);
    void SetProjectReportLayoutName(const QString& Value)
    {
        Update(GetUserSettings().FProjectReportLayoutName, Value);
    }
    void SetReportCompanyName(const QString& Value) { Update(GetUserSettings().FReportCompanyName, Value); }
    void SetSearchOfflineFirst(bool Value) { Update(GetUserSettings().FSearchOfflineFirst, Value); }
    void SetSearchResultMaxCount(int Value) { Update(GetUserSettings().FSearchResultMaxCount, Value); }
    void SetUsePersonalDatabase(bool Value) { Update(GetUserSettings().FUsePersonalDatabase, Value); }
    void SetViewShortcuts(bool Value) { Update(GetUserSettings().FViewShortcuts, Value); }
    void SetAutoUpdate(bool Value) { Update(GetAppSettings().FAutoUpdate, Value); }
    void SetUpdateDatabase(const QString& Value) { Update(GetAppSettings().FUpdateDatabase, Value); }
    void SetUpdateFiles(const QString& Value) { Update(GetAppSettings().FUpdateFiles, Value); }
    void SetUpdatePath(const QString& Value) { Update(GetAppSettings().FUpdatePath, Value); }
    // Sets the current profile's last update time (which drops its planned next update).
    void SetLastDatabaseUpdate(const QDateTime& Value);

Q_SIGNALS:
    void OnChange(TPreferences* Sender);

protected:
    virtual void Changed();

private:
    template <typename T>
    void Update(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    std::unique_ptr<TCustomIniFile> OpenProgramIni() const;
    void LoadSystemProfile();
    void SaveSystemProfile();

    QString FProgramIniFile;
    QString FRegistryKey;
    std::unique_ptr<TUserSettings> FUserSettings;
    std::unique_ptr<TViewSettings> FViewSettings;
    std::unique_ptr<TAppSettings> FAppSettings;
    std::unique_ptr<TDatabaseProfiles> FDatabaseProfiles;
    std::unique_ptr<TSystemDatabaseProfile> FSystemDatabaseProfile;
    bool FNeedsRecalculation = false;
    bool FDatabaseReadOnly = true;
};
