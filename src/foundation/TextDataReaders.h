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

// CSV lines whose first line names the columns.
class TTextCsvReader : public TTextStreamReader
{
public:
    TTextCsvReader(QIODevice* Stream, QChar Quote, QChar Delimiter);

    const QStringList& Header() const { return FHeader; }
    const TCsvValues& Values() const { return FValues; }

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
