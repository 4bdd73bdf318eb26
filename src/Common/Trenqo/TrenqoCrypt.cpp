#include "Common/Trenqo/TrenqoCrypt.h"

#include "platform/rtl/Exceptions.h"

#include <QVarLengthArray>

void ScrambleBuffer(QByteArray& Buffer, QByteArrayView Key, QByteArrayView Exclusions)
{
    const qsizetype Length = Key.size();
    // A key comes from a scheme file too, so a short one is an error, not a crash.
    if (Length < 2)
        throw Exception(QStringLiteral("The scramble key must hold at least 2 characters"));

    // K[1..Length] as in the key's own numbering; K[0] is unused.
    QVarLengthArray<unsigned char, 32> K(Length + 1);
    for (qsizetype I = 0; I < Length; ++I)
        K[I + 1] = static_cast<unsigned char>(Key[I]);

    qsizetype P = Length / 2;
    unsigned char* Data = reinterpret_cast<unsigned char*>(Buffer.data());
    for (qsizetype I = 0; I < Buffer.size(); ++I) {
        unsigned char B = Data[I] ^ K[P];
        B ^= static_cast<unsigned char>((P * K[1]) % 256);
        if (!Exclusions.contains(static_cast<char>(B)))
            Data[I] = B;
        K[P] = static_cast<unsigned char>(K[P] + K[P < Length ? P + 1 : 1]);
        P = P < Length ? P + 1 : 1;
    }
}
