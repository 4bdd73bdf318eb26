#include "platform/persistence/InstantTextCompare.h"

#include <QList>

#include <cstring>

namespace {
int Sign(qint64 Difference)
{
    return Difference < 0 ? -1 : (Difference > 0 ? 1 : 0);
}

// The weight of a folded character: UTF-16 order of the folded text (as Qt compares without
// case), except that å follows ø. Weights are even, so å can sit between ø and the next one.
quint32 Weight(char32_t Code)
{
    const char32_t Folded = QChar::toCaseFolded(Code);
    if (Folded == U'\u00E5')
        return (0xF8u << 1) | 1u;
    quint32 Utf16Order = Folded;
    if (Folded > 0xFFFF)
        Utf16Order = Folded - 0x10000 + 0xD800; // a surrogate pair sorts by its first unit
    else if (Folded >= 0xD800)
        Utf16Order = Folded + 0x100000;
    return Utf16Order << 1;
}

// One code point of UTF-8 from Text, advancing it; a broken sequence reads as U+FFFD, one byte
// at a time, as QString::fromUtf8 would take it.
char32_t NextCode(const unsigned char*& Text, const unsigned char* End)
{
    const unsigned char Lead = *Text++;
    int Count = 0;
    char32_t Code = 0;
    char32_t Least = 0;
    if (Lead >= 0xF0 && Lead <= 0xF4) {
        Count = 3, Code = Lead & 0x07u, Least = 0x10000;
    } else if (Lead >= 0xE0 && Lead < 0xF0) {
        Count = 2, Code = Lead & 0x0Fu, Least = 0x800;
    } else if (Lead >= 0xC2 && Lead < 0xE0) {
        Count = 1, Code = Lead & 0x1Fu, Least = 0x80;
    } else {
        return Lead < 0x80 ? char32_t(Lead) : U'\uFFFD';
    }
    if (End - Text < Count)
        return U'\uFFFD';
    for (int I = 0; I < Count; ++I) {
        if ((Text[I] & 0xC0u) != 0x80u)
            return U'\uFFFD';
        Code = (Code << 6) | (Text[I] & 0x3Fu);
    }
    if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return U'\uFFFD';
    Text += Count;
    return Code;
}

unsigned char FoldAscii(unsigned char Byte)
{
    return Byte >= 'A' && Byte <= 'Z' ? Byte + ('a' - 'A') : Byte;
}
} // namespace

int InstantCompareText(const QString& A, const QString& B)
{
    qsizetype I = 0, J = 0;
    while (I < A.size() && J < B.size()) {
        const char32_t CodeA = A.at(I).isHighSurrogate() && I + 1 < A.size() && A.at(I + 1).isLowSurrogate()
                                   ? QChar::surrogateToUcs4(A.at(I), A.at(I + 1))
                                   : A.at(I).unicode();
        const char32_t CodeB = B.at(J).isHighSurrogate() && J + 1 < B.size() && B.at(J + 1).isLowSurrogate()
                                   ? QChar::surrogateToUcs4(B.at(J), B.at(J + 1))
                                   : B.at(J).unicode();
        if (const quint32 WeightA = Weight(CodeA), WeightB = Weight(CodeB); WeightA != WeightB)
            return WeightA < WeightB ? -1 : 1;
        I += QChar::requiresSurrogates(CodeA) ? 2 : 1;
        J += QChar::requiresSurrogates(CodeB) ? 2 : 1;
    }
    return Sign(qint64(A.size() - I) - qint64(B.size() - J));
}

int InstantCompareUtf8(const char* A, int LengthA, const char* B, int LengthB)
{
    auto* TextA = reinterpret_cast<const unsigned char*>(A);
    auto* TextB = reinterpret_cast<const unsigned char*>(B);
    const unsigned char* EndA = TextA + LengthA;
    const unsigned char* EndB = TextB + LengthB;
    // A common start of plain ASCII compares equal, eight bytes at a time (ids share long ones).
    while (EndA - TextA >= 8 && EndB - TextB >= 8) {
        quint64 WordA, WordB;
        std::memcpy(&WordA, TextA, sizeof(WordA));
        std::memcpy(&WordB, TextB, sizeof(WordB));
        if (WordA != WordB || (WordA & 0x8080808080808080ull) != 0)
            break;
        TextA += 8;
        TextB += 8;
    }
    while (TextA < EndA && TextB < EndB) {
        if (*TextA < 0x80 && *TextB < 0x80) {
            // ASCII folds to ASCII and keeps its order among every other letter.
            const unsigned char ByteA = FoldAscii(*TextA++), ByteB = FoldAscii(*TextB++);
            if (ByteA != ByteB)
                return ByteA < ByteB ? -1 : 1;
            continue;
        }
        if (const quint32 WeightA = Weight(NextCode(TextA, EndA)), WeightB = Weight(NextCode(TextB, EndB));
            WeightA != WeightB)
            return WeightA < WeightB ? -1 : 1;
    }
    return Sign(qint64(EndA - TextA) - qint64(EndB - TextB));
}

int InstantCompareTextFolded(const QString& A, const QString& B)
{
    return Sign(QString::compare(A, B, Qt::CaseInsensitive));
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
