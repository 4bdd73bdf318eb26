/*
 * Carries a user's settings from the previous program key to the current one.
 * MigrateRegistrySettings decides by the absence of the current key, then moves the preferences
 * through a settings object and copies the shortcuts as raw registry values, key by key.
 */
#include "foundation/SettingsMigration.h"

#include "foundation/AppValues.h"
#include "foundation/PreferenceSettings.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

const QString PreferencesKey = u"Preferences"_s;

void CopyValues(const TRegistry& Reader, TRegistry& Writer)
{
    for (const QString& Name : Reader.GetValueNames()) {
        switch (Reader.GetDataType(Name)) {
        case TRegDataType::String:
            Writer.WriteString(Name, Reader.ReadString(Name).value_or(QString()));
            break;
        case TRegDataType::Integer:
            Writer.WriteInteger(Name, Reader.ReadInteger(Name).value_or(0));
            break;
        case TRegDataType::Binary:
            Writer.WriteBinaryData(Name, Reader.ReadBinaryData(Name).value_or(QByteArray()));
            break;
        // A value of a type TRegistry does not know is left out of the copy without an error.
        case TRegDataType::Unknown:
            break;
        }
    }
}

} // namespace

bool HasProgramRegistryKey()
{
    return TRegistry().KeyExists(ProgramRegistryKey());
}

void MigratePreferences(const QString& PreviousKey, const QString& CurrentKey)
{
    const auto Settings =
        TTrenqoConfigObject::Create<TUserSettings>(PreviousKey, TConfigStorage::CurrentUser, PreferencesKey);
    // Create has already loaded the values from the previous key; binding only redirects the
    // object, so Save writes them under the current one.
    Settings->Bind(CurrentKey, TConfigStorage::CurrentUser, PreferencesKey);
    Settings->Save();
}

void CopyRegistryKey(const QString& From, const QString& To)
{
    TRegistry Reader;
    if (!Reader.OpenKeyReadOnly(From))
        return;
    TRegistry Writer;
    if (!Writer.OpenKey(To, true))
        throw Exception(u"Nøglen \"%1\" kan ikke oprettes: %2"_s.arg(To, Writer.LastError()));
    CopyValues(Reader, Writer);
    // Closed and checked before the sub keys are visited, so a failed write stops the copy at this
    // level.
    if (!Writer.CloseKey())
        throw Exception(u"Nøglen \"%1\" kan ikke gemmes: %2"_s.arg(To, Writer.LastError()));
    for (const QString& SubKey : Reader.GetKeyNames())
        CopyRegistryKey(From + u'\\' + SubKey, To + u'\\' + SubKey);
}

bool MigrateRegistrySettings()
{
    // Must be asked first, because MigratePreferences creates the very key that is tested here.
    if (HasProgramRegistryKey())
        return false;
    MigratePreferences(PreviousProgramRegistryKey(), ProgramRegistryKey());
    CopyRegistryKey(PreviousProgramRegistryKey() + u"\\Shortcuts"_s,
                    ProgramRegistryKey() + u"\\Shortcuts"_s);
    return true;
}
