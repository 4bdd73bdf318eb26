#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TInstantClassMetadata;
struct sqlite3;
struct sqlite3_stmt;

// Where the columns of one class's rows lie in a statement's result.
struct TInstantRowLayout
{
    const TInstantClassMetadata* Class = nullptr;
    int IdColumn = -1;
    int ClassColumn = -1;
    // By attribute index: the attribute's column (a reference's id column); -1 when absent.
    std::vector<int> Columns;
    // By attribute index: a reference's class column; -1 for other attributes.
    std::vector<int> ClassColumns;
};

// One prepared statement of an SQLite connection, bound and stepped directly: values bind by
// position from 1, columns read by position from 0. It belongs to the connection's thread and
// must be gone before the connection closes.
class TInstantSQLiteStatement
{
public:
    // Raises EInstantError with SQLite's message and the SQL when Sql does not compile.
    TInstantSQLiteStatement(sqlite3* Database, const QString& Sql);
    ~TInstantSQLiteStatement();
    TInstantSQLiteStatement(const TInstantSQLiteStatement&) = delete;
    TInstantSQLiteStatement& operator=(const TInstantSQLiteStatement&) = delete;

    const QString& Sql() const { return FSql; }

    void BindNull(int Index);
    void BindText(int Index, const QString& Text);
    void BindInteger(int Index, qint64 Value);
    void BindFloat(int Index, double Value);
    // An empty blob binds NULL, as the rows keep an empty part or list.
    void BindBlob(int Index, const QByteArray& Blob);
    // By the value's type: Booleans and whole numbers as integers, texts as text, byte arrays
    // as blobs, null as NULL, anything else as its text.
    void Bind(int Index, const QVariant& Value);
    // Values in order, from 1.
    void BindAll(const QVariantList& Values);

    // SQLITE_ROW, SQLITE_DONE or the error's code; the caller raises errors.
    int Step();
    // Ready for the next use: no row held open, no values bound.
    void Reset();

    // The storage class of a column's value in the current row.
    enum TColumnType { IntegerColumn = 1, FloatColumn, TextColumn, BlobColumn, NullColumn };
    TColumnType ColumnType(int Column) const;

    int ColumnCount() const;
    // -1 for a column the result does not have (names compared without case).
    int ColumnIndex(const QString& Name) const;
    bool IsNull(int Column) const;
    QString Text(int Column) const;
    // The text's bytes without a copy, valid until the statement steps or resets.
    QByteArrayView Utf8(int Column) const;
    qint64 Integer(int Column) const;
    double Float(int Column) const;
    QByteArray Blob(int Column) const;
    // The blob without a copy, valid until the statement steps or resets.
    QByteArrayView BlobView(int Column) const;
    QVariant Value(int Column) const;
    // The layout of Class's rows in this result, resolved by name on first use: a statement
    // keeps its columns for as long as it lives.
    const TInstantRowLayout& RowLayout(const TInstantClassMetadata& Class) const;

private:
    sqlite3_stmt* FStatement = nullptr;
    QString FSql;
    mutable std::vector<QString> FColumnNames;
    mutable std::unique_ptr<TInstantRowLayout> FLayout;
};

// Resets a statement when the scope ends, errors included, so that no read stays open.
class TInstantSQLiteReset
{
public:
    explicit TInstantSQLiteReset(TInstantSQLiteStatement& Statement)
        : FStatement(Statement)
    {
    }
    ~TInstantSQLiteReset() { FStatement.Reset(); }
    TInstantSQLiteReset(const TInstantSQLiteReset&) = delete;
    TInstantSQLiteReset& operator=(const TInstantSQLiteReset&) = delete;

private:
    TInstantSQLiteStatement& FStatement;
};
