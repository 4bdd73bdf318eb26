/*
 * Reads text as bytes through one buffer and builds the small parsing steps for scheme files,
 * record lines and CSV on top of it. TCharReader owns the buffer and works out the logical
 * position from it; TTextReader does all its reading through that object, because the device
 * itself usually stands further ahead. The line and record readers hand a stop test to ReadUntil,
 * and some of these tests keep state from byte to byte.
 */
#include "foundation/TextReaders.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

TCharReader::TCharReader(QIODevice* Stream)
    : FStream(Stream)
    , FBuffer(BufferSize, Qt::Uninitialized)
{
}

// Overwrites the buffer, so it may be called only when the unread bytes are used up. A read error
// counts as the end of the stream.
bool TCharReader::Fill()
{
    FIndex = 0;
    const qint64 Read = FStream->read(FBuffer.data(), BufferSize);
    FCount = Read > 0 ? int(Read) : 0;
    return FCount > 0;
}

bool TCharReader::ReadChar(char& C)
{
    if (FIndex >= FCount && !Fill())
        return false;
    C = FBuffer[FIndex++];
    return true;
}

bool TCharReader::PeekChar(char& C)
{
    if (FIndex >= FCount && !Fill())
        return false;
    C = FBuffer[FIndex];
    return true;
}

QByteArray TCharReader::PeekString(int N)
{
    if (FCount - FIndex < N) {
        // Keep the unread bytes and read ahead behind them; the position stays where it was.
        const int Rest = FCount - FIndex;
        // A request larger than the buffer enlarges it for good; Fill goes on reading BufferSize
        // bytes, which still fit.
        if (FBuffer.size() < N)
            FBuffer.resize(N);
        // The old and new places of the unread bytes can overlap, which memmove allows and memcpy
        // does not.
        std::memmove(FBuffer.data(), FBuffer.constData() + FIndex, size_t(Rest));
        FIndex = 0;
        FCount = Rest;
        // A device may deliver fewer bytes than asked for, so reading goes on until N are there or
        // nothing more comes.
        while (FCount < N) {
            const qint64 Read = FStream->read(FBuffer.data() + FCount, FBuffer.size() - FCount);
            if (Read <= 0)
                break;
            FCount += int(Read);
        }
    }
    return QByteArray(FBuffer.constData() + FIndex, qMin(N, FCount - FIndex));
}

qint64 TCharReader::Position() const
{
    // The device is ahead by the unread bytes: standing at 16384 with 100 of 16384 bytes consumed,
    // it gives 16384 - 16284 = 100.
    return FStream->pos() - (FCount - FIndex);
}

void TCharReader::Seek(qint64 Position)
{
    FStream->seek(Position);
    // The buffered bytes belong to the old position; kept, they would be read first and would
    // falsify Position.
    FIndex = 0;
    FCount = 0;
}

TTextReader::TTextReader(QIODevice* Stream)
    : FStream(Stream)
    , FChars(Stream)
{
}

bool TTextReader::EndOfText()
{
    // Asking the buffer spares a size query of the file for every line.
    char C;
    return !FChars.PeekChar(C);
}

// The result 0 may also be a real byte 0 in the text; EndOfText tells the two apart.
char TTextReader::PeekChar()
{
    char C = 0;
    return FChars.PeekChar(C) ? C : '\0';
}

char TTextReader::ReadChar()
{
    char C = 0;
    return FChars.ReadChar(C) ? C : '\0';
}

QByteArray TTextReader::ReadChars(int N)
{
    QByteArray Result = FChars.PeekString(N);
    char Ignored;
    for (qsizetype I = 0; I < Result.size(); ++I)
        FChars.ReadChar(Ignored);
    return Result;
}

bool TTextReader::Match(const QByteArray& S)
{
    // Near the end PeekString gives fewer bytes, so a text cut short does not match. Nothing is
    // consumed either way.
    return FChars.PeekString(int(S.size())) == S;
}

void TTextReader::Expect(const QByteArray& S)
{
    for (qsizetype I = 0; I < S.size(); ++I) {
        // The differing byte is consumed too. The message shows the part that matched: expecting
        // "abc" in "abx" reports "ab" as found.
        if (ReadChar() != S[I])
            throw Exception(u"Reader expected \"%1\" but found \"%2\""_s.arg(
                QString::fromLatin1(S), QString::fromLatin1(S.left(I))));
    }
}

void TTextReader::SkipBlanks()
{
    char C;
    while (FChars.PeekChar(C) && (C == ' ' || C == '\t' || C == '\n' || C == '\r'))
        FChars.ReadChar(C);
}

QByteArray TTextReader::ReadDigits()
{
    QByteArray Digits;
    FChars.ReadUntil(Digits, [](char C) { return C < '0' || C > '9'; });
    return Digits;
}

// Signs are not read: "-5" gives 0 and leaves the "-" in place. No digits also give 0, while
// digits too large for an int raise.
int TTextReader::ReadInteger()
{
    SkipBlanks();
    const QByteArray Digits = ReadDigits();
    if (Digits.isEmpty())
        return 0;
    bool Ok = false;
    const int Value = Digits.toInt(&Ok);
    if (!Ok)
        throw EConvertError(u"'%1' is not a valid integer value"_s.arg(QString::fromLatin1(Digits)));
    return Value;
}

QByteArray TTextReader::ReadUntil(char Stop)
{
    QByteArray Text;
    FChars.ReadUntil(Text, [Stop](char C) { return C == Stop; });
    return Text;
}

QByteArray TTextReader::ReadDelimited(char Open, char Close)
{
    SkipBlanks();
    Expect(QByteArray(1, Open));
    return ReadUntil(Close);
}

static bool IsLineEnd(char C)
{
    return C == '\n' || C == '\r';
}

QByteArray TTextReader::ReadLine()
{
    QByteArray Line;
    if (FChars.ReadUntil(Line, IsLineEnd)) {
        char C;
        FChars.ReadChar(C);
        if (FChars.PeekChar(C) && IsLineEnd(C))
            FChars.ReadChar(C);
    }
    return Line;
}

QByteArray TTextReader::ReadRecordLine()
{
    QByteArray Line;
    bool Quoted = false;
    // The test relies on ReadUntil asking once for each byte, in order; a second call on the same
    // byte 0 would flip Quoted back. If a byte 0 has no partner, the record runs to the end of the
    // text.
    const auto IsStop = [&Quoted](char C) {
        if (C == '\0')
            Quoted = !Quoted;
        return !Quoted && IsLineEnd(C);
    };
    if (FChars.ReadUntil(Line, IsStop)) {
        char C;
        while (FChars.PeekChar(C) && IsLineEnd(C))
            FChars.ReadChar(C);
    }
    return Line;
}

// Scans with a small state machine. In a,"x""y" the first quote opens a value, the second gives
// QuoteInQuoted, the third returns to Quoted, and the last leaves QuoteInQuoted, where a line end
// stops the record. In 5" pipe the quote meets Plain and stays text.
bool TTextReader::ReadCsvRecord(QByteArray& Record, char Delimiter, char Quote)
{
    enum TState : unsigned char { FieldStart, Plain, Quoted, QuoteInQuoted };
    TState State = FieldStart;
    bool Spans = false;
    bool Unclosed = false;
    const qint64 Start = Position();
    qint64 At = Start;
    // Captures by reference, because ReadUntil takes the test by value and the states are needed
    // after the scan. At counts along, as Position does not move while ReadUntil is inside a
    // buffer.
    const auto IsStop = [&](char C) {
        const qint64 Here = At++;
        if (State == Quoted) {
            if (C == Quote) {
                State = QuoteInQuoted;
            } else if (IsLineEnd(C)) {
                // A reading that spanned every line end from FUnclosedFrom on in a quoted value
                // went on to the end of the text: this one, at the same state, would too.
                if (FUnclosedFrom >= 0 && Here >= FUnclosedFrom) {
                    Unclosed = true;
                    return true;
                }
                Spans = true;
            }
            return false;
        }
        // A quote opens a value at its start, and one right behind a quote inside a value is a
        // doubled quote: the value goes on. Elsewhere a quote is text.
        if (C == Quote && State != Plain) {
            State = Quoted;
            return false;
        }
        if (IsLineEnd(C))
            return true;
        State = C == Delimiter ? FieldStart : Plain;
        return false;
    };
    Record.clear();
    const bool Stopped = FChars.ReadUntil(Record, IsStop);
    // If Unclosed was set at the first line end, Spans is still false and Record already holds
    // exactly the first line, so no second reading is needed.
    if (Stopped && !(Unclosed && Spans)) {
        char C;
        FChars.ReadChar(C);
        if (FChars.PeekChar(C) && IsLineEnd(C))
            FChars.ReadChar(C);
        return true;
    }
    if (Unclosed || (State == Quoted && Spans)) {
        // Remembering the earliest such start spares later records with an open quote another scan
        // to the end of the text, which in a large file would cost a full pass for each of them.
        FUnclosedFrom = FUnclosedFrom >= 0 ? std::min(FUnclosedFrom, Start) : Start;
        Seek(Start);
        Record = ReadLine();
        return true;
    }
    if (Record.endsWith('\x1A'))
        Record.chop(1);
    return false;
}

bool TTextReader::EndOfCsvText()
{
    char C;
    // Two bytes are asked for: getting just one proves that the 0x1A is the last. With more text
    // behind it, it is ordinary data.
    return !FChars.PeekChar(C) || (C == '\x1A' && FChars.PeekString(2).size() == 1);
}

bool FileStartsWith(const QString& FileName, const QByteArray& Signature)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    return File.read(Signature.size()) == Signature;
}
