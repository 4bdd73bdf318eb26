#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TRegistry;
class TCustomIniFile;
class TDatabaseProfiles;

// One catalogue database file and how it gets its updates. The published properties are the
// stored values; values equal to those of a fresh profile are left out of the store.
class TDatabaseProfile : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Default.UpdateEnabled", "true")
    Q_CLASSINFO("Default.UpdateInterval", "7")
    Q_CLASSINFO("Default.UpdatePrivate", "true")
    Q_PROPERTY(QString DatabasePath MEMBER FDatabasePath)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(bool UpdateEnabled MEMBER FUpdateEnabled)
    Q_PROPERTY(int UpdateInterval MEMBER FUpdateInterval)
    Q_PROPERTY(QDateTime UpdateLastTime READ GetUpdateLastTime WRITE SetUpdateLastTime)
    Q_PROPERTY(QDateTime UpdateNextTime MEMBER FUpdateNextTime)
    Q_PROPERTY(QString UpdatePath MEMBER FUpdatePath)
    Q_PROPERTY(bool UpdatePrivate MEMBER FUpdatePrivate)

public:
    // Collection may be none (a free-standing profile, as the defaults object is).
    explicit TDatabaseProfile(TDatabaseProfiles* Collection = nullptr);
    ~TDatabaseProfile() override;

    TDatabaseProfiles* Collection() const { return FCollection; }
    void Assign(const TDatabaseProfile& Source);

    // The path in use.
    virtual QString GetDatabasePath() const { return FDatabasePath; }
    virtual QString GetName() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    QDateTime GetUpdateLastTime() const { return FUpdateLastTime; }
    // A different time also drops the planned next update (a new plan is due).
    void SetUpdateLastTime(const QDateTime& Value);
    bool HasNoUpdatePath() const { return FUpdatePath.isEmpty(); }
    // The profile whose values are left out of the store, created on first use.
    const TDatabaseProfile& GetDefaults() const;

    void LoadFromIni(TCustomIniFile& Ini, const QString& Section);
    void SaveToIni(TCustomIniFile& Ini, const QString& Section) const;
    void LoadFromRegistry(TRegistry& Registry);
    void SaveToRegistry(TRegistry& Registry) const;

    QString FDatabasePath;
    QString FName;
    bool FUpdateEnabled = true;
    int FUpdateInterval = 7;
    QString FUpdatePath;
    bool FUpdatePrivate = true;
    QDateTime FUpdateLastTime;
    QDateTime FUpdateNextTime;

protected:
    virtual std::unique_ptr<TDatabaseProfile> CreateDefaults() const;

private:
    TDatabaseProfiles* FCollection;
    mutable std::unique_ptr<TDatabaseProfile> FDefaults;
};

// The standard database beside the program, kept in section [Connection] of the program ini.
class TSystemDatabaseProfile : public TDatabaseProfile
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName STORED false)

public:
    TSystemDatabaseProfile();

    // A path without folder lies in the program folder.
    QString GetDatabasePath() const override;
    // Always "Standard database" of the user texts.
    QString GetName() const override;

protected:
    std::unique_ptr<TDatabaseProfile> CreateDefaults() const override;
};

// The user's own profiles, stored under Key (current user) as ProfileCount, ProfileIndex and
// one sub key "Profile<n>" per profile, numbered without gaps.
class TDatabaseProfiles
{
public:
    // An empty Key makes a detached copy that is never stored.
    explicit TDatabaseProfiles(const QString& Key = QString());
    ~TDatabaseProfiles();
    TDatabaseProfiles(const TDatabaseProfiles&) = delete;
    TDatabaseProfiles& operator=(const TDatabaseProfiles&) = delete;

    QString Key() const { return FKey; }
    int Count() const { return int(FItems.size()); }
    TDatabaseProfile& Items(int Index) const { return *FItems.at(size_t(Index)); }
    TDatabaseProfile& Add();
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    void Assign(const TDatabaseProfiles& Source);

    // The first profile whose name equals Name, A to Z compared without case; none when none.
    TDatabaseProfile* FindByName(const QString& Name) const;
    int CurrentIndex() const { return FCurrentIndex; }
    // An index outside the list selects the first profile, so a list with profiles always
    // has a current one.
    void SetCurrentIndex(int Index);
    TDatabaseProfile* GetCurrent() const;
    QString GetProfileKey(int N) const;

    // Adds the stored profiles; a key without ProfileCount raises EConvertError.
    void LoadFromRegistry();
    // Raises Exception when the registry cannot be written.
    void SaveToRegistry() const;

private:
    QString FKey;
    int FCurrentIndex = 0;
    std::vector<std::unique_ptr<TDatabaseProfile>> FItems;
};
