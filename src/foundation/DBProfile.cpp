/*
 * Holds database profiles in memory and moves them to and from an ini section or the registry. A
 * profile hands its published properties to a filer, and when saving also a defaults object of its
 * own class to compare with. The list keeps the count and the current index under its own key and
 * gives each profile a numbered sub key, which it opens before the profile reads or writes itself.
 */
#include "foundation/DBProfile.h"

#include "Common/Trenqo/TrenqoClasses.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/SameText.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TDatabaseProfile::TDatabaseProfile(TDatabaseProfiles* Collection)
    : FCollection(Collection)
{
}

TDatabaseProfile::~TDatabaseProfile() = default;

// Copies the stored fields directly, so a path without a folder stays that way. FCollection is not
// copied: the profile remains in its own list.
void TDatabaseProfile::Assign(const TDatabaseProfile& Source)
{
    FDatabasePath = Source.FDatabasePath;
    FName = Source.FName;
    FUpdateEnabled = Source.FUpdateEnabled;
    FUpdateInterval = Source.FUpdateInterval;
    FUpdatePath = Source.FUpdatePath;
    FUpdatePrivate = Source.FUpdatePrivate;
    FUpdateLastTime = Source.FUpdateLastTime;
    FUpdateNextTime = Source.FUpdateNextTime;
}

// Setting the same time again keeps the planned update. Code that sets both times must set this
// one first, or the next time is lost.
void TDatabaseProfile::SetUpdateLastTime(const QDateTime& Value)
{
    if (Value == FUpdateLastTime)
        return;
    FUpdateLastTime = Value;
    FUpdateNextTime = QDateTime();
}

std::unique_ptr<TDatabaseProfile> TDatabaseProfile::CreateDefaults() const
{
    return std::make_unique<TDatabaseProfile>();
}

// Created on demand and not in the constructor, where each defaults object would create another
// one without end. FDefaults is mutable so that the const save methods can get here.
const TDatabaseProfile& TDatabaseProfile::GetDefaults() const
{
    if (!FDefaults)
        FDefaults = CreateDefaults();
    return *FDefaults;
}

void TDatabaseProfile::LoadFromIni(TCustomIniFile& Ini, const QString& Section)
{
    TTrenqoIniFileFiler Filer(Ini, Section);
    LoadPublishedProperties(Filer, *this);
}

void TDatabaseProfile::SaveToIni(TCustomIniFile& Ini, const QString& Section) const
{
    TTrenqoIniFileFiler Filer(Ini, Section);
    // CreateDefaults is virtual, so a system profile is compared with the file name its own
    // constructor sets, not with an empty path.
    Filer.Defaults = &GetDefaults();
    StorePublishedProperties(Filer, *this);
}

// Registry must already be open at the key of this profile; the same holds for SaveToRegistry.
void TDatabaseProfile::LoadFromRegistry(TRegistry& Registry)
{
    TTrenqoRegistryFiler Filer(Registry);
    LoadPublishedProperties(Filer, *this);
}

void TDatabaseProfile::SaveToRegistry(TRegistry& Registry) const
{
    TTrenqoRegistryFiler Filer(Registry);
    Filer.Defaults = &GetDefaults();
    StorePublishedProperties(Filer, *this);
}

TSystemDatabaseProfile::TSystemDatabaseProfile()
{
    FDatabasePath = DefaultDatabaseFileName();
}

// Only the returned path is completed. FDatabasePath, which is what gets stored, keeps the bare
// file name.
QString TSystemDatabaseProfile::GetDatabasePath() const
{
    const QString Path = TDatabaseProfile::GetDatabasePath();
    if (Path.contains(u'/') || Path.contains(u'\\'))
        return Path;
    return AppFileName(Path);
}

// SetName still changes FName, but that has no effect on the name given here.
QString TSystemDatabaseProfile::GetName() const
{
    return u"Standard database"_s;
}

std::unique_ptr<TDatabaseProfile> TSystemDatabaseProfile::CreateDefaults() const
{
    return std::make_unique<TSystemDatabaseProfile>();
}

TDatabaseProfiles::TDatabaseProfiles(const QString& Key)
    : FKey(Key)
{
}

TDatabaseProfiles::~TDatabaseProfiles() = default;

// The reference stays valid when the list grows, since the vector moves only the pointers. It ends
// with Delete, Clear or Assign.
TDatabaseProfile& TDatabaseProfiles::Add()
{
    return *FItems.emplace_back(std::make_unique<TDatabaseProfile>(this));
}

// Index must lie within 0 to Count() - 1. The profile is destroyed with its entry.
void TDatabaseProfiles::Delete(int Index)
{
    FItems.erase(FItems.begin() + Index);
}

void TDatabaseProfiles::Assign(const TDatabaseProfiles& Source)
{
    // Without this test the clearing below would empty the source as well.
    if (&Source == this)
        return;
    FCurrentIndex = Source.FCurrentIndex;
    // The key comes along, so a later SaveToRegistry writes to the place of the source.
    FKey = Source.FKey;
    FItems.clear();
    for (const auto& Profile : Source.FItems)
        Add().Assign(*Profile);
}

TDatabaseProfile* TDatabaseProfiles::FindByName(const QString& Name) const
{
    for (const auto& Profile : FItems)
        if (SameText(Profile->GetName(), Name))
            return Profile.get();
    return nullptr;
}

void TDatabaseProfiles::SetCurrentIndex(int Index)
{
    // With three profiles 2 stays 2, while 3 and -1 become 0. In an empty list the index is 0 too,
    // and GetCurrent then gives null.
    FCurrentIndex = Index >= 0 && Index < Count() ? Index : 0;
}

TDatabaseProfile* TDatabaseProfiles::GetCurrent() const
{
    return FCurrentIndex >= 0 && FCurrentIndex < Count() ? FItems[size_t(FCurrentIndex)].get() : nullptr;
}

QString TDatabaseProfiles::GetProfileKey(int N) const
{
    return FKey + u"\\Profile"_s + QString::number(N);
}

// Appends to the profiles already present and leaves the list alone when the key is empty or
// cannot be opened. A numbered sub key that does not open is skipped.
void TDatabaseProfiles::LoadFromRegistry()
{
    TRegistry Registry;
    if (FKey.isEmpty() || !Registry.OpenKeyReadOnly(FKey))
        return;
    const auto Count = Registry.ReadInteger(u"ProfileCount"_s);
    if (!Count)
        throw EConvertError(Registry.LastError());
    const int Index = Registry.ReadInteger(u"ProfileIndex"_s).value_or(-1);
    Registry.CloseKey();
    for (int N = 0; N < *Count; ++N) {
        if (!Registry.OpenKeyReadOnly(GetProfileKey(N)))
            continue;
        Add().LoadFromRegistry(Registry);
        Registry.CloseKey();
    }
    // Must follow the loop, as the index is checked against the profiles loaded by then. A missing
    // ProfileIndex arrives as -1 and selects the first.
    SetCurrentIndex(Index);
}

void TDatabaseProfiles::SaveToRegistry() const
{
    if (FKey.isEmpty())
        return;
    TRegistry Registry;
    const auto Fail = [&] {
        throw Exception(u"Databaseprofilerne kunne ikke gemmes: %1"_s.arg(Registry.LastError()));
    };
    // An empty list is stored by removing the whole key; if there is none, nothing needs doing.
    if (FItems.empty()) {
        if (Registry.KeyExists(FKey) && !(Registry.DeleteKey(FKey) && Registry.Flush()))
            Fail();
        return;
    }
    if (!Registry.OpenKey(FKey, true))
        Fail();
    Registry.WriteInteger(u"ProfileCount"_s, Count());
    Registry.WriteInteger(u"ProfileIndex"_s, FCurrentIndex);
    Registry.CloseKey();
    for (int N = 0; N < Count(); ++N) {
        if (!Registry.OpenKey(GetProfileKey(N), true))
            Fail();
        FItems[size_t(N)]->SaveToRegistry(Registry);
        Registry.CloseKey();
    }
    // Removes what a longer list left behind: with five stored and three kept, Profile3 and
    // Profile4 go. The search stops at the first missing number, so it relies on numbering without
    // gaps.
    for (int N = Count(); Registry.KeyExists(GetProfileKey(N)); ++N)
        Registry.DeleteKey(GetProfileKey(N));
    if (!Registry.Flush())
        Fail();
}
