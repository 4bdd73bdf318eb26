#include "foundation/Encoding.h"

#include "platform/rtl/Exceptions.h"

#include <cctype>

using namespace Qt::StringLiterals;

QByteArray HexToBytes(const QString& Text)
{
    const QString Pairs = Text.left(Text.size() & ~qsizetype(1));
    // QByteArray::fromHex skips what is no digit and would shift the bytes after it.
    for (qsizetype I = 0; I < Pairs.size(); ++I) {
        const char16_t C = Pairs[I].unicode();
        if (C > 0x7F || !std::isxdigit(C))
            throw EConvertError(u"'%1' is not a hexadecimal byte"_s.arg(Pairs.mid(I & ~qsizetype(1), 2)));
    }
    return QByteArray::fromHex(Pairs.toLatin1());
}
