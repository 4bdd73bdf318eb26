/*
 * Writes and reads values as a compact byte stream in which a one-byte tag tells how the bytes
 * after it are to be read. The writer appends to FData, while the reader moves FPosition through
 * it and must ask for values in the order they were written. The reader looks at a tag before
 * stepping past it, so that an error names the byte at fault. Numbers are little-endian, and texts
 * are stored in the ANSI code page, counted in bytes.
 */
#include "platform/persistence/ComponentValueStream.h"

#include "platform/persistence/InstantTypes.h"
#include "platform/rtl/CodePages.h"

#include <cmath>
#include <cstring>
#include <limits>

// The extended form is the x87 80-bit format, which long double is here.
static_assert(std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10);

// Puts the lowest byte first: 0x1234 in two bytes becomes 34 12. Higher bytes are dropped, so the
// caller must choose a width that holds the value.
void TComponentValueWriter::AppendLittleEndian(quint64 Value, int Bytes)
{
    for (int I = 0; I < Bytes; ++I)
        FData.append(char((Value >> (8 * I)) & 0xFF));
}

void TComponentValueWriter::WriteShortString(const QString& Text)
{
    // The length has a single byte, so longer text is cut at 255 bytes without an error.
    const QByteArray Bytes = StringToAnsi(Text).left(255);
    FData.append(char(Bytes.size()));
    FData.append(Bytes);
}

void TComponentValueWriter::WriteInteger(qint32 Value)
{
    // The narrowest form that fits is chosen: -5 takes one byte (FB), while 200 needs Int16 (C8
    // 00) because Int8 is signed.
    if (Value >= -128 && Value <= 127) {
        WriteTag(TComponentValueTag::Int8);
        AppendLittleEndian(quint64(Value), 1);
    } else if (Value >= -32768 && Value <= 32767) {
        WriteTag(TComponentValueTag::Int16);
        AppendLittleEndian(quint64(Value), 2);
    } else {
        WriteTag(TComponentValueTag::Int32);
        AppendLittleEndian(quint64(Value), 4);
    }
}

void TComponentValueWriter::WriteFloat(double Value)
{
    WriteTag(TComponentValueTag::Extended);
    const long double Extended = Value;
    char Bytes[sizeof(long double)] = {};
    std::memcpy(Bytes, &Extended, sizeof(long double));
    // Only the first 10 bytes carry the value; the rest of a long double is padding.
    FData.append(Bytes, 10);
}

void TComponentValueWriter::WriteString(const QString& Text)
{
    const QByteArray Bytes = StringToAnsi(Text);
    // The limit counts encoded bytes, not characters; 256 bytes already need the form with a
    // four-byte length.
    if (Bytes.size() <= 255) {
        WriteTag(TComponentValueTag::String);
        FData.append(char(Bytes.size()));
    } else {
        WriteTag(TComponentValueTag::LString);
        AppendLittleEndian(quint64(Bytes.size()), 4);
    }
    FData.append(Bytes);
}

void TComponentValueWriter::WriteIdent(const QString& Name)
{
    WriteTag(TComponentValueTag::Ident);
    WriteShortString(Name);
}

void TComponentValueWriter::WriteBoolean(bool Value)
{
    WriteTag(Value ? TComponentValueTag::True : TComponentValueTag::False);
}

void TComponentValueWriter::WriteSet(const QStringList& Members)
{
    WriteTag(TComponentValueTag::Set);
    for (const QString& Member : Members)
        WriteShortString(Member);
    // An empty name ends the set, so an empty member in the list would make the reader stop early.
    WriteShortString(QString());
}

void TComponentValueReader::Fail(const QString& What) const
{
    throw EInstantStreamError(QStringLiteral("Stream error at byte %1: %2").arg(FPosition).arg(What));
}

QByteArray TComponentValueReader::Take(qsizetype Size)
{
    // Compares with what remains instead of adding to FPosition, which a huge Size could overflow.
    // With 10 bytes, position 8 and Size 4, the error says 2 bytes past the end, and the position
    // stays put.
    if (Size < 0 || Size > FData.size() - FPosition)
        Fail(QStringLiteral("%1 bytes past the end").arg(Size - (FData.size() - FPosition)));
    const QByteArray Result = FData.mid(FPosition, Size);
    FPosition += Size;
    return Result;
}

quint64 TComponentValueReader::ReadLittleEndian(int Bytes)
{
    const QByteArray Data = Take(Bytes);
    quint64 Value = 0;
    for (int I = Bytes - 1; I >= 0; --I)
        Value = (Value << 8) | quint8(Data[I]);
    return Value;
}

QString TComponentValueReader::ReadShortString()
{
    // Without the cast, a length above 127 would turn negative where char is signed.
    const int Length = quint8(Take(1)[0]);
    return AnsiToString(Take(Length));
}

TComponentValueTag TComponentValueReader::PeekTag() const
{
    if (AtEnd())
        Fail(QStringLiteral("the stream ends where a value was expected"));
    // The byte is cast unchecked, so callers must expect values that name no tag.
    return TComponentValueTag(quint8(FData[FPosition]));
}

TComponentValueTag TComponentValueReader::ReadTag()
{
    const TComponentValueTag Tag = PeekTag();
    ++FPosition;
    return Tag;
}

void TComponentValueReader::ReadTag(TComponentValueTag Expected)
{
    const TComponentValueTag Tag = PeekTag();
    if (Tag != Expected)
        Fail(QStringLiteral("value tag %1 where tag %2 was expected").arg(int(Tag)).arg(int(Expected)));
    ++FPosition;
}

// Steps over the marker only when it is there, so a caller can test before reading each item. A
// stream that ends without the marker raises an error.
bool TComponentValueReader::EndOfList()
{
    if (PeekTag() != TComponentValueTag::Null)
        return false;
    ++FPosition;
    return true;
}

void TComponentValueReader::ReadEndMarker()
{
    ReadTag(TComponentValueTag::Null);
}

qint32 TComponentValueReader::ReadInteger()
{
    switch (PeekTag()) {
    case TComponentValueTag::Int8:
        ++FPosition;
        // The cast to the stored width restores the sign: FB becomes -5, not 251.
        return qint8(ReadLittleEndian(1));
    case TComponentValueTag::Int16:
        ++FPosition;
        return qint16(ReadLittleEndian(2));
    case TComponentValueTag::Int32:
        ++FPosition;
        return qint32(ReadLittleEndian(4));
    default:
        Fail(QStringLiteral("value tag %1 where an integer was expected").arg(int(PeekTag())));
    }
}

double TComponentValueReader::ReadFloat()
{
    ReadTag(TComponentValueTag::Extended);
    const qsizetype Start = FPosition;
    const QByteArray Bytes = Take(10);
    long double Extended = 0;
    std::memcpy(&Extended, Bytes.constData(), 10);
    // The extended form reaches far beyond double, so a finite value can still be too large to
    // convert.
    if (!std::isfinite(Extended) || std::fabs(Extended) > std::numeric_limits<double>::max()) {
        // Goes back to the number's first byte, after the tag, so that the error names where the
        // value begins.
        FPosition = Start;
        Fail(QStringLiteral("a floating-point value that is not a finite number"));
    }
    return double(Extended);
}

QString TComponentValueReader::ReadString()
{
    switch (ReadTag()) {
    case TComponentValueTag::String:
        return AnsiToString(Take(quint8(Take(1)[0])));
    case TComponentValueTag::LString:
        return AnsiToString(Take(qsizetype(ReadLittleEndian(4))));
    default:
        // ReadTag has already passed the tag; stepping back lets both the position and PeekTag in
        // the message refer to it.
        --FPosition;
        Fail(QStringLiteral("value tag %1 where a string was expected").arg(int(PeekTag())));
    }
}

QString TComponentValueReader::ReadIdent()
{
    ReadTag(TComponentValueTag::Ident);
    return ReadShortString();
}

bool TComponentValueReader::ReadBoolean()
{
    // The tag is itself the value; no data bytes follow it.
    const TComponentValueTag Tag = PeekTag();
    if (Tag != TComponentValueTag::False && Tag != TComponentValueTag::True)
        Fail(QStringLiteral("value tag %1 where False or True was expected").arg(int(Tag)));
    ++FPosition;
    return Tag == TComponentValueTag::True;
}

QStringList TComponentValueReader::ReadSet()
{
    ReadTag(TComponentValueTag::Set);
    QStringList Members;
    // Members carry no tags of their own and end at the empty name that WriteSet appends; if it is
    // missing, reading fails at the end of the data.
    for (QString Member = ReadShortString(); !Member.isEmpty(); Member = ReadShortString())
        Members << Member;
    return Members;
}
