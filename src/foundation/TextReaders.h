#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Buffered byte reader over a stream that the caller keeps open. Record files are read
// through it so that a line costs no system call of its own.
class TCharReader
{
public:
    static constexpr int BufferSize = 16384;

    explicit TCharReader(QIODevice* Stream);

    bool ReadChar(char& C);
    bool PeekChar(char& C);
    // The next N bytes (fewer at the end) without consuming them.
    QByteArray PeekString(int N);
    qint64 Position() const;
    void Seek(qint64 Position);

    // Appends to Text the bytes up to (not including) the first of Stops; true when a stop
    // byte was found, false at the end of the stream.
    template <class TStop>
    bool ReadUntil(QByteArray& Text, TStop IsStop);

private:
    bool Fill();

    QIODevice* FStream;
    QByteArray FBuffer;
    int FIndex = 0;
    int FCount = 0;
};

// The text reader under every scheme file, record file and CSV parser. At the end of the
// input ReadChar and PeekChar give the byte 0. Texts are bytes; the callers decode them.
class TTextReader
{
public:
    explicit TTextReader(QIODevice* Stream);

    bool EndOfText();
    qint64 Position() const { return FChars.Position(); }
    void Seek(qint64 Position) { FChars.Seek(Position); }
    char PeekChar();
    char ReadChar();
    QByteArray ReadChars(int N);
    bool Match(const QByteArray& S);
    // Reads S byte by byte; raises at the first byte that differs.
    void Expect(const QByteArray& S);
    void SkipBlanks();
    QByteArray ReadDigits();
    int ReadInteger();
    QByteArray ReadUntil(char Stop);
    QByteArray ReadDelimited(char Open, char Close);
    QByteArray ReadQuoted() { return ReadDelimited('"', '"'); }
    // One line: CR LF, LF CR, a lone CR or a lone LF ends it.
    QByteArray ReadLine();
    // One record: line ends between two bytes 0 belong to the record; every line end
    // directly behind it is consumed, so empty lines are skipped.
    QByteArray ReadRecordLine();
    // One CSV record into Record: a line end inside a quoted value (a quote opens a value only
    // at its start, as TCsvParser reads it) belongs to the record; the line end behind it is
    // consumed as ReadLine consumes one. A quote still open at the end of the text opened no
    // value across lines, and the record is then its first line. A lone byte 0x1A (Ctrl-Z, as
    // DOS programs end their files) at the end of the text is no part of the record. False when
    // the end of the text ended the record.
    bool ReadCsvRecord(QByteArray& Record, char Delimiter, char Quote);
    // At the end of the text, or before a lone 0x1A that ends it.
    bool EndOfCsvText();

private:
    QIODevice* FStream;
    TCharReader FChars;
    // Where a CSV record began whose quoted value was never closed; -1 when none was met.
    qint64 FUnclosedFrom = -1;
};

// Holds the stream that the text writers of persistent objects write to.
class TTextWriter
{
public:
    explicit TTextWriter(QIODevice* Stream)
        : FStream(Stream)
    {
    }
    QIODevice* Stream() const { return FStream; }

private:
    QIODevice* FStream;
};

// True when the file holds at least the bytes of Signature and begins with them.
bool FileStartsWith(const QString& FileName, const QByteArray& Signature);

template <class TStop>
bool TCharReader::ReadUntil(QByteArray& Text, TStop IsStop)
{
    for (;;) {
        if (FIndex >= FCount && !Fill())
            return false;
        const char* Data = FBuffer.constData();
        int End = FIndex;
        while (End < FCount && !IsStop(Data[End]))
            ++End;
        Text.append(Data + FIndex, End - FIndex);
        FIndex = End;
        if (End < FCount)
            return true;
    }
}
