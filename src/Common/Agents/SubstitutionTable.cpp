/*
 * Reads and writes substitution rows as a small binary file whose header describes its own fields.
 * Reading opens the file, lets CheckLayout compare the header with the Fields table, then takes
 * the records in that same field order through TTableReader, which raises an exception as soon as
 * the data does not fit. Writing builds the whole image in memory from the same table and saves it
 * in one step. Fields, the record loop in the reader and the one in the writer must therefore be
 * changed together.
 */
#include "Common/Agents/SubstitutionTable.h"

#include "foundation/utils/Utility.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <array>

using namespace Qt::StringLiterals;

// The layout, little-endian: the mark "QUORVA-PMS", a 16-bit version (1), a 16-bit field count
// and per field its name (8-bit length, ASCII), its type (8 bits: 1 integer, 2 string) and its
// size (16 bits, 0 for integers); then a 32-bit record count and the records, an integer as 32
// bits and a string as its 16-bit length and its Windows-1252 bytes.
namespace {

constexpr QByteArrayView Mark = "QUORVA-PMS";
constexpr quint16 Version = 1;
constexpr quint8 IntegerField = 1;
constexpr quint8 StringField = 2;
constexpr int NumberSize = 15;

struct TField
{
    QByteArrayView Name;
    quint8 Type;
    quint16 Size;
};

// Order, names, types and sizes are all compared on reading, so any change here makes existing
// files unreadable unless the version is handled too. With these five fields an empty table takes
// 90 bytes: 10 for the mark, 4 for version and field count, 72 for the fields and 4 for the record
// count.
constexpr std::array<TField, 5> Fields{{{"Position", IntegerField, 0},
                                        {"SourceType", IntegerField, 0},
                                        {"SourceNumber", StringField, NumberSize},
                                        {"TargetType", IntegerField, 0},
                                        {"TargetNumber", StringField, NumberSize}}};

// The smallest record: three integers and two empty strings.
constexpr qint64 MinimumRecordSize = 3 * 4 + 2 * 2;

[[noreturn]] void RaiseDamaged(const QString& FileName)
{
    throw Exception(Format(u"Erstatningsgrundlaget \"%s\" er beskadiget og kan ikke læses.", FileName));
}

class TTableReader
{
public:
    TTableReader(QFile& File, const QString& FileName)
        : FStream(&File)
        , FFileName(FileName)
        , FSize(File.size())
    {
        FStream.setByteOrder(QDataStream::LittleEndian);
    }

    QByteArray Bytes(qint64 Count)
    {
        // Checked before the buffer is allocated, so a damaged length cannot ask for more memory
        // than the file has bytes left.
        if (Count > FSize - FStream.device()->pos())
            RaiseDamaged(FFileName);
        QByteArray Data(Count, Qt::Uninitialized);
        if (FStream.readRawData(Data.data(), int(Count)) != Count)
            RaiseDamaged(FFileName);
        return Data;
    }
    template <class T>
    T Value()
    {
        // The type decides how many bytes are taken, so callers name a fixed-width type: quint16
        // reads two, qint32 four.
        T Result{};
        FStream >> Result;
        if (FStream.status() != QDataStream::Ok)
            RaiseDamaged(FFileName);
        return Result;
    }
    QString Text(quint16 Size)
    {
        const auto Length = Value<quint16>();
        // The length is held against the field's size before the bytes are read; 16 in a field of
        // 15 counts as damage.
        if (Length > Size)
            RaiseDamaged(FFileName);
        return AnsiToString(Bytes(Length));
    }
    qint64 Remaining() const { return FSize - FStream.device()->pos(); }

private:
    QDataStream FStream;
    QString FFileName;
    qint64 FSize;
};

void CheckLayout(TTableReader& Reader, const QString& FileName)
{
    // A file shorter than the mark gives an empty array, which differs from the mark. It is thus
    // refused as a foreign file and not as a damaged one.
    const QByteArray Start = Reader.Remaining() >= Mark.size() ? Reader.Bytes(Mark.size()) : QByteArray();
    if (Start != Mark)
        throw Exception(
            Format(u"Filen \"%s\" er ikke et erstatningsgrundlag gemt af Quorva og kan ikke læses. "
                   u"Erstatningsgrundlag fra det ældre program (Dovrik 98) kan ikke indlæses; "
                   u"opret grundlaget igen i Quorva.",
                   FileName));
    if (Reader.Value<quint16>() != Version)
        throw Exception(
            Format(u"Erstatningsgrundlaget \"%s\" er gemt af en nyere version af Quorva.", FileName));
    if (Reader.Value<quint16>() != Fields.size())
        RaiseDamaged(FileName);
    for (const TField& Field : Fields) {
        const auto NameLength = Reader.Value<quint8>();
        const QByteArray Name = Reader.Bytes(NameLength);
        const auto Type = Reader.Value<quint8>();
        const auto Size = Reader.Value<quint16>();
        if (Name != Field.Name || Type != Field.Type || Size != Field.Size)
            RaiseDamaged(FileName);
    }
}

QByteArray AnsiNumber(const QString& Number, const QString& FileName)
{
    const QByteArray Bytes = StringToAnsi(Number);
    // Characters without a place in the character set do not survive the way there and back, so
    // the comparison finds them. One character is one byte here, which lets the limit of 15 hold
    // for both.
    if (Number.size() > NumberSize || AnsiToString(Bytes) != Number)
        throw Exception(Format(u"Nummeret \"%s\" kan ikke gemmes i \"%s\": et nummer har højst %d tegn "
                               u"og kun tegn fra Windows-tegnsættet.",
                               Number, FileName, NumberSize));
    return Bytes;
}

} // namespace

bool IsSubstitutionTableFile(const QString& FileName)
{
    return FileName.endsWith(u".pms"_s, Qt::CaseInsensitive);
}

std::vector<TSubstitutionTableRow> ReadSubstitutionTable(const QString& FileName)
{
    const THourglass Busy;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(Format(u"Filen \"%s\" kan ikke åbnes: %s", FileName, File.errorString()));
    TTableReader Reader(File, FileName);
    CheckLayout(Reader, FileName);
    const auto Count = Reader.Value<quint32>();
    // Tests the count before the rows are allocated: 1000 records need at least 16000 bytes. The
    // product is formed in 64 bits, as a large 32-bit count times 16 would overflow.
    if (qint64(Count) * MinimumRecordSize > Reader.Remaining())
        RaiseDamaged(FileName);
    std::vector<TSubstitutionTableRow> Rows(Count);
    for (TSubstitutionTableRow& Row : Rows) {
        Row.Position = Reader.Value<qint32>();
        Row.SourceType = Reader.Value<qint32>();
        Row.SourceNumber = Reader.Text(NumberSize);
        Row.TargetType = Reader.Value<qint32>();
        Row.TargetNumber = Reader.Text(NumberSize);
    }
    // Bytes left after the last record mean that count and content disagree, so the rows are not
    // returned.
    if (Reader.Remaining() != 0)
        RaiseDamaged(FileName);
    return Rows;
}

void WriteSubstitutionTable(const QString& FileName, const std::vector<TSubstitutionTableRow>& Rows)
{
    const THourglass Busy;
    QByteArray Data;
    QDataStream Stream(&Data, QIODevice::WriteOnly);
    Stream.setByteOrder(QDataStream::LittleEndian);
    const auto Raw = [&Stream](QByteArrayView Bytes) {
        // Raw bytes go out without the length that QDataStream puts before a QByteArray; the
        // layout has its own, shorter lengths.
        Stream.writeRawData(Bytes.data(), int(Bytes.size()));
    };
    const auto Text = [&](const QString& Number) {
        const QByteArray Bytes = AnsiNumber(Number, FileName);
        // The number "123" becomes five bytes: the length 3 in two bytes, then the three
        // characters.
        Stream << quint16(Bytes.size());
        Raw(Bytes);
    };
    Raw(Mark);
    // The casts fix the width of each value in the file, so they belong to the layout.
    Stream << Version << quint16(Fields.size());
    for (const TField& Field : Fields) {
        Stream << quint8(Field.Name.size());
        Raw(Field.Name);
        Stream << Field.Type << Field.Size;
    }
    Stream << quint32(Rows.size());
    for (const TSubstitutionTableRow& Row : Rows) {
        Stream << qint32(Row.Position) << qint32(Row.SourceType);
        Text(Row.SourceNumber);
        Stream << qint32(Row.TargetType);
        Text(Row.TargetNumber);
    }
    // Reached only once every number has been accepted. QSaveFile writes to a temporary file and
    // replaces the target on commit, so a failure leaves an existing file as it was.
    QSaveFile File(FileName);
    if (File.open(QIODevice::WriteOnly) && File.write(Data) == Data.size() && File.commit())
        return;
    throw Exception(Format(u"Filen \"%s\" kan ikke gemmes: %s", FileName, File.errorString()));
}
