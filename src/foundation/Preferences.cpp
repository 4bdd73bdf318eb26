/*
 * Keeps the program's options in memory, between the stores they come from and the code that uses
 * them. Each settings object is made on first use by its getter, which ties it to its place in the
 * registry or the program ini; the constructor runs Load, so all of them exist afterwards. Setters
 * change memory only, and Save writes every store back. Patch levels bypass this and go straight
 * to and from the ini. The current database profile is chosen anew on every call.
 */
#include "foundation/Preferences.h"

#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/SameText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OverlayIniFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString ConnectionSection = u"Connection"_s;

bool HasFolderPart(const QString& Path)
{
    return Path.contains(u'/') || Path.contains(u'\\');
}

} // namespace

// Both names must be set before Load runs, since the getters it calls hand them to the objects
// they create.
TPreferences::TPreferences(const QString& ProgramIniFile, const QString& RegistryKey)
    : FProgramIniFile(ProgramIniFile.isEmpty() ? IniFileName() : ProgramIniFile)
    , FRegistryKey(RegistryKey.isEmpty() ? ProgramRegistryKey() : RegistryKey)
{
    Load();
}

TPreferences::~TPreferences() = default;

// The object is made once and never replaced, and a later Load refreshes it in place, so the
// returned reference holds as long as this TPreferences lives.
TUserSettings& TPreferences::GetUserSettings()
{
    if (!FUserSettings)
        FUserSettings = TTrenqoConfigObject::Create<TUserSettings>(FRegistryKey, TConfigStorage::CurrentUser,
                                                                   u"Preferences"_s);
    return *FUserSettings;
}

TViewSettings& TPreferences::GetViewSettings()
{
    if (!FViewSettings)
        FViewSettings = TTrenqoConfigObject::Create<TViewSettings>(FRegistryKey, TConfigStorage::CurrentUser,
                                                                   u"Views"_s);
    return *FViewSettings;
}

TAppSettings& TPreferences::GetAppSettings()
{
    if (!FAppSettings)
        FAppSettings = TTrenqoConfigObject::Create<TAppSettings>(FProgramIniFile, TConfigStorage::IniFile,
                                                                 u"Settings"_s);
    return *FAppSettings;
}

TDatabaseProfiles& TPreferences::GetDatabaseProfiles()
{
    if (!FDatabaseProfiles)
        FDatabaseProfiles = std::make_unique<TDatabaseProfiles>(FRegistryKey + u"\\Database Profiles"_s);
    return *FDatabaseProfiles;
}

TSystemDatabaseProfile& TPreferences::GetSystemDatabaseProfile()
{
    if (!FSystemDatabaseProfile)
        FSystemDatabaseProfile = std::make_unique<TSystemDatabaseProfile>();
    return *FSystemDatabaseProfile;
}

std::unique_ptr<TCustomIniFile> TPreferences::OpenProgramIni() const
{
    return std::make_unique<TOverlayIniFile>(FProgramIniFile);
}

void TPreferences::Load()
{
    // A part created here loads itself as it is created.
    FUserSettings ? FUserSettings->Load() : void(GetUserSettings());
    FViewSettings ? FViewSettings->Load() : void(GetViewSettings());
    FAppSettings ? FAppSettings->Load() : void(GetAppSettings());
    LoadSystemProfile();
    // Emptied first, so that on a reload a profile that has left the registry does not stay in the
    // list.
    GetDatabaseProfiles().Clear();
    GetDatabaseProfiles().LoadFromRegistry();
}

void TPreferences::LoadSystemProfile()
{
    GetSystemDatabaseProfile().LoadFromIni(*OpenProgramIni(), ConnectionSection);
}

void TPreferences::SaveSystemProfile()
{
    const auto Ini = OpenProgramIni();
    GetSystemDatabaseProfile().SaveToIni(*Ini, ConnectionSection);
    Ini->UpdateFile();
}

void TPreferences::Save()
{
    QStringList Failures;
    // Runs one step and keeps its failure as a line of text, so that the next step still runs.
    // Only Exception is caught: anything else leaves Save at once and skips the steps after it.
    // When both ini steps fail, for example, the final message has two lines under its heading,
    // divided by a carriage return.
    const auto Attempt = [&Failures](const QString& What, const auto& Work) {
        try {
            Work();
        } catch (const Exception& Error) {
            Failures.append(What + u": "_s + Error.Message());
        }
    };
    Attempt(u"Installationens indstillinger"_s, [this] { GetAppSettings().Save(); });
    Attempt(u"Brugerens indstillinger"_s, [this] { GetUserSettings().Save(); });
    Attempt(u"Visningens indstillinger"_s, [this] { GetViewSettings().Save(); });
    Attempt(u"Standarddatabasen"_s, [this] { SaveSystemProfile(); });
    Attempt(u"Databaseprofilerne"_s, [this] { GetDatabaseProfiles().SaveToRegistry(); });
    if (!Failures.isEmpty())
        throw Exception(u"Nogle indstillinger kunne ikke gemmes:\r"_s + Failures.join(u'\r'));
}

TDatabaseProfile& TPreferences::GetCurrentDatabaseProfile()
{
    // An empty list or a null current profile falls through to the system profile, so there is
    // always something to refer to.
    if (UsePersonalDatabase() && GetDatabaseProfiles().Count() > 0)
        if (TDatabaseProfile* Current = GetDatabaseProfiles().GetCurrent())
            return *Current;
    return GetSystemDatabaseProfile();
}

bool TPreferences::HasSeveralDatabaseProfiles()
{
    // The system profile is not counted: one registry profile gives false, two give true.
    return UsePersonalDatabase() && GetDatabaseProfiles().Count() > 1;
}

TDatabaseProfile* TPreferences::FindDatabaseProfile(const QString& Name)
{
    // The system profile is tried first and so wins over a registry profile of the same name.
    if (SameText(GetSystemDatabaseProfile().GetName(), Name))
        return &GetSystemDatabaseProfile();
    return GetDatabaseProfiles().FindByName(Name);
}

int TPreferences::ReadPatchLevel(const QString& Name) const
{
    return OpenProgramIni()->ReadInteger(u"Patches"_s, Name, 0);
}

void TPreferences::WritePatchLevel(const QString& Name, int Value) const
{
    const auto Ini = OpenProgramIni();
    Ini->WriteInteger(u"Patches"_s, Name, Value);
    Ini->UpdateFile();
}

void TPreferences::ReadUpdateFiles(QStringList& Strings) const
{
    const QFileInfo Ini(FProgramIniFile);
    // Only the last suffix is exchanged: /opt/app/main.v2.ini gives /opt/app/main.v2.inf.
    const QString InfFile = Ini.path() + u'/' + Ini.completeBaseName() + u".inf"_s;
    Strings = TIniFile(InfFile).ReadSectionValues(u"Files"_s);
}

QString TPreferences::PathSubst()
{
    const QString Path = GetUserSettings().FPathSubst;
    return Path.isEmpty() ? ExeFolder() + u"Erstat"_s : Path;
}

void TPreferences::SetPathSubst(const QString& Value)
{
    // Compared with the effective path, not the stored one: passing the default folder while the
    // stored value is empty changes nothing, and the setting goes on following the program folder.
    if (Value == PathSubst())
        return;
    GetUserSettings().FPathSubst = Value;
    Changed();
}

QString TPreferences::PatchClientPath()
{
    const QString Path = GetAppSettings().FPatchClientPath;
    return HasFolderPart(Path) ? Path : AppFileName(Path);
}

void TPreferences::SetOptionAutoCalc(bool Value)
{
    if (Value == OptionAutoCalc())
        return;
    GetUserSettings().FOptionAutoCalc = Value;
    // Switching off leaves the flag as it is, so a recalculation already asked for stands. The
    // flag is set before Changed, so that receivers of OnChange already see it.
    if (Value)
        FNeedsRecalculation = true;
    Changed();
}

void TPreferences::SetOptionIgnoreDiscount(bool Value)
{
    if (Value == OptionIgnoreDiscount())
        return;
    GetUserSettings().FOptionIgnoreDiscount = Value;
    FNeedsRecalculation = true;
    Changed();
}

void TPreferences::SetLastDatabaseUpdate(const QDateTime& Value)
{
    TDatabaseProfile& Profile = GetCurrentDatabaseProfile();
    if (Value == Profile.GetUpdateLastTime())
        return;
    Profile.SetUpdateLastTime(Value);
    Changed();
}

void TPreferences::Changed()
{
    Q_EMIT OnChange(this);
}
