/*
 * Picks a delimited field out of a text and converts OEM bytes to ANSI with two Danish letters
 * corrected.
 */
#include "Common/Trenqo/TrenqoStrUtils.h"

#include "platform/rtl/CodePages.h"

QString ExtractWord(QStringView S, int N, QChar Delimiter)
{
    // For "a;b;c" and N = 3 the view shrinks to "b;c", then "c".
    while (N > 1 && !S.isEmpty()) {
        const qsizetype At = S.indexOf(Delimiter);
        S = At < 0 ? QStringView() : S.mid(At + 1);
        --N;
    }
    const qsizetype End = S.indexOf(Delimiter);
    return (End < 0 ? S : S.left(End)).toString();
}

QByteArray OemToAnsiDanish(QByteArrayView S)
{
    QByteArray Result = OemToAnsi(S);
    Result.replace('\xA5', '\xD8');
    Result.replace('\xA2', '\xF8');
    return Result;
}
