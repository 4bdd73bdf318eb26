/*
 * Moves objects between memory and table rows: retrieval by id, storing, deleting, refreshing and
 * running translated queries. Reads look in the identity map first and then go through
 * Materialize, which makes the object, fills it in LoadColumns and registers it, so that a row
 * already loaded yields the object in memory. Writes start in StoreObject, which opens a
 * transaction scope and marks the object as being stored; WriteRow then binds its attributes and
 * updates or inserts, and the objects it refers to follow in the same transaction. Statements are
 * kept and shared, by table or by SQL text, so each use holds a guard that gives the statement
 * back when it ends, also after an error.
 */
#include "platform/persistence/InstantSQLite.h"

#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantQuery.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSQLiteStatement.h"
#include "platform/persistence/InstantStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

// Rows and objects: parts are embedded as the binary object stream of their objects, a
// references list as a small stream of class names and ids.
namespace {
// The objects follow one another with no count in front, since the reader goes on until the data
// ends. An empty list gives an empty array, which reads back as no objects.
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

// The objects of a parts blob, read in place and handed to Add one by one.
template <class TAdd>
void ReadPartsBlob(QByteArrayView Blob, TInstantSymbolMemo& Memo, TInstantTextMemo& Texts, TAdd&& Add)
{
    if (Blob.isEmpty())
        return;
    // fromRawData does not copy: the reader works in the memory Blob points to, so the statement
    // behind it must not step or be reset until the last object is read.
    TInstantBinaryReader Reader(QByteArray::fromRawData(Blob.data(), Blob.size()));
    // The memos are the caller's and outlive this reader, so what one row put into them is there
    // for the next row's blob.
    Reader.SetSymbolMemo(&Memo);
    Reader.SetTextMemo(&Texts);
    while (!Reader.AtEnd())
        Add(Reader.ReadObject());
}

// Writes a 32-bit count and then the class name and id of each reference in list order: three
// references give the number 3 and six strings. Only names and ids are written, not the objects.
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
    // Cleared before the test for an empty blob, so that a row without references also empties a
    // list that held some.
    References.Clear();
    if (Blob.isEmpty())
        return;
    QDataStream Stream(Blob);
    quint32 Count = 0;
    Stream >> Count;
    // The count comes from the file and may be wrong, so the stream's state ends the loop too: a
    // count of 1000 with data for two pairs stops at the third instead of going round 1000 times.
    for (quint32 I = 0; I < Count && Stream.status() == QDataStream::Ok; ++I) {
        QString ClassName, Id;
        Stream >> ClassName >> Id;
        // A pair cut off in the middle is not added; the test after the loop then raises the
        // error, with the complete pairs before it still in the list.
        if (Stream.status() == QDataStream::Ok)
            References.AddReference(ClassName, Id);
    }
    if (Stream.status() != QDataStream::Ok)
        throw EInstantStreamError(u"Invalid references of %1"_s.arg(References.Name()));
}
} // namespace

// Remembers just the last name, which suits rows that mostly repeat it: the names A, A, B, A are
// looked up three times, not four. The result refers to the memo's own text, so a later call with
// another name changes it.
const QString& TInstantSQLiteConnector::TColumnMemo::ClassName(QByteArrayView Utf8)
{
    static const QString None;
    if (Utf8.isEmpty())
        return None;
    if (ClassUtf8.isNull() || ClassUtf8 != Utf8) {
        ClassUtf8 = Utf8.toByteArray();
        LastClassName = *TInstantModel::Instance().SharedClassName(QString::fromUtf8(Utf8));
    }
    return LastClassName;
}

// A kept statement of a query for one run, reset when the run ends; a fresh one when the kept
// one is stepping already.
class TInstantSQLiteConnector::TQueryLease
{
public:
    TQueryLease(sqlite3* Handle, std::map<QString, TKeptQuery>& Queries, const QString& Sql)
    {
        // Trimmed only when the text is new and the map is full, and entries in use stay: with 64
        // kept and two of them running, two remain and the new one makes three. Erasing from a
        // std::map leaves the other entries where they are, so the pointers held by running leases
        // stay valid.
        if (Queries.size() >= MaxKeptQueries && !Queries.contains(Sql))
            std::erase_if(Queries, [](const auto& Entry) { return !Entry.second.InUse; });
        TKeptQuery& Kept = Queries[Sql];
        // Binding the kept statement again would disturb the run further up the call stack. FKept
        // stays null on this path, so the destructor leaves the flag to the lease that set it.
        if (Kept.InUse) {
            FOwn = std::make_unique<TInstantSQLiteStatement>(Handle, Sql);
            FStatement = FOwn.get();
            return;
        }
        if (!Kept.Statement)
            Kept.Statement = std::make_unique<TInstantSQLiteStatement>(Handle, Sql);
        FKept = &Kept;
        // Set only once the statement exists: when preparing it throws, no destructor runs, and a
        // flag set earlier would mark the entry as in use for good.
        FKept->InUse = true;
        FStatement = Kept.Statement.get();
    }
    // Runs also when an exception ends the query. A SELECT left in mid-step would keep its read
    // lock on the database file.
    ~TQueryLease()
    {
        FStatement->Reset();
        if (FKept)
            FKept->InUse = false;
    }
    TQueryLease(const TQueryLease&) = delete;
    TQueryLease& operator=(const TQueryLease&) = delete;

    TInstantSQLiteStatement& Statement() const { return *FStatement; }

private:
    // A soft limit, since entries in use survive the trimming.
    static constexpr size_t MaxKeptQueries = 64;
    TKeptQuery* FKept = nullptr;
    std::unique_ptr<TInstantSQLiteStatement> FOwn;
    TInstantSQLiteStatement* FStatement = nullptr;
};

// Tries the tables of the class and its stored descendants in turn and takes the first that has
// the id; null when none has it. An object already in memory is returned as it is, with any
// changes not yet stored.
TInstantPtr<TInstantObject> TInstantSQLiteConnector::RetrieveObject(const QString& ClassName,
                                                                    const QString& Id)
{
    RequireConnected();
    const TInstantClassMetadata& Class = TInstantModel::Instance().ClassByName(ClassName);
    for (TTable* Candidate : TablesUnder(Class)) {
        TTable& Table = *Candidate;
        if (TInstantObject* Loaded = FIdentity.Find(RowOf(Table, Id)))
            return TInstantPtr<TInstantObject>(Loaded);
        TInstantSQLiteStatement& Query = Prepared(Table.SelectById);
        // Ends the use of the shared statement on each way out. The object returned below is
        // complete before this guard goes, so its columns are read while the row is still current.
        TInstantSQLiteReset Reset(Query);
        Query.BindText(1, Id);
        AddLogEntry(Query.Sql());
        if (Next(Query))
            return Materialize(Table, Query);
    }
    return nullptr;
}

// The result does not follow the order of Ids: for each table the objects already loaded come
// first, then the rows as SQLite gives them. Ids without a row are left out, so a caller has to
// match the objects by id, not by position.
std::vector<TInstantPtr<TInstantObject>> TInstantSQLiteConnector::RetrieveObjects(const QString& ClassName,
                                                                                  const QStringList& Ids)
{
    RequireConnected();
    const TInstantClassMetadata& Class = TInstantModel::Instance().ClassByName(ClassName);
    std::vector<TInstantPtr<TInstantObject>> Objects;
    // Ids name rows without regard to case, as the identity map does.
    QStringList Missing;
    {
        QSet<TInstantIdentityMap::TRow> Seen;
        Seen.reserve(Ids.size());
        for (const QString& Id : Ids) {
            if (Id.isEmpty())
                continue;
            // QSet::insert does not tell whether the value was new, but the size does. "ab1",
            // "AB1" and an empty id leave just "ab1" to look for.
            const qsizetype Before = Seen.size();
            Seen.insert(TInstantIdentityMap::TRow::Of(nullptr, Id));
            if (Seen.size() > Before)
                Missing << Id;
        }
    }
    for (TTable* Candidate : TablesUnder(Class)) {
        if (Missing.isEmpty())
            break;
        TTable& Table = *Candidate;
        QStringList Unloaded;
        for (const QString& Id : std::as_const(Missing)) {
            if (TInstantObject* Loaded = FIdentity.Find(RowOf(Table, Id)))
                Objects.emplace_back(Loaded);
            else
                Unloaded << Id;
        }
        MaterializeRows(Table, Unloaded, Objects);
        // MaterializeRows has taken out the ids it found, so the next table is asked only for the
        // rest, and the loop ends early once nothing is left.
        Missing = Unloaded;
    }
    return Objects;
}

// Appends the objects found to Objects and removes their ids from Ids. The caller must have
// checked that none of the ids is loaded for this table, since Materialize is told to skip that
// lookup.
void TInstantSQLiteConnector::MaterializeRows(TTable& Table, QStringList& Ids,
                                              std::vector<TInstantPtr<TInstantObject>>& Objects)
{
    // A few sizes of the list of values, so that their statements are kept; a short portion
    // repeats its last id.
    static constexpr qsizetype Sizes[] = {8, 64, 512};
    const size_t First = Objects.size();
    for (qsizetype Start = 0; Start < Ids.size();) {
        // With 600 ids the first portion is 512 and the second 88. The second also uses the
        // statement with 512 marks, and its last id fills the remaining 424. A value repeated in
        // an IN list does not repeat its row.
        const qsizetype Portion = std::min(Ids.size() - Start, Sizes[std::size(Sizes) - 1]);
        // Finds a size every time, as a portion is never larger than the last of them.
        const qsizetype Size = *std::find_if(std::begin(Sizes), std::end(Sizes),
                                             [&](qsizetype Candidate) { return Candidate >= Portion; });
        QStringList Marks(Size, u"?"_s);
        const QString Sql = u"SELECT * FROM %1 WHERE \"Id\" IN (%2)"_s.arg(
            TInstantSqlDialect::Quote(Table.Schema.Name), Marks.join(u", "_s));
        // Lives for one portion, so the statement is reset and free again before the next portion,
        // which may use the same text, asks for it.
        const TQueryLease Lease(FHandle, FQueries, Sql);
        TInstantSQLiteStatement& Query = Lease.Statement();
        for (qsizetype I = 0; I < Size; ++I)
            Query.BindText(int(I) + 1, Ids[Start + std::min(I, Portion - 1)]);
        AddLogEntry(Query.Sql());
        while (Next(Query))
            Objects.push_back(Materialize(Table, Query, true));
        Start += Portion;
    }
    // The ids differ without regard to case and the key is unique, so a row answers one id:
    // when every id found its row, none is left to look for.
    if (Objects.size() - First == size_t(Ids.size())) {
        Ids.clear();
        return;
    }
    // Some ids had no row. They are compared as row keys and not as text, because the id stored in
    // the row may differ in case from the one asked for.
    QSet<TInstantIdentityMap::TRow> Found;
    Found.reserve(qsizetype(Objects.size() - First));
    for (size_t I = First; I < Objects.size(); ++I)
        Found.insert(RowOf(Table, Objects[I]->Id()));
    Ids.removeIf([&](const QString& Id) { return Found.contains(RowOf(Table, Id)); });
}

// Ties an object to the row that already exists under its id, without reading the row: the object
// keeps its own values. Returns false, with the object untouched, when another object in memory
// holds the row or when there is no such row.
bool TInstantSQLiteConnector::Reattach(TInstantObject* Object)
{
    RequireConnected();
    if (Object->OwnConnector() == this && Object->IsPersistent())
        return true;
    TTable& Table = TableOf(Object->ClassMetadata());
    const TInstantIdentityMap::TRow Row = RowOf(Table, Object->Id());
    if (FIdentity.Find(Row))
        return false;
    {
        TInstantSQLiteStatement& Query = Prepared(Table.SelectById);
        TInstantSQLiteReset Reset(Query);
        Query.BindText(1, Object->Id());
        if (!Next(Query))
            return false;
    }
    Object->SetConnector(this);
    SetPersistent(Object, true);
    FIdentity.Remember(Object, FIdentity.Entry(Object), Row);
    return true;
}

// Makes an object of the row the statement stands on and does not step it. Unloaded says that the
// caller has looked in the identity map already; the Add near the end still catches a row loaded
// since then.
TInstantPtr<TInstantObject>
TInstantSQLiteConnector::Materialize(TTable& Table, TInstantSQLiteStatement& Query, bool Unloaded)
{
    const TInstantRowLayout& Layout = Query.RowLayout(*Table.Schema.Class);
    const QString Id = Query.Text(Layout.IdColumn);
    const TInstantIdentityMap::TRow Row = RowOf(Table, Id);
    if (!Unloaded)
        if (TInstantObject* Loaded = FIdentity.Find(Row))
            return TInstantPtr<TInstantObject>(Loaded);
    const TInstantClassMetadata* Class = Table.Schema.Class;
    // Class names are ASCII: most rows name the table's own class, which needs no text made.
    if (Layout.ClassColumn >= 0 && Class->Name() != QLatin1StringView(Query.Utf8(Layout.ClassColumn))) {
        const TInstantClassMetadata* Stored =
            TInstantModel::Instance().FindClass(Query.Text(Layout.ClassColumn));
        // A stored name counts only if it is a known, concrete class under the table's own. With
        // any other name the row is still read, as an object of the table's class.
        if (Stored && Stored->InheritsFrom(Class) && !Stored->IsAbstract())
            Class = Stored;
    }
    // AddLogEntry tests the flag too; testing it here saves putting the text together for each row
    // when nothing is logged.
    if (FLogSql)
        AddLogEntry(u"Retrieve %1 \"%2\""_s.arg(Class->Name(), Id));
    TInstantPtr<TInstantObject> Object(Class->CreateObject());
    Object->SetConnector(this);
    {
        // Filling in the id and the columns is not a change by the user, so it must not mark the
        // object as changed.
        TInstantChangesDisabler Quiet(Object.get());
        Object->SetId(Id);
        LoadColumns(Object.get(), Table, Query);
    }
    Object->Unchanged();
    SetPersistent(Object.get(), true);
    // What the hooks of the objects made since the caller looked may have loaded the row: that
    // object stays the row's, this one goes.
    if (TInstantObject* Holder = FIdentity.Add(Object.get(), Row); Holder != Object.get())
        return TInstantPtr<TInstantObject>(Holder);
    // Sent last, when the object is filled, unchanged and in the identity map, so that a listener
    // which asks for the same row gets this object.
    TInstantObjectNotifiers::Notify(Object.get(), TInstantNotification::Retrieved);
    return Object;
}

namespace {
// The stored form of a date and time ("2026-12-15T08:30:01.250Z", as TInstantSqlDialect writes
// it) read directly; any other text as ISO 8601 reads it.
QDateTime StoredDateTime(QByteArrayView Text)
{
    // Here d stands for a digit and each other character for itself, 24 in all. "2026-12-15
    // 08:30:00" has only 19 and goes to the general parser.
    static constexpr char Shape[] = "dddd-dd-ddTdd:dd:dd.dddZ";
    bool Plain = Text.size() == qsizetype(sizeof(Shape) - 1);
    for (qsizetype I = 0; Plain && I < Text.size(); ++I)
        Plain = Shape[I] == 'd' ? Text[I] >= '0' && Text[I] <= '9' : Text[I] == Shape[I];
    if (Plain) {
        // Reads Digits digits from At on; the shape is checked already, so each is 0 to 9. For the
        // month "12" at 5 the value goes from 0 to 1 to 12.
        const auto Number = [&](qsizetype At, int Digits) {
            int Value = 0;
            for (int I = 0; I < Digits; ++I)
                Value = Value * 10 + (Text[At + I] - '0');
            return Value;
        };
        const QDate Date(Number(0, 4), Number(5, 2), Number(8, 2));
        const QTime Time(Number(11, 2), Number(14, 2), Number(17, 2), Number(20, 3));
        // Digits in the right places can still be no date, such as month 13; the general parser
        // then has the last word.
        if (Date.isValid() && Time.isValid())
            return QDateTime(Date, Time, Qt::UTC);
    }
    // The wall-clock time as written, kept as Qt::UTC as every date and time attribute keeps it.
    const QDateTime Parsed = QDateTime::fromString(QString::fromUtf8(Text), Qt::ISODateWithMs);
    // Takes the date and time as written and drops any offset: "2026-12-15T08:30:00+02:00" becomes
    // 08:30, not 06:30. Text that cannot be parsed gives an invalid value.
    return Parsed.isValid() ? QDateTime(Parsed.date(), Parsed.time(), Qt::UTC) : QDateTime();
}

// A simple attribute's stored value, taken as it is: the object's changes are disabled and it
// counts as unchanged once read. The plain column types are read directly, anything else (a
// value of another type than its column's) converts as a variant does.
void LoadSimpleValue(const TInstantAttribute& Attribute, TInstantSQLiteStatement& Query, int Column,
                     TInstantTextMemo& Texts)
{
    const int Stored = Query.ColumnType(Column);
    if (Stored == TInstantSQLiteStatement::NullColumn) {
        Attribute.SetToDefault();
        return;
    }
    // SQLite types each value, not just the column, so the stored type is tested in each case. A
    // match returns at once; a break leads to the variant conversion at the end, as for the text
    // "42" in an integer attribute.
    switch (Attribute.AttributeType()) {
    case TInstantAttributeType::String:
        if (Stored == TInstantSQLiteStatement::TextColumn)
            return Attribute.As<TInstantString>().LoadValue(Texts.Text(Query.Utf8(Column)));
        break;
    case TInstantAttributeType::Memo:
        if (Stored == TInstantSQLiteStatement::TextColumn)
            return Attribute.As<TInstantMemo>().LoadValue(Query.Text(Column));
        break;
    case TInstantAttributeType::Integer:
        if (Stored == TInstantSQLiteStatement::IntegerColumn)
            return Attribute.As<TInstantInteger>().LoadValue(int(Query.Integer(Column)));
        break;
    case TInstantAttributeType::Float:
        if (Stored == TInstantSQLiteStatement::FloatColumn ||
            Stored == TInstantSQLiteStatement::IntegerColumn)
            return Attribute.As<TInstantFloat>().LoadValue(Query.Float(Column));
        break;
    case TInstantAttributeType::Boolean:
        if (Stored == TInstantSQLiteStatement::IntegerColumn)
            return Attribute.As<TInstantBoolean>().LoadValue(Query.Integer(Column) != 0);
        break;
    case TInstantAttributeType::DateTime:
        if (Stored == TInstantSQLiteStatement::TextColumn)
            return Attribute.As<TInstantDateTime>().LoadValue(StoredDateTime(Query.Utf8(Column)));
        break;
    case TInstantAttributeType::Blob:
        // toByteArray makes a copy, needed because the view points into memory of the statement
        // that the next step may overwrite.
        if (Stored == TInstantSQLiteStatement::BlobColumn)
            return Attribute.As<TInstantBlob>().LoadValue(Query.BlobView(Column).toByteArray());
        break;
    default:
        break;
    }
    Attribute.SetAsVariant(Query.Value(Column));
}
} // namespace

// Fills the attributes of the table's class from the current row. The caller disables the object's
// changes first and calls Unchanged afterwards. A column the table lacks has a negative position
// in the layout, and its attribute gets the default or empty value instead of an error.
void TInstantSQLiteConnector::LoadColumns(TInstantObject* Object, TTable& Table,
                                          TInstantSQLiteStatement& Query)
{
    const TInstantClassMetadata& Class = *Table.Schema.Class;
    const TInstantRowLayout& Layout = Query.RowLayout(Class);
    // Read in place: the parts are made before the statement moves on.
    const auto Blob = [&](int Column) {
        return Column < 0 ? QByteArrayView() : Query.BlobView(Column);
    };
    // One memo for each attribute, found by the attribute's index. They are made at the first load
    // and stay with the table, so later rows profit from them.
    if (!Table.Memos)
        Table.Memos = std::make_unique<TColumnMemo[]>(Class.Attributes().size());
    // The table's class is the object's or an ancestor's: its attributes lie where its metadata
    // says in the object.
    for (const TInstantAttributeMetadata& Metadata : Class.Attributes()) {
        const TInstantAttribute Attribute(Object, Metadata);
        const int Column = Layout.Columns[size_t(Metadata.Index)];
        switch (Metadata.AttributeType) {
        case TInstantAttributeType::String:
        case TInstantAttributeType::Memo:
        case TInstantAttributeType::Integer:
        case TInstantAttributeType::Float:
        case TInstantAttributeType::Boolean:
        case TInstantAttributeType::DateTime:
        case TInstantAttributeType::Blob:
            if (Column < 0)
                Attribute.SetToDefault();
            else
                LoadSimpleValue(Attribute, Query, Column, Table.Texts);
            break;
        case TInstantAttributeType::Reference: {
            auto& Reference = Attribute.As<TInstantReference>();
            const QString Id = Column < 0 ? QString() : Table.Texts.Text(Query.Utf8(Column));
            const int ClassColumn = Layout.ClassColumns[size_t(Metadata.Index)];
            // The id alone decides whether there is a reference: a class name beside an empty id
            // is ignored.
            if (Id.isEmpty())
                Reference.SetToDefault();
            else
                Reference.ReferenceObject(
                    ClassColumn < 0 ? QString()
                                    : Table.Memos[Metadata.Index].ClassName(Query.Utf8(ClassColumn)),
                    Id);
            break;
        }
        case TInstantAttributeType::Part: {
            auto& Part = Attribute.As<TInstantPart>();
            // Emptied first, since an empty blob calls the function below not once and would leave
            // an old part in place.
            Part.SetValue(nullptr);
            ReadPartsBlob(Blob(Column), Table.Memos[Metadata.Index].Parts, Table.Texts,
                          [&](TInstantPtr<TInstantObject> Read) {
                              // A part holds one object: the first in the blob is taken, and any
                              // after it are read and dropped.
                              if (!Part.HasValue())
                                  Part.SetValue(std::move(Read));
                          });
            break;
        }
        case TInstantAttributeType::Parts: {
            auto& Parts = Attribute.As<TInstantParts>();
            Parts.Clear();
            ReadPartsBlob(Blob(Column), Table.Memos[Metadata.Index].Parts, Table.Texts,
                          [&](TInstantPtr<TInstantObject> Read) { Parts.Add(std::move(Read)); });
            break;
        }
        case TInstantAttributeType::References:
            ReadReferencesBlob(Attribute.As<TInstantReferences>(), Blob(Column).toByteArray());
            break;
        }
    }
}

// Binds Class, Id and the attributes' columns in the order of the table's columns, from 1.
void TInstantSQLiteConnector::BindRow(TInstantSQLiteStatement& Statement, TInstantObject* Object,
                                      TTable& Table)
{
    // Each attribute must bind as many columns as the table has for it, or all later values shift.
    // With one string and one reference, class and id are 1 and 2, the string 3 and the reference
    // 4 and 5, which leaves 6 for the id in the WHERE of an update.
    int Column = 1;
    Statement.BindText(Column++, Object->ClassName());
    Statement.BindText(Column++, Object->Id());
    for (const TInstantAttributeMetadata& Metadata : Table.Schema.Class->Attributes()) {
        const TInstantAttribute Attribute = Object->AttributeAt(Metadata.Index);
        switch (Metadata.AttributeType) {
        case TInstantAttributeType::String:
            Statement.BindText(Column++, Attribute.As<TInstantString>().Value());
            break;
        case TInstantAttributeType::Memo:
            Statement.BindText(Column++, Attribute.As<TInstantMemo>().Value());
            break;
        case TInstantAttributeType::Integer:
            Statement.BindInteger(Column++, Attribute.As<TInstantInteger>().Value());
            break;
        case TInstantAttributeType::Float:
            Statement.BindFloat(Column++, Attribute.As<TInstantFloat>().Value());
            break;
        case TInstantAttributeType::Boolean:
            Statement.BindInteger(Column++, Attribute.As<TInstantBoolean>().Value() ? 1 : 0);
            break;
        case TInstantAttributeType::DateTime: {
            const QDateTime& When = Attribute.As<TInstantDateTime>().Value();
            // An invalid date is stored as NULL, which LoadSimpleValue turns into the default when
            // it reads the row.
            if (When.isValid())
                Statement.BindText(Column++, TInstantSqlDialect::DateTimeText(When));
            else
                Statement.BindNull(Column++);
            break;
        }
        case TInstantAttributeType::Reference: {
            auto& Reference = Attribute.As<TInstantReference>();
            // A reference fills two columns, class name and then id, so both are bound to NULL
            // when it is empty.
            if (Reference.HasReference()) {
                Statement.BindText(Column++, Reference.ObjectClassName());
                Statement.BindText(Column++, Reference.ObjectId());
            } else {
                Statement.BindNull(Column++);
                Statement.BindNull(Column++);
            }
            break;
        }
        case TInstantAttributeType::Part: {
            TInstantObject* Part = Attribute.As<TInstantPart>().Peek();
            Statement.BindBlob(Column++, Part ? PartsBlob({Part}) : QByteArray());
            break;
        }
        case TInstantAttributeType::Parts: {
            auto& Parts = Attribute.As<TInstantParts>();
            std::vector<TInstantObject*> Objects;
            for (int I = 0; I < Parts.Count(); ++I)
                Objects.push_back(Parts.Items(I));
            Statement.BindBlob(Column++, PartsBlob(Objects));
            break;
        }
        case TInstantAttributeType::References:
            Statement.BindBlob(Column++, ReferencesBlob(Attribute.As<TInstantReferences>()));
            break;
        case TInstantAttributeType::Blob:
            Statement.BindBlob(Column++, Attribute.As<TInstantBlob>().Value());
            break;
        }
    }
}

// Opens a transaction only when none is running. An inner scope joins the outer one: its Commit
// does nothing, and when it fails the exception passes on to the outermost scope, which rolls
// everything back.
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
        // After a commit no transaction is open and nothing is left to do. The same holds after a
        // failed COMMIT, since CommitTransaction has rolled back by then.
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

// Writes the object's row and those of new or changed objects it refers to, all or none. An object
// without an id gets a new one first.
void TInstantSQLiteConnector::StoreObject(TInstantObject* Object)
{
    RequireWritable();
    TTable& Table = TableOf(Object->ClassMetadata());
    // Ends cycles: when A refers to B and B back to A, storing B reaches A again, which is already
    // marked and returns here.
    if (FIdentity.IsStoring(Object))
        return;
    // Keeps the object alive to the end, whatever the notifications sent on the way release.
    TInstantPtr<TInstantObject> Guard(Object);
    if (Object->Id().isEmpty()) {
        TInstantChangesDisabler Quiet(Object);
        Object->SetId(QUuid::createUuid().toString(QUuid::Id128).toUpper());
    }
    TTransactionScope Transaction(*this);
    // Taken once the transaction has begun: beginning may make room for more entries.
    TInstantIdentityMap::TEntry& Entry = FIdentity.Entry(Object);
    Entry.Storing = true;
    struct TStoring
    {
        TInstantIdentityMap& Map;
        TInstantObject* Object;
        // Declared after Transaction, so it is destroyed first: the mark is gone before a rollback
        // tells the objects that they changed. It finds the entry by object, since storing the
        // referenced objects may have altered the map in between.
        ~TStoring() { Map.EndStoring(Object); }
    } Storing{FIdentity, Object};
    // Notes whether the object was persistent before anything is written; a rollback puts back
    // what is noted here, so this has to come before WriteRow.
    FIdentity.Touch(Object, Entry, Object->IsPersistent());
    WriteRow(Object, Entry, Table);
    StoreReferencedObjects(Object);
    Transaction.Commit();
    // Only after the commit, so that an object whose commit failed still counts as changed and can
    // be stored again.
    Object->Unchanged();
    TInstantObjectNotifiers::Notify(Object, TInstantNotification::Stored);
}

void TInstantSQLiteConnector::WriteRow(TInstantObject* Object, TInstantIdentityMap::TEntry& Entry,
                                       TTable& Table)
{
    if (Object->OwnConnector() != this)
        Object->SetConnector(this);
    const TInstantIdentityMap::TRow Row = RowOf(Table, Object->Id());
    // Claimed before any SQL runs, so that two objects in memory never stand for the same row.
    if (!FIdentity.Claim(Object, Row))
        throw EInstantKeyViolation(u"%1 \"%2\" exists already"_s.arg(Object->ClassName(), Object->Id()));
    try {
        bool Updated = false;
        if (Object->IsPersistent()) {
            TInstantSQLiteStatement& Update = Prepared(Table.Update);
            TInstantSQLiteReset Reset(Update);
            BindRow(Update, Object, Table);
            // The last parameter is the id the row is stored under, which need not be the object's
            // present one. Renaming A1 to B2 sets the Id column to B2 in the row where it is A1.
            Update.BindText(int(Table.Schema.Columns.size()) + 1, Entry.RowId(Object->Id()));
            Run(Update);
            // Counts the rows the UPDATE matched, even if their values stay the same. Zero means
            // that the row is gone, and the object is then inserted anew.
            Updated = sqlite3_changes(FHandle) > 0;
        }
        if (!Updated) {
            TInstantSQLiteStatement& Insert = Prepared(Table.Insert);
            TInstantSQLiteReset Reset(Insert);
            BindRow(Insert, Object, Table);
            Run(Insert);
        }
    } catch (...) {
        // Gives up the claim, or the failed object would keep others from using the row.
        FIdentity.Release(Object, Row);
        throw;
    }
    SetPersistent(Object, true);
    FIdentity.Settle(Object, Entry, Row);
}

// A stored object takes along the objects it refers to in this database that are new or changed.
void TInstantSQLiteConnector::StoreReferencedObjects(TInstantObject* Object)
{
    const TInstantClassMetadata& Class = Object->ClassMetadata();
    for (const TInstantAttributeMetadata& Metadata : Class.Attributes()) {
        // Parts travel inside their owner's row, and lists of references are stored as names and
        // ids only, so single references are the only attributes followed here.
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

// Deletes the row but leaves the object and its values in memory, no longer persistent. An object
// that was never stored only gets the notification. A row that is already gone is no error.
void TInstantSQLiteConnector::DisposeObject(TInstantObject* Object)
{
    RequireWritable();
    TTable& Table = TableOf(Object->ClassMetadata());
    TInstantPtr<TInstantObject> Guard(Object);
    if (Object->IsPersistent()) {
        TTransactionScope Transaction(*this);
        TInstantIdentityMap::TEntry& Entry = FIdentity.Entry(Object);
        // Noted before the delete, so that a rollback makes the object persistent again and gives
        // it back its row.
        FIdentity.Touch(Object, Entry, true);
        TInstantSQLiteStatement& Delete = Prepared(Table.Delete);
        TInstantSQLiteReset Reset(Delete);
        Delete.BindText(1, Entry.RowId(Object->Id()));
        Run(Delete);
        Transaction.Commit();
        // Forgotten only once the commit has succeeded. The entry is looked up afresh, because
        // ending the transaction works on the map as well.
        FIdentity.Forget(Object, FIdentity.Entry(Object));
    }
    SetPersistent(Object, false);
    TInstantObjectNotifiers::Notify(Object, TInstantNotification::Disposed);
}

// Reads the row again into the same object, so pointers to it stay good, and drops changes not yet
// stored. An object that is not persistent is left alone.
void TInstantSQLiteConnector::RefreshObject(TInstantObject* Object)
{
    RequireConnected();
    if (!Object->IsPersistent())
        return;
    TTable& Table = TableOf(Object->ClassMetadata());
    TInstantSQLiteStatement& Query = Prepared(Table.SelectById);
    {
        TInstantSQLiteReset Reset(Query);
        Query.BindText(1, FIdentity.RowId(Object));
        AddLogEntry(Query.Sql());
        // Tested before the attributes are reset, so that an object whose row is gone keeps its
        // values when the error is raised.
        if (!Next(Query))
            throw EInstantError(u"%1 \"%2\" no longer exists"_s.arg(Object->ClassName(), Object->Id()));
        TInstantChangesDisabler Quiet(Object);
        Object->ResetAttributes();
        // The id is taken from the row as well, since it may have been changed in memory.
        Object->SetId(Query.Text(Query.RowLayout(*Table.Schema.Class).IdColumn));
        LoadColumns(Object, Table, Query);
    }
    Object->Unchanged();
    TInstantObjectNotifiers::Notify(Object, TInstantNotification::Refreshed);
}

// Looks only at the identity map, never at the database, and includes objects of descendant
// classes. The pointers returned keep the objects alive.
std::vector<TInstantPtr<TInstantObject>>
TInstantSQLiteConnector::LoadedObjects(const QString& ClassName) const
{
    const TInstantClassMetadata& Class = TInstantModel::Instance().ClassByName(ClassName);
    std::vector<TInstantPtr<TInstantObject>> Objects;
    for (TInstantObject* Object : FIdentity.Objects())
        if (Object->ClassMetadata().InheritsFrom(&Class))
            Objects.emplace_back(Object);
    return Objects;
}

// Parameter values are not part of the key: each run fills in its own through ValuesFor, so one
// translation serves them all. MaxCount is part of it, so the same command with another limit is
// translated separately. The reference returned holds only until the translations are next
// cleared.
const TInstantTranslatedQuery&
TInstantSQLiteConnector::Translation(const QString& Command, const QVariantMap& Parameters, int MaxCount)
{
    static constexpr size_t MaxKept = 256;
    ForgetWhatTheRegistryChanged();
    const std::pair<QString, int> Key{Command, MaxCount};
    auto It = FTranslations.find(Key);
    if (It != FTranslations.end())
        return It->second;
    // Translated before room is made, so a command that cannot be translated costs none of those
    // kept.
    TInstantTranslatedQuery Translated =
        TInstantQueryTranslator(*this).Translate(Command, Parameters, MaxCount, true);
    if (FTranslations.size() >= MaxKept)
        FTranslations.clear();
    return FTranslations.emplace(Key, std::move(Translated)).first->second;
}

// Gives the SQL for a command without running it; it neither reads nor fills the kept
// translations.
QString TInstantSQLiteConnector::TranslateQuery(const QString& Command) const
{
    return TInstantQueryTranslator(*this).Translate(Command, {}, 0, false).Sql;
}

std::vector<TInstantPtr<TInstantObject>>
TInstantSQLiteConnector::ExecuteQuery(const QString& Command, const QVariantMap& Parameters, int MaxCount)
{
    RequireConnected();
    const TInstantTranslatedQuery& Kept = Translation(Command, Parameters, MaxCount);
    // Copied: running the query may run others, which may make room among the translations.
    const TInstantTranslatedQuery Translated = Kept;
    const TQueryLease Lease(FHandle, FQueries, Translated.Sql);
    TInstantSQLiteStatement& Query = Lease.Statement();
    Query.BindAll(Translated.ValuesFor(Parameters));
    // Rows are fetched here through Next and not through Run, so the test for a lost transaction
    // that Run makes has to be made here.
    RequireTransactionIntact();
    AddLogEntry(Query.Sql());
    std::vector<TInstantPtr<TInstantObject>> Objects;
    std::vector<std::pair<QString, QString>> Keys;
    while (Next(Query)) {
        // With FullRows a row holds the object's columns, and the object is made from it directly.
        // Otherwise it holds a class name and an id.
        if (Translated.FullRows)
            Objects.push_back(Materialize(TableOf(*Translated.Class), Query));
        else
            Keys.emplace_back(Query.Text(0), Query.Text(1));
    }
    // Retrieved only after the query has run to its end, in the order of its rows. A key for which
    // no object is found is left out, so the result can be shorter than the query's.
    for (const auto& [ClassName, Id] : Keys)
        if (TInstantPtr<TInstantObject> Object = RetrieveObject(ClassName, Id))
            Objects.push_back(std::move(Object));
    return Objects;
}
