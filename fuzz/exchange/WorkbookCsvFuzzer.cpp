// Feeds arbitrary lines to the sheet loaded from CSV, the first byte choosing the delimiter:
// the two removals must leave no empty row, and the sheet must write as CSV.
#include "exchange/workbook/WorkBook.h"
#include "exchange/workbook/WorkBookCSVFilter.h"
#include "support/FuzzSupport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const QChar Delimiter = QLatin1Char(char(Data[0]));
    const QStringList Lines = QString::fromUtf8(FuzzInput(Data + 1, Size - 1)).split(u'\n');
    std::unique_ptr<TWorkBookSheet> Sheet = TWorkBookSheet::CreateFromCsv(Lines.mid(0, 2000), Delimiter);
    Sheet->RemoveEmptyColumns();
    Sheet->RemoveEmptyRows();
    for (int Index = 0; Index < Sheet->RowCount(); ++Index)
        QUORVA_FUZZ_CHECK(!Sheet->RowByIndex(Index)->IsEmpty());
    QByteArray Bytes;
    QBuffer Memory(&Bytes);
    Memory.open(QIODevice::WriteOnly);
    TWorkBookCSVFilter Filter(Memory);
    Sheet->WriteTo(Filter);
    QUORVA_FUZZ_CHECK(Sheet->RowCount() == 0 || !Bytes.isEmpty());
    return 0;
}
