/*
 * Checks the two single-byte code pages, CP1252 and CP850, against iconv in both directions. The
 * first parameterised test decodes each of the 256 bytes and encodes the result back; the second
 * encodes every UTF-16 unit outside the surrogates, so that a character the page wrongly accepts
 * or refuses shows up as well. The last test covers the string helpers built on the pages, where a
 * character without a byte becomes a question mark.
 */
#include "platform/rtl/CodePages.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// glibc's converters serve as the independent reference for the tables.
class TIconv
{
public:
    TIconv(const char* To, const char* From)
        : FHandle(iconv_open(To, From))
    {
    }
    ~TIconv()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }

    // The converted bytes, or nothing when the input cannot be converted.
    std::optional<QByteArray> Convert(QByteArray In)
    {
        // Null buffers reset the descriptor to its initial state, so a conversion that failed
        // before cannot affect this one.
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        char Out[16];
        char* InPtr = In.data();
        size_t InLeft = In.size();
        char* OutPtr = Out;
        size_t OutLeft = sizeof Out;
        // The inputs are one byte or one UTF-16 unit, so 16 bytes of output are ample and -1 means
        // that the input has no conversion.
        if (iconv(FHandle, &InPtr, &InLeft, &OutPtr, &OutLeft) == static_cast<size_t>(-1))
            return std::nullopt;
        return QByteArray(Out, OutPtr - Out);
    }

private:
    iconv_t FHandle;
};

QByteArray Utf16(char16_t C)
{
    // Copies the unit in the machine's own byte order, which matches "UTF-16LE" on a little-endian
    // host only.
    return QByteArray(reinterpret_cast<const char*>(&C), 2);
}

struct TPageCase
{
    const char* Name;
    const TCodePage& (*Page)();
    // Bytes that iconv refuses but the page must decode to the code point of the same number.
    std::vector<unsigned char> UndefinedInIconv;
};

class CodePage : public ::testing::TestWithParam<TPageCase>
{
};

} // namespace

TEST_P(CodePage, EveryByteDecodesAsTheReferenceAndEncodesBack)
{
    const TCodePage& Page = GetParam().Page();
    TIconv Decoder("UTF-16LE", GetParam().Name);
    ASSERT_TRUE(Decoder.Valid());
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int B = 0; B < 256; ++B) {
        const auto Byte = static_cast<unsigned char>(B);
        const char16_t Char = Page.ToUnicode(Byte);
        const auto& Undefined = GetParam().UndefinedInIconv;
        if (std::find(Undefined.begin(), Undefined.end(), Byte) != Undefined.end()) {
            EXPECT_EQ(Char, B) << "byte " << B; // Windows maps its holes to the C1 controls
        } else {
            EXPECT_EQ(Decoder.Convert(QByteArray(1, static_cast<char>(B))), Utf16(Char)) << "byte " << B;
        }
        unsigned char Back = 0;
        EXPECT_TRUE(Page.FromUnicode(Char, Back));
        EXPECT_EQ(Back, Byte);
    }
}

TEST_P(CodePage, EveryCharacterEncodesAsTheReference)
{
    const TCodePage& Page = GetParam().Page();
    TIconv Encoder(GetParam().Name, "UTF-16LE");
    ASSERT_TRUE(Encoder.Valid());
    for (int C = 0; C < 0x10000; ++C) {
        // Half a surrogate pair is no character, so iconv has nothing to compare with.
        if (C >= 0xD800 && C < 0xE000)
            continue;
        const auto Char = static_cast<char16_t>(C);
        // For example U+0081 in CP1252: the page has a byte for it, iconv has none, and the
        // comparison below would fail.
        if (C >= 0x80 && C < 0xA0 && Page.ToUnicode(static_cast<unsigned char>(C)) == Char)
            continue; // a hole of the page, checked above
        unsigned char Byte = 0;
        const bool Known = Page.FromUnicode(Char, Byte);
        const auto Reference = Encoder.Convert(Utf16(Char));
        // Must be fatal: the dereference below relies on Reference holding a value whenever Known
        // is true.
        ASSERT_EQ(Known, Reference.has_value()) << "U+" << std::hex << C;
        if (Known) {
            EXPECT_EQ(*Reference, QByteArray(1, static_cast<char>(Byte))) << "U+" << std::hex << C;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePage,
                         ::testing::Values(TPageCase{"CP1252", AnsiCodePage, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
                                           TPageCase{"CP850", OemCodePage, {}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CodePageText, DanishLettersAndReplacement)
{
    const QString Text = QStringLiteral("Æble, Øl og Åå € 😀");
    const QByteArray Ansi = StringToAnsi(Text);
    // The literal is split after \xC6 because the b of "ble" is a hex digit and would be taken
    // into the escape. The emoji is two UTF-16 units but gives one question mark.
    EXPECT_EQ(Ansi, QByteArray("\xC6"
                               "ble, \xD8l og \xC5\xE5 \x80 ?"));
    EXPECT_EQ(AnsiToString(Ansi), QStringLiteral("Æble, Øl og Åå € ?"));
    EXPECT_EQ(StringToOem(QStringLiteral("Æø€")), QByteArray("\x92\x9B?"));
    EXPECT_EQ(OemToString(QByteArray("\x92\x9B\x86")), QStringLiteral("Æøå"));
    // A box-drawing character has no ANSI byte.
    EXPECT_EQ(OemToAnsi(QByteArray("\x9D\xC4"
                                   "a")),
              QByteArray("\xD8?a"));
}
