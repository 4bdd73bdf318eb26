/*
 * Checks where the entries of a zip archive lie: no two may share bytes, and none may reach into
 * the central directory. The end record gives the entry count and the directory's start; each
 * central header then leads to a local header and its data. The stretches gathered on that walk
 * are sorted and compared at the end. The first fault found is returned as text, an empty string
 * when there is none.
 */
#include "updates/ZipLayout.h"

#include <QFile>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Written as little-endian numbers: 0x04034b50 stands in the file as the bytes 50 4b 03 04.
constexpr quint32 LocalHeaderMagic = 0x04034b50;
constexpr quint32 CentralHeaderMagic = 0x02014b50;
constexpr quint32 EndMagic = 0x06054b50;
constexpr quint32 End64LocatorMagic = 0x07064b50;
constexpr quint32 End64Magic = 0x06064b50;
constexpr quint64 EndSize = 22;
constexpr quint64 LocatorSize = 20;
constexpr quint64 LocalHeaderSize = 30;
constexpr quint64 CentralHeaderSize = 46;
constexpr quint32 Escaped32 = 0xFFFFFFFF;

// Little-endian fields of a mapped archive; every read is checked against its end.
class TBytes
{
public:
    TBytes(const uchar* Data, quint64 Size)
        : FData(Data)
        , FSize(Size)
    {
    }
    quint64 Size() const { return FSize; }
    // Must hold before U16, U32 or U64 is called, as those do not check. At + Length could wrap
    // for huge values from the file; the subtraction cannot.
    bool Has(quint64 At, quint64 Length) const { return At <= FSize && Length <= FSize - At; }
    quint16 U16(quint64 At) const { return quint16(FData[At] | FData[At + 1] << 8); }
    quint32 U32(quint64 At) const { return quint32(U16(At)) | quint32(U16(At + 2)) << 16; }
    quint64 U64(quint64 At) const { return quint64(U32(At)) | quint64(U32(At + 4)) << 32; }

private:
    const uchar* FData;
    quint64 FSize;
};

struct TDirectory
{
    quint64 Count = 0;
    quint64 Start = 0;
};

// The end record: the last one whose comment reaches the end of the file exactly, and the
// zip64 record its locator points to, as libzip reads them.
bool ReadDirectory(const TBytes& Bytes, TDirectory& Directory)
{
    if (Bytes.Size() < EndSize)
        return false;
    // Searched backwards, since a comment of up to 65535 bytes may follow the record. With 122
    // bytes and a 10-byte comment the search starts at 100 and stops at 90: 90 + 22 + 10 = 122.
    quint64 End = Bytes.Size() - EndSize;
    for (;; --End) {
        if (Bytes.U32(End) == EndMagic && End + EndSize + Bytes.U16(End + 20) == Bytes.Size())
            break;
        if (End == 0 || Bytes.Size() - End > EndSize + 0xFFFF)
            return false;
    }
    Directory.Count = Bytes.U16(End + 10);
    Directory.Start = Bytes.U32(End + 16);
    if (End >= LocatorSize && Bytes.U32(End - LocatorSize) == End64LocatorMagic) {
        const quint64 Record = Bytes.U64(End - LocatorSize + 8);
        if (!Bytes.Has(Record, 56) || Bytes.U32(Record) != End64Magic)
            return false;
        Directory.Count = Bytes.U64(Record + 32);
        Directory.Start = Bytes.U64(Record + 48);
    }
    return true;
}

// The zip64 values of a central header's extra field, for the fields written as 0xFFFFFFFF.
bool ReadZip64Extra(const TBytes& Bytes, quint64 Extra, quint64 Length, quint64& Size, quint64& Compressed,
                    quint64& Offset)
{
    for (quint64 At = 0; At + 4 <= Length;) {
        const quint64 Id = Bytes.U16(Extra + At);
        const quint64 FieldLength = Bytes.U16(Extra + At + 2);
        if (At + 4 + FieldLength > Length)
            return false;
        if (Id == 1) {
            quint64 Value = Extra + At + 4;
            const quint64 FieldEnd = Value + FieldLength;
            // The order matters: values are stored in this order, and only for escaped fields. If
            // Offset alone is escaped, it takes the first 8 bytes.
            for (quint64* Field : {&Size, &Compressed, &Offset}) {
                if (*Field != Escaped32)
                    continue;
                if (Value + 8 > FieldEnd)
                    return false;
                *Field = Bytes.U64(Value);
                Value += 8;
            }
        }
        At += 4 + FieldLength;
    }
    return true;
}

} // namespace

// Entries is the count the caller expects; an end record that states another is refused.
QString ZipLayoutFault(const QString& FileName, qint64 Entries)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return File.errorString();
    // The mapping lasts no longer than File, so Bytes must not outlive it.
    const uchar* Data = File.size() > 0 ? File.map(0, File.size()) : nullptr;
    if (!Data)
        return u"arkivet kan ikke læses"_s;
    const TBytes Bytes(Data, quint64(File.size()));
    TDirectory Directory;
    if (!ReadDirectory(Bytes, Directory) || Directory.Count != quint64(Entries))
        return u"arkivets indholdsfortegnelse kan ikke læses"_s;
    // Each entry from its local header to the end of its compressed data.
    std::vector<std::pair<quint64, quint64>> Spans;
    Spans.reserve(size_t(std::min<quint64>(Directory.Count, 1 << 20)));
    quint64 At = Directory.Start;
    for (quint64 Index = 0; Index < Directory.Count; ++Index) {
        if (!Bytes.Has(At, CentralHeaderSize) || Bytes.U32(At) != CentralHeaderMagic)
            return u"arkivets indholdsfortegnelse kan ikke læses"_s;
        quint64 Compressed = Bytes.U32(At + 20);
        quint64 Size = Bytes.U32(At + 24);
        quint64 Offset = Bytes.U32(At + 42);
        const quint64 NameLength = Bytes.U16(At + 28);
        const quint64 ExtraLength = Bytes.U16(At + 30);
        const quint64 Length = CentralHeaderSize + NameLength + ExtraLength + Bytes.U16(At + 32);
        if (!Bytes.Has(At, Length) || !ReadZip64Extra(Bytes, At + CentralHeaderSize + NameLength,
                                                      ExtraLength, Size, Compressed, Offset))
            return u"arkivets indholdsfortegnelse kan ikke læses"_s;
        if (!Bytes.Has(Offset, LocalHeaderSize) || Bytes.U32(Offset) != LocalHeaderMagic)
            return u"en fil i arkivet mangler sit hoved"_s;
        // The local header's own name and extra lengths count here, since they may differ from the
        // central ones.
        const quint64 Start = Offset + LocalHeaderSize + Bytes.U16(Offset + 26) + Bytes.U16(Offset + 28);
        if (!Bytes.Has(Start, Compressed))
            return u"en fil i arkivet rækker ud over arkivets ende"_s;
        Spans.emplace_back(Offset, Start + Compressed);
        At += Length;
    }
    std::sort(Spans.begin(), Spans.end());
    // Once sorted by start, comparing neighbours is enough: 0-100 and 80-150 clash, 0-100 and
    // 100-150 only touch and pass. Two directory entries with the same local header clash too.
    for (size_t Index = 1; Index < Spans.size(); ++Index)
        if (Spans[Index - 1].second > Spans[Index].first)
            return u"to filer i arkivet deler de samme data"_s;
    // Without overlaps the last stretch also ends last, so it speaks for all.
    if (!Spans.empty() && Spans.back().second > Directory.Start)
        return u"en fil i arkivet rækker ind i indholdsfortegnelsen"_s;
    return {};
}
