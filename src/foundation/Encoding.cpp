#include "Encoding.h"

#include "Common/Trenqo/TrenqoExceptions.h"

using namespace Qt::StringLiterals;

namespace {

int HexDigitValue(QChar Digit)
{
    const char16_t C = Digit.unicode();
    if (C >= u'0' && C <= u'9')
        return C - u'0';
    if (C >= u'a' && C <= u'f')
        return C - u'a' + 10;
    if (C >= u'A' && C <= u'F')
        return C - u'A' + 10;
    return -1;
}

} // namespace

QByteArray HexToBytes(const QString& Text)
{
    QByteArray Bytes(Text.size() / 2, Qt::Uninitialized);
    for (qsizetype K = 0; K < Bytes.size(); ++K) {
        const int High = HexDigitValue(Text[2 * K]);
        const int Low = HexDigitValue(Text[2 * K + 1]);
        if (High < 0 || Low < 0)
            throw EConvertError(u"'%1' is not a hexadecimal byte"_s.arg(Text.mid(2 * K, 2)));
        Bytes[K] = static_cast<char>(High << 4 | Low);
    }
    return Bytes;
}
