/*
 * Compiles SQL text into an SQLite statement and moves Qt values into its parameters and out of
 * its result rows. One use binds values, steps through the rows, reads columns between steps, and
 * resets before binding again. Failure to compile is thrown as an exception, while a step hands
 * its result code back. Two caches, the column names and one class's row layout, are filled by
 * const methods when first needed, and the layout is resolved through the names.
 */
#include "platform/persistence/InstantSQLiteStatement.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/persistence/InstantTypes.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

TInstantSQLiteStatement::TInstantSQLiteStatement(sqlite3* Database, const QString& Sql)
    : FSql(Sql)
{
    const QByteArray Utf8 = Sql.toUtf8();
    if (sqlite3_prepare_v2(Database, Utf8.constData(), int(Utf8.size()), &FStatement, nullptr) !=
        SQLITE_OK) {
        // The message is copied before the finalize below, because a later call on the connection
        // may overwrite SQLite's own buffer.
        const QString Message = QString::fromUtf8(sqlite3_errmsg(Database)) + u"\r"_s + Sql;
        // The low byte is the primary code, so extended codes match too: SQLITE_CORRUPT_VTAB, 267,
        // gives 11, SQLITE_CORRUPT.
        const int Kind = sqlite3_errcode(Database) & 0xFF;
        // A constructor that throws never reaches the destructor, so the statement is released
        // here.
        sqlite3_finalize(FStatement);
        // Preparing reads the schema: a damaged file shows first here.
        if (Kind == SQLITE_CORRUPT || Kind == SQLITE_NOTADB)
            throw EInstantDamagedDatabase(Message);
        throw EInstantError(Message);
    }
}

TInstantSQLiteStatement::~TInstantSQLiteStatement()
{
    sqlite3_finalize(FStatement);
}

void TInstantSQLiteStatement::BindNull(int Index)
{
    sqlite3_bind_null(FStatement, Index);
}

void TInstantSQLiteStatement::BindText(int Index, const QString& Text)
{
    const QByteArray Utf8 = Text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since Utf8 is gone when this method
    // returns.
    sqlite3_bind_text(FStatement, Index, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT);
}

void TInstantSQLiteStatement::BindInteger(int Index, qint64 Value)
{
    sqlite3_bind_int64(FStatement, Index, Value);
}

void TInstantSQLiteStatement::BindFloat(int Index, double Value)
{
    sqlite3_bind_double(FStatement, Index, Value);
}

void TInstantSQLiteStatement::BindBlob(int Index, const QByteArray& Blob)
{
    if (Blob.isEmpty())
        BindNull(Index);
    else
        sqlite3_bind_blob64(FStatement, Index, Blob.constData(), sqlite3_uint64(Blob.size()),
                            SQLITE_TRANSIENT);
}

void TInstantSQLiteStatement::Bind(int Index, const QVariant& Value)
{
    if (Value.isNull()) {
        BindNull(Index);
        return;
    }
    switch (Value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        BindInteger(Index, Value.toLongLong());
        break;
    // The type decides, not the size: a 5 held as ULongLong is also bound as text.
    case QMetaType::ULongLong:
        BindText(Index, Value.toString()); // beyond qint64 it keeps every digit as text
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        BindFloat(Index, Value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray Blob = Value.toByteArray();
        // Not passed to BindBlob, which would turn an empty array into NULL.
        sqlite3_bind_blob64(FStatement, Index, Blob.constData(), sqlite3_uint64(Blob.size()),
                            SQLITE_TRANSIENT);
        break;
    }
    default:
        BindText(Index, Value.toString());
        break;
    }
}

void TInstantSQLiteStatement::BindAll(const QVariantList& Values)
{
    for (int I = 0; I < Values.size(); ++I)
        Bind(I + 1, Values[I]);
}

int TInstantSQLiteStatement::Step()
{
    return sqlite3_step(FStatement);
}

void TInstantSQLiteStatement::Reset()
{
    // SQLite refuses new bindings on a statement that has been stepped and not reset. The reset
    // alone keeps the old values; clearing them makes a parameter left unbound next time read as
    // NULL.
    sqlite3_reset(FStatement);
    sqlite3_clear_bindings(FStatement);
}

int TInstantSQLiteStatement::ColumnCount() const
{
    return sqlite3_column_count(FStatement);
}

int TInstantSQLiteStatement::ColumnIndex(const QString& Name) const
{
    if (FColumnNames.empty())
        for (int I = 0; I < ColumnCount(); ++I)
            FColumnNames.push_back(QString::fromUtf8(sqlite3_column_name(FStatement, I)));
    // The first match wins when names repeat: with columns Id, Name, id, asking for ID gives 0.
    for (size_t I = 0; I < FColumnNames.size(); ++I)
        if (FColumnNames[I].compare(Name, Qt::CaseInsensitive) == 0)
            return int(I);
    return -1;
}

TInstantSQLiteStatement::TColumnType TInstantSQLiteStatement::ColumnType(int Column) const
{
    // The cast below relies on the enum having SQLite's own numbers.
    static_assert(IntegerColumn == SQLITE_INTEGER && FloatColumn == SQLITE_FLOAT &&
                  TextColumn == SQLITE_TEXT && BlobColumn == SQLITE_BLOB && NullColumn == SQLITE_NULL);
    // Ask for the type before reading the value: after a read that converts it, SQLite leaves the
    // type undefined.
    return TColumnType(sqlite3_column_type(FStatement, Column));
}

bool TInstantSQLiteStatement::IsNull(int Column) const
{
    return sqlite3_column_type(FStatement, Column) == SQLITE_NULL;
}

QString TInstantSQLiteStatement::Text(int Column) const
{
    // The text is fetched before its length, because fetching may convert the value: an integer 42
    // becomes two bytes. NULL gives a null pointer and length 0, so an empty string.
    const auto* Utf8 = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, Column));
    return QString::fromUtf8(Utf8, sqlite3_column_bytes(FStatement, Column));
}

QByteArrayView TInstantSQLiteStatement::Utf8(int Column) const
{
    const auto* Bytes = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, Column));
    return QByteArrayView(Bytes, sqlite3_column_bytes(FStatement, Column));
}

qint64 TInstantSQLiteStatement::Integer(int Column) const
{
    // NULL reads as 0, so only IsNull or ColumnType tells the two apart.
    return sqlite3_column_int64(FStatement, Column);
}

double TInstantSQLiteStatement::Float(int Column) const
{
    return sqlite3_column_double(FStatement, Column);
}

QByteArray TInstantSQLiteStatement::Blob(int Column) const
{
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both come out
    // as an empty array.
    const auto* Data = static_cast<const char*>(sqlite3_column_blob(FStatement, Column));
    return QByteArray(Data, sqlite3_column_bytes(FStatement, Column));
}

QByteArrayView TInstantSQLiteStatement::BlobView(int Column) const
{
    const auto* Data = static_cast<const char*>(sqlite3_column_blob(FStatement, Column));
    return QByteArrayView(Data, sqlite3_column_bytes(FStatement, Column));
}

QVariant TInstantSQLiteStatement::Value(int Column) const
{
    // The stored type picks the reader, so a Boolean bound as true comes back as the integer 1.
    // NULL becomes an invalid QVariant, which Bind turns into NULL again.
    switch (sqlite3_column_type(FStatement, Column)) {
    case SQLITE_INTEGER:
        return Integer(Column);
    case SQLITE_FLOAT:
        return Float(Column);
    case SQLITE_BLOB:
        return Blob(Column);
    case SQLITE_NULL:
        return {};
    default:
        return Text(Column);
    }
}

const TInstantRowLayout& TInstantSQLiteStatement::RowLayout(const TInstantClassMetadata& Class) const
{
    // Classes are compared by address, and only one layout is kept. Asking for another class
    // replaces it and leaves the reference returned earlier dangling.
    if (FLayout && FLayout->Class == &Class)
        return *FLayout;
    auto Layout = std::make_unique<TInstantRowLayout>();
    Layout->Class = &Class;
    Layout->IdColumn = ColumnIndex(TInstantSchema::IdColumn());
    Layout->ClassColumn = ColumnIndex(TInstantSchema::ClassColumn());
    for (const TInstantAttributeMetadata& Metadata : Class.Attributes()) {
        const bool IsReference = Metadata.AttributeType == TInstantAttributeType::Reference;
        // A reference attribute Owner is looked up as OwnerId here and OwnerClass below. Both
        // lists grow by one entry per attribute, so their indexes stay in step with Attributes().
        Layout->Columns.push_back(ColumnIndex(IsReference ? Metadata.Name + u"Id"_s : Metadata.Name));
        Layout->ClassColumns.push_back(IsReference ? ColumnIndex(Metadata.Name + u"Class"_s) : -1);
    }
    FLayout = std::move(Layout);
    return *FLayout;
}
