/*
 * Compares two texts unit by unit, folding only a to z, so the locale plays no part and æ differs
 * from Æ.
 */
#include "foundation/SameText.h"

namespace {

char16_t FoldAscii(char16_t C)
{
    return C >= u'a' && C <= u'z' ? char16_t(C - u'a' + u'A') : C;
}

} // namespace

bool SameText(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype I = 0; I < A.size(); ++I)
        if (FoldAscii(A[I].unicode()) != FoldAscii(B[I].unicode()))
            return false;
    return true;
}
