#pragma once

#include "exchange/workbook/XLSFormats.h"

#include <QStringList>

#include <functional>
#include <memory>

class TCompoundFile;
class TCompoundStream;
class TSharedStrings;
class TWholeFile;

struct TBIFFHeader
{
    quint16 Code = 0;
    quint16 Length = 0;
};

// Writes spreadsheets in Excel's BIFF records: an Excel 4.0 worksheet (a plain file of one
// sheet), an Excel 5.0/95 workbook (stream "Book" of a compound file) or an Excel 97 workbook
// (stream "Workbook", with the shared-string table). Cells are written sheet by sheet; the file
// replaces FileName only when CloseFile completes it. Freed while open, the target stays as it
// was.
class TXLSWrite
{
public:
    TXLSWrite();
    ~TXLSWrite();
    TXLSWrite(const TXLSWrite&) = delete;
    TXLSWrite& operator=(const TXLSWrite&) = delete;

    TXLSVersion XLSVersion() const { return FVersion; }
    // Raises "Version can not be changed while file is open".
    void SetXLSVersion(TXLSVersion Value);
    QString FileName;
    QStringList Sheets{QStringLiteral("Sheet1")};
    TCellFormats Formats;
    TExcelFont Font;
    TPageSetup PageSetup;
    int Options = soGridlines | soRowColHeadings; // TSheetOption bits
    // Opening writes only the globals; the caller starts the first sheet.
    bool WriteGlobalData = false;
    // Formula settings: no formula is written, they are kept for the callers that set them.
    bool RecalcFormulas = true;
    QChar FuncArgSeparator;
    QString StrTRUE = QStringLiteral("TRUE");
    QString StrFALSE = QStringLiteral("FALSE");
    int ReservedExtnamesSize() const { return FReservedExtnamesSize; }
    void SetReservedExtnamesSize(int Value);
    // Called before each record with its header and data, which it may change.
    std::function<void(TXLSWrite& Sender, TBIFFHeader& Header, QByteArray& Data)> OnWriteData;

    int CurrSheetIndex() const { return FSheetCount - 1; }
    bool FileIsOpen() const { return FTarget != nullptr; }
    int MaxBuffsize() const { return FVersion == TXLSVersion::xls97 ? 8224 : 2080; }
    // The rows and columns one sheet of the version holds: a cell beyond them is refused, as
    // its 16-bit row would wrap onto the first rows.
    int MaxRows() const { return FVersion == TXLSVersion::xls97 ? 65536 : 16384; }
    static constexpr int MaxColumns = 256;

    void OpenFile();
    void NextSheet();
    void CloseFile();
    // Col and Row from 0, within MaxColumns and MaxRows; FormatIndex -1 names the default cell
    // style.
    void WriteNumber(int Col, int Row, double Value, int FormatIndex);
    void WriteString(int Col, int Row, const QString& Value, int FormatIndex);
    void WriteBoolean(int Col, int Row, bool Value, int FormatIndex);
    // Width in 1/256 of a character.
    void SetColWidth(int FirstCol, int LastCol, int Width, int FormatIndex);

private:
    bool Biff8() const { return FVersion == TXLSVersion::xls97; }
    void WriteRecord(quint16 Code, QByteArray Data);
    void WriteWord(quint16 Code, quint16 Value);
    // The records of the built-in tables, without the event.
    void WriteTableRecord(quint16 Code, const QByteArray& Data);
    void WriteBof(quint16 Type);
    void OpenBiff4();
    void WriteGlobals();
    void WriteFormats();
    void WriteFonts();
    void WriteBoundSheets();
    void StartSheet();
    void WriteWindow1();
    void FinishSheet();
    void InsertStringTable();
    void CheckOpen() const;
    void CheckCell(int Col, int Row) const;
    quint16 CellStyle(int FormatIndex) const;
    QByteArray CellHeader(int Col, int Row, int FormatIndex) const;
    void Release();

    TXLSVersion FVersion = TXLSVersion::xls50;
    int FReservedExtnamesSize = 256;
    std::unique_ptr<TWholeFile> FTarget;
    std::unique_ptr<TCompoundFile> FCompound;
    std::unique_ptr<TCompoundStream> FPlain;
    TCompoundStream* FStream = nullptr;
    std::unique_ptr<TSharedStrings> FStrings;
    TFontList FFonts;
    std::vector<qint64> FBoundSheetFields;
    qint64 FStringTablePosition = 0;
    int FSheetCount = 0;
    bool FSheetOpen = false;
};
