#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TInstantClassMetadata;
class TInstantSchema;
class TInstantSQLiteConnector;
class TSupplier;
class TSystem;

using TInstantClassList = std::vector<const TInstantClassMetadata*>;

// One database of the model: owns its connector, knows its stored classes, and lets the
// subclasses adjust the schema and load data after opening.
class TDataContext : public QObject
{
    Q_OBJECT

public:
    TDataContext(QObject* Owner, const QString& DatabasePath, bool ReadOnly, bool LogSql);
    ~TDataContext() override;

    // BeforeConnect, open (building a missing database where the context may), InitializeData,
    // AfterConnect. Open errors are raised as "Error opening database ...", as
    // EInstantDamagedDatabase when the file is damaged.
    void Connect();
    void Disconnect();
    bool IsConnected() const;

    TInstantSQLiteConnector* Connector() const { return FConnector.get(); }
    bool ReadOnly() const { return FReadOnly; }
    // Whether the last Connect had to build the database file.
    bool Created() const { return FCreated; }
    const TInstantClassList& Model();

protected:
    virtual void AfterConnect() {}
    virtual void AfterDisconnect() {}
    virtual void AdjustSchema(TInstantSchema& Schema) { Q_UNUSED(Schema); }
    virtual void BeforeConnect() {}
    virtual void BeforeDisconnect() {}
    // The stored classes of this database out of SourceModel; all of them here.
    virtual TInstantClassList CreateModel(const TInstantClassList& SourceModel);
    virtual void InitializeData() {}
    // Whether connecting builds a missing database file.
    virtual bool BuildsMissingDatabase() const { return true; }

    // Creates the database file with the model's tables; raises when it exists.
    void BuildDatabase();
    QString OpenErrorText(const QString& Message) const;
    [[noreturn]] void RaiseOpenError(const QString& Message) const;

private:
    void DoConnect();

    std::unique_ptr<TInstantSQLiteConnector> FConnector;
    bool FReadOnly;
    bool FCreated = false;
    bool FModelMade = false;
    TInstantClassList FModel;
};

// The catalogue: the default storage of persistent objects. Connecting never builds a
// missing catalogue (start-up offers to fetch one); CreateDatabase builds an empty one.
class TPublicDataContext : public TDataContext
{
    Q_OBJECT

public:
    TPublicDataContext(QObject* Owner, const QString& DatabasePath, bool ReadOnly, bool LogSql);
    ~TPublicDataContext() override;

    // Builds a new, empty catalogue file for the whole catalogue model (for the demo
    // catalogue and tests); raises when the file exists.
    void CreateDatabase();
    // The record "1", read on first use and kept until disconnecting; made in memory, unsaved,
    // when the catalogue has none.
    TSystem* GetSystem();
    QString GetDatabaseVersion();

protected:
    // The connected catalogue is the default storage.
    void AfterConnect() override;
    void AfterDisconnect() override;
    // Indexes on what a typed number is looked for in: the elements' aliases and the
    // products' short numbers (their numbers are the keys).
    void AdjustSchema(TInstantSchema& Schema) override;
    TInstantClassList CreateModel(const TInstantClassList& SourceModel) override;
    // Too old a catalogue lacks the data providers' table or its Id column.
    void InitializeData() override;
    bool BuildsMissingDatabase() const override { return false; }

private:
    TInstantPtr<TSystem> FSystem;
};

// The user database: the user's own suppliers, discount groups and article prices. Always
// read-write; a missing file is built on connecting, readable only by the user.
class TUserDataContext : public TDataContext
{
    Q_OBJECT

public:
    TUserDataContext(QObject* Owner, const QString& DatabasePath, bool LogSql);

    // The stored supplier with Id; nothing when absent or while disconnected.
    TInstantPtr<TSupplier> FindSupplier(const QString& Id);
    // Whether the database must be filled again: it holds no supplier, or fewer than 20, none
    // of them the standard supplier "0000001" and every one customised (a first fill that
    // stopped half-way leaves such a database).
    bool IsPristine();
    // Whether the database has its tables: a file left empty by a first build that was cut
    // off, or by a crash during it, has none.
    bool HasTables();

    static bool IsUserClass(const QString& ClassName);

protected:
    void AdjustSchema(TInstantSchema& Schema) override;
    TInstantClassList CreateModel(const TInstantClassList& SourceModel) override;
};
