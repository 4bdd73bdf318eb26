#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>

// A single-byte code page as a table of our own, so that the bytes of "ANSI" and "OEM"
// files are exactly those the Windows program wrote, whatever the system's iconv offers.
class TCodePage
{
public:
    explicit TCodePage(const std::array<char16_t, 128>& High);

    // Every byte has a character (the bytes Windows leaves undefined map to the C1 control of
    // the same value), so decoding never fails.
    char16_t ToUnicode(unsigned char Byte) const { return Byte < 0x80 ? Byte : FHigh[Byte - 0x80]; }
    // False when the page lacks the character.
    bool FromUnicode(char16_t Char, unsigned char& Byte) const;

    QString Decode(QByteArrayView Bytes) const;
    // Characters the page lacks become Replacement, one per character (a surrogate pair is one).
    QByteArray Encode(QStringView Text, char Replacement = '?') const;

private:
    const std::array<char16_t, 128>& FHigh;
    // The byte of each character above 0x7F, 0 where the page lacks it: encoding large files
    // must not search the table per character.
    std::unique_ptr<std::array<unsigned char, 0x10000>> FBytes;
};

// Windows-1252, the "ANSI" code page of the Danish systems the files come from.
const TCodePage& AnsiCodePage();
// Code page 850, the "OEM" code page of those systems.
const TCodePage& OemCodePage();

QString AnsiToString(QByteArrayView Bytes);
QByteArray StringToAnsi(QStringView Text);
QString OemToString(QByteArrayView Bytes);
QByteArray StringToOem(QStringView Text);
// OEM bytes to ANSI bytes; characters ANSI lacks become "?".
QByteArray OemToAnsi(QByteArrayView Bytes);
