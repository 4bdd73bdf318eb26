/*
 * Presents text files as records with named fields, for importers that walk them with ReadNext.
 * The CSV reader takes its field names from the first record, read in the constructor, and the
 * scheme reader takes them from its record layout. Both cut records out as bytes and decode them
 * afterwards, and each ReadNext replaces the values that GetValue returns.
 */
#include "foundation/TextDataReaders.h"

#include "foundation/TextSchemes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QIODevice>

TTextStreamReader::TTextStreamReader(QIODevice* Stream)
    : FStream(Stream)
    , FReader(Stream)
{
}

qint64 TTextStreamReader::GetSize()
{
    return FStream->size();
}

QString TTextStreamReader::ReadLine()
{
    return AnsiToString(FReader.ReadRecordLine());
}

TTextCsvReader::TTextCsvReader(QIODevice* Stream, QChar Quote, QChar Delimiter)
    : TTextStreamReader(Stream)
    , FValues(Delimiter, Quote)
{
    // The header is a record as the data records are: a NUL in it is data, not the start of a
    // quoted stretch as in delimited scheme files.
    QByteArray Header;
    // Records are cut on bytes before decoding, so Delimiter and Quote must each fit into a single
    // byte.
    Reader().ReadCsvRecord(Header, char(Delimiter.unicode()), char(Quote.unicode()));
    TCsvParser::Split(AnsiToString(Header), FHeader, Delimiter, Quote);
}

bool TTextCsvReader::IsNull(const QString& Name)
{
    return IndexOfField(Name) < 0;
}

QVariant TTextCsvReader::GetValue(const QString& Name)
{
    // A missing column raises here, so importers with optional columns ask IsNull first.
    const int Index = IndexOfField(Name);
    if (Index < 0)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // With five columns and a record of three values, the fifth column gives an empty string, not
    // an error.
    return Index < FValues.Count() ? FValues.Values(Index) : QString();
}

bool TTextCsvReader::ReadNext()
{
    if (Reader().EndOfCsvText())
        return false;
    QByteArray Record;
    // Delimiter and quote come from FValues, so that the record is bounded by the same rules by
    // which SetLine then splits it.
    FRecordEnded =
        Reader().ReadCsvRecord(Record, char(FValues.Delimiter().unicode()), char(FValues.Quote().unicode()));
    FRecord = AnsiToString(Record);
    FValues.SetLine(FRecord);
    return true;
}

TTextDataReader::TTextDataReader(QIODevice* Stream, TTextScheme* Scheme)
    : TTextStreamReader(Stream)
    , FScheme(Scheme)
{
}

QString TTextDataReader::GetRecordType()
{
    return FScheme->GetRecordType();
}

int TTextDataReader::GetFieldCount()
{
    return FScheme->GetLayout().FieldCount();
}

QString TTextDataReader::GetFieldName(int Index)
{
    return FScheme->GetLayout().Field(Index).Name();
}

bool TTextDataReader::IsNull(const QString& Name)
{
    const TTextSchemeField* Field = FScheme->GetLayout().FindField(Name);
    // A name that the layout lacks counts as null, just like an empty field.
    return Field == nullptr || Field->IsEmpty();
}

QVariant TTextDataReader::GetValue(const QString& Name)
{
    return FScheme->FieldByName(Name).GetValue();
}

bool TTextDataReader::ReadNext()
{
    if (Reader().EndOfText())
        return false;
    FScheme->SetLine(ReadLine());
    return true;
}
