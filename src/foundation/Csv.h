#pragma once

#include <QChar>
#include <QStringList>
#include <QVariantList>

class QIODevice;

// Splits one CSV line: a quote opens a value only at its start, doubled quotes inside stand
// for one, a delimiter inside quotes is text, and nothing is trimmed.
class TCsvParser
{
public:
    static void Split(QStringView Line, QStringList& Strings, QChar Delimiter, QChar Quote);
};

// The values of one CSV line, read from a line or written to one.
class TCsvValues
{
public:
    TCsvValues(QChar Delimiter, QChar Quote);

    QChar Delimiter() const { return FDelimiter; }
    QChar Quote() const { return FQuote; }
    void Clear() { FValues.clear(); }
    void Add(const QString& S) { FValues.append(S); }
    // Numbers and dates in the user's regional format, floats with 15 significant digits.
    void AddValues(const QVariantList& Values);
    int Count() const { return int(FValues.size()); }
    const QString& Values(int Index) const { return FValues[Index]; }
    const QStringList& List() const { return FValues; }
    // The values joined by the delimiter; a value holding a control character, a blank, the
    // quote or the delimiter is quoted with inner quotes doubled.
    QString Text() const;
    void SetLine(QStringView Line);

private:
    QChar FDelimiter;
    QChar FQuote;
    QStringList FValues;
};

// Writes CSV lines in the ANSI code page, each ended by a lone carriage return.
class TCsvWriter
{
public:
    explicit TCsvWriter(QIODevice* Stream);

    // Raises EFileWriteError, naming the stream's file, when the stream does not take the line.
    void WriteValues(const QVariantList& Values);

private:
    QIODevice* FStream;
    TCsvValues FValues{QLatin1Char(';'), QLatin1Char('"')};
};

// Splits Line at Delimiter with the double quote as quote character.
void SplitCsvText(QStringView Line, QChar Delimiter, QStringList& Strings);

// A value as the CSV writer turns it into text.
QString CsvValueText(const QVariant& Value);
