/*
 * Reads import records from a CSV file or from the preview and gives their values by target field
 * name. Both readers look the name up through the profile's mappings at each GetValue, and
 * JoinsColumns decides whether one mapped column or all of them contribute. The file reader
 * converts a file with a UTF-8 byte-order mark to a temporary ANSI copy in its constructor and
 * reads that copy from then on. First must come before Next and GetValue there, as it opens the
 * file and reads the first row.
 */
#include "exchange/import/TabularReaders.h"

#include "exchange/import/TabularPreview.h"
#include "exchange/import/TabularProfile.h"
#include "foundation/Csv.h"
#include "foundation/FileUtils.h"
#include "foundation/ShellUtils.h"
#include "foundation/TextReaders.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char Quote = '"';

[[noreturn]] void RaiseFileError(const QFile& File)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside a file name stays as it
    // is.
    throw Exception(u"Kan ikke læse filen %1: %2"_s.arg(File.fileName(), File.errorString()));
}

// A record of a file without the byte-order mark, as the wizard's preview shows it.
QString RecordText(const QByteArray& Record)
{
    return AnsiToString(Utf8ToAnsiIfEncoded(Record));
}

} // namespace

// File must already be open, and reading goes on from its current position.
QStringList ReadDelimitedRecords(QIODevice& File, QChar Delimiter, int MaxCount)
{
    TTextReader Reader(&File);
    QStringList Records;
    QByteArray Record;
    while (Records.size() < MaxCount && !Reader.EndOfCsvText()) {
        Reader.ReadCsvRecord(Record, char(Delimiter.unicode()), Quote);
        // The mark can only stand at the start of the file, so only the first record is checked;
        // left in, it would become part of the first field.
        if (Records.isEmpty() && Record.startsWith("\xEF\xBB\xBF"))
            Record.remove(0, 3);
        Records.append(RecordText(Record));
    }
    return Records;
}

TTabularReader::TTabularReader(const TTabularProfile& Profile, unsigned char Options)
    : FProfile(Profile)
    , FOptions(Options)
{
}

TTabularCsvFileReader::TTabularCsvFileReader(const TTabularProfile& Profile, unsigned char Options,
                                             QString FileName, QChar Delimiter, bool SkipFirstLine)
    : TTabularReader(Profile, Options)
    , FFileName(std::move(FileName))
    , FDelimiter(Delimiter)
    , FSkipFirstLine(SkipFirstLine)
{
    if (HasUtf8Bom(FFileName)) {
        FTempFileName = CreateTempFile();
        try {
            ConvertUtf8FileToAnsi(FFileName, FTempFileName, 0);
        } catch (...) {
            // The destructor does not run when a constructor throws, so the temporary file has to
            // be removed here.
            QFile::remove(FTempFileName);
            throw;
        }
    }
}

TTabularCsvFileReader::~TTabularCsvFileReader()
{
    // The reader works on FFile and goes first; the file is then closed before the removal, since
    // Windows does not delete a file that Qt holds open.
    FReader.reset();
    FFile.reset();
    if (!FTempFileName.isEmpty())
        QFile::remove(FTempFileName);
}

void TTabularCsvFileReader::OpenFile()
{
    FFile = std::make_unique<QFile>(FTempFileName.isEmpty() ? FFileName : FTempFileName);
    if (!FFile->open(QIODevice::ReadOnly))
        RaiseFileError(*FFile);
    FReader = std::make_unique<TTextReader>(FFile.get());
}

void TTabularCsvFileReader::ReadRow()
{
    if (FReader->EndOfCsvText()) {
        // A failed read can look like the end of the file, and without this check the import would
        // end early with no error.
        if (FFile->error() != QFileDevice::NoError)
            RaiseFileError(*FFile);
        FEof = true;
        // With no fields left, GetValue gives an empty string after the last row.
        FFields.clear();
        return;
    }
    QByteArray Record;
    FReader->ReadCsvRecord(Record, char(FDelimiter.unicode()), Quote);
    // Without the mark each record is read as the wizard's preview shows it.
    SplitCsvText(FTempFileName.isEmpty() ? RecordText(Record) : AnsiToString(Record), FDelimiter, FFields);
    FEof = false;
}

void TTabularCsvFileReader::First()
{
    // Opening anew makes First start over from the beginning, however far an earlier reading came.
    OpenFile();
    // The header is skipped as a CSV record, with the same delimiter and quote as the rows.
    if (FSkipFirstLine && !FReader->EndOfCsvText()) {
        QByteArray Header;
        FReader->ReadCsvRecord(Header, char(FDelimiter.unicode()), Quote);
    }
    ReadRow();
}

void TTabularCsvFileReader::Next()
{
    ReadRow();
}

int TTabularCsvFileReader::RecordCount()
{
    // Counts through a file object of its own, so the current row and the position of FReader are
    // untouched.
    QFile Counter(FTempFileName.isEmpty() ? FFileName : FTempFileName);
    if (!Counter.open(QIODevice::ReadOnly))
        RaiseFileError(Counter);
    TTextReader Reader(&Counter);
    QByteArray Record;
    int Count = 0;
    for (; !Reader.EndOfCsvText(); ++Count)
        Reader.ReadCsvRecord(Record, char(FDelimiter.unicode()), Quote);
    return Count;
}

QString TTabularCsvFileReader::GetValue(const QString& FieldName)
{
    QString Value;
    const TTabularMappingCollection& Mappings = Profile().Mappings();
    for (int I = 0; I < Mappings.Count(); ++I) {
        const TTabularMapping& Mapping = Mappings.Items(I);
        if (Mapping.FieldName != FieldName)
            continue;
        // Column numbers are 1-based, and a mapping beyond the end of a short record adds nothing:
        // column 5 of a record with 3 fields gives an empty value.
        if (Mapping.ColumnNumber >= 1 && Mapping.ColumnNumber <= FFields.size())
            Value += FFields[Mapping.ColumnNumber - 1];
        // Without joining, the first mapping of the name decides, even when its column is empty or
        // beyond the record.
        if (!JoinsColumns())
            break;
    }
    return Value;
}

// The preview is used in place and not copied, so it must outlive the reader, and rows the user
// has deleted from it are not read.
TTabularDataSetReader::TTabularDataSetReader(const TTabularProfile& Profile, unsigned char Options,
                                             const TTabularPreview& Preview)
    : TTabularReader(Profile, Options)
    , FPreview(Preview)
{
}

int TTabularDataSetReader::RecordCount()
{
    return FPreview.RecordCount();
}

bool TTabularDataSetReader::Eof() const
{
    return FRecord >= FPreview.RecordCount();
}

QString TTabularDataSetReader::GetValue(const QString& FieldName)
{
    QStringList Values;
    // Goes by the preview's fields from left to right, whatever the order of the mappings.
    for (int Field = 0; Field < FPreview.FieldCount(); ++Field) {
        const TTabularColumn* Column = Profile().ColumnOfField(FPreview, Field);
        if (!Column || Column->FieldName != FieldName)
            continue;
        Values.append(FPreview.Value(FRecord, Field));
        if (!JoinsColumns())
            break;
    }
    // Joined columns are parted by a space: "AB" and "CD" give "AB CD". A single value is returned
    // unchanged, and a name that no field is mapped to gives an empty string.
    return Values.join(u' ');
}
