#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The value encoding of binary component streams (the form files of the old program): each
// value is a tag byte and its data, names are short strings (a length byte, then the
// characters), texts are Windows-1252. Property streams of the persistence pack's binary
// object stream and files such as the report layouts are written in it.
enum class TComponentValueTag : quint8 {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Set = 11,
    LString = 12,
    Collection = 14,
};

class TComponentValueWriter
{
public:
    const QByteArray& Data() const { return FData; }

    void WriteShortString(const QString& Text);
    void WriteTag(TComponentValueTag Tag) { FData.append(char(Tag)); }
    void WriteEndMarker() { WriteTag(TComponentValueTag::Null); }
    // The smallest of the 8, 16 and 32-bit forms that holds the value.
    void WriteInteger(qint32 Value);
    // The 10-byte extended form, converted exactly.
    void WriteFloat(double Value);
    // Up to 255 bytes with a length byte, longer ones with a 32-bit length.
    void WriteString(const QString& Text);
    void WriteIdent(const QString& Name);
    void WriteBoolean(bool Value);
    // The member names, closed by an empty one.
    void WriteSet(const QStringList& Members);

private:
    void AppendLittleEndian(quint64 Value, int Bytes);

    QByteArray FData;
};

// Reads what the writer writes. Anything else (a value cut off, a tag of another kind, a
// length past the end, a float that is not a finite double) raises EInstantStreamError with
// the byte position.
class TComponentValueReader
{
public:
    explicit TComponentValueReader(QByteArray Data)
        : FData(std::move(Data))
    {
    }

    qsizetype Position() const { return FPosition; }
    bool AtEnd() const { return FPosition >= FData.size(); }

    QString ReadShortString();
    TComponentValueTag PeekTag() const;
    TComponentValueTag ReadTag();
    // True (and the marker is taken) when the next value is an end marker.
    bool EndOfList();
    void ReadEndMarker();
    void ReadTag(TComponentValueTag Expected);
    qint32 ReadInteger();
    double ReadFloat();
    QString ReadString();
    QString ReadIdent();
    bool ReadBoolean();
    QStringList ReadSet();

    [[noreturn]] void Fail(const QString& What) const;

private:
    QByteArray Take(qsizetype Size);
    quint64 ReadLittleEndian(int Bytes);

    QByteArray FData;
    qsizetype FPosition = 0;
};
