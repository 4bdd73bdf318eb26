/*
 * Decodes and recognises UTF-8, turns it into ANSI text, and lists files and creates folders.
 * SequenceLength holds the rules for a single character; Decode and IsUtf8File both step through
 * the bytes with it, so a file without a byte order mark that passes the test also decodes. The
 * two file tests answer false for a file they cannot open, while the converting and writing
 * functions raise.
 */
#include "foundation/FileUtils.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool IsContinuation(unsigned char B)
{
    return (B & 0xC0) == 0x80;
}

// Length of the valid sequence at Bytes[I], 0 when it is malformed there and -1 when it is
// cut off by the end of the bytes.
int SequenceLength(QByteArrayView Bytes, qsizetype I, char32_t& Code)
{
    const auto B = static_cast<unsigned char>(Bytes[I]);
    int Length;
    // Low and High bound the second byte only; later bytes need just the continuation pattern.
    unsigned char Low = 0x80, High = 0xBF;
    if (B < 0x80) {
        Code = B;
        // C0 and C1 are missing from the next range because they could only spell ASCII in two
        // bytes.
        return 1;
    } else if (B >= 0xC2 && B <= 0xDF) {
        Length = 2;
        Code = B & 0x1F;
    } else if (B >= 0xE0 && B <= 0xEF) {
        Length = 3;
        Code = B & 0x0F;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // give a surrogate.
        Low = B == 0xE0 ? 0xA0 : 0x80;
        High = B == 0xED ? 0x9F : 0xBF;
    } else if (B >= 0xF0 && B <= 0xF4) {
        Length = 4;
        Code = B & 0x07;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        Low = B == 0xF0 ? 0x90 : 0x80;
        High = B == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (int K = 1; K < Length; ++K) {
        if (I + K >= Bytes.size())
            return -1;
        const auto C = static_cast<unsigned char>(Bytes[I + K]);
        if (K == 1 ? (C < Low || C > High) : !IsContinuation(C))
            return 0;
        // Each further byte adds six bits: C3 A6 starts as 03 and becomes (03 << 6) | 26 = E6, the
        // letter æ.
        Code = (Code << 6) | (C & 0x3F);
    }
    return Length;
}

// Decodes Bytes; a sequence cut off at the end is dropped when Truncated, else malformed.
QString Decode(QByteArrayView Bytes, qsizetype Offset, bool Truncated)
{
    QString Result;
    Result.reserve(Bytes.size());
    for (qsizetype I = 0; I < Bytes.size();) {
        char32_t Code = 0;
        const int Length = SequenceLength(Bytes, I, Code);
        // Only a character cut by the reading limit is forgiven; a malformed one raises even in
        // truncated text.
        if (Length == -1 && Truncated)
            break;
        // The reported number counts from 1 at the start of the file: with a three-byte mark
        // skipped, a bad first character is byte 4.
        if (Length <= 0)
            throw EConvertError(Format(u"Teksten er ikke gyldig UTF-8: byte %d (%.2x) kan ikke læses. "
                                       u"Gem filen som UTF-8 eller ANSI, og prøv igen.",
                                       Offset + I + 1, static_cast<unsigned char>(Bytes[I])));
        if (Code < 0x10000) {
            Result.append(QChar(static_cast<char16_t>(Code)));
        } else {
            Result.append(QChar::highSurrogate(Code));
            Result.append(QChar::lowSurrogate(Code));
        }
        I += Length;
    }
    return Result;
}

// Only a hint that S may be UTF-8, since one matching sequence is enough. The strict check comes
// with the decoding in Utf8ToAnsiIfEncoded, which raises if other bytes are malformed.
bool HoldsMultiByteSequence(const QByteArray& S)
{
    for (qsizetype I = 0; I + 1 < S.size(); ++I) {
        const auto B = static_cast<unsigned char>(S[I]);
        const auto C = static_cast<unsigned char>(S[I + 1]);
        if ((B & 0xE0) == 0xC0 && IsContinuation(C))
            return true;
        if ((B & 0xF0) == 0xE0 && IsContinuation(C) && I + 2 < S.size() &&
            IsContinuation(static_cast<unsigned char>(S[I + 2])))
            return true;
    }
    return false;
}

void WriteWhole(const QString& FileName, const QByteArray& Data)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the old file whole.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size() || !File.commit())
        throw Exception(Format(u"Cannot write file \"%s\". %s", FileName, File.errorString()));
}

} // namespace

QString DecodeUtf8(QByteArrayView Bytes, qsizetype Offset)
{
    return Decode(Bytes, Offset, false);
}

void ConvertUtf8FileToAnsi(const QString& Source, const QString& Dest, int MaxBytes)
{
    if (!QFileInfo(Source).isFile())
        throw Exception(QStringLiteral("File not found: ") + Source);
    QFile In(Source);
    if (!In.open(QIODevice::ReadOnly))
        throw Exception(Format(u"Cannot open file \"%s\". %s", Source, In.errorString()));
    const qint64 Size = In.size();
    if (Size == 0) {
        // Dest is emptied before raising, here and after a decoding error, so that no earlier
        // result can pass for this one.
        WriteWhole(Dest, {});
        throw Exception(QStringLiteral("File is empty: ") + Source);
    }
    // A MaxBytes of zero or less, or one not below the file size, means the whole file.
    const bool Truncated = MaxBytes > 0 && MaxBytes < Size;
    const QByteArray Bytes = In.read(Truncated ? MaxBytes : Size);
    const qsizetype Skip = Bytes.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    QString Text;
    try {
        Text = Decode(QByteArrayView(Bytes).sliced(Skip), Skip, Truncated);
    } catch (const EConvertError& Error) {
        WriteWhole(Dest, {});
        throw EConvertError(Source + QStringLiteral(": ") + Error.Message());
    }
    WriteWhole(Dest, StringToAnsi(Text));
}

bool HasUtf8Bom(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) && File.read(3) == Utf8Bom;
}

bool IsUtf8File(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const qint64 Size = File.size();
    if (Size == 0)
        return false;
    const uchar* Mapped = File.map(0, Size);
    // Reads the file when it cannot be mapped. Bytes only points into the mapping or into Read, so
    // File and Read must outlive it.
    const QByteArray Read = Mapped ? QByteArray() : File.readAll();
    const QByteArrayView Bytes = Mapped ? QByteArrayView(Mapped, Size) : QByteArrayView(Read);
    if (Bytes.startsWith(Utf8Bom))
        return true;
    bool MultiByte = false;
    for (qsizetype I = 0; I < Bytes.size();) {
        if (static_cast<unsigned char>(Bytes[I]) < 0x80) {
            ++I;
            continue;
        }
        char32_t Code = 0;
        const int Length = SequenceLength(Bytes, I, Code);
        // A character cut off at the end of the file counts as malformed here.
        if (Length <= 0)
            return false;
        MultiByte = true;
        I += Length;
    }
    // Pure ASCII gives false: without a mark or a longer character nothing tells it from ANSI.
    return MultiByte;
}

QByteArray Utf8ToAnsiIfEncoded(const QByteArray& S)
{
    if (S.size() < 2 || !HoldsMultiByteSequence(S))
        return S;
    return StringToAnsi(DecodeUtf8(S));
}

void ListFiles(const QString& Folder, const QString& Mask, QStringList& Strings)
{
    // Qt takes "*.*" literally and would leave out names without a dot.
    const QString Filter = Mask == u"*.*" ? QStringLiteral("*") : Mask;
    // Appends bare names without the folder, in no particular order, and keeps what Strings
    // already holds.
    Strings += QDir(Folder).entryList({Filter}, QDir::Files | QDir::Hidden, QDir::Unsorted);
}

void CreateFolderPath(const QString& Folder)
{
    QString Path = Folder;
    // Takes off one closing separator; the size test keeps the root "/" from becoming empty.
    if (Path.size() > 1 && (Path.endsWith(QLatin1Char('/')) || Path.endsWith(QLatin1Char('\\'))))
        Path.chop(1);
    // mkpath also succeeds when the folder already exists, so repeated calls do no harm.
    if (Path.isEmpty() || !QDir().mkpath(Path))
        throw Exception(Format(u"Unable to create folder %s", Folder));
}
