#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

enum class TXLSVersion { xls40, xls50, xls97 };

enum TTextFormat {
    tfGeneral,
    tf2Dec,
    tf0Dec1000,
    tf2Dec1000,
    tfPercent,
    tfCurrency0Dec,
    tfCurrency2Dec,
    tfDate,
    tfTime,
    tfText,
    tfUser
};
// xcBlack, xc1 … xc38, xcWhite (39), xc40 … xc63 and xcNoColor (64).
using TExcelColor = int;
constexpr TExcelColor xcBlack = 0;
constexpr TExcelColor xcWhite = 39;
constexpr TExcelColor xcNoColor = 64;

enum TCellProtection { cpLocked = 1, cpHidden = 2 };
enum TCellHorizAlignment { chaGeneral, chaLeft, chaCenter, chaRight, chaFill, chaJustify, chaCenterAcross };
enum TCellVertAlignment { cvaTop, cvaCenter, cvaBottom, cvaJustify };
enum TCellBorder { cbLeft = 1, cbTop = 2, cbRight = 4, cbBottom = 8, cbDiag = 16 };
enum TExcelFontStyle { xfsBold = 1, xfsItalic = 2, xfsStrikeOut = 4 };
enum TExcelSubSuperscript { xssNone, xssSuperscript, xssSubscript };
enum TExcelUnderline { xulNone, xulSingle, xulDouble, xulSingleAccount, xulDoubleAccount };
enum TPageSetupOption {
    psoLeftToRight = 1,
    psoPortrait = 2,
    psoNoColor = 4,
    psoDraftQuality = 8,
    psoPrintNotes = 16
};
enum TSheetOption { soGridlines = 1, soRowColHeadings = 2, soProtected = 4 };

// The palette index a colour is written as.
int ExcelColorIndex(TExcelColor Color);

struct TExcelFont
{
    QString Name = QStringLiteral("Arial");
    quint8 Charset = 0;
    TExcelColor Color = xcBlack;
    int Size = 10;
    int Style = 0; // TExcelFontStyle bits
    TExcelSubSuperscript SubSuperScript = xssNone;
    TExcelUnderline Underline = xulNone;

    bool operator==(const TExcelFont&) const = default;
    // The FONT record's data.
    QByteArray Record(TXLSVersion Version) const;
};

// The look of the cells written with one format index: cell style 16 + its index.
struct TCellFormat
{
    QString Name;
    TExcelFont Font;
    TTextFormat TextFormat = tfGeneral;
    QString TextFormatUser;
    bool WrapText = false;
    TExcelColor CellColor = xcNoColor;
    int Protection = 0; // TCellProtection bits
    TCellHorizAlignment HorizAlignment = chaGeneral;
    TCellVertAlignment VertAlignment = cvaTop;
    int Border = 0; // TCellBorder bits
};

class TCellFormats
{
public:
    // A new format named "Format " and its index.
    TCellFormat& Add();
    int Count() const { return int(FItems.size()); }
    TCellFormat& operator[](int Index) const { return *FItems.at(size_t(Index)); }

private:
    std::vector<std::unique_ptr<TCellFormat>> FItems;
};

// The fonts of the cell formats in order of first use.
class TFontList
{
public:
    // The index of an equal font, appended when new.
    int IndexOf(const TExcelFont& Font);
    int Count() const { return int(FFonts.size()); }
    // Raises "Font index out of range".
    const TExcelFont& Items(int Index) const;
    void Clear() { FFonts.clear(); }

private:
    std::vector<TExcelFont> FFonts;
};

struct TPageSetup
{
    quint16 ScalingFactor = 46;
    quint16 StartingPage = 1;
    int Options = psoPortrait; // TPageSetupOption bits
    double HeaderMargin = 0;
    double FooterMargin = 0;
    quint16 Copies = 0;
    double MarginLeft = -1;
    double MarginRight = -1;
    double MarginTop = -1;
    double MarginBottom = -1;
};

// The fixed tables every workbook carries.
namespace XLSTables {
// The XF data of the sixteen style records (0 to 15).
QByteArray StyleRecord(TXLSVersion Version, int Index);
// The 12-byte cell styles of an Excel 4.0 worksheet (0 to 20).
QByteArray Biff4CellStyle(int Index);
constexpr int Biff4CellStyleCount = 21;
// The data of the six STYLE records.
QByteArray BuiltInStyle(int Index);
constexpr int BuiltInStyleCount = 6;
QByteArray Palette();
// The cell style record of format Index.
QByteArray CellStyle(TXLSVersion Version, const TCellFormat& Format, int Index, TFontList& Fonts);
// The texts of the number formats 0x32 to 0x3A, from the user's locale.
QString NumberFormatText(TTextFormat Format);
// A currency format from the locale's symbol and patterns (exposed for the tests).
QString CurrencyFormat(const QString& Number, const QString& Symbol, int Positive, int Negative);
// The locale's patterns in the numbering of Windows (positive 0-3, negative 0-15, -1 unknown).
void CurrencyPatterns(int& Positive, int& Negative);
} // namespace XLSTables
