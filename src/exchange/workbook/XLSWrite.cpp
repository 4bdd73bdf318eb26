/*
 * Builds a workbook as a sequence of BIFF records in one stream and hands the result to the target
 * when the file is closed. OpenFile writes the global records, including an empty offset field for
 * each sheet name; NextSheet ends the sheet in progress, fills in the next offset and starts that
 * sheet. The cell methods append to the stream, so records land in the sheet that was started
 * last. CloseFile finishes the remaining sheets, inserts the shared strings for Excel 97 and
 * commits. FTarget doubles as the open flag, and FStream points into FPlain or FCompound,
 * whichever the version uses.
 */
#include "exchange/workbook/XLSWrite.h"

#include "exchange/workbook/BiffBytes.h"
#include "exchange/workbook/SharedStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/WholeFile.h"
#include "platform/storage/CompoundFile.h"

#include <QLocale>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

enum : quint16 {
    CodeEOF = 0x0A,
    CodeBOF = 0x0809,
    CodeBOF4 = 0x0409,
    CodeWindow1 = 0x3D,
    CodeWindow2 = 0x23E,
    CodeFormat = 0x41E,
    CodeXF = 0xE0,
    CodeXF4 = 0x0443,
    CodeFont = 0x31,
    CodeStyle = 0x293,
    CodePalette = 0x92,
    CodeBoundSheet = 0x85,
    CodeNumber = 0x203,
    CodeLabel = 0x204,
    CodeBoolErr = 0x205,
    CodeLabelSST = 0xFD,
    CodeColInfo = 0x7D,
    CodeExternCount = 0x16,
    CodeExternSheet = 0x17,
    CodeCountry = 0x8C,
    CodeDimensions = 0x200,
};
constexpr quint16 BofGlobals = 0x0005;
constexpr quint16 BofWorksheet = 0x0010;

} // namespace

// Where the decimal sign is a comma, a comma between arguments would be ambiguous, so the
// semicolon is taken: 1,5;2 instead of 1,5,2.
TXLSWrite::TXLSWrite()
    : FuncArgSeparator(QLocale().decimalPoint() == u","_s ? u';' : u',')
{
}

TXLSWrite::~TXLSWrite() = default;

void TXLSWrite::SetXLSVersion(TXLSVersion Value)
{
    if (FileIsOpen())
        throw Exception(u"Version can not be changed while file is open"_s);
    FVersion = Value;
    // The new version may have a smaller record limit, so the size is clamped again: 5000 set for
    // Excel 97 becomes 2080 for Excel 5.0. Switching back does not restore the larger value.
    SetReservedExtnamesSize(FReservedExtnamesSize);
}

void TXLSWrite::SetReservedExtnamesSize(int Value)
{
    // Values below 256 are ignored and the old size stays. The upper limit matters because
    // StartSheet writes the whole area as one record, which WriteRecord refuses beyond
    // MaxBuffsize.
    if (Value >= 256)
        FReservedExtnamesSize = std::min(Value, MaxBuffsize());
}

// Data is taken by value so that the handler can change it without touching the caller's bytes.
// After the handler, Header.Length decides the size: 10 bytes of data with Length set to 12 gain
// two zero bytes, with Length 8 they lose two. A handler that lengthens Data must therefore raise
// Length as well.
void TXLSWrite::WriteRecord(quint16 Code, QByteArray Data)
{
    TBIFFHeader Header{Code, quint16(Data.size())};
    if (OnWriteData) {
        // Clamped, not just cast: 65536 bytes would wrap to a length of 0 and pass the limit check
        // below.
        Header.Length = quint16(std::min<qsizetype>(Data.size(), 0xFFFF));
        OnWriteData(*this, Header, Data);
        if (Header.Length > MaxBuffsize())
            throw Exception(u"Data size to large, max %1 bytes"_s.arg(MaxBuffsize()));
        Data.resize(Header.Length, '\0');
    } else if (Data.size() > MaxBuffsize()) {
        throw Exception(u"Data size to large, max %1 bytes"_s.arg(MaxBuffsize()));
    }
    WriteTableRecord(Header.Code, Data);
}

// Writes the four header bytes, code and length, and then the data, at the stream's current
// position. The size is not checked here; callers that bypass WriteRecord must pass data that fits
// a record.
void TXLSWrite::WriteTableRecord(quint16 Code, const QByteArray& Data)
{
    TBiffBytes Header;
    Header.Word(Code);
    Header.Word(quint16(Data.size()));
    FStream->Write(Header.Data);
    if (!Data.isEmpty())
        FStream->Write(Data);
}

void TXLSWrite::WriteWord(quint16 Code, quint16 Value)
{
    TBiffBytes Data;
    Data.Word(Value);
    WriteRecord(Code, Data.Data);
}

// The globals and each sheet of a workbook begin with this record. It holds four words, 8 bytes,
// and Excel 97 adds two longs to make 16.
void TXLSWrite::WriteBof(quint16 Type)
{
    TBiffBytes Data;
    Data.Word(Biff8() ? 0x0600 : 0x0500);
    Data.Word(Type);
    Data.Word(Biff8() ? 0 : 3515);
    Data.Word(1998);
    if (Biff8()) {
        Data.Long(0);
        Data.Long(6);
    }
    WriteRecord(CodeBOF, Data.Data);
}

void TXLSWrite::OpenFile()
{
    for (const QString& Name : Sheets)
        if (Name.isEmpty())
            throw Exception(u"Sheet Name is missing"_s);
    if (FileIsOpen())
        throw Exception(FVersion == TXLSVersion::xls40 ? u"File is already open"_s
                                                       : u"File is allready open"_s);
    // Counts the sheets started so far, so it is also the index of the next one in Sheets and
    // FBoundSheetFields.
    FSheetCount = 0;
    if (FileName.trimmed().isEmpty())
        throw Exception(u"Filename is missing"_s);
    FStrings = std::make_unique<TSharedStrings>(MaxBuffsize());
    FFonts.Clear();
    // From here on FileIsOpen is true, so a failure in the steps below has to go through Release,
    // or the object would stay open with half a stream.
    FTarget = std::make_unique<TWholeFile>(FileName);
    try {
        if (FVersion == TXLSVersion::xls40) {
            OpenBiff4();
            return;
        }
        FCompound = std::make_unique<TCompoundFile>();
        FStream = &FCompound->CreateStream(Biff8() ? u"Workbook"_s : u"Book"_s);
        WriteBof(BofGlobals);
        WriteGlobals();
        // This is the end of the globals, just before the EOF record that the first NextSheet
        // writes. The string table belongs here but is complete only after the last cell, so
        // CloseFile inserts it at this position.
        FStringTablePosition = FStream->Position();
        // With WriteGlobalData set no sheet is open yet, and the caller has to call NextSheet
        // before writing cells. Otherwise the first sheet starts now, and an empty Sheets list
        // fails there.
        if (!WriteGlobalData)
            NextSheet();
    } catch (...) {
        Release();
        throw;
    }
}

void TXLSWrite::OpenBiff4()
{
    FPlain = std::make_unique<TCompoundStream>(FileName);
    FStream = FPlain.get();
    // The single sheet counts as started, which makes CurrSheetIndex 0. NextSheet refuses this
    // version, so nothing raises the count further.
    FSheetCount = 1;
    FSheetOpen = true;
    TBiffBytes Bof;
    Bof.Word(0x0400);
    Bof.Word(BofWorksheet);
    Bof.Zeros(4);
    WriteRecord(CodeBOF4, Bof.Data);
    for (int Index = 0; Index < XLSTables::Biff4CellStyleCount; ++Index)
        WriteTableRecord(CodeXF4, XLSTables::Biff4CellStyle(Index));
    WriteRecord(CodeDimensions, QByteArray(10, '\0'));
}

void TXLSWrite::WriteGlobals()
{
    // The field has a fixed size padded with spaces: 2 + 1 + 1 + 108 = 112 bytes in Excel 97, 1 +
    // 31 = 32 before it.
    TBiffBytes Access;
    if (Biff8()) {
        Access.Word(1);
        Access.Byte(0);
        Access.Byte('X');
        Access.Data.append(108, ' ');
    } else {
        Access.Byte(0);
        Access.Data.append(31, ' ');
    }
    WriteRecord(0x5C, Access.Data);
    // The code page of the text: 1200 is UTF-16, 1252 is Windows Latin 1.
    WriteWord(0x42, Biff8() ? 1200 : 1252);
    if (Biff8()) {
        WriteWord(0x161, 0);
        TBiffBytes Tabs;
        // One number per sheet, counted from 1: three sheets give 1, 2, 3.
        for (int Index = 0; Index < Sheets.size(); ++Index)
            Tabs.Word(quint16(Index + 1));
        WriteRecord(0x13D, Tabs.Data);
    }
    WriteWord(0x9C, 14);
    if (!Biff8()) {
        WriteWord(CodeExternCount, quint16(Sheets.size()));
        for (const QString& Name : Sheets) {
            const QByteArray Text = TBiffBytes::Ansi(Name);
            TBiffBytes Extern;
            // The length includes the 0x03 mark in front of the name, so "Sheet1" is stored with
            // 7.
            Extern.Byte(quint8(Text.size() + 1));
            Extern.Byte(0x03);
            Extern.Bytes(Text);
            WriteRecord(CodeExternSheet, Extern.Data);
        }
    }
    WriteWord(0x19, 0);
    WriteWord(0x12, Options & soProtected ? 1 : 0);
    WriteWord(0x13, 0);
    if (Biff8()) {
        WriteWord(0x1AF, 0);
        WriteWord(0x1BC, 0);
    }
    WriteWindow1();
    for (quint16 Code : {0x40, 0x8D, 0x22})
        WriteWord(Code, 0);
    WriteWord(0x0E, 1);
    WriteWord(0x1B7, 0);
    WriteWord(0xDA, 0);
    WriteFormats();
    // These records take the style numbers 0 to 15, and the cell formats follow from 16. CellStyle
    // computes its numbers from this order, so a record added or dropped here would shift the
    // style of each formatted cell.
    for (int Index = 0; Index < 16; ++Index)
        WriteTableRecord(CodeXF, XLSTables::StyleRecord(FVersion, Index));
    // Has to run before WriteFonts: FFonts was cleared in OpenFile and is handed to the style
    // builder here, and WriteFonts then writes what the list holds.
    for (int Index = 0; Index < Formats.Count(); ++Index)
        WriteRecord(CodeXF, XLSTables::CellStyle(FVersion, Formats[Index], Index, FFonts));
    WriteFonts();
    for (int Index = 0; Index < XLSTables::BuiltInStyleCount; ++Index)
        WriteTableRecord(CodeStyle, XLSTables::BuiltInStyle(Index));
    WriteTableRecord(CodePalette, XLSTables::Palette());
    if (Biff8())
        WriteWord(0x160, 1);
    WriteBoundSheets();
    if (Biff8()) {
        TBiffBytes Country;
        Country.Word(1);
        Country.Word(1);
        WriteRecord(CodeCountry, Country.Data);
    }
}

void TXLSWrite::WriteWindow1()
{
    TBiffBytes Window;
    for (quint16 Value : {120, 120, 23820, 15720, 0x0038, 0, 0, 1, 600})
        Window.Word(Value);
    WriteRecord(CodeWindow1, Window.Data);
}

// Number formats get fixed numbers: a built-in one 0x31 + Format, a user format 0x3B plus its
// position in Formats, so the one at position 2 is 0x3D. Positions of other formats leave gaps in
// the numbering. The two ranges stay apart only while the built-in values are below 10.
void TXLSWrite::WriteFormats()
{
    const auto Write = [this](int Index, const QString& Text) {
        TBiffBytes Data;
        Data.Word(quint16(Index));
        // Excel 97 counts characters in a 16-bit length; the earlier format counts the converted
        // bytes in 8 bits.
        if (Biff8()) {
            Data.Word(quint16(Text.size()));
            Data.Biff8Chars(Text);
        } else {
            const QByteArray Bytes = TBiffBytes::Ansi(Text);
            Data.Byte(quint8(Bytes.size()));
            Data.Bytes(Bytes);
        }
        WriteRecord(CodeFormat, Data.Data);
    };
    for (int Format = tf2Dec; Format <= tfText; ++Format)
        Write(0x31 + Format, XLSTables::NumberFormatText(TTextFormat(Format)));
    for (int Index = 0; Index < Formats.Count(); ++Index)
        if (Formats[Index].TextFormat == tfUser)
            Write(0x3B + Index, Formats[Index].TextFormatUser);
}

void TXLSWrite::WriteFonts()
{
    // The default font fills the first places, ahead of the fonts of the cell formats. BIFF skips
    // font number 4, so the first entry of FFonts becomes number 5 in Excel 97 (after 0 to 3) and
    // 7 in Excel 5.0 (after 0 to 3, 5 and 6). Changing the number of copies would shift the fonts
    // that styles refer to.
    for (int Copy = 0; Copy < (Biff8() ? 4 : 6); ++Copy)
        WriteRecord(CodeFont, Font.Record(FVersion));
    for (int Index = 0; Index < FFonts.Count(); ++Index)
        WriteRecord(CodeFont, FFonts.Items(Index).Record(FVersion));
}

// Writes one record per sheet with an offset of 0, as the sheets do not exist yet, and remembers
// where each offset lies. NextSheet looks the fields up by sheet index, so Sheets must keep its
// length and order until the file is closed.
void TXLSWrite::WriteBoundSheets()
{
    FBoundSheetFields.clear();
    for (const QString& Name : Sheets) {
        // The offset comes right after the 4 header bytes: a record that starts at 1000 has its
        // field at 1004.
        FBoundSheetFields.push_back(FStream->Position() + 4);
        TBiffBytes Data;
        Data.Long(0);
        Data.Word(0);
        if (Biff8()) {
            Data.Byte(quint8(Name.size()));
            Data.Biff8Chars(Name);
        } else {
            const QByteArray Text = TBiffBytes::Ansi(Name);
            Data.Byte(quint8(Text.size()));
            Data.Bytes(Text);
        }
        WriteRecord(CodeBoundSheet, Data.Data);
    }
}

void TXLSWrite::NextSheet()
{
    if (!FileIsOpen())
        throw Exception(u"Call to NextSheet without OpenFile"_s);
    if (FVersion == TXLSVersion::xls40)
        throw Exception(u"An Excel 4.0 worksheet has only one sheet"_s);
    if (FSheetCount >= Sheets.size())
        throw Exception(u"Sheet index out of range"_s);
    if (FSheetOpen)
        FinishSheet();
    // Ends the globals on the first call and the previous sheet on later ones. The closing records
    // of FinishSheet must come before it to belong to that sheet.
    WriteRecord(CodeEOF, {});
    TBiffBytes Offset;
    // Taken after the EOF record, so it is the position of the BOF written below, which is where
    // the sheet's offset must point.
    Offset.Long(quint32(FStream->Position()));
    FStream->Seek(FBoundSheetFields[size_t(FSheetCount)]);
    FStream->Write(Offset.Data);
    // Without returning to the end, the following records would overwrite the globals behind the
    // offset field.
    FStream->SeekToEnd();
    ++FSheetCount;
    FSheetOpen = true;
    WriteBof(BofWorksheet);
    StartSheet();
}

// Writes the settings that stand ahead of the cells. PageSetup is read at this moment, so a change
// to it affects the sheets started afterwards, not the current one.
void TXLSWrite::StartSheet()
{
    WriteWord(0x5E, 0);
    WriteWord(0x0D, 1);
    WriteWord(0x0C, 100);
    WriteWord(0x0F, 1);
    WriteWord(0x11, 0);
    TBiffBytes Delta;
    Delta.Double(0.001);
    WriteRecord(0x10, Delta.Data);
    WriteWord(0x5F, 1);
    WriteWord(0x2A, 0);
    WriteWord(0x2B, 0);
    WriteWord(0x82, 1);
    WriteRecord(0x80, QByteArray(8, '\0'));
    TBiffBytes RowHeight;
    RowHeight.Word(0);
    RowHeight.Word(255);
    WriteRecord(0x225, RowHeight.Data);
    TBiffBytes Country;
    Country.Word(1);
    Country.Word(1);
    WriteRecord(CodeCountry, Country.Data);
    WriteWord(0x81, 0x04C1);
    WriteRecord(0x14, {});
    WriteRecord(0x15, {});
    WriteWord(0x83, 0);
    WriteWord(0x84, 0);
    const std::pair<quint16, double> Margins[] = {{0x26, PageSetup.MarginLeft},
                                                  {0x27, PageSetup.MarginRight},
                                                  {0x28, PageSetup.MarginTop},
                                                  {0x29, PageSetup.MarginBottom}};
    // A negative margin leaves its record out, while 0 is written as a real margin.
    for (const auto& [Code, Margin] : Margins)
        if (Margin >= 0) {
            TBiffBytes Data;
            Data.Double(Margin);
            WriteRecord(Code, Data.Data);
        }
    TBiffBytes Setup;
    for (quint16 Value : {quint16(0), PageSetup.ScalingFactor, PageSetup.StartingPage, quint16(1),
                          quint16(1), quint16(PageSetup.Options), quint16(0xCA52), quint16(0x0012)})
        Setup.Word(Value);
    // The header and footer margins have no records of their own; they are part of this one,
    // between the eight words and the number of copies.
    Setup.Double(PageSetup.HeaderMargin);
    Setup.Double(PageSetup.FooterMargin);
    Setup.Word(PageSetup.Copies);
    WriteRecord(0xA1, Setup.Data);
    WriteWord(CodeExternCount, 1);
    WriteRecord(CodeExternSheet, QByteArray("\x01\x02", 2));
    // The area where external names would go; no formula of this system names one.
    WriteRecord(0x0000, QByteArray(FReservedExtnamesSize, '\0'));
    WriteWord(0x55, 8);
    if (Biff8()) {
        TBiffBytes Dimensions;
        Dimensions.Long(0);
        Dimensions.Long(1);
        Dimensions.Word(0);
        Dimensions.Word(1);
        Dimensions.Word(0);
        WriteRecord(CodeDimensions, Dimensions.Data);
    }
}

// Writes the view records that follow the cells. Options is read here, at the end of the sheet, so
// its value at that time decides about gridlines and headings.
void TXLSWrite::FinishSheet()
{
    if (!Biff8())
        WriteWindow1();
    TBiffBytes Window;
    // FSheetCount already includes the sheet being finished, so 1 means the first, which alone
    // gets the selected bit 0x0200. With gridlines and headings on, the first sheet has 0x06B6 and
    // the later ones 0x04B6.
    Window.Word(quint16(0x04B0 | (FSheetCount == 1 ? 0x0200 : 0) | (Options & soGridlines ? 0x0002 : 0) |
                        (Options & soRowColHeadings ? 0x0004 : 0)));
    Window.Zeros(Biff8() ? 16 : 8);
    WriteRecord(CodeWindow2, Window.Data);
    // Selects the top left cell: pane 3, active cell at row 0 and column 0, range index 0, then
    // one range with rows 0 to 0 and, as bytes, columns 0 to 0.
    TBiffBytes Selection;
    Selection.Byte(3);
    for (quint16 Value : {0, 0, 0, 1, 0, 0})
        Selection.Word(Value);
    Selection.Byte(0);
    Selection.Byte(0);
    WriteRecord(0x1D, Selection.Data);
    FSheetOpen = false;
}

// Does nothing when no file is open. A failure at any step releases everything before the error is
// passed on, so the object can open a file again.
void TXLSWrite::CloseFile()
{
    if (!FileIsOpen())
        return;
    try {
        if (FVersion == TXLSVersion::xls40) {
            TBiffBytes Window1;
            for (quint16 Value : {120, 45, 6450, 5565, 0})
                Window1.Word(Value);
            WriteTableRecord(CodeWindow1, Window1.Data);
            TBiffBytes Window2;
            Window2.Word(quint16(0x00B0 | (Options & soGridlines ? 0x0002 : 0) |
                                 (Options & soRowColHeadings ? 0x0004 : 0)));
            Window2.Zeros(8);
            WriteRecord(CodeWindow2, Window2.Data);
            WriteRecord(CodeEOF, {});
            FTarget->Write(FPlain->Data());
        } else {
            // Sheets the caller did not reach are still written, without cells, because their
            // names and offset fields are already in the globals.
            while (FSheetCount < Sheets.size())
                NextSheet();
            if (FSheetOpen)
                FinishSheet();
            // Must come before the storage is saved, as it moves the sheets within the stream. It
            // leaves the position at the end, where the last sheet's EOF then goes.
            if (Biff8())
                InsertStringTable();
            WriteRecord(CodeEOF, {});
            // The storage goes to the file's descriptor itself: its failure tells the reason
            // only through errno.
            errno = 0;
            try {
                FCompound->SaveTo(FTarget->Device());
            } catch (const Exception& Error) {
                FTarget->Fail(errno, Error.Message());
            }
        }
        FTarget->Commit();
    } catch (...) {
        Release();
        throw;
    }
    Release();
}

// Inserting the table moves all sheets back by its size, so each stored offset grows by the same
// amount: a sheet at 5000 is at 6200 after a table of 1200 bytes. The offset fields lie before the
// insertion point and keep their positions. The table goes in as finished records, without a call
// of OnWriteData.
void TXLSWrite::InsertStringTable()
{
    const QByteArray Table = FStrings->Records();
    FStream->Insert(FStringTablePosition, Table);
    for (qint64 Field : FBoundSheetFields) {
        FStream->Seek(Field);
        const QByteArray Old = FStream->Data().mid(Field, 4);
        quint32 Offset = 0;
        // Reads the lowest byte last, as the value is little-endian: the bytes 88 13 00 00 give
        // 0x1388, which is 5000.
        for (int Byte = 3; Byte >= 0; --Byte)
            Offset = Offset << 8 | quint8(Old[Byte]);
        TBiffBytes New;
        New.Long(Offset + quint32(Table.size()));
        FStream->Write(New.Data);
    }
    FStream->SeekToEnd();
}

void TXLSWrite::Release()
{
    // Cleared first because it points into the objects freed next. FSheetCount is left as it is,
    // so CurrSheetIndex still names the last sheet after closing.
    FStream = nullptr;
    FPlain.reset();
    FCompound.reset();
    FTarget.reset();
    FStrings.reset();
    FSheetOpen = false;
}

void TXLSWrite::CheckOpen() const
{
    if (!FileIsOpen())
        throw Exception(u"Can not write cells when file is closed"_s);
}

// The cell and column methods cast to 16 bits after this check and rely on it. The numbers in the
// message count from 0, as the parameters do.
void TXLSWrite::CheckCell(int Col, int Row) const
{
    if (Row < 0 || Row >= MaxRows() || Col < 0 || Col >= MaxColumns)
        throw Exception(u"Cell R%1,C%2 is outside the %3 rows and %4 columns of the sheet"_s.arg(Row)
                            .arg(Col)
                            .arg(MaxRows())
                            .arg(MaxColumns));
}

// Turns an index into Formats into a style number: -1 gives 15, 0 gives 16 and 3 gives 19. The
// styles were written by OpenFile, so the index must belong to a format that was in the list then.
// Excel 4.0 cells all use style 0.
quint16 TXLSWrite::CellStyle(int FormatIndex) const
{
    if (FVersion == TXLSVersion::xls40)
        return 0;
    return FormatIndex < 0 ? 15 : quint16(16 + FormatIndex);
}

// The 6 bytes with which number, text and boolean records begin: row, column and style, in that
// order.
QByteArray TXLSWrite::CellHeader(int Col, int Row, int FormatIndex) const
{
    CheckCell(Col, Row);
    TBiffBytes Data;
    Data.Word(quint16(Row));
    Data.Word(quint16(Col));
    Data.Word(CellStyle(FormatIndex));
    return Data.Data;
}

void TXLSWrite::WriteNumber(int Col, int Row, double Value, int FormatIndex)
{
    CheckOpen();
    TBiffBytes Data{CellHeader(Col, Row, FormatIndex)};
    Data.Double(Value);
    WriteRecord(CodeNumber, Data.Data);
}

void TXLSWrite::WriteString(int Col, int Row, const QString& Value, int FormatIndex)
{
    CheckOpen();
    // An empty text writes no cell at all, so its format is dropped and its position is not
    // checked.
    if (Value.isEmpty())
        return;
    TBiffBytes Data{CellHeader(Col, Row, FormatIndex)};
    if (Biff8()) {
        if (Value.size() > 32767)
            throw Exception(u"Cell R%1,C%2: String length more than 32767 bytes"_s.arg(Row).arg(Col));
        // The cell stores just the number the shared table returns for the text; the text itself
        // reaches the file through InsertStringTable.
        Data.Long(FStrings->Add(Value));
        WriteRecord(CodeLabelSST, Data.Data);
        return;
    }
    const QByteArray Text = TBiffBytes::Ansi(Value);
    // The limit applies to the converted bytes, not to the characters of Value. The check precedes
    // WriteRecord, so a refused text leaves the stream unchanged.
    if (Text.size() > 255)
        throw Exception(u"Cell R%1,C%2: String length more than 255 bytes"_s.arg(Row).arg(Col));
    Data.Word(quint16(Text.size()));
    Data.Bytes(Text);
    Data.Byte(0);
    WriteRecord(CodeLabel, Data.Data);
}

void TXLSWrite::WriteBoolean(int Col, int Row, bool Value, int FormatIndex)
{
    CheckOpen();
    TBiffBytes Data{CellHeader(Col, Row, FormatIndex)};
    Data.Byte(Value ? 1 : 0);
    // The second byte tells the kind of value: 0 for a boolean, 1 for an error code.
    Data.Byte(0);
    WriteRecord(CodeBoolErr, Data.Data);
}

void TXLSWrite::SetColWidth(int FirstCol, int LastCol, int Width, int FormatIndex)
{
    CheckOpen();
    // Columns are checked through CheckCell with row 0, which is valid in each version. Both ends
    // belong to the range.
    CheckCell(FirstCol, 0);
    CheckCell(LastCol, 0);
    TBiffBytes Data;
    Data.Word(quint16(FirstCol));
    Data.Word(quint16(LastCol));
    Data.Word(quint16(Width));
    Data.Word(CellStyle(FormatIndex));
    Data.Word(0);
    Data.Byte(0);
    WriteRecord(CodeColInfo, Data.Data);
}
