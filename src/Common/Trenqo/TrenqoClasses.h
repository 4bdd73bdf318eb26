#pragma once

#include "Common/Trenqo/TrenqoFilers.h"

#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

class TCustomIniFile;
class TRegistry;

// Settings objects publish their settings as Q_PROPERTYs (value name = property name). A
// property declares its default for the store with Q_CLASSINFO("Default.<Name>", "<value>")
// and opts out of the store with STORED false.

// The declared default of property Name of Meta, converted to the property's type.
std::optional<QVariant> DeclaredDefault(const QMetaObject& Meta, const char* Name);

// Reads every property of Instance (ancestors' first, in declaration order) that the store
// holds; the others keep their values.
void LoadPublishedProperties(TTrenqoFiler& Filer, QObject& Instance);
// Writes every stored property of Instance. A value equal to the defaults object's (the
// instance's own DefaultValues, else Filer.Defaults) is removed instead of written; without
// a defaults object, a value equal to its declared default is removed.
void StorePublishedProperties(TTrenqoFiler& Filer, const QObject& Instance);

// An object with published properties and defaults of its own.
class TTrenqoPersistent : public QObject
{
    Q_OBJECT

public:
    TTrenqoPersistent() = default;
    ~TTrenqoPersistent() override;

    // An instance holding exactly what SetDefaults gives, created on first use.
    const TTrenqoPersistent& DefaultValues() const;
    // Assigns the default of every property: the declared defaults here, the rest in
    // descendants (which call this first).
    virtual void SetDefaults();

    void Load() { DoLoad(); }
    void Save() { DoSave(); }

protected:
    // A new instance of the object's own class (its Q_INVOKABLE plain constructor).
    virtual std::unique_ptr<TTrenqoPersistent> CreateDefaultValues() const;
    virtual void DoLoad() = 0;
    virtual void DoSave() = 0;

private:
    mutable std::unique_ptr<TTrenqoPersistent> FDefaultValues;
};

enum class TConfigStorage : quint8 { CurrentUser = 0, LocalMachine = 1, IniFile = 2 };

// A settings object bound to a registry key (Location\Key under the current user or the
// machine) or to section Key of the ini file Location.
class TTrenqoConfigObject : public TTrenqoPersistent
{
    Q_OBJECT

public:
    TTrenqoConfigObject() = default;

    // A settings object of class T holding the stored values, or its defaults where nothing
    // is stored.
    template <typename T>
    static std::unique_ptr<T> Create(const QString& Location, TConfigStorage Storage, const QString& Key)
    {
        auto Object = std::make_unique<T>();
        Object->Bind(Location, Storage, Key);
        Object->SetDefaults();
        Object->Load();
        return Object;
    }

    void Bind(const QString& Location, TConfigStorage Storage, const QString& Key);
    QString GetLocation() const { return FLocation; }
    QString GetKey() const { return FKey; }
    TConfigStorage GetStorage() const { return FStorage; }
    // Location with a trailing backslash, followed by Key.
    QString GetRegistryPath() const;

    virtual void ReadProperties(TTrenqoFiler& Filer);
    virtual void WriteProperties(TTrenqoFiler& Filer);

protected:
    void DoLoad() override;
    // Raises Exception when the store cannot be written.
    void DoSave() override;
    std::unique_ptr<TRegistry> CreateRegistry() const;
    // The ini file over Location; one whose folder is read-only writes to the user's overlay.
    virtual std::unique_ptr<TCustomIniFile> CreateIniFile() const;

private:
    QString FLocation;
    QString FKey;
    TConfigStorage FStorage = TConfigStorage::CurrentUser;
};
