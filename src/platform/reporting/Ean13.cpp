#include "platform/reporting/Ean13.h"

namespace {

// Left-hand odd (L) patterns; G is the reversed complement of L, R the complement of L.
constexpr const char* LPatterns[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
// Parity of the six left digits by the first digit ('0' L, '1' G).
constexpr const char* Parities[10] = {"000000", "001011", "001101", "001110", "010011",
                                      "011001", "011100", "010101", "010110", "011010"};

QString Complement(const char* Pattern)
{
    QString Result;
    for (const char* P = Pattern; *P; ++P)
        Result += QLatin1Char(*P == '0' ? '1' : '0');
    return Result;
}

} // namespace

QString Ean13Modules(const QString& Digits)
{
    if (Digits.size() != 13)
        return {};
    for (QChar C : Digits)
        if (C < QLatin1Char('0') || C > QLatin1Char('9'))
            return {};
    const auto Digit = [&](int Index) {
        return Digits[Index].unicode() - '0';
    };
    const char* Parity = Parities[Digit(0)];
    QString Result = QStringLiteral("101");
    for (int I = 1; I <= 6; ++I) {
        const char* L = LPatterns[Digit(I)];
        if (Parity[I - 1] == '0') {
            Result += QLatin1String(L);
        } else {
            QString G = Complement(L);
            std::reverse(G.begin(), G.end());
            Result += G;
        }
    }
    Result += QStringLiteral("01010");
    for (int I = 7; I <= 12; ++I)
        Result += Complement(LPatterns[Digit(I)]);
    Result += QStringLiteral("101");
    return Result;
}
