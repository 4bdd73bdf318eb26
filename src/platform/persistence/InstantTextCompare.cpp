#include "platform/persistence/InstantTextCompare.h"

#include <QList>

int InstantCompareText(const QString& A, const QString& B)
{
    const int Result = QString::compare(A, B, Qt::CaseInsensitive);
    return Result < 0 ? -1 : (Result > 0 ? 1 : 0);
}

// Greedy matching with one back-track point for the last %, linear in practice and never
// recursive, so hostile patterns cannot exhaust the stack.
bool InstantLikeMatch(const QString& Pattern, const QString& Text, QChar Escape)
{
    const QList<uint> P = Pattern.toCaseFolded().toUcs4();
    const QList<uint> T = Text.toCaseFolded().toUcs4();
    const uint EscapeCode = Escape.isNull() ? uint(-1) : Escape.toCaseFolded().unicode();
    qsizetype Pi = 0, Ti = 0, StarP = -1, StarT = 0;
    while (Ti < T.size()) {
        bool Literal = false;
        uint Code = Pi < P.size() ? P[Pi] : 0;
        qsizetype Next = Pi + 1;
        if (Pi < P.size() && Code == EscapeCode && Pi + 1 < P.size()) {
            Code = P[Pi + 1];
            Next = Pi + 2;
            Literal = true;
        }
        if (Pi < P.size() && !Literal && Code == '%') {
            StarP = Pi++;
            StarT = Ti;
        } else if (Pi < P.size() && ((!Literal && Code == '_') || Code == T[Ti])) {
            Pi = Next;
            ++Ti;
        } else if (StarP >= 0) {
            Pi = StarP + 1;
            Ti = ++StarT;
        } else {
            return false;
        }
    }
    while (Pi < P.size() && P[Pi] == '%')
        ++Pi;
    return Pi == P.size();
}
