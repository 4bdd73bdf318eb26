/*
 * Encodes text for BIFF records; a single character above 0xFF turns the whole BIFF8 text into
 * UTF-16.
 */
#include "exchange/workbook/BiffBytes.h"

#include "platform/rtl/CodePages.h"

#include <algorithm>

QByteArray TBiffBytes::Ansi(const QString& Text)
{
    return StringToAnsi(Text);
}

bool TBiffBytes::IsLatin1(const QString& Text)
{
    return std::all_of(Text.cbegin(), Text.cend(), [](QChar C) { return C.unicode() <= 0xFF; });
}

void TBiffBytes::Biff8Chars(const QString& Text)
{
    // Empty text counts as Latin-1.
    if (IsLatin1(Text)) {
        Byte(0);
        Bytes(Text.toLatin1());
    } else {
        Byte(1);
        Utf16(Text);
    }
}
