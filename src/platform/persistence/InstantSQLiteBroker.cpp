#include "platform/persistence/InstantSQLite.h"

#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantQuery.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

using namespace Qt::StringLiterals;

// Rows and objects: parts are embedded as the binary object stream of their objects, a
// references list as a small stream of class names and ids.
namespace {
QByteArray PartsBlob(const std::vector<TInstantObject*>& Objects)
{
    if (Objects.empty())
        return {};
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    TInstantBinaryWriter Writer(&Buffer);
    for (TInstantObject* Object : Objects)
        Writer.WriteObject(Object);
    return Buffer.data();
}

std::vector<TInstantPtr<TInstantObject>> ObjectsOfBlob(const QByteArray& Blob)
{
    std::vector<TInstantPtr<TInstantObject>> Objects;
    QBuffer Buffer;
    Buffer.setData(Blob);
    Buffer.open(QIODevice::ReadOnly);
    TInstantBinaryReader Reader(&Buffer);
    while (!Reader.AtEnd())
        Objects.push_back(Reader.ReadObject());
    return Objects;
}

QByteArray ReferencesBlob(TInstantReferences& References)
{
    if (References.Count() == 0)
        return {};
    QByteArray Blob;
    QDataStream Stream(&Blob, QIODevice::WriteOnly);
    Stream << quint32(References.Count());
    for (int I = 0; I < References.Count(); ++I)
        Stream << References.ItemClassName(I) << References.ItemId(I);
    return Blob;
}

void ReadReferencesBlob(TInstantReferences& References, const QByteArray& Blob)
{
    References.Clear();
    if (Blob.isEmpty())
        return;
    QDataStream Stream(Blob);
    quint32 Count = 0;
    Stream >> Count;
    for (quint32 I = 0; I < Count && Stream.status() == QDataStream::Ok; ++I) {
        QString ClassName, Id;
        Stream >> ClassName >> Id;
        if (Stream.status() == QDataStream::Ok)
            References.AddReference(ClassName, Id);
    }
    if (Stream.status() != QDataStream::Ok)
        throw EInstantStreamError(u"Invalid references of %1"_s.arg(References.Name()));
}
} // namespace

TInstantPtr<TInstantObject> TInstantSQLiteConnector::RetrieveObject(const QString& ClassName,
                                                                    const QString& Id)
{
    RequireConnected();
    const TInstantClassMetadata& Class = TInstantModel::Instance().ClassByName(ClassName);
    for (const TInstantClassMetadata* Candidate : TInstantModel::Instance().Descendants(Class)) {
        if (!InModel(*Candidate) || Candidate->IsAbstract())
            continue;
        TTable& Table = TableOf(*Candidate);
        if (TInstantObject* Loaded = FIdentity.value(IdentityKey(Table, Id)))
            return TInstantPtr<TInstantObject>(Loaded);
        QSqlQuery& Query = Prepare(Table.SelectById);
        Execute(Query, {Id});
        if (Query.next()) {
            TInstantPtr<TInstantObject> Object = Materialize(Table, Query);
            Query.finish();
            return Object;
        }
        Query.finish();
    }
    return nullptr;
}

TInstantPtr<TInstantObject> TInstantSQLiteConnector::Materialize(TTable& Table, QSqlQuery& Query)
{
    const QString Id = Query.value(TInstantSchema::IdColumn()).toString();
    const QString Key = IdentityKey(Table, Id);
    if (TInstantObject* Loaded = FIdentity.value(Key))
        return TInstantPtr<TInstantObject>(Loaded);
    const QString ClassName = Query.value(TInstantSchema::ClassColumn()).toString();
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassName);
    if (!Class || !Class->InheritsFrom(Table.Schema.Class) || Class->IsAbstract())
        Class = Table.Schema.Class;
    AddLogEntry(u"Retrieve %1 \"%2\""_s.arg(Class->Name(), Id));
    TInstantPtr<TInstantObject> Object(Class->CreateObject());
    Object->SetConnector(this);
    {
        TInstantChangesDisabler Quiet(Object.get());
        Object->SetId(Id);
        LoadColumns(Object.get(), Table, Query);
    }
    Object->Unchanged();
    SetPersistent(Object.get(), true);
    FIdentity.insert(Key, Object.get());
    FPersistentKeys.insert(Object.get(), Key);
    FPersistentIds.insert(Object.get(), Id);
    TInstantObjectNotifiers::Notify(Object.get(), TInstantNotification::Retrieved);
    return Object;
}

void TInstantSQLiteConnector::LoadColumns(TInstantObject* Object, TTable& Table, QSqlQuery& Query)
{
    const QSqlRecord Record = Query.record();
    auto Value = [&](const QString& Column) {
        const int Index = Record.indexOf(Column);
        return Index < 0 ? QVariant() : Query.value(Index);
    };
    const TInstantClassMetadata& Class = *Table.Schema.Class;
    for (const TInstantAttributeMetadata& Metadata : Class.Attributes()) {
        const TInstantAttribute Attribute = Object->AttributeAt(Metadata.Index);
        switch (Metadata.AttributeType) {
        case TInstantAttributeType::String:
        case TInstantAttributeType::Memo:
        case TInstantAttributeType::Integer:
        case TInstantAttributeType::Float:
        case TInstantAttributeType::Boolean: {
            const QVariant Stored = Value(Metadata.Name);
            if (Stored.isNull())
                Attribute.SetToDefault();
            else
                Attribute.SetAsVariant(Stored);
            break;
        }
        case TInstantAttributeType::DateTime: {
            const QVariant Stored = Value(Metadata.Name);
            Attribute.As<TInstantDateTime>().SetValue(
                Object,
                Stored.isNull() ? QDateTime() : QDateTime::fromString(Stored.toString(), Qt::ISODateWithMs));
            break;
        }
        case TInstantAttributeType::Reference: {
            auto& Reference = Attribute.As<TInstantReference>();
            const QString Id = Value(Metadata.Name + u"Id"_s).toString();
            if (Id.isEmpty())
                Reference.SetToDefault();
            else
                Reference.ReferenceObject(Value(Metadata.Name + u"Class"_s).toString(), Id);
            break;
        }
        case TInstantAttributeType::Part: {
            const auto Objects = ObjectsOfBlob(Value(Metadata.Name).toByteArray());
            Attribute.As<TInstantPart>().SetValue(Objects.empty() ? nullptr : Objects.front());
            break;
        }
        case TInstantAttributeType::Parts: {
            auto& Parts = Attribute.As<TInstantParts>();
            Parts.Clear();
            for (const auto& Part : ObjectsOfBlob(Value(Metadata.Name).toByteArray()))
                Parts.Add(Part);
            break;
        }
        case TInstantAttributeType::References:
            ReadReferencesBlob(Attribute.As<TInstantReferences>(), Value(Metadata.Name).toByteArray());
            break;
        }
    }
}

QVariantList TInstantSQLiteConnector::RowValues(TInstantObject* Object, TTable& Table)
{
    QVariantList Values{Object->ClassName(), Object->Id()};
    for (const TInstantAttributeMetadata& Metadata : Table.Schema.Class->Attributes()) {
        const TInstantAttribute Attribute = Object->AttributeAt(Metadata.Index);
        switch (Metadata.AttributeType) {
        case TInstantAttributeType::String:
        case TInstantAttributeType::Memo:
        case TInstantAttributeType::Integer:
        case TInstantAttributeType::Float:
        case TInstantAttributeType::Boolean:
            Values << Attribute.AsVariant();
            break;
        case TInstantAttributeType::DateTime: {
            const QDateTime& When = Attribute.As<TInstantDateTime>().Value();
            Values << (When.isValid() ? QVariant(TInstantSqlDialect::DateTimeText(When)) : QVariant());
            break;
        }
        case TInstantAttributeType::Reference: {
            auto& Reference = Attribute.As<TInstantReference>();
            const bool Has = Reference.HasReference();
            Values << (Has ? QVariant(Reference.ObjectClassName()) : QVariant())
                   << (Has ? QVariant(Reference.ObjectId()) : QVariant());
            break;
        }
        case TInstantAttributeType::Part: {
            TInstantObject* Part = Attribute.As<TInstantPart>().Peek();
            Values << (Part ? QVariant(PartsBlob({Part})) : QVariant(QMetaType::fromType<QByteArray>()));
            break;
        }
        case TInstantAttributeType::Parts: {
            auto& Parts = Attribute.As<TInstantParts>();
            std::vector<TInstantObject*> Objects;
            for (int I = 0; I < Parts.Count(); ++I)
                Objects.push_back(Parts.Items(I));
            const QByteArray Blob = PartsBlob(Objects);
            Values << (Blob.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(Blob));
            break;
        }
        case TInstantAttributeType::References: {
            const QByteArray Blob = ReferencesBlob(Attribute.As<TInstantReferences>());
            Values << (Blob.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(Blob));
            break;
        }
        }
    }
    return Values;
}

class TInstantSQLiteConnector::TTransactionScope
{
public:
    explicit TTransactionScope(TInstantSQLiteConnector& Connector)
        : FConnector(Connector)
        , FOwn(!Connector.InTransaction())
    {
        if (FOwn)
            FConnector.StartTransaction();
    }
    // Never throws: it runs while the error that ended the scope unwinds.
    ~TTransactionScope()
    {
        if (!FOwn || !FConnector.InTransaction())
            return;
        try {
            FConnector.RollbackTransaction();
        } catch (const EInstantError& Error) {
            FConnector.AddLogEntry(u"Rollback failed: "_s + Error.Message());
        }
    }
    void Commit()
    {
        if (FOwn)
            FConnector.CommitTransaction();
    }

private:
    TInstantSQLiteConnector& FConnector;
    bool FOwn;
};

void TInstantSQLiteConnector::StoreObject(TInstantObject* Object)
{
    RequireWritable();
    TTable& Table = TableOf(Object->ClassMetadata());
    if (FStoring.contains(Object))
        return;
    FStoring.insert(Object);
    struct TStoring
    {
        QSet<TInstantObject*>& Set;
        TInstantObject* Object;
        ~TStoring() { Set.remove(Object); }
    } Storing{FStoring, Object};
    TInstantPtr<TInstantObject> Guard(Object);
    if (Object->Id().isEmpty()) {
        TInstantChangesDisabler Quiet(Object);
        Object->SetId(QUuid::createUuid().toString(QUuid::Id128).toUpper());
    }
    TTransactionScope Transaction(*this);
    Touch(Object);
    WriteRow(Object, Table);
    StoreReferencedObjects(Object);
    Transaction.Commit();
    Object->Unchanged();
    TInstantObjectNotifiers::Notify(Object, TInstantNotification::Stored);
}

void TInstantSQLiteConnector::WriteRow(TInstantObject* Object, TTable& Table)
{
    if (Object->OwnConnector() != this)
        Object->SetConnector(this);
    const QString Key = IdentityKey(Table, Object->Id());
    if (TInstantObject* Other = FIdentity.value(Key); Other && Other != Object)
        throw EInstantKeyViolation(u"%1 \"%2\" exists already"_s.arg(Object->ClassName(), Object->Id()));
    const QVariantList Values = RowValues(Object, Table);
    bool Updated = false;
    if (Object->IsPersistent()) {
        QSqlQuery& Update = Prepare(Table.Update);
        Execute(Update, Values + QVariantList{FPersistentIds.value(Object, Object->Id())});
        Updated = Update.numRowsAffected() > 0;
    }
    if (!Updated)
        Execute(Prepare(Table.Insert), Values);
    Forget(Object);
    SetPersistent(Object, true);
    FIdentity.insert(Key, Object);
    FPersistentKeys.insert(Object, Key);
    FPersistentIds.insert(Object, Object->Id());
}

// A stored object takes along the objects it refers to in this database that are new or changed.
void TInstantSQLiteConnector::StoreReferencedObjects(TInstantObject* Object)
{
    const TInstantClassMetadata& Class = Object->ClassMetadata();
    for (const TInstantAttributeMetadata& Metadata : Class.Attributes()) {
        if (Metadata.AttributeType != TInstantAttributeType::Reference)
            continue;
        auto& Reference = Object->AttributeAt(Metadata.Index).As<TInstantReference>();
        if (!Reference.HasValue())
            continue;
        TInstantObject* Target = Reference.Value();
        if (Target && Target->Connector() == this && InModel(Target->ClassMetadata()) &&
            (Target->IsChanged() || !Target->IsPersistent()))
            Target->Store();
    }
}

void TInstantSQLiteConnector::DisposeObject(TInstantObject* Object)
{
    RequireWritable();
    TTable& Table = TableOf(Object->ClassMetadata());
    TInstantPtr<TInstantObject> Guard(Object);
    if (Object->IsPersistent()) {
        TTransactionScope Transaction(*this);
        Touch(Object);
        Execute(Prepare(Table.Delete), {FPersistentIds.value(Object, Object->Id())});
        Transaction.Commit();
    }
    Forget(Object);
    SetPersistent(Object, false);
    TInstantObjectNotifiers::Notify(Object, TInstantNotification::Disposed);
}

void TInstantSQLiteConnector::RefreshObject(TInstantObject* Object)
{
    RequireConnected();
    if (!Object->IsPersistent())
        return;
    TTable& Table = TableOf(Object->ClassMetadata());
    QSqlQuery& Query = Prepare(Table.SelectById);
    Execute(Query, {FPersistentIds.value(Object, Object->Id())});
    if (!Query.next()) {
        Query.finish();
        throw EInstantError(u"%1 \"%2\" no longer exists"_s.arg(Object->ClassName(), Object->Id()));
    }
    {
        TInstantChangesDisabler Quiet(Object);
        Object->ResetAttributes();
        Object->SetId(Query.value(TInstantSchema::IdColumn()).toString());
        LoadColumns(Object, Table, Query);
    }
    Query.finish();
    Object->Unchanged();
    TInstantObjectNotifiers::Notify(Object, TInstantNotification::Refreshed);
}

std::vector<TInstantPtr<TInstantObject>>
TInstantSQLiteConnector::LoadedObjects(const QString& ClassName) const
{
    const TInstantClassMetadata& Class = TInstantModel::Instance().ClassByName(ClassName);
    std::vector<TInstantPtr<TInstantObject>> Objects;
    for (TInstantObject* Object : FIdentity)
        if (Object->ClassMetadata().InheritsFrom(&Class))
            Objects.emplace_back(Object);
    return Objects;
}

QString TInstantSQLiteConnector::TranslateQuery(const QString& Command) const
{
    return TInstantQueryTranslator(*this).Translate(Command, {}, 0, false).Sql;
}

std::vector<TInstantPtr<TInstantObject>>
TInstantSQLiteConnector::ExecuteQuery(const QString& Command, const QVariantMap& Parameters, int MaxCount)
{
    RequireConnected();
    const TInstantTranslatedQuery Translated =
        TInstantQueryTranslator(*this).Translate(Command, Parameters, MaxCount, true);
    QSqlQuery Query(QSqlDatabase::database(FConnectionName, false));
    Query.setForwardOnly(true);
    if (!Query.prepare(Translated.Sql))
        RaiseSqlError(Query);
    Execute(Query, Translated.Values);
    std::vector<TInstantPtr<TInstantObject>> Objects;
    std::vector<std::pair<QString, QString>> Keys;
    while (Query.next()) {
        if (Translated.FullRows)
            Objects.push_back(Materialize(TableOf(*Translated.Class), Query));
        else
            Keys.emplace_back(Query.value(0).toString(), Query.value(1).toString());
    }
    Query.finish();
    for (const auto& [ClassName, Id] : Keys)
        if (TInstantPtr<TInstantObject> Object = RetrieveObject(ClassName, Id))
            Objects.push_back(std::move(Object));
    return Objects;
}
