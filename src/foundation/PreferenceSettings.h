/*
 * Declares three groups of settings as Qt objects whose properties are backed by public fields, so
 * that code can use the fields directly while the meta-object reaches the same values by name. A
 * new object holds only zeros, false and empty values; SetDefaults gives it its real starting
 * values. Defaults come in two forms, as class information strings named after a property and as
 * assignments in SetDefaults. The properties store what they are given without a check; only the
 * explorer widths are corrected, and that when they are read.
 */
#pragma once

#include "Common/Trenqo/TrenqoClasses.h"

#include <QDateTime>

// The user's options, stored per user under the program key, sub key "Preferences".
class TUserSettings : public TTrenqoConfigObject
{
    Q_OBJECT
    Q_CLASSINFO("Default.BackupGenerations", "2")
    Q_CLASSINFO("Default.BackupInterval", "15")
    Q_CLASSINFO("Default.OptionAnalyticsEnabled", "false")
    Q_CLASSINFO("Default.OptionAnalyticsPromptEnabled", "true")
    Q_CLASSINFO("Default.OptionAutoCalc", "true")
    Q_CLASSINFO("Default.OptionFixMissingAssembly", "true")
    Q_CLASSINFO("Default.OptionForceCalc", "true")
    Q_CLASSINFO("Default.OptionIgnoreDiscount", "false")
    Q_CLASSINFO("Default.OptionStartWizard", "true")
    Q_CLASSINFO("Default.OptionUseExtrasQuantity", "true")
    Q_CLASSINFO("Default.OptionUseRounding", "true")
    Q_CLASSINFO("Default.UsePersonalDatabase", "false")
    Q_CLASSINFO("Default.ViewShortcuts", "true")
    Q_PROPERTY(int BackupGenerations MEMBER FBackupGenerations)
    Q_PROPERTY(int BackupInterval MEMBER FBackupInterval)
    Q_PROPERTY(QString Email MEMBER FEmail)
    Q_PROPERTY(QString FullName MEMBER FFullName)
    Q_PROPERTY(QString Initials MEMBER FInitials)
    Q_PROPERTY(QDateTime NewsletterTime MEMBER FNewsletterTime)
    Q_PROPERTY(bool OptionAnalyticsEnabled MEMBER FOptionAnalyticsEnabled)
    Q_PROPERTY(bool OptionAnalyticsPromptEnabled MEMBER FOptionAnalyticsPromptEnabled)
    Q_PROPERTY(bool OptionAutoCalc MEMBER FOptionAutoCalc)
    Q_PROPERTY(bool OptionFixMissingAssembly MEMBER FOptionFixMissingAssembly)
    Q_PROPERTY(bool OptionForceCalc MEMBER FOptionForceCalc)
    Q_PROPERTY(bool OptionIgnoreDiscount MEMBER FOptionIgnoreDiscount)
    Q_PROPERTY(bool OptionStartWizard MEMBER FOptionStartWizard)
    Q_PROPERTY(bool OptionUseExtrasQuantity MEMBER FOptionUseExtrasQuantity)
    Q_PROPERTY(bool OptionUseRounding MEMBER FOptionUseRounding)
    Q_PROPERTY(QString PathProject MEMBER FPathProject)
    Q_PROPERTY(QString PathSubst MEMBER FPathSubst)
    Q_PROPERTY(QString ProjectReportLayoutName MEMBER FProjectReportLayoutName)
    Q_PROPERTY(QString ReportCompanyName MEMBER FReportCompanyName)
    Q_PROPERTY(bool SearchOfflineFirst MEMBER FSearchOfflineFirst)
    Q_PROPERTY(int SearchResultMaxCount MEMBER FSearchResultMaxCount)
    Q_PROPERTY(bool UsePersonalDatabase MEMBER FUsePersonalDatabase)
    Q_PROPERTY(bool ViewShortcuts MEMBER FViewShortcuts)

public:
    // Invokable so that the meta-object can create an instance. The fields then hold the initial
    // values below, not the defaults: FSearchResultMaxCount is 0 until SetDefaults makes it 100.
    Q_INVOKABLE TUserSettings() = default;

    // Assigns the fields that have no Default entry above. Those with an entry are left to the
    // base class, except FOptionUseExtrasQuantity, which the second edition switches off. A new
    // property needs its default in one of the two places.
    void SetDefaults() override;
    // Initials, or the full name when the initials are blank.
    QString GetSignature() const;

    // The Default entries above refer to properties by name, here BackupGenerations, so a renamed
    // property needs its entry renamed too.
    int FBackupGenerations = 0;
    int FBackupInterval = 0;
    QString FEmail;
    // Starts as the login name, which is what GetSignature returns as long as the initials are
    // blank.
    QString FFullName;
    QString FInitials;
    // Invalid by default, so test isValid before comparing it with a page's time.
    QDateTime FNewsletterTime;
    bool FOptionAnalyticsEnabled = false;
    bool FOptionAnalyticsPromptEnabled = false;
    bool FOptionAutoCalc = false;
    bool FOptionFixMissingAssembly = false;
    bool FOptionForceCalc = false;
    bool FOptionIgnoreDiscount = false;
    bool FOptionStartWizard = false;
    // The entry above says true, but SetDefaults sets false in the second edition after the base
    // class has run.
    bool FOptionUseExtrasQuantity = false;
    bool FOptionUseRounding = false;
    QString FPathProject;
    QString FPathSubst;
    QString FProjectReportLayoutName;
    QString FReportCompanyName;
    bool FSearchOfflineFirst = false;
    // The 0 is only the state before SetDefaults, which sets 100.
    int FSearchResultMaxCount = 0;
    bool FUsePersonalDatabase = false;
    bool FViewShortcuts = false;
};

// Window layout values, per user under the program key, sub key "Views".
class TViewSettings : public TTrenqoConfigObject
{
    Q_OBJECT
    Q_PROPERTY(int PricebookExplorerWidth READ GetPricebookExplorerWidth MEMBER FPricebookExplorerWidth)
    Q_PROPERTY(int ProjectExplorerWidth READ GetProjectExplorerWidth MEMBER FProjectExplorerWidth)
    Q_PROPERTY(
        int SubjectFinderExplorerWidth READ GetSubjectFinderExplorerWidth MEMBER FSubjectFinderExplorerWidth)
    Q_PROPERTY(bool SubjectFinderIsMaximized MEMBER FSubjectFinderIsMaximized)

public:
    // The width fields start at 0, yet their getters already answer 200, as 0 lies outside the
    // valid range.
    Q_INVOKABLE TViewSettings() = default;

    // This class has no Default entries, so each of its fields is assigned there.
    void SetDefaults() override;
    // A width outside 1..1000 reads as 200 (and is therefore stored as the default).
    int GetPricebookExplorerWidth() const { return ValidWidth(FPricebookExplorerWidth); }
    // The property reads through this getter but writes the field directly. After 1500 is written,
    // the field holds 1500 while the property reads 200.
    int GetProjectExplorerWidth() const { return ValidWidth(FProjectExplorerWidth); }
    int GetSubjectFinderExplorerWidth() const { return ValidWidth(FSubjectFinderExplorerWidth); }

    // Raw values, possibly out of range; use the getters to lay out a window.
    int FPricebookExplorerWidth = 0;
    int FProjectExplorerWidth = 0;
    int FSubjectFinderExplorerWidth = 0;
    bool FSubjectFinderIsMaximized = false;

private:
    // Both bounds are valid: 1 and 1000 are kept, while 0, -5 and 1001 become 200. An invalid
    // width is replaced, not moved to the nearest bound.
    static int ValidWidth(int Width) { return Width >= 1 && Width <= 1000 ? Width : 200; }
};

// The installation's values, section [Settings] of the program ini.
class TAppSettings : public TTrenqoConfigObject
{
    Q_OBJECT
    Q_PROPERTY(bool AutoUpdate MEMBER FAutoUpdate)
    Q_PROPERTY(bool EnableUserData MEMBER FEnableUserData)
    Q_PROPERTY(QString ExtensibilityBridgePath MEMBER FExtensibilityBridgePath)
    Q_PROPERTY(QString FeedbackEmail MEMBER FFeedbackEmail)
    Q_PROPERTY(double LegacyHourPrice MEMBER FLegacyHourPrice)
    Q_PROPERTY(QString NewsletterUrl MEMBER FNewsletterUrl)
    Q_PROPERTY(QString PatchClientPath MEMBER FPatchClientPath)
    Q_PROPERTY(QString ProjectPasswordKey MEMBER FProjectPasswordKey)
    Q_PROPERTY(QString PatchServiceUrl MEMBER FPatchServiceUrl)
    Q_PROPERTY(QString RemoteSupportHeader MEMBER FRemoteSupportHeader)
    Q_PROPERTY(QString RemoteSupportUrl MEMBER FRemoteSupportUrl)
    Q_PROPERTY(QString RightsText MEMBER FRightsText)
    Q_PROPERTY(QString UpdateDatabase MEMBER FUpdateDatabase)
    Q_PROPERTY(QString UpdateFiles MEMBER FUpdateFiles)
    Q_PROPERTY(QString UpdatePath MEMBER FUpdatePath)
    Q_PROPERTY(QString WindowsVersion MEMBER FWindowsVersion)

public:
    // Until SetDefaults runs, the texts are empty and the hour price is 0.
    Q_INVOKABLE TAppSettings() = default;

    // Assigns every field of this class. A field added here needs a line there too, as no Default
    // entry stands in for it.
    void SetDefaults() override;

    bool FAutoUpdate = false;
    bool FEnableUserData = false;
    QString FExtensibilityBridgePath;
    QString FFeedbackEmail;
    double FLegacyHourPrice = 0;
    // The address of the news page; none shows no news.
    QString FNewsletterUrl;
    // The default is a bare name without a folder.
    QString FPatchClientPath;
    QString FPatchServiceUrl;
    // The key with which project passwords are scrambled in project files.
    QString FProjectPasswordKey;
    // What the remote support dialog says above its explanations, and the support site's page
    // that starts a remote connection (none: the dialog cannot start one).
    QString FRemoteSupportHeader;
    // Empty by default, so the remote connection stays off until the installation names a page.
    QString FRemoteSupportUrl;
    // The rights line of the splash.
    QString FRightsText;
    // This and the two paths below are empty by default.
    QString FUpdateDatabase;
    QString FUpdateFiles;
    QString FUpdatePath;
    QString FWindowsVersion;
};
