/*
 * Gives three groups of settings their starting values and picks the text a user signs with. Each
 * SetDefaults first runs the base class and then assigns its own fields, so the values here have
 * the last word.
 */
#include "foundation/PreferenceSettings.h"

#include "foundation/AppValues.h"
#include "foundation/NetUtils.h"

using namespace Qt::StringLiterals;

void TUserSettings::SetDefaults()
{
    TTrenqoConfigObject::SetDefaults();
    FEmail.clear();
    // The login name stands in until the user enters a full name; it is empty when the password
    // database has no entry.
    FFullName = GetLoginUserName();
    FInitials.clear();
    FNewsletterTime = QDateTime();
    FPathProject.clear();
    FPathSubst.clear();
    FProjectReportLayoutName.clear();
    FReportCompanyName.clear();
    FSearchOfflineFirst = false;
    FSearchResultMaxCount = 100;
    // The second edition starts without the standard quantities of extras.
    if (IsSecondEdition())
        FOptionUseExtrasQuantity = false;
}

QString TUserSettings::GetSignature() const
{
    // Trimming serves only the test: blanks alone give the full name, but initials with a space
    // around them are returned as they stand.
    return FInitials.trimmed().isEmpty() ? FFullName : FInitials;
}

void TViewSettings::SetDefaults()
{
    TTrenqoConfigObject::SetDefaults();
    // The same 200 that ValidWidth falls back to in the header; change them together.
    FPricebookExplorerWidth = 200;
    FProjectExplorerWidth = 200;
    FSubjectFinderExplorerWidth = 200;
    FSubjectFinderIsMaximized = false;
}

void TAppSettings::SetDefaults()
{
    TTrenqoConfigObject::SetDefaults();
    FAutoUpdate = false;
    FEnableUserData = false;
    FExtensibilityBridgePath.clear();
    // The maker's addresses and the patch program of this deployment.
    FFeedbackEmail = u"support@tolvance.dk"_s;
    FLegacyHourPrice = 132.0;
    FNewsletterUrl.clear();
    FPatchClientPath = u"QuorvaPatch"_s;
    FPatchServiceUrl = u"https://patch.tolvance.dk/quorva/"_s;
    FProjectPasswordKey = u"7E2B"_s;
    FRemoteSupportHeader = u"Ring venligst til vores support, inden du starter en fjernforbindelse."_s;
    FRemoteSupportUrl.clear();
    FRightsText = u"© Tolvance ApS. Alle rettigheder forbeholdes."_s;
    FUpdateDatabase.clear();
    FUpdateFiles.clear();
    FUpdatePath.clear();
    FWindowsVersion.clear();
}
