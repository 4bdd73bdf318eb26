// Feeds arbitrary bytes to the CSV reader of the importers, and each line to the value
// splitter: values it splits must join and split again to the same values.
#include "foundation/Csv.h"
#include "foundation/TextDataReaders.h"
#include "support/FuzzSupport.h"

#include <QBuffer>

namespace {

// A line's last empty value is not read back (the reader adds no field for it), and the
// importers read a missing value as empty.
QStringList WithoutTrailingEmpty(QStringList Values)
{
    while (!Values.isEmpty() && Values.last().isEmpty())
        Values.removeLast();
    return Values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    QByteArray Bytes = FuzzInput(Data, Size);
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TTextCsvReader Reader(&Buffer, QLatin1Char('"'), QLatin1Char(';'));
    for (int Field = 0; Field < Reader.GetFieldCount(); ++Field)
        Reader.GetFieldName(Field);
    for (int Line = 0; Line < 1000 && Reader.ReadNext(); ++Line) {
        const QStringList& Values = Reader.Values().List();
        if (Values.isEmpty())
            continue;
        TCsvValues Joined(QLatin1Char(';'), QLatin1Char('"'));
        for (const QString& Value : Values)
            Joined.Add(Value);
        QStringList Again;
        TCsvParser::Split(Joined.Text(), Again, QLatin1Char(';'), QLatin1Char('"'));
        QUORVA_FUZZ_CHECK(WithoutTrailingEmpty(Again) == WithoutTrailingEmpty(Values));
    }
    return 0;
}
