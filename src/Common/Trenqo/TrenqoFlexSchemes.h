#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One field of a flex-file record type. FieldType is "A" text, "D" date, "L" logical or
// "N" number with implied decimals.
struct TTrenqoFlexSchemeField
{
    QString Name;
    QChar FieldType;
    int FieldNumber = 0;
    int Position = 1;
    int Length = 0;
    int Decimals = 0;
};

// A row of a scheme given as a table instead of lines.
struct TTrenqoFlexSchemeRow
{
    QString RecordType;
    int FieldNumber = 0;
    QString FieldName;
    QString FieldType;
    int Position = 0;
    int Length = 0;
    int Decimals = 0;
};

// The fields of one record type, in definition order.
class TTrenqoFlexScheme
{
public:
    explicit TTrenqoFlexScheme(QString RecordType)
        : FRecordType(std::move(RecordType))
    {
    }

    const QString& RecordType() const { return FRecordType; }
    const std::vector<TTrenqoFlexSchemeField>& Fields() const { return FFields; }
    // The sum of the field lengths: a record's data part.
    int RecordLength() const;
    // False when the scheme already has a field of that name.
    bool Add(TTrenqoFlexSchemeField Field);

private:
    QString FRecordType;
    std::vector<TTrenqoFlexSchemeField> FFields;
};

// The record types of a flex file in definition order.
class TTrenqoFlexSchemes
{
public:
    // Lines RecordType;FieldName;Type;Position;Length;Decimals. A new scheme starts at every
    // line whose record type differs from the line before, and takes every line of its type.
    // Raises EConvertError for numbers that cannot be read; DuplicateField names a field that
    // a record type defines twice (then the result is empty). A field at a position below 1,
    // with a negative length or reaching beyond column 65535 raises an error naming it.
    static std::unique_ptr<TTrenqoFlexSchemes> FromLines(const QStringList& Lines, QString& DuplicateField);
    static std::unique_ptr<TTrenqoFlexSchemes> FromRows(const std::vector<TTrenqoFlexSchemeRow>& Rows,
                                                        QString& DuplicateField);

    const std::vector<std::unique_ptr<TTrenqoFlexScheme>>& Items() const { return FItems; }
    // The longest record length of all schemes.
    int MaxRecordLength() const;
    // The longest record of a record type, -1 when no scheme has that type.
    int RecordLengthOf(const QString& RecordType) const;

private:
    static std::unique_ptr<TTrenqoFlexSchemes> FromRows(const std::vector<TTrenqoFlexSchemeRow>& Rows,
                                                        bool Grouped, QString& DuplicateField);

    std::vector<std::unique_ptr<TTrenqoFlexScheme>> FItems;
};
