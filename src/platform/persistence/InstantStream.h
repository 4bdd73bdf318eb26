#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;
class TInstantAttribute;
class TInstantObject;
class TInstantClassMetadata;
class TInstantTextMemo;
struct TInstantAttributeMetadata;

enum class TInstantStreamFormat { Binary, Xml };

// Called once per object read or written (when its attributes are done, before its owner takes
// it) with the stream position and size; clearing Continue stops the operation with a silent
// abort (EAbort).
using TInstantStreamProgress =
    std::function<void(TInstantObject* Object, qint64 Position, qint64 Size, bool& Continue)>;

// Maps class names to XML element names and back, for families of classes that leave a common
// prefix out of their elements. Empty functions keep the class names.
struct TInstantElementNames
{
    std::function<QString(const QString& ClassName)> ElementOf;
    std::function<QString(const QString& ElementName)> ClassOf;
};

// Grants the stream classes the hooks and change switch of the objects they read and write.
class TInstantStreamAccess
{
public:
    static void BeforeWrite(TInstantObject* Object);
    // Objects are read with their changes disabled; afterwards they count as unchanged.
    static void AfterRead(TInstantObject* Object);
};

// The binary object stream: a format mark and version, then per object its class, Id and the
// attributes that differ from their defaults, each tagged with its name and kind. Readers skip
// attributes they do not know, so files of other versions stay readable.
class TInstantBinaryWriter
{
public:
    explicit TInstantBinaryWriter(QIODevice* Device);
    ~TInstantBinaryWriter();

    void SetOnProgress(TInstantStreamProgress Progress) { FProgress = std::move(Progress); }
    void WriteObject(TInstantObject* Object);

private:
    // What a class's objects are written with, found once per class: the symbols of its name
    // and attributes (0 until defined) and which attributes go even when they are default.
    struct TClassSymbols
    {
        quint32 Name = 0;
        std::vector<quint32> Attributes;
        std::shared_ptr<const std::vector<bool>> Always;
    };

    void WriteHeader();
    void WriteObjectBody(TInstantObject* Object);
    void WriteValue(const TInstantAttribute& Attribute);
    void WriteVarint(quint64 Value);
    void WriteString(const QString& Text);
    void WriteSymbol(const QString& Text);
    void WriteSymbol(quint32& Known, const QString& Text);
    TClassSymbols& SymbolsOf(const TInstantClassMetadata& Class);
    template <class T>
    void WriteRaw(T Value);
    void WriteByte(char Byte);
    // Room for Bytes more at the end of what is written; the caller counts what it used.
    char* Reserve(qsizetype Bytes);
    void Flush();
    void ReportProgress(TInstantObject* Object);

    QIODevice* FDevice;
    // Written bytes are the first FUsed of FBuffer; the rest is room.
    QByteArray FBuffer;
    qsizetype FUsed = 0;
    QHash<QString, quint32> FSymbols;
    std::unordered_map<const TInstantClassMetadata*, TClassSymbols> FClassSymbols;
    bool FHeaderWritten = false;
    qint64 FFlushed = 0;
    TInstantStreamProgress FProgress;
};

// The names that the symbols of streams read before stood for, each with what it was looked up
// as. Readers of many small streams written alike (the parts of stored rows) that share one memo
// decode and look up each name once, whatever number a stream gives it.
class TInstantSymbolMemo
{
public:
    struct TCache
    {
        const TInstantClassMetadata* NamedClass = nullptr;
        const TInstantClassMetadata* AttributeOwner = nullptr;
        const TInstantAttributeMetadata* Attribute = nullptr;
    };
    struct TName
    {
        QString Text;
        TCache Cache;
    };
    // The name written as Encoded (its tagged length and bytes), which the stream being read
    // numbers Number; none when no stream wrote it before. A name stays where it is while the
    // memo lives.
    TName* Find(quint64 Number, QByteArrayView Encoded);
    // Remembers Text, written as Encoded; none when the memo is full.
    TName* Add(quint64 Number, QByteArrayView Encoded, const QString& Text);

private:
    struct TEntry
    {
        QByteArray Encoded;
        TName Name;
    };
    TEntry* Remembered(quint64 Number) const;

    std::deque<TEntry> FEntries;
    std::unordered_map<std::string_view, TEntry*> FByEncoded;
    // The entry each number stood for last.
    std::vector<TEntry*> FByNumber;
};

class TInstantBinaryReader
{
public:
    explicit TInstantBinaryReader(QIODevice* Device);
    // Reads the stream in Data, in place.
    explicit TInstantBinaryReader(const QByteArray& Data);
    ~TInstantBinaryReader();

    void SetOnProgress(TInstantStreamProgress Progress) { FProgress = std::move(Progress); }
    // Shares what symbols named with other readers; the memo outlives the reader.
    void SetSymbolMemo(TInstantSymbolMemo* Memo) { FMemo = Memo; }
    // Shares the texts of Ids and attributes with what other readers read; the memo outlives
    // the reader.
    void SetTextMemo(TInstantTextMemo* Memo) { FTexts = Memo; }
    // The next object of the stream, of the class the stream names.
    TInstantPtr<TInstantObject> ReadObject();
    // Reads the next object into Target, whose class must be the stream's or related to it.
    void ReadObject(TInstantObject* Target);
    // No object follows (also for an empty device, which holds no header either).
    bool AtEnd();

private:
    using TSymbolCache = TInstantSymbolMemo::TCache;
    TSymbolCache& CacheOf(quint64 Number);
    void Load();
    void Begin();
    void End();
    const TInstantClassMetadata& ReadClass();
    TInstantPtr<TInstantObject> ReadNewObject(int Depth);
    void ReadObjectBody(TInstantObject* Object, int Depth);
    void ReadAttribute(TInstantObject* Object, const TInstantAttributeMetadata& Metadata, int Kind,
                       int Depth);
    void SkipAttribute(int Kind, int Depth);
    void SkipObject(int Depth);
    quint8 ReadByte();
    quint64 ReadVarint();
    qsizetype ReadCount();
    const char* ReadBytes(qsizetype Count);
    QString ReadString();
    // A text value (an Id, a string or memo attribute), shared through the text memo.
    QString ReadText();
    // The bytes of a string whose tagged length was read.
    const char* ReadStringBytes(quint64 Tagged);
    QString DecodeString(quint64 Tagged, const char* Bytes) const;
    const QString& ReadSymbol();
    const QString& SymbolOf(quint64 Number);
    [[noreturn]] void Fail(const QString& Message) const;
    void ReportProgress(TInstantObject* Object);

    QIODevice* FDevice;
    QByteArray FData;
    qsizetype FPosition = 0;
    // Where the stream begins in FData, and FData's first byte on the device.
    qsizetype FOrigin = 0;
    qint64 FDeviceStart = 0;
    bool FLoaded = false;
    // The text of each symbol, decoded here or the memo's; a part's few fit in place.
    QVarLengthArray<const QString*, 32> FSymbols;
    std::list<QString> FDecodedSymbols;
    std::vector<TSymbolCache> FSymbolCache;
    TInstantSymbolMemo* FMemo = nullptr;
    TInstantTextMemo* FTexts = nullptr;
    // With a memo, its name of each symbol; none where the memo was full.
    QVarLengthArray<TInstantSymbolMemo::TName*, 32> FMemoNames;
    TInstantStreamProgress FProgress;
};

// The XML text form of the same content: an element per object named after its class (Id as
// an XML attribute), an element per attribute holding its value or its objects.
class TInstantXmlWriter
{
public:
    explicit TInstantXmlWriter(QIODevice* Device);
    ~TInstantXmlWriter();

    void SetOnProgress(TInstantStreamProgress Progress) { FProgress = std::move(Progress); }
    void SetElementNames(TInstantElementNames Names) { FNames = std::move(Names); }
    void WriteObject(TInstantObject* Object);

private:
    void WriteObjectElement(TInstantObject* Object);
    void WriteAttribute(TInstantObject* Object, const TInstantAttributeMetadata& Metadata);
    void WriteText(const QString& Text);

    QIODevice* FDevice;
    std::unique_ptr<QXmlStreamWriter> FWriter;
    TInstantElementNames FNames;
    TInstantStreamProgress FProgress;
};

class TInstantXmlReader
{
public:
    explicit TInstantXmlReader(QIODevice* Device);
    ~TInstantXmlReader();

    void SetOnProgress(TInstantStreamProgress Progress) { FProgress = std::move(Progress); }
    void SetElementNames(TInstantElementNames Names) { FNames = std::move(Names); }
    TInstantPtr<TInstantObject> ReadObject();
    void ReadObject(TInstantObject* Target);

private:
    const TInstantClassMetadata& ElementClass();
    bool NextObjectElement();
    TInstantPtr<TInstantObject> ReadNewObject(int Depth);
    void ReadObjectContent(TInstantObject* Object, int Depth);
    void ReadAttribute(TInstantObject* Object, const TInstantAttributeMetadata& Metadata, int Depth);
    QString ReadText();
    QString TextAttribute(const QString& Name);
    [[noreturn]] void Fail(const QString& Message) const;
    void ReportProgress(TInstantObject* Object);

    QIODevice* FDevice;
    std::unique_ptr<QXmlStreamReader> FReader;
    TInstantElementNames FNames;
    TInstantStreamProgress FProgress;
};

// Reads or writes one object in either format.
void InstantWriteObject(QIODevice* Device, TInstantObject* Object, TInstantStreamFormat Format,
                        const TInstantStreamProgress& Progress = {});
void InstantReadObject(QIODevice* Device, TInstantObject* Object, TInstantStreamFormat Format,
                       const TInstantStreamProgress& Progress = {});
TInstantPtr<TInstantObject> InstantReadObject(QIODevice* Device, TInstantStreamFormat Format,
                                              const TInstantStreamProgress& Progress = {});
