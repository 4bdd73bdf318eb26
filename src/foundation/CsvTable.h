#pragma once

#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A table file that cannot be read: the message names the file and the line.
class ECsvTableError : public Exception
{
public:
    using Exception::Exception;
};

struct TCsvTableHeader;

// One record of a table file; values are read by column name, numbers with "." whatever the
// user's locale. A value that does not read as asked raises ECsvTableError naming the column.
class TCsvRecord
{
public:
    TCsvRecord(std::shared_ptr<const TCsvTableHeader> Header, int Line, QStringList Values);

    // The line of the file the record begins on, counted from 1 (the header).
    int Line() const { return FLine; }
    QString Text(QStringView Column) const;
    bool IsEmpty(QStringView Column) const { return Text(Column).isEmpty(); }
    // 0 for an empty value.
    double Float(QStringView Column) const;
    int Integer(QStringView Column) const;
    // "1" or "0"; empty is false.
    bool Boolean(QStringView Column) const;
    // ISO 8601 date or date and time, without time zone; empty gives an invalid value.
    QDateTime DateTime(QStringView Column) const;

    [[noreturn]] void Fail(QStringView Column, const QString& What) const;

    // The values in the order of the table's columns.
    const QStringList& Values() const { return FValues; }

private:
    std::shared_ptr<const TCsvTableHeader> FHeader;
    int FLine;
    QStringList FValues;
};

// A UTF-8 table file: a header line of column names, then one record a line, the values
// separated by ";". A value that holds ";", a double quote or a line break is enclosed in double
// quotes, inner quotes doubled; such a value may span lines. Lines end with LF or CR LF.
class TCsvTable
{
public:
    // Name stands for the file in error messages.
    static TCsvTable Parse(const QByteArray& Bytes, const QString& Name);
    static TCsvTable LoadFromFile(const QString& FileName);

    const QString& Name() const;
    const QStringList& Columns() const;
    bool HasColumn(QStringView Column) const;
    int Count() const { return int(FRecords.size()); }
    const TCsvRecord& Records(int Index) const { return FRecords.at(Index); }
    QList<TCsvRecord>::const_iterator begin() const { return FRecords.cbegin(); }
    QList<TCsvRecord>::const_iterator end() const { return FRecords.cend(); }

    [[noreturn]] void Fail(int Line, const QString& What) const;

    // One line of a table file, without its line end, quoting the values that need it.
    static QString FormatLine(const QStringList& Values);
    // Writes a table file of Columns and Rows (each with a value per column) with LF line ends,
    // whole or not at all; raises ECsvTableError when it cannot be written.
    static void SaveToFile(const QString& FileName, const QStringList& Columns,
                           const QList<QStringList>& Rows);

private:
    explicit TCsvTable(std::shared_ptr<TCsvTableHeader> Header);

    std::shared_ptr<TCsvTableHeader> FHeader;
    QList<TCsvRecord> FRecords;
};
