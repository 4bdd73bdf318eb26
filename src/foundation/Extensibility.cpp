/*
 * Keeps the list of extensions that the bridge program reports and hands their work over to that
 * program. BuildExtensionList asks for names, titles and type identifiers, picks a class for each
 * and sorts the result. While an extension is constructed it fetches its icons and setting keys
 * and sends the settings from the registry to the bridge, so building a list already depends on a
 * working connection. LoadExtensions therefore connects first and then swaps the finished list in.
 */
#include "foundation/Extensibility.h"

#include "foundation/AppValues.h"
#include "foundation/Encoding.h"
#include "foundation/ExtensibilityBridge.h"
#include "foundation/WinUtils.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Owns the extensions. The pointers from Items and the find methods are borrowed and end when
// LoadExtensions puts a new list here.
std::unique_ptr<TExtensionList> CurrentList;

// Data is a whole BMP file written as hexadecimal digits. Bytes that decode but form no bitmap
// also end as a null image, because fromData reports failure that way.
QImage IconFromData(const QString& Data)
{
    if (Data.isEmpty())
        return QImage();
    try {
        return QImage::fromData(HexToBytes(Data), "BMP");
    } catch (const EConvertError&) {
        return QImage(); // a damaged icon must not keep the extension from working
    }
}

// Wraps the constructor of T in a function, so that a class can be looked at before an extension
// is made; making one already sends calls to the bridge.
template <typename T>
TExtensionClass ClassOf(bool ComponentKind = false)
{
    return {
        [](TExtensionList& List, const QString& Title, const QString& Name) -> std::unique_ptr<TExtension> {
            return std::make_unique<T>(List, Title, Name);
        },
        ComponentKind};
}

template <typename T>
T* FindFirst(const TExtensionList& List)
{
    // In a sorted list this is the match with the lowest name; a caller must expect nullptr when
    // the bridge has no extension of the class.
    for (int I = 0; I < List.Count(); ++I)
        if (auto* Found = dynamic_cast<T*>(List.Items(I)))
            return Found;
    return nullptr;
}

template <typename T>
std::vector<TExtension*> FindAll(const TExtensionList& List)
{
    std::vector<TExtension*> Found;
    for (int I = 0; I < List.Count(); ++I)
        if (dynamic_cast<T*>(List.Items(I)))
            Found.push_back(List.Items(I));
    return Found;
}

[[noreturn]] void RaiseRegistryError(const TRegistry& Registry, const QString& Key)
{
    throw Exception(u"Cannot store the settings under %1: %2"_s.arg(Key, Registry.LastError()));
}

// The component extensions need a Windows 7 or later, unless the WindowsVersion preference
// pretends an older one.
bool ComponentsAllowed()
{
    const QString WindowsVersion = ExtensibilityBridge().Settings().WindowsVersion;
    return IsWindows7OrLater() && !(!WindowsVersion.isEmpty() && WindowsVersion < "7"_L1);
}

} // namespace

TExtension::TExtension(TExtensionList& List, QString Title, QString Name)
    : FName(std::move(Name))
    , FTitle(std::move(Title))
    , FList(List)
{
    TExtensibilityBridge& Bridge = ExtensibilityBridge();
    FIcon16Data = Bridge.GetExtensionIcon16Data(FName);
    FIcon32Data = Bridge.GetExtensionIcon32Data(FName);
    FSettingKeys = Bridge.GetExtensionSettingKeys(FName);
    // Must come last: it uses FName for the registry key and FSettingKeys for the values. An
    // exception from the bridge here or above leaves the constructor and ends the list build.
    LoadSettings();
}

QImage TExtension::GetIcon16() const
{
    return IconFromData(FIcon16Data);
}

QImage TExtension::GetIcon32() const
{
    return IconFromData(FIcon32Data);
}

QString TExtension::RegistryKey() const
{
    return ProgramRegistryKey() + u"\\Extensions\\"_s + FName;
}

// Asks the bridge anew for each key, so the lines show its present values and not the registry's
// copy.
QStringList TExtension::GetSettings() const
{
    QStringList Lines;
    for (const QString& Key : FSettingKeys)
        Lines << Key + QLatin1Char('=') + ExtensibilityBridge().GetExtensionSettingValue(FName, Key);
    return Lines;
}

void TExtension::SetSettings(const QStringList& Lines)
{
    // Lines beyond the number of setting keys are ignored. The key is taken from the line itself,
    // not from its place in the list.
    const qsizetype Count = std::min(Lines.size(), FSettingKeys.size());
    for (qsizetype I = 0; I < Count; ++I) {
        const QString& Line = Lines[I];
        // Only the first "=" separates: "Path=a=b" sets Path to "a=b". A line without "=" sets its
        // whole text as key with an empty value.
        const qsizetype Equals = Line.indexOf(QLatin1Char('='));
        const QString Key = Equals < 0 ? Line : Line.left(Equals);
        const QString Value = Equals < 0 ? QString() : Line.mid(Equals + 1);
        ExtensibilityBridge().SetExtensionSettingValue(FName, Key, Value);
    }
    SaveSettings();
}

// Runs from registry to bridge. A value missing from the registry is sent as empty text, so the
// bridge gets every key; when the registry key does not open, the bridge keeps the values it has.
void TExtension::LoadSettings()
{
    if (FSettingKeys.isEmpty())
        return;
    TRegistry Registry;
    if (!Registry.OpenKey(RegistryKey(), true))
        return;
    for (const QString& Key : FSettingKeys)
        ExtensibilityBridge().SetExtensionSettingValue(FName, Key,
                                                       Registry.ReadString(Key).value_or(QString()));
}

// Runs from bridge to registry, reading each value back from the bridge. An extension without
// setting keys loses its registry key altogether. A failure halfway raises and leaves the values
// written so far in place.
void TExtension::SaveSettings()
{
    TRegistry Registry;
    const QString Key = RegistryKey();
    if (FSettingKeys.isEmpty()) {
        if (Registry.KeyExists(Key) && !Registry.DeleteKey(Key))
            RaiseRegistryError(Registry, Key);
    } else {
        if (!Registry.OpenKey(Key, true))
            RaiseRegistryError(Registry, Key);
        for (const QString& Setting : FSettingKeys) {
            const QString Value = ExtensibilityBridge().GetExtensionSettingValue(FName, Setting);
            // An empty value is deleted instead of written; LoadSettings turns the missing value
            // into empty text again. One that is already absent counts as stored.
            const bool Stored = !Value.isEmpty()
                                    ? Registry.WriteString(Setting, Value)
                                    : !Registry.ValueExists(Setting) || Registry.DeleteValue(Setting);
            if (!Stored)
                RaiseRegistryError(Registry, Key);
        }
    }
    if (!Registry.Flush())
        RaiseRegistryError(Registry, Key);
}

// The call blocks until the conversion is done or the bridge's longer conversion time-out passes.
QString TExtension::ConvertFile(const QString& Conversion, const QString& Source, const QString& Target)
{
    return ExtensibilityBridge().ConvertFile(FName, Conversion, Source, Target);
}

QString TExtension::SendMail(const QString& Subject, const QString& Body, const QString& Recipient)
{
    return ExtensibilityBridge().SendMail(FName, Subject, Body, Recipient);
}

QString TExtension::UploadOrder(const QString& OrderText)
{
    return ExtensibilityBridge().UploadOrder(FName, OrderText);
}

QString TExtension::LookupComponents(const QString& Caption, const QString& Text)
{
    return ExtensibilityBridge().LookupComponents(FName, Caption, Text);
}

QString TExtension::ShowComponentDetails(const QString& Caption, const QString& Text, bool Flag)
{
    return ExtensibilityBridge().ShowComponentDetails(FName, Caption, Text, Flag);
}

QString TExtension::ShopForComponents(const QString& Caption)
{
    return ExtensibilityBridge().ShopForComponents(FName, Caption);
}

TExtensionClass ExtensionClassForKind(const QString& Kind)
{
    if (Kind == "Infrastructure"_L1)
        return ClassOf<TInfrastructureExtension>();
    if (Kind == "OrderUpload"_L1)
        return ClassOf<TOrderUploadExtension>();
    if (Kind == "ComponentCatalog"_L1)
        return ClassOf<TComponentCatalogExtension>();
    if (Kind == "ComponentInformation"_L1)
        return ClassOf<TComponentInformationExtension>(true);
    if (Kind == "ComponentShop"_L1)
        return ClassOf<TComponentShopExtension>(true);
    // A plain TExtension is listed like the others, but none of the find methods returns it, since
    // their casts ask for a derived class.
    return ClassOf<TExtension>();
}

void TExtensionList::Add(std::unique_ptr<TExtension> Extension)
{
    FItems.push_back(std::move(Extension));
}

void TExtensionList::SortByName()
{
    // Comparing UTF-8 bytes orders by code point without locale rules, so "Zeta" comes before
    // "alpha". Equal names keep the order in which the bridge gave them.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& A, const auto& B) { return A->Name().toUtf8() < B->Name().toUtf8(); });
}

TExtension* TExtensionList::FindInfrastructure() const
{
    return FindFirst<TInfrastructureExtension>(*this);
}

TExtension* TExtensionList::FindComponentCatalog() const
{
    return FindFirst<TComponentCatalogExtension>(*this);
}

TExtension* TExtensionList::FindComponentShop() const
{
    return FindFirst<TComponentShopExtension>(*this);
}

std::vector<TExtension*> TExtensionList::GetOrderUploadExtensions() const
{
    return FindAll<TOrderUploadExtension>(*this);
}

std::vector<TExtension*> TExtensionList::GetComponentInformationExtensions() const
{
    return FindAll<TComponentInformationExtension>(*this);
}

TExtensionList* Extensions()
{
    return CurrentList.get();
}

std::unique_ptr<TExtensionList> BuildExtensionList()
{
    // Each extension keeps a reference to this list. The list lives on the heap, so its address
    // stays the same when the pointer moves to the caller and into CurrentList.
    auto List = std::make_unique<TExtensionList>();
    TExtensibilityBridge& Bridge = ExtensibilityBridge();
    const bool WithComponents = ComponentsAllowed();
    for (const QString& Name : Bridge.GetExtensionNames()) {
        const QString Title = Bridge.GetExtensionTitle(Name);
        const TExtensionClass Class = ExtensionClassForKind(Bridge.GetExtensionTypeId(Name));
        // Skipped before Create, so that no icons or settings are requested for an extension that
        // will not be listed.
        if (Class.ComponentKind && !WithComponents)
            continue;
        List->Add(Class.Create(*List, Title, Name));
    }
    List->SortByName();
    return List;
}

void LoadExtensions()
{
    ExtensibilityBridge().EnsureConnected();
    // Built before the old list goes, so that a failure leaves no list of freed extensions.
    CurrentList = BuildExtensionList();
}

void StartExtensionBridge()
{
    ExtensibilityBridge().StartIfNeeded();
}

// The current list stays usable: the next call through one of its extensions finds no server and
// starts the bridge again.
void StopExtensionBridge()
{
    ExtensibilityBridge().Stop();
}
