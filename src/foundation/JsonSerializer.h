#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QIODevice;

// Writes JSON on request of the caller, member by member. With a Stream the text goes out in
// UTF-8 through a buffer of 64 KiB; without one it collects in Text.
class TJsonSerializer
{
public:
    static constexpr qsizetype BufferLimit = 65536;

    TJsonSerializer() = default;
    TJsonSerializer(const TJsonSerializer&) = delete;
    TJsonSerializer& operator=(const TJsonSerializer&) = delete;
    // Flushes what is buffered when a Stream is set.
    virtual ~TJsonSerializer();

    bool Indent = false;
    QIODevice* Stream = nullptr;
    const QString& Text() const { return FText; }
    int Depth() const { return FDepth; }

    void BeginObject();
    void BeginArray(const QString& Name);
    void EndObject();
    void EndArray();
    void WriteString(const QString& Name, QStringView S);
    void WriteInteger(const QString& Name, qint64 I);
    void WriteFloat(const QString& Name, double F);
    void WriteBoolean(const QString& Name, bool B);
    // Integers, floats, strings and Booleans; any other type raises.
    void WriteVariant(const QString& Name, const QVariant& V);
    void Flush();

private:
    void Put(QStringView Piece);
    void Separator();
    void NewLine();
    void Member(const QString& Name);
    void Close(QChar Bracket);

    bool FFirstMember = true;
    int FDepth = 0;
    QString FText;
    QByteArray FBuffer;
};
