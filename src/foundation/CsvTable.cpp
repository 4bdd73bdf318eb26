/*
 * Reads table files into records that are looked up by column name, and writes such files back.
 * Parse decodes the bytes into text with plain LF line ends, lets a scanner cut that text into
 * lists of values, takes the first list as the header and turns the others into records. The table
 * and its records share one header object, so a record can still find its columns and name its
 * file after the table is gone. Text that breaks the format ends in one of the two Fail methods,
 * which throw ECsvTableError with the file name and the line.
 */
#include "foundation/CsvTable.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

// Filled by Parse and only read afterwards. Index maps each name to its position in Columns, which
// is also the position of its value in every record.
struct TCsvTableHeader
{
    QString Name;
    QStringList Columns;
    QHash<QString, int> Index;
};

namespace {

// Used by the scanner and by FormatLine alike, so that what is written can be read back.
constexpr QChar Delimiter = u';';
constexpr QChar Quote = u'"';

// Splits the decoded text into records of values, each with the line it begins on.
class TRecordScanner
{
public:
    TRecordScanner(QStringView Text, const TCsvTable& Table)
        : FText(Text)
        , FTable(Table)
    {
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    int Line() const { return FLine; }

    // Reads one record and the line break after it. Every value stops at a delimiter, a line break
    // or the end of the text, so the character taken here is one of the first two. "a;" at the end
    // of the text gives "a" and an empty value, while a final line break starts no further record.
    QStringList Next()
    {
        QStringList Values;
        for (;;) {
            Values.append(NextValue());
            if (AtEnd())
                return Values;
            const QChar C = FText[FPos++];
            if (C == Delimiter)
                continue;
            // The value ended at a line break.
            ++FLine;
            return Values;
        }
    }

private:
    QString NextValue()
    {
        if (FPos < FText.size() && FText[FPos] == Quote)
            return QuotedValue();
        const qsizetype Start = FPos;
        while (FPos < FText.size() && FText[FPos] != Delimiter && FText[FPos] != u'\n') {
            if (FText[FPos] == Quote)
                FTable.Fail(FLine, u"a double quote inside a value that does not begin with one"_s);
            ++FPos;
        }
        return FText.sliced(Start, FPos - Start).toString();
    }

    QString QuotedValue()
    {
        // FLine moves on with each line break inside the quotes, so the opening line is kept: an
        // unclosed quote runs to the end of the text, and the error should point to where it
        // began.
        const int StartLine = FLine;
        QString Value;
        ++FPos;
        for (;;) {
            if (FPos >= FText.size())
                FTable.Fail(StartLine, u"a quoted value is not closed"_s);
            const QChar C = FText[FPos++];
            if (C == u'\n')
                ++FLine;
            if (C != Quote) {
                Value.append(C);
                continue;
            }
            // Two quotes in a row stand for one, so "a""b" reads as a"b. A single quote ends the
            // value and must be followed by a delimiter, a line break or the end.
            if (FPos < FText.size() && FText[FPos] == Quote) {
                Value.append(Quote);
                ++FPos;
                continue;
            }
            if (FPos < FText.size() && FText[FPos] != Delimiter && FText[FPos] != u'\n')
                FTable.Fail(FLine, u"text after the closing quote of a value"_s);
            return Value;
        }
    }

    QStringView FText;
    const TCsvTable& FTable;
    qsizetype FPos = 0;
    int FLine = 1;
};

// The bytes as text with LF line ends; a byte that is no UTF-8 fails on its line.
QString DecodeLines(const QByteArray& Bytes, const TCsvTable& Table)
{
    QByteArrayView Rest(Bytes);
    if (Rest.startsWith("\xEF\xBB\xBF"))
        Rest = Rest.sliced(3);
    QString Text;
    int Line = 1;
    // Decoding line by line lets an error name its line. Cutting at the LF byte cannot split a
    // character, as UTF-8 never uses that byte within a longer sequence. CR LF inside a quoted
    // value becomes LF as well.
    while (!Rest.isEmpty()) {
        const qsizetype End = Rest.indexOf('\n');
        QByteArrayView Part = End < 0 ? Rest : Rest.first(End);
        Rest = End < 0 ? QByteArrayView() : Rest.sliced(End + 1);
        if (Part.endsWith('\r'))
            Part.chop(1);
        // Stateless makes a character cut short at the end of the line an error, instead of being
        // held back for more input.
        QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        Text += Decoder.decode(Part);
        if (Decoder.hasError())
            Table.Fail(Line, u"a byte that is not UTF-8"_s);
        if (End >= 0)
            Text += u'\n';
        ++Line;
    }
    return Text;
}

} // namespace

TCsvRecord::TCsvRecord(std::shared_ptr<const TCsvTableHeader> Header, int Line, QStringList Values)
    : FHeader(std::move(Header))
    , FLine(Line)
    , FValues(std::move(Values))
{
}

QString TCsvRecord::Text(QStringView Column) const
{
    const auto It = FHeader->Index.constFind(Column.toString());
    if (It == FHeader->Index.cend())
        Fail(Column, u"the table has no such column"_s);
    // The index fits because Parse only lets in records with as many values as there are columns.
    return FValues.at(*It);
}

double TCsvRecord::Float(QStringView Column) const
{
    const QString Value = Text(Column);
    if (Value.isEmpty())
        return 0;
    bool Ok = false;
    const double Result = QLocale::c().toDouble(Value, &Ok);
    if (!Ok)
        Fail(Column, u"\"%1\" is not a number"_s.arg(Value));
    return Result;
}

int TCsvRecord::Integer(QStringView Column) const
{
    const QString Value = Text(Column);
    if (Value.isEmpty())
        return 0;
    bool Ok = false;
    // "12.0" fails here, and so does a number outside the range of int.
    const int Result = Value.toInt(&Ok);
    if (!Ok)
        Fail(Column, u"\"%1\" is not a whole number"_s.arg(Value));
    return Result;
}

bool TCsvRecord::Boolean(QStringView Column) const
{
    const QString Value = Text(Column);
    if (Value.isEmpty() || Value == u"0")
        return false;
    if (Value == u"1")
        return true;
    Fail(Column, u"\"%1\" is neither 0 nor 1"_s.arg(Value));
}

QDateTime TCsvRecord::DateTime(QStringView Column) const
{
    const QString Value = Text(Column);
    if (Value.isEmpty())
        return {};
    // What does not parse as a date and time is tried as a date alone, which gives the start of
    // that day in local time.
    QDateTime Result = QDateTime::fromString(Value, Qt::ISODate);
    if (!Result.isValid())
        Result = QDate::fromString(Value, Qt::ISODate).startOfDay();
    // A value ending in "Z" or an offset such as "+01:00" parses, but not as local time, and is
    // refused.
    if (!Result.isValid() || Result.timeSpec() != Qt::LocalTime)
        Fail(Column, u"\"%1\" is no date and time of the form 2026-01-31T12:00:00"_s.arg(Value));
    return Result;
}

void TCsvRecord::Fail(QStringView Column, const QString& What) const
{
    // One arg call with all the values replaces the markers in a single pass, so a "%1" within a
    // file name or value stays as it is.
    throw ECsvTableError(
        u"%1, line %2, column %3: %4"_s.arg(FHeader->Name, QString::number(FLine), Column, What));
}

TCsvTable::TCsvTable(std::shared_ptr<TCsvTableHeader> Header)
    : FHeader(std::move(Header))
{
}

TCsvTable TCsvTable::Parse(const QByteArray& Bytes, const QString& Name)
{
    auto Header = std::make_shared<TCsvTableHeader>();
    Header->Name = Name;
    // The table exists before anything is decoded because its Fail supplies the file name for
    // errors. The scanner keeps only views and references, so Text and Table must outlive it.
    TCsvTable Table(Header);
    const QString Text = DecodeLines(Bytes, Table);
    TRecordScanner Scanner(Text, Table);
    if (Scanner.AtEnd())
        Table.Fail(1, u"no header line"_s);
    Header->Columns = Scanner.Next();
    for (int I = 0; I < Header->Columns.size(); ++I) {
        const QString& Column = Header->Columns[I];
        // Trimming serves this test only. The name is stored with its blanks, and a lookup must
        // give them too.
        if (Column.trimmed().isEmpty())
            Table.Fail(1, u"column %1 has no name"_s.arg(I + 1));
        if (Header->Index.contains(Column))
            Table.Fail(1, u"the column %1 appears twice"_s.arg(Column));
        Header->Index.insert(Column, I);
    }
    while (!Scanner.AtEnd()) {
        // Taken before Next, which moves the line on.
        const int Line = Scanner.Line();
        QStringList Values = Scanner.Next();
        // A blank line reads as one empty value and is skipped. With three columns, ";;" is a
        // record of three empty values.
        if (Values == QStringList{QString()})
            continue;
        if (Values.size() != Header->Columns.size())
            Table.Fail(
                Line, u"%1 values where the header has %2"_s.arg(Values.size()).arg(Header->Columns.size()));
        Table.FRecords.append(TCsvRecord(Header, Line, std::move(Values)));
    }
    return Table;
}

TCsvTable TCsvTable::LoadFromFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw ECsvTableError(u"%1: %2"_s.arg(FileName, File.errorString()));
    return Parse(File.readAll(), FileName);
}

const QString& TCsvTable::Name() const
{
    return FHeader->Name;
}

const QStringList& TCsvTable::Columns() const
{
    return FHeader->Columns;
}

bool TCsvTable::HasColumn(QStringView Column) const
{
    return FHeader->Index.contains(Column.toString());
}

void TCsvTable::Fail(int Line, const QString& What) const
{
    throw ECsvTableError(u"%1, line %2: %3"_s.arg(FHeader->Name, QString::number(Line), What));
}

// The counterpart of the scanner: a"b is written as "a""b", and a;b as "a;b". A lone CR is quoted
// too.
QString TCsvTable::FormatLine(const QStringList& Values)
{
    QStringList Fields;
    for (const QString& Value : Values) {
        const bool Quoted = Value.contains(Delimiter) || Value.contains(Quote) || Value.contains(u'\n') ||
                            Value.contains(u'\r');
        Fields.append(Quoted ? Quote + QString(Value).replace(Quote, u"\"\""_s) + Quote : Value);
    }
    return Fields.join(Delimiter);
}

void TCsvTable::SaveToFile(const QString& FileName, const QStringList& Columns,
                           const QList<QStringList>& Rows)
{
    QString Text = FormatLine(Columns) + u'\n';
    for (const QStringList& Row : Rows)
        Text += FormatLine(Row) + u'\n';
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure in
    // any of the three steps leaves an existing file untouched.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Text.toUtf8()) < 0 || !File.commit())
        throw ECsvTableError(u"%1: %2"_s.arg(FileName, File.errorString()));
}
