// Feeds arbitrary lines to the sheet loaded from CSV, the first byte choosing the delimiter:
// the two removals must leave no empty row, and the sheet must write as CSV. The first field of
// every row is also made a sheet name of an xls file: it must be one Excel takes (none of its
// forbidden characters, at most 31, all in Windows-1252) and differ from the names before it.
#include "exchange/workbook/WorkBook.h"
#include "exchange/workbook/WorkBookCSVFilter.h"
#include "exchange/workbook/WorkBookXLSFilter.h"
#include "platform/rtl/CodePages.h"
#include "support/FuzzSupport.h"

#include <QBuffer>

namespace {

void CheckSheetNames(const TWorkBookSheet& Sheet)
{
    QStringList Taken;
    for (int Index = 0; Index < Sheet.RowCount(); ++Index) {
        const TWorkBookCell* First = Sheet.RowByIndex(Index)->FindCell(0);
        const QString Name = TWorkBookXLSFilter::SheetName(First ? First->AsString() : QString(), Taken);
        if (Name.isEmpty())
            continue;
        QUORVA_FUZZ_CHECK(Name.size() <= 31);
        QUORVA_FUZZ_CHECK(AnsiToString(StringToAnsi(Name)) == Name);
        for (QChar Forbidden : QStringView(u"\\/:?*[]"))
            QUORVA_FUZZ_CHECK(!Name.contains(Forbidden));
        QUORVA_FUZZ_CHECK(!Taken.contains(Name, Qt::CaseInsensitive));
        Taken << Name;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const QChar Delimiter = QLatin1Char(char(Data[0]));
    const QStringList Lines = QString::fromUtf8(FuzzInput(Data + 1, Size - 1)).split(u'\n');
    std::unique_ptr<TWorkBookSheet> Sheet = TWorkBookSheet::CreateFromCsv(Lines.mid(0, 2000), Delimiter);
    CheckSheetNames(*Sheet);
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
