#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>

// The little-endian data of one BIFF record, appended piece by piece.
struct TBiffBytes
{
    QByteArray Data;

    void Byte(quint8 Value) { Data.append(char(Value)); }
    void Word(quint16 Value)
    {
        Byte(quint8(Value));
        Byte(quint8(Value >> 8));
    }
    void Long(quint32 Value)
    {
        Word(quint16(Value));
        Word(quint16(Value >> 16));
    }
    void Double(double Value)
    {
        quint64 Bits = 0;
        std::memcpy(&Bits, &Value, sizeof Bits);
        Long(quint32(Bits));
        Long(quint32(Bits >> 32));
    }
    void Zeros(int Count) { Data.append(Count, '\0'); }
    void Bytes(const QByteArray& Value) { Data.append(Value); }
    void Utf16(const QString& Text)
    {
        for (QChar C : Text)
            Word(C.unicode());
    }
    // Text in Windows-1252, "?" for what it lacks.
    static QByteArray Ansi(const QString& Text);
    // Whether the compressed (8-bit) form of BIFF8 holds Text: Latin-1 only.
    static bool IsLatin1(const QString& Text);
    // Text in BIFF8's form: the option byte 0 and Latin-1, or 1 and UTF-16.
    void Biff8Chars(const QString& Text);
};
