/*
 * Builds the data of the font, cell style, style and palette records of an Excel file, and the
 * texts of its number formats. CellStyle joins the parts: it enters the format's font in the
 * caller's TFontList, turns the colour into a palette index and refers to number formats by a
 * number whose text NumberFormatText supplies. The font list grows with these calls, so it is
 * complete only after the last cell style. Excel 97 and the older versions differ in layout, and
 * the version passed in must be the same for all records of a file.
 */
#include "exchange/workbook/XLSFormats.h"

#include "exchange/workbook/BiffBytes.h"
#include "platform/rtl/DatePattern.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Indexed by TExcelColor: xcBlack (0) gives 8 and xcWhite (39) gives 9, the first two entries of
// PaletteColors, and xcNoColor (64) stays 64.
constexpr std::array<quint8, 65> ColorIndexes = {
    8,  60, 59, 58, 56, 18, 62, 63, 16, 53, 19, 17, 21, 12, 54, 23, 10, 52, 50, 57, 49, 48,
    20, 55, 14, 51, 13, 11, 15, 40, 61, 22, 45, 47, 43, 42, 41, 44, 46, 9,  24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 0,  1,  2,  3,  4,  5,  6,  7,  64};

// Excel's default colours of palette indexes 8 to 63, but 47 grey instead of FFCC99.
constexpr std::array<quint32, 56> PaletteColors = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xE3E3E3,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The negative currency sections of the Windows patterns 0 to 15 (S the symbol, N the number).
constexpr std::array<const char*, 16> NegativePatterns = {"(SN)", "-SN",  "S-N",   "SN-",  "(NS)", "-NS",
                                                          "N-S",  "NS-",  "-N S",  "-S N", "N S-", "S N-",
                                                          "S -N", "N- S", "(S N)", "(N S)"};
constexpr std::array<const char*, 4> PositivePatterns = {"SN", "NS", "S N", "N S"};

// The flags mark which parts of a cell style are set by itself. They keep to the high byte, so
// that the older layout can put the alignment into the low byte of the same word.
constexpr quint16 FlagNumber = 0x0400;
constexpr quint16 FlagFont = 0x0800;
constexpr quint16 FlagAlignment = 0x1000;
constexpr quint16 FlagBorder = 0x2000;
constexpr quint16 FlagPattern = 0x4000;
constexpr quint16 FlagProtection = 0x8000;

// The locale's text of Value in the S/N notation of the pattern tables.
QString CurrencyShape(const QLocale& Locale, double Value)
{
    const QString Symbol = Locale.currencySymbol();
    // Without decimals the amount is the single digit 1, which can stand for the whole number: "-1
    // kr." with the symbol "kr." becomes "-N S", entry 8 of NegativePatterns. A locale with other
    // digits keeps its digit and matches no pattern.
    QString Text = Locale.toCurrencyString(Value, Symbol, 0);
    // Locales put no-break spaces beside the symbol, while the tables hold plain ones.
    Text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    Text.replace(Symbol, u"S"_s).replace(u'1', u'N').replace(Locale.negativeSign(), u"-"_s);
    return Text;
}

int PatternIndex(const QString& Shape, const auto& Patterns)
{
    for (size_t Index = 0; Index < Patterns.size(); ++Index)
        if (Shape == QLatin1StringView(Patterns[Index]))
            return int(Index);
    return -1;
}

} // namespace

int ExcelColorIndex(TExcelColor Color)
{
    // Values outside the table count as no colour instead of reading past its end.
    return Color >= 0 && Color <= xcNoColor ? ColorIndexes[size_t(Color)] : 64;
}

QByteArray TExcelFont::Record(TXLSVersion Version) const
{
    TBiffBytes Data;
    // Font heights are stored in twentieths of a point, so size 10 becomes 200.
    Data.Word(quint16(Size * 20));
    Data.Word(quint16((Style & xfsItalic ? 0x0002 : 0) | (Style & xfsStrikeOut ? 0x0008 : 0)));
    Data.Word(quint16(ExcelColorIndex(Color)));
    // Bold is stored as a weight, not as a bit in the style word above.
    Data.Word(Style & xfsBold ? 700 : 400);
    Data.Word(0);
    // Indexed by TExcelUnderline, so both must keep the same order.
    constexpr std::array<quint8, 5> Underlines = {0, 1, 2, 0x21, 0x22};
    Data.Byte(Underlines[size_t(Underline)]);
    Data.Byte(0);
    Data.Byte(Charset);
    Data.Byte(0);
    if (Version == TXLSVersion::xls97) {
        // The length is one byte and counts UTF-16 units here, but converted bytes in the older
        // layout; a name must not exceed 255 of them. The 1 that follows marks 16-bit characters.
        Data.Byte(quint8(Name.size()));
        Data.Byte(1);
        Data.Utf16(Name);
    } else {
        const QByteArray Text = TBiffBytes::Ansi(Name);
        Data.Byte(quint8(Text.size()));
        Data.Bytes(Text);
    }
    return Data.Data;
}

TCellFormat& TCellFormats::Add()
{
    // Each format has its own allocation, so references handed out earlier stay valid when the
    // list grows.
    FItems.push_back(std::make_unique<TCellFormat>());
    FItems.back()->Name = u"Format %1"_s.arg(FItems.size() - 1);
    return *FItems.back();
}

int TFontList::IndexOf(const TExcelFont& Font)
{
    for (size_t Index = 0; Index < FFonts.size(); ++Index)
        if (FFonts[Index] == Font)
            return int(Index);
    // Fonts are only appended, never sorted, because cell styles already built hold these indexes.
    FFonts.push_back(Font);
    return int(FFonts.size()) - 1;
}

// The reference holds only until IndexOf appends a font or the list is cleared.
const TExcelFont& TFontList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw Exception(u"Font index out of range"_s);
    return FFonts[size_t(Index)];
}

namespace XLSTables {

QByteArray StyleRecord(TXLSVersion Version, int Index)
{
    const quint16 Font = Index == 1 || Index == 2 ? 1 : Index == 3 || Index == 4 ? 2 : 0;
    const bool Plain = Index == 0 || Index == 15;
    TBiffBytes Data;
    Data.Word(Font);
    Data.Word(0);
    // Index 15 is the one cell style among the sixteen; the others are marked as style records,
    // without a parent.
    Data.Word(Index == 15 ? 0x0001 : 0xFFF5);
    if (Version == TXLSVersion::xls97) {
        Data.Byte(0x20);
        Data.Byte(0);
        Data.Word(Plain ? 0x0000 : 0xF400);
        Data.Zeros(8);
        Data.Word(0x20C0);
    } else {
        // The older layout packs into one word what Excel 97 splits into the alignment byte 0x20
        // and the flags 0xF400. The zeros fill the record up to 16 bytes, and to 20 in Excel 97.
        Data.Word(Plain ? 0x0020 : 0xF420);
        Data.Word(0x20C0);
        Data.Zeros(6);
    }
    return Data.Data;
}

QByteArray Biff4CellStyle(int Index)
{
    constexpr std::array<quint8, 5> ExtraFormats = {8, 6, 12, 10, 13};
    const bool Extra = Index >= 16;
    const quint8 Font = Extra ? 5 : Index == 1 || Index == 2 ? 1 : Index == 3 || Index == 4 ? 2 : 0;
    TBiffBytes Data;
    Data.Byte(Font);
    // Styles 16 to 20 take the five entries in turn, so Index must stay below Biff4CellStyleCount.
    Data.Byte(Extra ? ExtraFormats[size_t(Index - 16)] : 0);
    Data.Word(Index == 15 ? 0x0001 : 0xFFF5);
    Data.Word(Extra ? 0xF820 : Index == 0 || Index == 15 ? 0x0020 : 0xF420);
    Data.Word(0xCE00);
    Data.Zeros(4);
    return Data.Data;
}

QByteArray BuiltInStyle(int Index)
{
    constexpr std::array<std::pair<quint16, quint8>, 6> Styles = {
        {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}}};
    TBiffBytes Data;
    // The top bit marks a built-in style, which is followed by a style number instead of a name:
    // cell style 16 goes out as 0x8010.
    Data.Word(quint16(Styles[size_t(Index)].first | 0x8000));
    Data.Byte(Styles[size_t(Index)].second);
    Data.Byte(0xFF);
    return Data.Data;
}

QByteArray Palette()
{
    TBiffBytes Data;
    Data.Word(56);
    for (quint32 Color : PaletteColors) {
        // Red comes first, so 0x0066CC is written as the bytes 00 66 CC 00.
        Data.Byte(quint8(Color >> 16));
        Data.Byte(quint8(Color >> 8));
        Data.Byte(quint8(Color));
        Data.Byte(0);
    }
    return Data.Data;
}

QByteArray CellStyle(TXLSVersion Version, const TCellFormat& Format, int Index, TFontList& Fonts)
{
    const bool Biff8 = Version == TXLSVersion::xls97;
    quint16 Flags = 0;
    // The first font of the list gets number 5 in Excel 97 and 7 before it, which relies on the
    // fonts that stand ahead of the list in the file.
    const quint16 Font = quint16(Fonts.IndexOf(Format.Font) + (Biff8 ? 5 : 7));
    if (Biff8)
        Flags |= FlagFont;
    quint16 NumberFormat = 0;
    if (Format.TextFormat != tfGeneral) {
        // The fixed formats run from 0x32 for tf2Dec to 0x3A for tfText. User formats follow from
        // 0x3B, one number for each format index, so a tfUser format at index 3 gets 0x3E.
        NumberFormat = quint16(Format.TextFormat == tfUser ? 0x3B + Index : 0x31 + Format.TextFormat);
        Flags |= FlagNumber;
    }
    quint16 Type = 0x0001;
    quint8 Fore = 64;
    quint8 Pattern = 0;
    // Without a colour the pattern stays 0, which means no fill; any other index makes a solid
    // fill.
    if (const int Color = ExcelColorIndex(Format.CellColor); Color != 64) {
        Flags |= FlagPattern;
        Fore = quint8(Color);
        Pattern = 1;
    }
    // The horizontal value sits in the low three bits, wrapping in 0x08 and the vertical value
    // from bit 4 up: centred both ways with wrapping gives 0x02 | 0x10 | 0x08 = 0x1A.
    quint8 Alignment = 0;
    if (Format.HorizAlignment != chaGeneral)
        Alignment |= quint8(Format.HorizAlignment);
    if (Format.VertAlignment != cvaTop)
        Alignment |= quint8(Format.VertAlignment << 4);
    if (Format.WrapText)
        Alignment |= 0x08;
    if (Alignment != 0 || Format.WrapText)
        Flags |= FlagAlignment;
    if (Format.Border != 0)
        Flags |= FlagBorder;
    if (Format.Protection != 0) {
        Flags |= FlagProtection;
        Type |= Format.Protection & cpHidden ? 0x0002 : 0;
    }
    // Without a fill this is 64 | 65 << 7 = 0x20C0, the value that StyleRecord writes directly.
    const quint32 Colors = quint32(Fore) | quint32(65) << 7;
    const auto Has = [&Format](int Side) {
        return (Format.Border & Side) != 0;
    };
    TBiffBytes Data;
    Data.Word(Font);
    Data.Word(NumberFormat);
    Data.Word(Type);
    if (Biff8) {
        Data.Byte(Alignment);
        Data.Byte(0);
        Data.Word(Flags);
        // Each side has four bits for its line style, 1 being a thin line: left and bottom
        // together give 0x1001.
        Data.Word(quint16((Has(cbLeft) ? 0x0001 : 0) | (Has(cbRight) ? 0x0010 : 0) |
                          (Has(cbTop) ? 0x0100 : 0) | (Has(cbBottom) ? 0x1000 : 0)));
        constexpr quint32 Black = 8;
        Data.Word(quint16((Has(cbLeft) ? Black : 0) | (Has(cbRight) ? Black << 7 : 0) |
                          (Has(cbDiag) ? 0xC000 : 0)));
        // Shares its 32 bits between line colours and the fill pattern: top and bottom lines on a
        // filled cell give 8 | 0x400 | 0x04000000 = 0x04000408.
        Data.Long((Has(cbTop) ? Black : 0) | (Has(cbBottom) ? Black << 7 : 0) |
                  (Has(cbDiag) ? Black << 14 | 1u << 21 : 0) | quint32(Pattern) << 26);
        Data.Word(quint16(Colors));
    } else {
        constexpr quint32 Line = 1;
        constexpr quint32 Color = 64;
        Data.Word(quint16(Alignment | Flags));
        // The bottom line sits beside the fill, the other three sides in the next value. Its
        // colour reaches the top bit, 64 << 25 = 0x80000000, so the constants must be unsigned.
        // Diagonal lines have no place in this layout.
        Data.Long(Colors | quint32(Pattern) << 16 | (Has(cbBottom) ? Line << 22 | Color << 25 : 0));
        Data.Long((Has(cbTop) ? Line | Color << 9 : 0) | (Has(cbLeft) ? Line << 3 | Color << 16 : 0) |
                  (Has(cbRight) ? Line << 6 | Color << 23 : 0));
    }
    return Data.Data;
}

QString CurrencyFormat(const QString& Number, const QString& Symbol, int Positive, int Negative)
{
    static const std::array<QString, 4> Positives = {u"S N"_s, u"N S"_s, u"S  N"_s, u"N  S"_s};
    const auto Fill = [&](QString Shape) {
        QString Result;
        // Goes through the shape character by character, so that an S or N within an inserted
        // symbol such as "SEK" is not replaced in turn.
        for (QChar C : Shape)
            Result += C == u'S' ? Symbol : C == u'N' ? Number : QString(C);
        return Result;
    };
    QString Result = Fill(Positives[size_t(std::clamp(Positive, 0, 3))]);
    // A negative index outside the table, such as the -1 of an unknown pattern, leaves the format
    // with its positive section alone. With "#,##0", "kr.", 3 and 8 the section added is ";-#,##0
    // kr.".
    if (Negative >= 0 && Negative < int(NegativePatterns.size()))
        Result += u';' + Fill(QString::fromLatin1(NegativePatterns[size_t(Negative)]));
    return Result;
}

void CurrencyPatterns(int& Positive, int& Negative)
{
    const QLocale Locale;
    // An unknown positive pattern falls back to 0, while an unknown negative one stays -1 for
    // CurrencyFormat to leave out.
    Positive = std::max(0, PatternIndex(CurrencyShape(Locale, 1), PositivePatterns));
    Negative = PatternIndex(CurrencyShape(Locale, -1), NegativePatterns);
}

QString NumberFormatText(TTextFormat Format)
{
    // The record files' date and time patterns, in the letters of Excel's format codes.
    const auto ExcelCodes = [](QString Pattern) {
        // Excel writes months and minutes with the same letter and tells them apart by the hours
        // beside them: "dd-MM-yyyy" becomes "dd-mm-yyyy" and "HH:mm" becomes "hh:mm".
        return Pattern.replace(u'M', u'm').replace(u'H', u'h');
    };
    switch (Format) {
    case tf2Dec:
        return u"0.00"_s;
    case tf0Dec1000:
        return u"#,##0"_s;
    case tf2Dec1000:
        return u"#,##0.00"_s;
    case tfPercent:
        return u"0.00%"_s;
    case tfCurrency0Dec:
    case tfCurrency2Dec: {
        int Positive = 0;
        int Negative = 0;
        CurrencyPatterns(Positive, Negative);
        return CurrencyFormat(Format == tfCurrency0Dec ? u"#,##0"_s : u"#,##0.00"_s,
                              QLocale().currencySymbol(), Positive, Negative);
    }
    case tfDate:
        return ExcelCodes(UserShortDateFormat());
    case tfTime:
        return ExcelCodes(UserShortTimeFormat());
    case tfText:
        return u"@"_s;
    default:
        // Reached for tfGeneral, which needs no text, and for tfUser, whose text is in the
        // format's TextFormatUser.
        return QString();
    }
}

} // namespace XLSTables
