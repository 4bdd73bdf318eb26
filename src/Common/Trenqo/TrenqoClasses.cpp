/*
 * Walks the Qt properties of an object and moves each one to or from a key-value filer, then
 * builds on that the loading and saving of settings objects in a registry key or an ini section.
 * Saving compares each stored property with a defaults object, or with the declared default where
 * there is none, and removes the value when they match. Loading touches only values the store
 * holds, so an object needs its defaults set before it is loaded.
 */
#include "Common/Trenqo/TrenqoClasses.h"

#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OverlayIniFile.h"

#include <QMetaProperty>

using namespace Qt::StringLiterals;

namespace {

// The properties that settings walk: everything declared below QObject. A property that a
// descendant declares again (to change STORED, say) counts once, in its most derived form.
template <typename Action>
void ForEachProperty(const QObject& Instance, Action&& Do)
{
    const QMetaObject* Meta = Instance.metaObject();
    // Starting at QObject's own count leaves out objectName. indexOfProperty finds the most
    // derived declaration: a name declared at index 3 and again at 7 yields 7, so index 3 is
    // skipped.
    for (int I = QObject::staticMetaObject.propertyCount(); I < Meta->propertyCount(); ++I) {
        const QMetaProperty Prop = Meta->property(I);
        if (Meta->indexOfProperty(Prop.name()) == I)
            Do(Prop);
    }
}

void ReadPublishedProperty(TTrenqoFiler& Filer, QObject& Instance, const QMetaProperty& Prop)
{
    const QString Name = QString::fromLatin1(Prop.name());
    if (!Prop.isWritable() || !Filer.ValueExists(Name))
        return;
    QVariant Value;
    switch (Prop.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        Value = Filer.ReadInteger(Name);
        break;
    case QMetaType::Bool:
        Value = Filer.ReadBoolean(Name);
        break;
    case QMetaType::QDateTime:
        Value = Filer.ReadDateTime(Name);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        Value = Filer.ReadFloat(Name);
        break;
    default: {
        const QString Text = Filer.ReadString(Name);
        // An enum has a meta type of its own, not Int, so it lands here and is stored by key name:
        // renumbering its values keeps stored settings readable, renaming a key does not.
        if (Prop.isEnumType())
            Value = Prop.enumerator().keyToValue(Text.toLatin1().constData());
        else
            Value = Text;
    }
    }
    Prop.write(&Instance, Value);
}

// The instance's own defaults win over Filer.Defaults. The result may be null, and the declared
// defaults then decide.
const QObject* DefaultsObjectOf(const TTrenqoFiler& Filer, const QObject& Instance)
{
    if (const auto* Persistent = qobject_cast<const TTrenqoPersistent*>(&Instance))
        return &Persistent->DefaultValues();
    return Filer.Defaults;
}

bool IsStoredDefault(const TTrenqoFiler& Filer, const QObject& Instance, const QMetaProperty& Prop)
{
    const QVariant Value = Prop.read(&Instance);
    // A defaults object without a property of this name answers with an invalid QVariant, which
    // differs from the value read, so the value is written.
    if (const QObject* Defaults = DefaultsObjectOf(Filer, Instance))
        return Defaults->property(Prop.name()) == Value;
    const auto Declared = DeclaredDefault(*Instance.metaObject(), Prop.name());
    return Declared && *Declared == Value;
}

void WritePublishedProperty(TTrenqoFiler& Filer, const QObject& Instance, const QMetaProperty& Prop)
{
    const QString Name = QString::fromLatin1(Prop.name());
    // Deleting matters as much as writing: a value set back to its default would otherwise stay in
    // the store and return at the next load.
    if (!Prop.isStored() || IsStoredDefault(Filer, Instance, Prop)) {
        Filer.DeleteValue(Name);
        return;
    }
    const QVariant Value = Prop.read(&Instance);
    switch (Prop.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        Filer.WriteInteger(Name, Value.toInt());
        break;
    case QMetaType::Bool:
        Filer.WriteBoolean(Name, Value.toBool());
        break;
    case QMetaType::QDateTime:
        Filer.WriteDateTime(Name, Value.toDateTime());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        Filer.WriteFloat(Name, Value.toDouble());
        break;
    default:
        if (Prop.isEnumType())
            Filer.WriteString(Name, QString::fromLatin1(Prop.enumerator().valueToKey(Value.toInt())));
        else
            Filer.WriteString(Name, Value.toString());
    }
}

} // namespace

// The class info is a text and takes the property's type here: "120" under "Default.Width" gives
// the integer 120 for an int property Width. A missing class info, an unknown property or a text
// that does not convert gives nullopt.
std::optional<QVariant> DeclaredDefault(const QMetaObject& Meta, const char* Name)
{
    const QByteArray InfoName = "Default." + QByteArray(Name);
    const int Info = Meta.indexOfClassInfo(InfoName.constData());
    const int Index = Meta.indexOfProperty(Name);
    if (Info < 0 || Index < 0)
        return std::nullopt;
    QVariant Value = QString::fromUtf8(Meta.classInfo(Info).value());
    if (!Value.convert(Meta.property(Index).metaType()))
        return std::nullopt;
    return Value;
}

void LoadPublishedProperties(TTrenqoFiler& Filer, QObject& Instance)
{
    ForEachProperty(Instance,
                    [&](const QMetaProperty& Prop) { ReadPublishedProperty(Filer, Instance, Prop); });
}

void StorePublishedProperties(TTrenqoFiler& Filer, const QObject& Instance)
{
    ForEachProperty(Instance,
                    [&](const QMetaProperty& Prop) { WritePublishedProperty(Filer, Instance, Prop); });
}

TTrenqoPersistent::~TTrenqoPersistent() = default;

const TTrenqoPersistent& TTrenqoPersistent::DefaultValues() const
{
    // SetDefaults is virtual, so the cached object also holds what descendants assign. A
    // SetDefaults that called DefaultValues would never end, since each new instance would create
    // another.
    if (!FDefaultValues) {
        FDefaultValues = CreateDefaultValues();
        FDefaultValues->SetDefaults();
    }
    return *FDefaultValues;
}

std::unique_ptr<TTrenqoPersistent> TTrenqoPersistent::CreateDefaultValues() const
{
    // metaObject gives the object's real class only if that class has Q_OBJECT. newInstance
    // returns null without an invokable constructor, which the cast passes on; an object of
    // another type is still owned by Created and freed when the exception leaves.
    std::unique_ptr<QObject> Created(metaObject()->newInstance());
    auto* Persistent = qobject_cast<TTrenqoPersistent*>(Created.get());
    if (Persistent == nullptr)
        throw Exception(
            u"%1 has no invokable plain constructor"_s.arg(QString::fromLatin1(metaObject()->className())));
    Created.release();
    return std::unique_ptr<TTrenqoPersistent>(Persistent);
}

void TTrenqoPersistent::SetDefaults()
{
    ForEachProperty(*this, [this](const QMetaProperty& Prop) {
        // Properties without a declared default keep their value, so a descendant has to assign
        // those itself.
        if (const auto Value = DeclaredDefault(*metaObject(), Prop.name()))
            Prop.write(this, *Value);
    });
}

void TTrenqoConfigObject::Bind(const QString& Location, TConfigStorage Storage, const QString& Key)
{
    FLocation = Location;
    FStorage = Storage;
    FKey = Key;
}

QString TTrenqoConfigObject::GetRegistryPath() const
{
    // Both "Software\App" and "Software\App\" with the key "View" give "Software\App\View".
    return (FLocation.endsWith(u'\\') ? FLocation : FLocation + u'\\') + FKey;
}

void TTrenqoConfigObject::ReadProperties(TTrenqoFiler& Filer)
{
    LoadPublishedProperties(Filer, *this);
}

void TTrenqoConfigObject::WriteProperties(TTrenqoFiler& Filer)
{
    StorePublishedProperties(Filer, *this);
}

std::unique_ptr<TRegistry> TTrenqoConfigObject::CreateRegistry() const
{
    // IniFile would fall to the current user here, but DoLoad and DoSave branch off before they
    // ask for a registry.
    return std::make_unique<TRegistry>(
        FStorage == TConfigStorage::LocalMachine ? TRegistryRoot::LocalMachine : TRegistryRoot::CurrentUser);
}

std::unique_ptr<TCustomIniFile> TTrenqoConfigObject::CreateIniFile() const
{
    return std::make_unique<TOverlayIniFile>(FLocation);
}

void TTrenqoConfigObject::DoLoad()
{
    if (FStorage == TConfigStorage::IniFile) {
        const auto Ini = CreateIniFile();
        TTrenqoIniFileFiler Filer(*Ini, FKey);
        ReadProperties(Filer);
        return;
    }
    const auto Registry = CreateRegistry();
    // A key that cannot be opened is no error: the object keeps its values, which are the defaults
    // when it comes from Create.
    if (Registry->OpenKeyReadOnly(GetRegistryPath())) {
        TTrenqoRegistryFiler Filer(*Registry);
        ReadProperties(Filer);
    }
}

void TTrenqoConfigObject::DoSave()
{
    if (FStorage == TConfigStorage::IniFile) {
        const auto Ini = CreateIniFile();
        TTrenqoIniFileFiler Filer(*Ini, FKey);
        WriteProperties(Filer);
        // Must follow WriteProperties, so that the file is updated with all the changes; an
        // exception while writing skips it.
        Ini->UpdateFile();
        return;
    }
    const auto Registry = CreateRegistry();
    const QString Path = GetRegistryPath();
    if (!Registry->OpenKey(Path, true))
        throw Exception(u"Nøglen \"%1\" kan ikke oprettes: %2"_s.arg(Path, Registry->LastError()));
    TTrenqoRegistryFiler Filer(*Registry);
    WriteProperties(Filer);
    // With all properties at their defaults no value may remain, and the key then goes too.
    // Subkeys keep it alive, as they may hold settings of other objects.
    if (Registry->GetValueNames().isEmpty() && !Registry->HasSubKeys()) {
        Registry->CloseKey();
        Registry->DeleteKey(Path);
    }
    if (!Registry->Flush())
        throw Exception(u"Indstillingerne kunne ikke gemmes: %1"_s.arg(Registry->LastError()));
}
