#pragma once

#include "foundation/Csv.h"
#include "foundation/DataExchange.h"
#include "foundation/TextReaders.h"

class TTextScheme;

// A record source over a text stream (not owned) in the ANSI code page.
class TTextStreamReader : public TDataReader
{
public:
    explicit TTextStreamReader(QIODevice* Stream);

    qint64 GetPosition() override { return FReader.Position(); }
    qint64 GetSize() override;
    void SetPosition(qint64 Position) override { FReader.Seek(Position); }

protected:
    // One record line; empty lines behind it are skipped.
    QString ReadLine();
    TTextReader& Reader() { return FReader; }

private:
    QIODevice* FStream;
    TTextReader FReader;
};

// CSV records whose first record names the columns. A quoted value may hold line breaks, as
// spreadsheets write them (RFC 4180); a lone 0x1A at the end of the text ends it.
class TTextCsvReader : public TTextStreamReader
{
public:
    TTextCsvReader(QIODevice* Stream, QChar Quote, QChar Delimiter);

    const QStringList& Header() const { return FHeader; }
    const TCsvValues& Values() const { return FValues; }
    // The current record as the file has it, and whether a line end ended it (the end of the
    // text may end the last one).
    const QString& RecordText() const { return FRecord; }
    bool RecordEnded() const { return FRecordEnded; }

    int GetFieldCount() override { return int(FHeader.size()); }
    QString GetFieldName(int Index) override { return FHeader[Index]; }
    // A column that the header lacks is null: many importers take optional columns.
    bool IsNull(const QString& Name) override;
    // The text of the column (empty where the line has fewer values); null for a column
    // that the header lacks.
    QVariant GetValue(const QString& Name) override;
    bool ReadNext() override;

private:
    QStringList FHeader;
    TCsvValues FValues;
    QString FRecord;
    bool FRecordEnded = true;
};

// Lines described by a record scheme (not owned).
class TTextDataReader : public TTextStreamReader
{
public:
    TTextDataReader(QIODevice* Stream, TTextScheme* Scheme);

    TTextScheme& Scheme() const { return *FScheme; }
    QString GetRecordType() override;
    int GetFieldCount() override;
    QString GetFieldName(int Index) override;
    bool IsNull(const QString& Name) override;
    QVariant GetValue(const QString& Name) override;
    bool ReadNext() override;

private:
    TTextScheme* FScheme;
};
