/*
 * Checks ScrambleBuffer, which XORs a buffer in place with a stream derived from the key, so that
 * a second call with the same arguments restores the plain bytes. The tests fix known output, the
 * way the key bytes evolve, the handling of excluded results and the refusal of a key that is too
 * short.
 */
#include "Common/Trenqo/TrenqoCrypt.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(ScrambleBuffer, KnownBytesOfThePasswordKey)
{
    QByteArray Buffer("abc");
    // The stream starts 2B 97 9E: 61^2B=4A, 62^97=F5, 63^9E=FD.
    ScrambleBuffer(Buffer, "7E2B");
    EXPECT_EQ(Buffer, QByteArray("\x4A\xF5\xFD"));
    ScrambleBuffer(Buffer, "7E2B");
    EXPECT_EQ(Buffer, QByteArray("abc"));
}

TEST(ScrambleBuffer, KeyStreamDependsOnlyOnKeyAndPosition)
{
    // XOR of plain and scrambled is the key stream: equal for any data and every call.
    auto Stream = [](const QByteArray& Key, QByteArray Data) {
        const QByteArray Plain = Data;
        ScrambleBuffer(Data, Key);
        for (qsizetype I = 0; I < Data.size(); ++I)
            Data[I] = static_cast<char>(Data[I] ^ Plain[I]);
        return Data;
    };
    for (const QByteArray& Key : {QByteArray("ab"), QByteArray("7E2B"), QByteArray("quirly")}) {
        const QByteArray Zeros(300, '\0');
        // 300 bytes run past 256, so the data holds every byte value and then 0 to 43 again.
        QByteArray All(300, '\0');
        for (int I = 0; I < All.size(); ++I)
            All[I] = static_cast<char>(I);
        EXPECT_EQ(Stream(Key, Zeros), Stream(Key, All)) << Key.constData();
        EXPECT_EQ(Stream(Key, Zeros), Stream(Key, Zeros)) << Key.constData();
        QByteArray Round = All;
        ScrambleBuffer(Round, Key);
        EXPECT_NE(Round, All);
        ScrambleBuffer(Round, Key);
        EXPECT_EQ(Round, All) << Key.constData();
    }
}

TEST(ScrambleBuffer, TwoByteKeyEvolvesBothBytes)
{
    // Key "ab" (0x61 0x62), start at position 1: the stream worked out by hand.
    QByteArray Buffer(4, '\0');
    ScrambleBuffer(Buffer, "ab");
    // pos1: 61 ^ (1*61)=00, K1:=61+62=C3; pos2: 62 ^ (2*C3 mod 256 = 86)=E4, K2:=62+C3=25;
    // pos1: C3 ^ C3=00, K1:=C3+25=E8; pos2: 25 ^ (2*E8 mod 256 = D0)=F5.
    EXPECT_EQ(Buffer, QByteArray("\x00\xE4\x00\xF5", 4));
}

TEST(ScrambleBuffer, ExcludedResultKeepsThePlainByte)
{
    const QByteArray Exclusions("\r\n");
    int Excluded = 0;
    for (int Length = 0; Length < 200; ++Length) {
        // Plain bytes range from 32 to 121 and so never equal an exclusion. A plain CR or LF would
        // not come back, because the second pass would refuse to produce it.
        QByteArray Plain;
        for (int I = 0; I < Length; ++I)
            Plain.append(static_cast<char>(' ' + (I * 7) % 90));
        QByteArray Free = Plain;
        ScrambleBuffer(Free, "quirly");
        QByteArray Data = Plain;
        ScrambleBuffer(Data, "quirly", Exclusions);
        for (qsizetype I = 0; I < Data.size(); ++I) {
            const bool Hit = Free[I] == '\r' || Free[I] == '\n';
            Excluded += Hit;
            EXPECT_EQ(Data[I], Hit ? Plain[I] : Free[I]);
        }
        // A kept byte meets the same stream byte, gives the same excluded result and is kept
        // again.
        ScrambleBuffer(Data, "quirly", Exclusions);
        EXPECT_EQ(Data, Plain);
    }
    // Guards against a test that passes without ever meeting an excluded byte.
    EXPECT_GT(Excluded, 0);
}

TEST(ScrambleBuffer, EmptyBufferAndShortKey)
{
    QByteArray Empty;
    ScrambleBuffer(Empty, "7E2B");
    EXPECT_TRUE(Empty.isEmpty());
    QByteArray Data("x");
    EXPECT_THROW(ScrambleBuffer(Data, "k"), Exception);
    EXPECT_EQ(Data, QByteArray("x"));
}
