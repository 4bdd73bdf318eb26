/*
 * Writes objects with their nested parts to a compact binary form and reads them back. The writer
 * encodes a whole object into one buffer and passes it to the device at the end of each
 * WriteObject; the reader loads its data once and moves a single position through it. Both sides
 * number class and attribute names in the order of their first use, so objects written by one
 * writer must be read from the start, in order, by one reader. Attributes at their default are
 * mostly left out, and those the reading class lacks or holds as another kind are skipped.
 * Malformed data raises EInstantStreamError with the position.
 */
#include "platform/persistence/InstantStream.h"

#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantStreamPolicy.h"
#include "platform/persistence/InstantTextMemo.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

// Layout: "QVOB", major and minor version byte, then objects. An object is its class symbol,
// its Id string and attributes (name symbol, kind byte, value) ended by the symbol 0. Symbols
// are varints: the next unused number defines a new one with the string that follows. Kinds
// from 32 on carry a 32-bit length so that older readers can skip them.
namespace {
// Four characters without a closing zero, so sizeof(Magic) is 4 and the header with its two
// version bytes takes 6.
constexpr char Magic[4] = {'Q', 'V', 'O', 'B'};
constexpr quint8 MajorVersion = 1;
constexpr quint8 MinorVersion = 0;
// Reading and skipping nested parts recurse, so this bounds the call stack on malformed data. The
// outermost object has depth 0.
constexpr int MaxDepth = 200;
constexpr int FirstLengthPrefixedKind = 32;

bool Related(const TInstantClassMetadata& A, const TInstantClassMetadata& B)
{
    // Either direction will do, because attributes are matched by name: those the target lacks are
    // skipped, and those the stream lacks keep their default.
    return A.InheritsFrom(&B) || B.InheritsFrom(&A);
}

int VarintSize(quint64 Value)
{
    // A byte carries seven bits, so 127 takes one byte, 128 takes two and 16384 takes three. The
    // result must agree with what PutVarint writes, since WriteString places its text by it.
    int Size = 1;
    for (; Value >= 0x80; Value >>= 7)
        ++Size;
    return Size;
}

// Writes Value's varint at Out; its length.
int PutVarint(char* Out, quint64 Value)
{
    int Size = 0;
    // The cast keeps the low eight bits, and the high bit says that more follow. 300 becomes AC
    // 02: its low seven bits 2C with the mark set, then 300 >> 7 = 2.
    for (; Value >= 0x80; Value >>= 7)
        Out[Size++] = char(Value | 0x80);
    Out[Size++] = char(Value);
    return Size;
}

// The UTF-8 of Text at Out, which has room for three bytes a UTF-16 unit; its length, or -1
// when Text holds a lone surrogate, which UTF-8 cannot hold.
qsizetype PutUtf8(char* Out, const QString& Text)
{
    char* Next = Out;
    const auto* Unit = reinterpret_cast<const char16_t*>(Text.constData());
    const char16_t* const End = Unit + Text.size();
    while (Unit < End) {
        const char16_t C = *Unit++;
        if (C < 0x80) {
            *Next++ = char(C);
        } else if (C < 0x800) {
            *Next++ = char(0xC0 | C >> 6);
            *Next++ = char(0x80 | (C & 0x3F));
        } else if (!QChar::isSurrogate(C)) {
            *Next++ = char(0xE0 | C >> 12);
            *Next++ = char(0x80 | (C >> 6 & 0x3F));
            *Next++ = char(0x80 | (C & 0x3F));
        } else if (QChar::isHighSurrogate(C) && Unit < End && QChar::isLowSurrogate(*Unit)) {
            // The pair takes two units and gives four bytes, within the six that the caller
            // reserved for them.
            const char32_t Code = QChar::surrogateToUcs4(C, *Unit++);
            *Next++ = char(0xF0 | Code >> 18);
            *Next++ = char(0x80 | (Code >> 12 & 0x3F));
            *Next++ = char(0x80 | (Code >> 6 & 0x3F));
            *Next++ = char(0x80 | (Code & 0x3F));
        } else {
            // Bytes already put at Out do not matter: the caller has not counted them as used and
            // writes over them.
            return -1;
        }
    }
    return Next - Out;
}
} // namespace

TInstantBinaryWriter::TInstantBinaryWriter(QIODevice* Device)
    : FDevice(Device)
{
}

TInstantBinaryWriter::~TInstantBinaryWriter() = default;

void TInstantBinaryWriter::WriteObject(TInstantObject* Object)
{
    // The header goes out once for a writer. Later objects follow directly and go on using the
    // symbols defined so far.
    if (!FHeaderWritten) {
        WriteHeader();
        FHeaderWritten = true;
    }
    WriteObjectBody(Object);
    // The device gets nothing until the object and all its parts are encoded.
    Flush();
}

void TInstantBinaryWriter::WriteHeader()
{
    char* Out = Reserve(sizeof(Magic) + 2);
    std::memcpy(Out, Magic, sizeof(Magic));
    Out[sizeof(Magic)] = char(MajorVersion);
    Out[sizeof(Magic) + 1] = char(MinorVersion);
    FUsed += sizeof(Magic) + 2;
}

TInstantBinaryWriter::TClassSymbols& TInstantBinaryWriter::SymbolsOf(const TInstantClassMetadata& Class)
{
    // Entries stay where they are while others are added (parts of other classes).
    auto [Found, Added] = FClassSymbols.try_emplace(&Class);
    // One slot for each attribute, by metadata index; 0 means that its name has no number
    // remembered yet, which works because symbol numbers start at 1.
    if (Added) {
        Found->second.Attributes.assign(Class.Attributes().size(), 0);
        Found->second.Always = InstantStreamedAlways(Class);
    }
    return Found->second;
}

void TInstantBinaryWriter::WriteObjectBody(TInstantObject* Object)
{
    // Runs before the Id and the attributes are looked at, so that whatever it changes in the
    // object still reaches the stream.
    TInstantStreamAccess::BeforeWrite(Object);
    const TInstantClassMetadata& Class = Object->ClassMetadata();
    TClassSymbols& Symbols = SymbolsOf(Class);
    WriteSymbol(Symbols.Name, Class.Name());
    WriteString(Object->Id());
    const std::vector<bool>& Always = *Symbols.Always;
    for (const TInstantAttributeMetadata& Metadata : Class.Attributes()) {
        const TInstantAttribute Attribute(Object, Metadata);
        // A value at its default takes no space unless the class wants it streamed anyway. This
        // relies on the reader starting from a new or a reset object, where a missing attribute
        // already has its default.
        if (Always[size_t(Metadata.Index)] || !Attribute.IsDefault()) {
            WriteSymbol(Symbols.Attributes[size_t(Metadata.Index)], Metadata.Name);
            WriteValue(Attribute);
        }
    }
    // No symbol has the number 0, so it can close the attribute list.
    WriteByte(0);
    // Nested parts have been written and reported by now, so a part is reported before the object
    // that holds it.
    ReportProgress(Object);
}

void TInstantBinaryWriter::WriteValue(const TInstantAttribute& Attribute)
{
    // The kind goes before the value so that a reader can compare it with its own declaration, or
    // find out how many bytes to skip. A new layout for a kind must be matched in both
    // ReadAttribute and SkipAttribute.
    WriteByte(char(Attribute.AttributeType()));
    switch (Attribute.AttributeType()) {
    case TInstantAttributeType::String:
        WriteString(Attribute.As<TInstantString>().Value());
        break;
    case TInstantAttributeType::Memo:
        WriteString(Attribute.As<TInstantMemo>().Value());
        break;
    case TInstantAttributeType::Integer:
        WriteRaw<qint32>(Attribute.As<TInstantInteger>().Value());
        break;
    case TInstantAttributeType::Float: {
        quint64 Bits;
        const double Value = Attribute.As<TInstantFloat>().Value();
        // The bit pattern is copied, so the value comes back exactly, NaN and negative zero
        // included.
        std::memcpy(&Bits, &Value, sizeof(Bits));
        WriteRaw<quint64>(Bits);
        break;
    }
    case TInstantAttributeType::Boolean:
        WriteByte(char(Attribute.As<TInstantBoolean>().Value() ? 1 : 0));
        break;
    case TInstantAttributeType::DateTime: {
        const QDateTime& Value = Attribute.As<TInstantDateTime>().Value();
        // A flag byte, then 8 bytes for the day and 4 for the time of day; an invalid value is the
        // flag alone. No zone is written, as the value is wall-clock time.
        WriteByte(char(Value.isValid() ? 1 : 0));
        if (Value.isValid()) {
            WriteRaw<qint64>(Value.date().toJulianDay());
            WriteRaw<qint32>(Value.time().msecsSinceStartOfDay());
        }
        break;
    }
    case TInstantAttributeType::Part: {
        TInstantObject* Part = Attribute.As<TInstantPart>().Peek();
        WriteByte(char(Part ? 1 : 0));
        if (Part)
            WriteObjectBody(Part);
        break;
    }
    case TInstantAttributeType::Parts: {
        auto& Parts = Attribute.As<TInstantParts>();
        WriteVarint(quint64(Parts.Count()));
        for (int I = 0; I < Parts.Count(); ++I)
            WriteObjectBody(Parts.Items(I));
        break;
    }
    case TInstantAttributeType::Reference: {
        auto& Reference = Attribute.As<TInstantReference>();
        // Class name and Id are all that is written; the object referred to is not. The name goes
        // as a symbol because many references may share it, while the Id is written out each time.
        WriteSymbol(Reference.ObjectClassName());
        WriteString(Reference.ObjectId());
        break;
    }
    case TInstantAttributeType::References: {
        auto& References = Attribute.As<TInstantReferences>();
        WriteVarint(quint64(References.Count()));
        for (int I = 0; I < References.Count(); ++I) {
            WriteSymbol(References.ItemClassName(I));
            WriteString(References.ItemId(I));
        }
        break;
    }
    case TInstantAttributeType::Blob: {
        const QByteArray& Bytes = Attribute.As<TInstantBlob>().Value();
        WriteRaw<quint32>(quint32(Bytes.size()));
        std::memcpy(Reserve(Bytes.size()), Bytes.constData(), size_t(Bytes.size()));
        FUsed += Bytes.size();
        break;
    }
    }
}

// Makes room and answers where to write, but does not count the bytes: the caller adds to FUsed
// what it really wrote. The pointer holds until the next call, since resizing may move the buffer.
// With 4000 of 4096 bytes used, asking for 200 doubles the buffer to 8192.
char* TInstantBinaryWriter::Reserve(qsizetype Bytes)
{
    if (FUsed + Bytes > FBuffer.size())
        FBuffer.resize(std::max({FBuffer.size() * 2, FUsed + Bytes, qsizetype(4096)}));
    return FBuffer.data() + FUsed;
}

void TInstantBinaryWriter::WriteByte(char Byte)
{
    *Reserve(1) = Byte;
    ++FUsed;
}

template <class T>
void TInstantBinaryWriter::WriteRaw(T Value)
{
    // The lowest byte goes first whatever the machine's own order, and the place in the buffer
    // need not be aligned.
    qToLittleEndian(Value, Reserve(sizeof(T)));
    FUsed += sizeof(T);
}

void TInstantBinaryWriter::WriteVarint(quint64 Value)
{
    // 64 bits at seven to a byte take at most ten bytes.
    FUsed += PutVarint(Reserve(10), Value);
}

// Strings are UTF-8 behind their length, doubled; the rare text that UTF-8 cannot hold (a lone
// surrogate) goes as UTF-16, which the lowest bit of the length tells.
void TInstantBinaryWriter::WriteString(const QString& Text)
{
    // Encoded straight into the stream behind room for the longest length it can have; a
    // shorter length (for most texts one byte either way) moves the text up.
    const qsizetype Room = 3 * Text.size();
    // For 50 ASCII characters Room is 150, and 300 needs a two-byte length. The text then takes 50
    // bytes, 100 fits in one byte, and the text moves by one.
    const int Prefix = VarintSize(quint64(Room) << 1);
    char* const Out = Reserve(Prefix + Room);
    const qsizetype Length = PutUtf8(Out + Prefix, Text);
    if (Length >= 0) {
        const int Needed = VarintSize(quint64(Length) << 1);
        if (Needed < Prefix)
            std::memmove(Out + Needed, Out + Prefix, size_t(Length));
        FUsed += PutVarint(Out, quint64(Length) << 1) + Length;
        return;
    }
    // FUsed still stands at the start of the string, so this writes over the failed attempt. Three
    // units make 6 bytes and the length is written as 6 * 2 + 1 = 13.
    const qsizetype Bytes = Text.size() * qsizetype(sizeof(char16_t));
    WriteVarint(quint64(Bytes) << 1 | 1);
    char* Next = Reserve(Bytes);
    for (QChar C : Text) {
        qToLittleEndian<quint16>(C.unicode(), Next);
        Next += sizeof(char16_t);
    }
    FUsed += Bytes;
}

// A class's or attribute's name keeps its symbol beside its class's, which is quicker than
// finding it by text.
void TInstantBinaryWriter::WriteSymbol(quint32& Known, const QString& Text)
{
    // Known is the slot kept for this name by SymbolsOf, 0 at first use. The name may have a
    // number even then, given to it by another class or a reference, which is why the text lookup
    // below decides and the slot merely remembers.
    if (Known) {
        WriteVarint(Known);
        return;
    }
    WriteSymbol(Text);
    Known = FSymbols.value(Text);
}

void TInstantBinaryWriter::WriteSymbol(const QString& Text)
{
    auto It = FSymbols.constFind(Text);
    if (It != FSymbols.cend()) {
        WriteVarint(*It);
        return;
    }
    // Numbers run from 1 without gaps. The reader takes a number as a definition just when it is
    // the next one, so a number must not be used up without its string following.
    const quint32 Number = quint32(FSymbols.size()) + 1;
    FSymbols.insert(Text, Number);
    WriteVarint(Number);
    WriteString(Text);
}

void TInstantBinaryWriter::Flush()
{
    // Cut to the bytes in use, because both ways below hand over the buffer's whole size.
    FBuffer.resize(FUsed);
    // Into an empty buffer the stream moves whole instead of being copied.
    auto* Buffer = qobject_cast<QBuffer*>(FDevice);
    // A buffer always opens unbuffered.
    if (Buffer && Buffer->size() == 0 &&
        (Buffer->openMode() & ~QIODevice::Unbuffered) == QIODevice::WriteOnly) {
        Buffer->buffer() = std::move(FBuffer);
        // Setting the array directly leaves the device's position at 0. Moving it to the end lets
        // the next Flush, which finds the buffer filled and takes the way below, write behind this
        // object.
        Buffer->seek(Buffer->buffer().size());
        FFlushed += Buffer->buffer().size();
        FBuffer = QByteArray();
        FUsed = 0;
        return;
    }
    // A short write counts as a failure too, since the rest of the object would be missing.
    if (FDevice->write(FBuffer) != FBuffer.size())
        throw EInstantStreamError(u"Cannot write object stream: %1"_s.arg(FDevice->errorString()));
    FFlushed += FBuffer.size();
    FUsed = 0;
}

void TInstantBinaryWriter::ReportProgress(TInstantObject* Object)
{
    if (!FProgress)
        return;
    // Bytes already handed to the device and those still in the buffer. The final size is not
    // known while writing, so the position also serves as the total.
    const qint64 Position = FFlushed + FUsed;
    bool Continue = true;
    FProgress(Object, Position, Position, Continue);
    // Progress is reported before Flush, so nothing of the current outermost object has reached
    // the device when this is thrown.
    if (!Continue)
        throw EAbort();
}

// Nothing is read here; the device is first touched by Load, on the first ReadObject or AtEnd.
TInstantBinaryReader::TInstantBinaryReader(QIODevice* Device)
    : FDevice(Device)
{
}

// The data counts as loaded and there is no device, so Load has nothing to do and End has no
// position to set.
TInstantBinaryReader::TInstantBinaryReader(const QByteArray& Data)
    : FDevice(nullptr)
    , FData(Data)
    , FLoaded(true)
{
}

TInstantBinaryReader::~TInstantBinaryReader() = default;

TInstantPtr<TInstantObject> TInstantBinaryReader::ReadObject()
{
    Begin();
    TInstantPtr<TInstantObject> Object;
    try {
        Object = ReadNewObject(0);
    } catch (const EInstantStreamError&) {
        // This error already names its position. Passing it through Fail would put a second
        // position around the message.
        throw;
    } catch (const EInstantError& Error) {
        Fail(Error.Message());
    }
    End();
    return Object;
}

void TInstantBinaryReader::ReadObject(TInstantObject* Target)
{
    Begin();
    try {
        const TInstantClassMetadata& Class = ReadClass();
        // Checked before Target is touched, so a stream of an unrelated class leaves it as it was.
        if (!Related(Class, Target->ClassMetadata()))
            Fail(u"the stream holds %1, not %2"_s.arg(Class.Name(), Target->ClassName()));
        TInstantChangesDisabler Quiet(Target);
        // Attributes at their default are not in the stream, so without the reset Target would
        // keep old values for them.
        Target->ResetAttributes();
        ReadObjectBody(Target, 0);
    } catch (const EInstantStreamError&) {
        throw;
    } catch (const EInstantError& Error) {
        Fail(Error.Message());
    }
    // Quiet has ended with the block above, so AfterRead runs with the object's changes enabled
    // again, as it does in ReadNewObject.
    TInstantStreamAccess::AfterRead(Target);
    End();
}

bool TInstantBinaryReader::AtEnd()
{
    // Loads by itself, so a loop over several objects may ask before the first read.
    Load();
    return FPosition >= FData.size();
}

// A buffer in memory is read in place; any other device is read whole first.
void TInstantBinaryReader::Load()
{
    if (FLoaded)
        return;
    if (!FDevice || !FDevice->isReadable())
        throw EInstantStreamError(u"Missing stream"_s);
    if (auto* Buffer = qobject_cast<QBuffer*>(FDevice)) {
        FData = Buffer->data();
        // The stream may begin in the middle of the buffer. FOrigin keeps that place, for the
        // header check in Begin and for positions counted from the stream's start.
        FOrigin = FPosition = Buffer->pos();
    } else {
        // A sequential device has no position to come back to, and End leaves such a device alone.
        FDeviceStart = FDevice->isSequential() ? 0 : FDevice->pos();
        // The mark first: whatever else a device holds is read only when it is an object stream.
        FData = FDevice->read(sizeof(Magic) + 2);
        if (FData.size() == sizeof(Magic) + 2 && std::memcmp(FData.constData(), Magic, sizeof(Magic)) == 0)
            FData += FDevice->readAll();
    }
    FLoaded = true;
}

void TInstantBinaryReader::Begin()
{
    Load();
    // The header stands once, before the first object; later calls start directly at the next
    // object.
    if (FPosition == FOrigin) {
        const char* Header = ReadBytes(sizeof(Magic) + 2);
        if (std::memcmp(Header, Magic, sizeof(Magic)) != 0)
            Fail(u"not an object stream"_s);
        // The same and older major versions are accepted, and the minor version is not looked at.
        if (quint8(Header[sizeof(Magic)]) > MajorVersion)
            Fail(u"written by a newer version (format %1)"_s.arg(quint8(Header[sizeof(Magic)])));
    }
    if (FPosition >= FData.size())
        Fail(u"no object"_s);
}

void TInstantBinaryReader::End()
{
    // Loading may have read far past this object. The device is set right behind it, so that other
    // code can go on there: a stream that began at 100 and has used 40 bytes leaves the device at
    // 140.
    if (FDevice && !FDevice->isSequential())
        FDevice->seek(FDeviceStart + FPosition);
}

namespace {
// Bounds what a memo keeps: parts name a few classes and their attributes.
constexpr size_t MaxRememberedNames = 4096;
} // namespace

TInstantSymbolMemo::TEntry* TInstantSymbolMemo::Remembered(quint64 Number) const
{
    // Numbers start at 1. SymbolOf passes the next number to define, which is at least 1, so the
    // subtraction cannot wrap. A slot that was merely made by a resize answers null as well.
    return Number <= FByNumber.size() ? FByNumber[Number - 1] : nullptr;
}

// First tries the name that last had this number, which fits when streams define their names in
// the same order. The encoded bytes decide, so a different name under that number is not taken; it
// is then searched by its bytes. A hit needs no decoding.
TInstantSymbolMemo::TName* TInstantSymbolMemo::Find(quint64 Number, QByteArrayView Encoded)
{
    TEntry* Entry = Remembered(Number);
    if (!Entry || Entry->Encoded != Encoded) {
        const auto Found = FByEncoded.find(std::string_view(Encoded.data(), size_t(Encoded.size())));
        if (Found == FByEncoded.end())
            return nullptr;
        Entry = Found->second;
        if (FByNumber.size() < Number)
            FByNumber.resize(Number);
        // The number now leads to this name, so the next stream with the same order is answered by
        // the first test.
        FByNumber[Number - 1] = Entry;
    }
    return &Entry->Name;
}

TInstantSymbolMemo::TName* TInstantSymbolMemo::Add(quint64 Number, QByteArrayView Encoded,
                                                   const QString& Text)
{
    // A full memo answers null, and the reader then keeps the decoded name itself.
    if (FEntries.size() >= MaxRememberedNames)
        return nullptr;
    TEntry& Entry = FEntries.emplace_back(TEntry{Encoded.toByteArray(), TName{Text, {}}});
    // The key is a view of the bytes held by Entry, and both tables point at Entry, so an entry
    // must neither move nor change its bytes while the memo lives.
    FByEncoded.emplace(std::string_view(Entry.Encoded.constData(), size_t(Entry.Encoded.size())), &Entry);
    if (FByNumber.size() < Number)
        FByNumber.resize(Number);
    FByNumber[Number - 1] = &Entry;
    return &Entry.Name;
}

TInstantBinaryReader::TSymbolCache& TInstantBinaryReader::CacheOf(quint64 Number)
{
    // A remembered name carries its cache with it, so lookups done for one stream serve later ones
    // that use the same memo. The slot is null when the memo was full.
    if (Number <= quint64(FMemoNames.size()) && FMemoNames[qsizetype(Number) - 1])
        return FMemoNames[qsizetype(Number) - 1]->Cache;
    // Number must have passed SymbolOf, which keeps it within FSymbols; the table then has a place
    // for it.
    if (FSymbolCache.size() < size_t(FSymbols.size()))
        FSymbolCache.resize(size_t(FSymbols.size()));
    return FSymbolCache[Number - 1];
}

const TInstantClassMetadata& TInstantBinaryReader::ReadClass()
{
    const quint64 Number = ReadVarint();
    const QString& Name = SymbolOf(Number);
    TSymbolCache& Cache = CacheOf(Number);
    // The model is searched by name once for a symbol. A failed search is not kept, and reading
    // ends there anyway.
    if (!Cache.NamedClass)
        Cache.NamedClass = TInstantModel::Instance().FindClass(Name);
    if (!Cache.NamedClass)
        Fail(u"unknown class \"%1\""_s.arg(Name));
    return *Cache.NamedClass;
}

TInstantPtr<TInstantObject> TInstantBinaryReader::ReadNewObject(int Depth)
{
    if (Depth > MaxDepth)
        Fail(u"objects nested too deeply"_s);
    const TInstantClassMetadata& Class = ReadClass();
    TInstantPtr<TInstantObject> Object(Class.CreateObject());
    {
        TInstantChangesDisabler Quiet(Object.get());
        ReadObjectBody(Object.get(), Depth);
    }
    TInstantStreamAccess::AfterRead(Object.get());
    return Object;
}

void TInstantBinaryReader::ReadObjectBody(TInstantObject* Object, int Depth)
{
    Object->SetId(ReadText());
    // The object's own class, which may be an ancestor or descendant of the class named in the
    // stream when an existing object is filled.
    const TInstantClassMetadata& Class = Object->ClassMetadata();
    while (true) {
        const quint64 Number = ReadVarint();
        if (Number == 0)
            break;
        const QString& Name = SymbolOf(Number);
        const int Kind = ReadByte();
        TSymbolCache& Cache = CacheOf(Number);
        // The cached entry holds for one class, as another class may declare the same name
        // differently. A null result is cached too, so an attribute unknown to the class is
        // searched once while the class stays the same.
        if (Cache.AttributeOwner != &Class) {
            Cache.AttributeOwner = &Class;
            Cache.Attribute = Class.FindAttribute(Name);
        }
        // Taken out now because reading a nested part can refill this cache entry for another
        // class.
        const TInstantAttributeMetadata* Metadata = Cache.Attribute;
        // An attribute declared with another kind than the stream has, say a float where an
        // integer was written, is skipped and keeps its default.
        if (Metadata && int(Metadata->AttributeType) == Kind)
            ReadAttribute(Object, *Metadata, Kind, Depth);
        else
            SkipAttribute(Kind, Depth);
    }
    ReportProgress(Object);
}

void TInstantBinaryReader::ReadAttribute(TInstantObject* Object, const TInstantAttributeMetadata& Metadata,
                                         int Kind, int Depth)
{
    // The object's changes are disabled while it is read and it counts as unchanged afterwards:
    // simple values are taken as they are.
    const TInstantAttribute Attribute(Object, Metadata);
    switch (TInstantAttributeType(Kind)) {
    case TInstantAttributeType::String:
        Attribute.As<TInstantString>().LoadValue(ReadText());
        break;
    case TInstantAttributeType::Memo:
        Attribute.As<TInstantMemo>().LoadValue(ReadText());
        break;
    case TInstantAttributeType::Integer:
        Attribute.As<TInstantInteger>().LoadValue(qFromLittleEndian<qint32>(ReadBytes(4)));
        break;
    case TInstantAttributeType::Float: {
        const quint64 Bits = qFromLittleEndian<quint64>(ReadBytes(8));
        double Value;
        std::memcpy(&Value, &Bits, sizeof(Value));
        Attribute.As<TInstantFloat>().LoadValue(Value);
        break;
    }
    case TInstantAttributeType::Boolean:
        Attribute.As<TInstantBoolean>().LoadValue(ReadByte() != 0);
        break;
    case TInstantAttributeType::DateTime: {
        QDateTime Value;
        if (ReadByte() != 0) {
            const qint64 Day = qFromLittleEndian<qint64>(ReadBytes(8));
            const qint32 Msecs = qFromLittleEndian<qint32>(ReadBytes(4));
            const QDate Date = QDate::fromJulianDay(Day);
            const QTime Time = QTime::fromMSecsSinceStartOfDay(Msecs);
            // A time of 86400000 ms or more lies outside the day and ends up here.
            if (!Date.isValid() || !Time.isValid())
                Fail(u"invalid date and time"_s);
            // Built in UTC because LoadValue stores the value as it is, without the conversion
            // that SetValue does.
            Value = QDateTime(Date, Time, Qt::UTC);
        }
        Attribute.As<TInstantDateTime>().LoadValue(std::move(Value));
        break;
    }
    case TInstantAttributeType::Part: {
        auto& Part = Attribute.As<TInstantPart>();
        Part.SetValue(ReadByte() != 0 ? ReadNewObject(Depth + 1) : nullptr);
        break;
    }
    case TInstantAttributeType::Parts: {
        auto& Parts = Attribute.As<TInstantParts>();
        const qsizetype Count = ReadCount();
        Parts.Clear();
        Parts.Reserve(int(Count));
        for (qsizetype I = 0; I < Count; ++I)
            Parts.Add(ReadNewObject(Depth + 1));
        break;
    }
    case TInstantAttributeType::Reference: {
        // Read in a statement of its own: C++ does not fix the order in which arguments are
        // evaluated, and the class must be taken from the stream before the Id.
        const QString ClassName = ReadSymbol();
        Attribute.As<TInstantReference>().ReferenceObject(ClassName, ReadString());
        break;
    }
    case TInstantAttributeType::References: {
        auto& References = Attribute.As<TInstantReferences>();
        const qsizetype Count = ReadCount();
        References.Clear();
        for (qsizetype I = 0; I < Count; ++I) {
            const QString ClassName = ReadSymbol();
            References.AddReference(ClassName, ReadString());
        }
        break;
    }
    case TInstantAttributeType::Blob: {
        const auto Size = qsizetype(qFromLittleEndian<quint32>(ReadBytes(4)));
        // ReadBytes checks Size against the rest of the stream, and the bytes are then copied, so
        // the blob does not depend on the reader's data.
        Attribute.As<TInstantBlob>().LoadValue(QByteArray(ReadBytes(Size), Size));
        break;
    }
    }
}

// Values of the kinds below 32 have no overall length, so each case must consume exactly what
// WriteValue wrote. One byte more or less would misread everything after it.
void TInstantBinaryReader::SkipAttribute(int Kind, int Depth)
{
    if (Kind >= FirstLengthPrefixedKind) {
        ReadBytes(qsizetype(qFromLittleEndian<quint32>(ReadBytes(4))));
        return;
    }
    switch (TInstantAttributeType(Kind)) {
    case TInstantAttributeType::String:
    case TInstantAttributeType::Memo:
        // ReadString and not ReadText, so that texts nobody keeps do not go to FTexts.
        ReadString();
        break;
    case TInstantAttributeType::Integer:
        ReadBytes(4);
        break;
    case TInstantAttributeType::Float:
        ReadBytes(8);
        break;
    case TInstantAttributeType::Boolean:
        ReadByte();
        break;
    case TInstantAttributeType::DateTime:
        // The 12 bytes are the 8 of the day and the 4 of the time of day.
        if (ReadByte() != 0)
            ReadBytes(12);
        break;
    case TInstantAttributeType::Part:
        if (ReadByte() != 0)
            SkipObject(Depth + 1);
        break;
    case TInstantAttributeType::Parts:
        for (qsizetype I = 0, Count = ReadCount(); I < Count; ++I)
            SkipObject(Depth + 1);
        break;
    case TInstantAttributeType::Reference:
        // Skipped symbols still go through ReadSymbol: this may be the place where a number is
        // defined that later objects use.
        ReadSymbol();
        ReadString();
        break;
    case TInstantAttributeType::References:
        for (qsizetype I = 0, Count = ReadCount(); I < Count; ++I) {
            ReadSymbol();
            ReadString();
        }
        break;
    default:
        // Without a length or a known layout there is no telling where the next attribute starts,
        // so reading cannot go on.
        Fail(u"unknown attribute kind %1"_s.arg(Kind));
    }
}

void TInstantBinaryReader::SkipObject(int Depth)
{
    if (Depth > MaxDepth)
        Fail(u"objects nested too deeply"_s);
    // The class is not looked up in the model, so a part of a class unknown to this program can be
    // skipped.
    ReadSymbol();
    ReadString();
    while (const quint64 Number = ReadVarint()) {
        // Called for its effect: a first use carries the name's string, which must be consumed and
        // numbered before the kind byte is read.
        SymbolOf(Number);
        SkipAttribute(ReadByte(), Depth);
    }
}

quint8 TInstantBinaryReader::ReadByte()
{
    return quint8(*ReadBytes(1));
}

quint64 TInstantBinaryReader::ReadVarint()
{
    quint64 Value = 0;
    // Ten bytes at most; if the tenth still says that more follow, the number is malformed. AC 02
    // gives 2C = 44 plus 2 << 7 = 256, together 300.
    for (int Shift = 0; Shift < 64; Shift += 7) {
        const quint8 Byte = ReadByte();
        Value |= quint64(Byte & 0x7F) << Shift;
        if (!(Byte & 0x80))
            return Value;
    }
    Fail(u"malformed number"_s);
}

// Every counted item takes at least one byte, so a count beyond the rest of the stream is a lie
// that must not reach an allocation.
qsizetype TInstantBinaryReader::ReadCount()
{
    const quint64 Count = ReadVarint();
    if (Count > quint64(FData.size() - FPosition))
        Fail(u"count %1 beyond the end of the stream"_s.arg(Count));
    return qsizetype(Count);
}

const char* TInstantBinaryReader::ReadBytes(qsizetype Count)
{
    // Compared with what is left, not by adding to the position, so a huge count cannot overflow.
    // The negative test covers lengths that do not fit qsizetype.
    if (Count < 0 || Count > FData.size() - FPosition)
        Fail(u"unexpected end of stream"_s);
    // The pointer leads into FData and is good as long as the loaded data stays in place; nothing
    // is copied here.
    const char* Bytes = FData.constData() + FPosition;
    FPosition += Count;
    return Bytes;
}

QString TInstantBinaryReader::ReadString()
{
    const quint64 Tagged = ReadVarint();
    return DecodeString(Tagged, ReadStringBytes(Tagged));
}

QString TInstantBinaryReader::ReadText()
{
    const quint64 Tagged = ReadVarint();
    const char* Bytes = ReadStringBytes(Tagged);
    // FTexts gets the raw UTF-8 bytes and answers the text for them. Without it, or for the UTF-16
    // form, the text is decoded here.
    if (!FTexts || (Tagged & 1))
        return DecodeString(Tagged, Bytes);
    return FTexts->Text(QByteArrayView(Bytes, qsizetype(Tagged >> 1)));
}

const char* TInstantBinaryReader::ReadStringBytes(quint64 Tagged)
{
    const quint64 Length = Tagged >> 1;
    // Compared as an unsigned number before it is narrowed. The length is in bytes for both
    // encodings: 13 means 6 bytes of UTF-16.
    if (Length > quint64(FData.size() - FPosition))
        Fail(u"text beyond the end of the stream"_s);
    return ReadBytes(qsizetype(Length));
}

QString TInstantBinaryReader::DecodeString(quint64 Tagged, const char* Bytes) const
{
    const quint64 Length = Tagged >> 1;
    if (!(Tagged & 1))
        return QString::fromUtf8(Bytes, qsizetype(Length));
    if (Length % 2 != 0)
        Fail(u"odd UTF-16 length"_s);
    // Left unfilled because the loop sets every unit. The units are put together from bytes, since
    // the data need not be aligned.
    QString Text(qsizetype(Length / 2), Qt::Uninitialized);
    for (qsizetype I = 0; I < Text.size(); ++I)
        Text[I] = QChar(qFromLittleEndian<quint16>(Bytes + 2 * I));
    return Text;
}

const QString& TInstantBinaryReader::ReadSymbol()
{
    return SymbolOf(ReadVarint());
}

const QString& TInstantBinaryReader::SymbolOf(quint64 Number)
{
    if (Number >= 1 && Number <= quint64(FSymbols.size()))
        return *FSymbols[qsizetype(Number) - 1];
    // With five symbols known, 6 defines the next one, while 0 and 7 fail.
    if (Number != quint64(FSymbols.size()) + 1)
        Fail(u"undefined symbol %1"_s.arg(Number));
    if (!FMemo) {
        // FSymbols points at the stored strings, so adding to FDecodedSymbols must not move those
        // already there.
        FSymbols.push_back(&FDecodedSymbols.emplace_back(ReadString()));
        return *FSymbols.back();
    }
    const qsizetype Start = FPosition;
    const quint64 Tagged = ReadVarint();
    const char* Bytes = ReadStringBytes(Tagged);
    // Covers the length as well as the text, which makes the two encodings of a string different
    // keys.
    const QByteArrayView Encoded(FData.constData() + Start, FPosition - Start);
    TInstantSymbolMemo::TName* Name = FMemo->Find(Number, Encoded);
    if (!Name)
        Name = FMemo->Add(Number, Encoded, DecodeString(Tagged, Bytes));
    // Null is added too, so that both lists keep the same index for a symbol.
    FMemoNames.push_back(Name);
    FSymbols.push_back(Name ? &Name->Text : &FDecodedSymbols.emplace_back(DecodeString(Tagged, Bytes)));
    return *FSymbols.back();
}

void TInstantBinaryReader::Fail(const QString& Message) const
{
    // Counted from the start of the stream, not of the buffer. It tells how far reading got, which
    // can be behind the value that was refused.
    throw EInstantStreamError(
        u"Invalid object stream at position %1: %2"_s.arg(FPosition - FOrigin).arg(Message));
}

void TInstantBinaryReader::ReportProgress(TInstantObject* Object)
{
    if (!FProgress)
        return;
    bool Continue = true;
    // Position and total both leave out what stands before the stream in a buffer. Unlike the
    // writer, the reader knows the total, as all its data is loaded.
    FProgress(Object, FPosition - FOrigin, FData.size() - FOrigin, Continue);
    if (!Continue)
        throw EAbort();
}
