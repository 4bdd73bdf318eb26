#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TExtensionList;

// A service of the bridge program. Its settings live in the bridge; the program keeps a
// copy per user under the registry's "Extensions" key and hands it over at each list build.
class TExtension
{
public:
    // Fetches the icons and setting keys from the bridge and sends the stored settings.
    TExtension(TExtensionList& List, QString Title, QString Name);
    virtual ~TExtension() = default;
    TExtension(const TExtension&) = delete;
    TExtension& operator=(const TExtension&) = delete;

    const QString& Name() const { return FName; }
    const QString& Title() const { return FTitle; }
    const QString& Icon16Data() const { return FIcon16Data; }
    const QString& Icon32Data() const { return FIcon32Data; }
    const QStringList& SettingKeys() const { return FSettingKeys; }
    TExtensionList& List() const { return FList; }

    // The icon as an image; a null image when the bridge has none or its data is no bitmap.
    QImage GetIcon16() const;
    QImage GetIcon32() const;

    // "Key=Value" per setting key, in key order, with the bridge's current values.
    QStringList GetSettings() const;
    // Sends the lines' values to the bridge, then stores what the bridge holds.
    void SetSettings(const QStringList& Lines);
    void LoadSettings();
    void SaveSettings();

    QString ConvertFile(const QString& Conversion, const QString& Source, const QString& Target);
    QString SendMail(const QString& Subject, const QString& Body, const QString& Recipient);
    QString UploadOrder(const QString& OrderText);
    QString LookupComponents(const QString& Caption, const QString& Text);
    QString ShowComponentDetails(const QString& Caption, const QString& Text, bool Flag);
    QString ShopForComponents(const QString& Caption);

private:
    QString RegistryKey() const;

    QString FIcon16Data;
    QString FIcon32Data;
    QString FName;
    QString FTitle;
    TExtensionList& FList;
    QStringList FSettingKeys;
};

class TInfrastructureExtension : public TExtension
{
    using TExtension::TExtension;
};
class TOrderUploadExtension : public TExtension
{
    using TExtension::TExtension;
};
class TComponentCatalogExtension : public TExtension
{
    using TExtension::TExtension;
};
class TComponentInformationExtension : public TExtension
{
    using TExtension::TExtension;
};
class TComponentShopExtension : public TExtension
{
    using TExtension::TExtension;
};

// Makes the extension class that the bridge's type identifier names (exact match; any other
// identifier gives a plain TExtension). ComponentKind tells whether it is one of the two
// component classes that the Windows version condition can leave out.
struct TExtensionClass
{
    std::function<std::unique_ptr<TExtension>(TExtensionList&, const QString&, const QString&)> Create;
    bool ComponentKind = false;
};
TExtensionClass ExtensionClassForKind(const QString& Kind);

// The extensions the bridge reported, sorted by name.
class TExtensionList
{
public:
    int Count() const { return int(FItems.size()); }
    TExtension* Items(int Index) const { return FItems.at(Index).get(); }
    void Add(std::unique_ptr<TExtension> Extension);
    // Byte order of the names, capitals first.
    void SortByName();

    TExtension* FindInfrastructure() const;
    TExtension* FindComponentCatalog() const;
    TExtension* FindComponentShop() const;
    std::vector<TExtension*> GetOrderUploadExtensions() const;
    std::vector<TExtension*> GetComponentInformationExtensions() const;

private:
    std::vector<std::unique_ptr<TExtension>> FItems;
};

// The current list; none before the first LoadExtensions.
TExtensionList* Extensions();
// Connects to the bridge and replaces the current list with a new one. When building fails
// the previous list stays.
void LoadExtensions();
std::unique_ptr<TExtensionList> BuildExtensionList();
void StartExtensionBridge();
void StopExtensionBridge();
