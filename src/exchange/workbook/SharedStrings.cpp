#include "exchange/workbook/SharedStrings.h"

#include "exchange/workbook/BiffBytes.h"

namespace {

constexpr quint16 CodeSST = 0xFC;
constexpr quint16 CodeContinue = 0x3C;

} // namespace

quint32 TSharedStrings::Add(const QString& Text)
{
    const auto Found = FIndex.constFind(Text);
    if (Found != FIndex.cend())
        return *Found;
    const auto Index = quint32(FEntries.size());
    FEntries.push_back(Text);
    FIndex.insert(Text, Index);
    return Index;
}

QByteArray TSharedStrings::Records() const
{
    std::vector<QByteArray> Records(1);
    TBiffBytes Counts;
    Counts.Long(quint32(FEntries.size()));
    Counts.Long(quint32(FEntries.size()));
    Records.back() = Counts.Data;
    for (const QString& Text : FEntries) {
        TBiffBytes Entry;
        Entry.Word(quint16(Text.size()));
        Entry.Biff8Chars(Text);
        const QByteArray& Bytes = Entry.Data;
        if (Records.back().size() + Bytes.size() <= FMaxRecordSize) {
            Records.back().append(Bytes);
            continue;
        }
        // An entry starts a record of its own, unless the first record holds only its counts:
        // a table must not begin with an empty record.
        if (Records.size() > 1 || Records.back().size() > 8)
            Records.emplace_back();
        // A long entry is spread over further records, each starting with the option byte
        // again; a UTF-16 character is never cut in two.
        const char Option = Bytes.at(2);
        const int CharSize = Option == 1 ? 2 : 1;
        qsizetype Done = 0;
        while (Done < Bytes.size()) {
            QByteArray& Record = Records.back();
            qsizetype Room = FMaxRecordSize - Record.size();
            if (Done > 0) {
                Record.append(Option);
                --Room;
            }
            const qsizetype Head = Done == 0 ? 3 : 0;
            const qsizetype Chars =
                std::min((Room - Head) / CharSize * CharSize, Bytes.size() - Done - Head);
            Record.append(Bytes.mid(Done, Head + Chars));
            Done += Head + Chars;
            if (Done < Bytes.size())
                Records.emplace_back();
        }
    }
    TBiffBytes Result;
    for (size_t Index = 0; Index < Records.size(); ++Index) {
        Result.Word(Index == 0 ? CodeSST : CodeContinue);
        Result.Word(quint16(Records[Index].size()));
        Result.Bytes(Records[Index]);
    }
    return Result.Data;
}
