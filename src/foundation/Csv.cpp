/*
 * Converts between lists of values and delimited text lines. TCsvParser splits a line into fields,
 * and TCsvValues holds the fields and joins them again with quotes where needed. TCsvWriter turns
 * each row of variants into text through its own TCsvValues and writes it to a stream it is given.
 */
#include "foundation/Csv.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DatePattern.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/Format.h"

#include <QDateTime>
#include <QFileDevice>
#include <QLocale>

#include <cerrno>

using namespace Qt::StringLiterals;

// Scans once, with Run marking the start of text not yet copied. For "a""b",c the first run gives
// a, the second starts at the inner quote and gives "b, so the fields are a"b and c.
void TCsvParser::Split(QStringView Line, QStringList& Strings, QChar Delimiter, QChar Quote)
{
    Strings.clear();
    // Plain runs of the line are copied whole; only quotes make the field text differ from it.
    QString Field;
    qsizetype Run = 0;
    bool InQuotes = false;
    bool FieldStart = true;
    const qsizetype Count = Line.size();
    const auto TakeRun = [&](qsizetype End) {
        if (End > Run)
            Field.append(Line.sliced(Run, End - Run));
    };
    for (qsizetype I = 0; I < Count; ++I) {
        const QChar C = Line[I];
        // A quote opens a quoted field only as its first character; in 5"x it is ordinary text.
        if (C == Quote && FieldStart && !InQuotes) {
            InQuotes = true;
            FieldStart = false;
            Run = I + 1;
        } else if (C == Quote && InQuotes) {
            TakeRun(I);
            if (I + 1 < Count && Line[I + 1] == Quote) {
                // A doubled quote: the second one starts the next run and stays as text.
                ++I;
                Run = I;
            } else {
                InQuotes = false;
                Run = I + 1;
            }
        } else if (C == Delimiter && !InQuotes) {
            TakeRun(I);
            Strings.append(std::move(Field));
            Field = QString();
            FieldStart = true;
            Run = I + 1;
        } else {
            FieldStart = false;
        }
    }
    TakeRun(Count);
    // An empty last field is not added: "a," gives one field and ",a" gives two. An empty line
    // gives none.
    if (!Field.isEmpty())
        Strings.append(std::move(Field));
}

TCsvValues::TCsvValues(QChar Delimiter, QChar Quote)
    : FDelimiter(Delimiter)
    , FQuote(Quote)
{
}

QString CsvValueText(const QVariant& Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(Value.toDouble());
    case QMetaType::Bool:
        return Value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::QDate:
        return Value.toDate().toString(UserShortDateFormat());
    case QMetaType::QDateTime: {
        const QDateTime Moment = Value.toDateTime();
        // A moment at exactly midnight is written as a date alone.
        if (Moment.time() == QTime(0, 0))
            return Moment.date().toString(UserShortDateFormat());
        return Moment.toString(UserShortDateFormat() + u' ' + UserShortTimeFormat());
    }
    default:
        return Value.toString();
    }
}

void TCsvValues::AddValues(const QVariantList& Values)
{
    for (const QVariant& Value : Values)
        FValues.append(CsvValueText(Value));
}

QString TCsvValues::Text() const
{
    // A single empty value would otherwise give a blank line, the same as no values at all.
    if (FValues.size() == 1 && FValues.first().isEmpty())
        return QString(2, FQuote);
    QString Result;
    for (qsizetype I = 0; I < FValues.size(); ++I) {
        if (I > 0)
            Result.append(FDelimiter);
        const QString& Value = FValues[I];
        const bool NeedsQuotes = std::any_of(Value.cbegin(), Value.cend(), [this](QChar C) {
            // Spaces and control characters, line breaks among them, also call for quotes. Quotes
            // inside are doubled, so say "hi" becomes "say ""hi""".
            return C.unicode() <= 32 || C == FQuote || C == FDelimiter;
        });
        if (!NeedsQuotes) {
            Result.append(Value);
            continue;
        }
        Result.append(FQuote);
        for (QChar C : Value) {
            if (C == FQuote)
                Result.append(FQuote);
            Result.append(C);
        }
        Result.append(FQuote);
    }
    return Result;
}

void TCsvValues::SetLine(QStringView Line)
{
    TCsvParser::Split(Line, FValues, FDelimiter, FQuote);
}

TCsvWriter::TCsvWriter(QIODevice* Stream)
    : FStream(Stream)
{
    if (Stream == nullptr)
        throw Exception(u"Missing stream"_s);
}

void TCsvWriter::WriteValues(const QVariantList& Values)
{
    // The list is reused for each row, so the previous row's fields have to go first.
    FValues.Clear();
    FValues.AddValues(Values);
    QByteArray Bytes = StringToAnsi(FValues.Text());
    // A row ends with a carriage return alone, without a line feed.
    Bytes.append('\r');
    // A disk that takes the line only in part leaves Qt's "Unknown error": the reason is errno.
    errno = 0;
    // Both an error result of -1 and a short count raise the error. A stream that is not a file is
    // reported with an empty name.
    if (FStream->write(Bytes) != Bytes.size()) {
        const auto* File = qobject_cast<const QFileDevice*>(FStream);
        throw EFileWriteError(File ? File->fileName() : QString(), FileWriteReason(errno));
    }
}

void SplitCsvText(QStringView Line, QChar Delimiter, QStringList& Strings)
{
    TCsvParser::Split(Line, Strings, Delimiter, QLatin1Char('"'));
}
