/*
 * Tests the Excel writer in two ways: against byte streams assembled here by hand, and through
 * independent readers that open the written files. The byte helpers build records, TLayout joins
 * them into the whole expected stream of a version, and WriteWorkbook makes the writer calls that
 * must produce that stream, so a change to one side needs the same change in the other. The
 * fixture writes into a temporary folder under a Danish locale. The remaining tests cover refused
 * input and a writer abandoned before it is closed.
 */
#include "exchange/workbook/XLSWrite.h"

#include "exchange/workbook/SpreadsheetReaders.h"
#include "support/ErrorMessage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Record bytes built by hand from the record descriptions, never by the writer's own code.
struct TBytes
{
    QByteArray D;
    TBytes& b(int V)
    {
        D.append(char(V));
        return *this;
    }
    // Low byte first, so 0x809 becomes 09 08. The masks also make a negative value come out in
    // two's complement.
    TBytes& w(int V) { return b(V & 0xFF).b((V >> 8) & 0xFF); }
    TBytes& l(quint32 V) { return w(int(V & 0xFFFF)).w(int(V >> 16)); }
    TBytes& f(double V)
    {
        char Raw[8];
        std::memcpy(Raw, &V, 8);
        D.append(Raw, 8);
        return *this;
    }
    TBytes& s(const QByteArray& V)
    {
        D.append(V);
        return *this;
    }
    TBytes& z(int Count) { return s(QByteArray(Count, '\0')); }
};

// A record is its code, the length of its data and the data, so Rec(0x0A) gives 0A 00 00 00. The
// length leaves out the four header bytes.
QByteArray Rec(int Code, const QByteArray& Data = {})
{
    return TBytes().w(Code).w(int(Data.size())).s(Data).D;
}
QByteArray Word(int Code, int Value)
{
    return Rec(Code, TBytes().w(Value).D);
}

const QString Text = u"Blåbærgrød"_s;

// The two-sheet workbook of the layout tests and what each of its writes gives.
struct TLayout
{
    TXLSVersion Version;
    bool B8() const { return Version == TXLSVersion::xls97; }
    bool B4() const { return Version == TXLSVersion::xls40; }
    // Excel 4.0 cells are expected with index 0. Otherwise 15 stands for no format, and the added
    // formats follow the sixteen fixed entries, so format 1 is 17.
    int Xf(int Format) const { return B4() ? 0 : Format < 0 ? 15 : 16 + Format; }
    QByteArray Cell(int Code, int Col, int Row, int Format, const QByteArray& Rest) const
    {
        return Rec(Code, TBytes().w(Row).w(Col).w(Xf(Format)).s(Rest).D);
    }
    QByteArray Label(int Col, int Row, const QString& Value, int Sst) const
    {
        // Excel 97 cells hold only the text's index in the shared string table; the older versions
        // hold the text itself behind a two-byte length.
        if (B8())
            return Cell(0xFD, Col, Row, 0, TBytes().l(quint32(Sst)).D);
        const QByteArray Latin = Value.toLatin1();
        return Cell(0x204, Col, Row, 0, TBytes().w(int(Latin.size())).s(Latin).b(0).D);
    }
    // Follows the calls of WriteWorkbook in order. The empty string written to column 3 has no
    // record here, so an empty text must leave no cell.
    QByteArray Sheet1() const
    {
        return Rec(0x7D, TBytes().w(0).w(0).w(20 * 256).w(Xf(0)).w(0).b(0).D) +
               Cell(0x203, 0, 0, 0, TBytes().f(1234.5).D) + Label(1, 0, Text, 0) +
               Cell(0x205, 2, 0, 0, TBytes().b(1).b(0).D) + Cell(0x203, 0, 1, 1, TBytes().f(0.125).D);
    }
    // Text was already used on the first sheet and keeps index 0; anden is the next new text and
    // gets 1.
    QByteArray Sheet2() const
    {
        return Label(0, 0, Text, 0) + Label(1, 0, u"anden"_s, 1) + Cell(0x203, 0, 1, 0, TBytes().f(-7).D);
    }
    QByteArray Bof(int Type) const
    {
        if (B8())
            return Rec(0x809, TBytes().w(0x600).w(Type).w(0).w(1998).l(0).l(6).D);
        return Rec(0x809, TBytes().w(0x500).w(Type).w(3515).w(1998).D);
    }
    QByteArray Window1() const
    {
        TBytes D;
        for (int V : {120, 120, 23820, 15720, 0x38, 0, 0, 1, 600})
            D.w(V);
        return Rec(0x3D, D.D);
    }
    // Takes no argument: the bytes before the cells are the same for both sheets, whatever cells
    // follow.
    QByteArray SheetStart() const
    {
        QByteArray R =
            Word(0x5E, 0) + Word(0x0D, 1) + Word(0x0C, 100) + Word(0x0F, 1) + Word(0x11, 0) +
            Rec(0x10, TBytes().f(0.001).D) + Word(0x5F, 1) + Word(0x2A, 0) + Word(0x2B, 0) + Word(0x82, 1) +
            Rec(0x80, TBytes().z(8).D) + Rec(0x225, TBytes().w(0).w(255).D) +
            Rec(0x8C, TBytes().w(1).w(1).D) + Word(0x81, 0x04C1) + Rec(0x14) + Rec(0x15) + Word(0x83, 0) +
            Word(0x84, 0) + Rec(0x26, TBytes().f(0).D) +
            Rec(0xA1, TBytes().w(0).w(46).w(1).w(1).w(1).w(2).w(0xCA52).w(0x12).f(0).f(0).w(0).D) +
            Word(0x16, 1) + Rec(0x17, TBytes().b(1).b(2).D) + Rec(0, TBytes().z(256).D) + Word(0x55, 8);
        if (B8())
            R += Rec(0x200, TBytes().l(0).l(1).w(0).w(1).w(0).D);
        return R;
    }
    QByteArray SheetEnd(bool First) const
    {
        // Excel 5.0 repeats the window record in each sheet, while Excel 97 has it only in the
        // globals. The flags come to 0x6B6 for the first sheet and 0x4B6 for the second.
        return (B8() ? QByteArray() : Window1()) +
               Rec(0x23E, TBytes().w(0x4B0 | (First ? 0x200 : 0) | 2 | 4).z(B8() ? 16 : 8).D) +
               Rec(0x1D, TBytes().b(3).w(0).w(0).w(0).w(1).w(0).w(0).b(0).b(0).D) + Rec(0x0A);
    }
    // The length counts characters, and the zero byte after it says that they take one byte each.
    // With WideLength, 0.00 gives 04 00 00 and then its four characters.
    QByteArray String8(const QString& V, bool WideLength) const
    {
        TBytes D;
        if (WideLength)
            D.w(int(V.size()));
        else
            D.b(int(V.size()));
        return D.b(0).s(V.toLatin1()).D;
    }
    QByteArray Format(int Index, const QString& V) const
    {
        if (B8())
            return Rec(0x41E, TBytes().w(Index).s(String8(V, true)).D);
        return Rec(0x41E, TBytes().w(Index).b(int(V.size())).s(V.toLatin1()).D);
    }
    QByteArray Xf(int Font, int FormatCode, int Type, int Align, int Attr) const
    {
        if (B8())
            return Rec(0xE0, TBytes().w(Font).w(FormatCode).w(Type).b(Align).b(0).w(Attr).z(8).w(0x20C0).D);
        return Rec(0xE0, TBytes().w(Font).w(FormatCode).w(Type).w(Align | Attr).w(0x20C0).z(6).D);
    }
    QByteArray Font() const
    {
        TBytes D;
        D.w(200).w(0).w(8).w(400).w(0).b(0).b(0).b(0).b(0).b(5);
        // Excel 97 stores the name as UTF-16. The size 10 is passed because the literal contains
        // zero bytes, the first of which would otherwise end it.
        if (B8())
            D.b(1).s(QByteArray("A\0r\0i\0a\0l\0", 10));
        else
            D.s("Arial");
        return Rec(0x31, D.D);
    }
    // Offsets are the stream positions of the two sheets. They take four bytes whatever their
    // value, so the size of the result does not depend on them.
    QByteArray Globals(const std::vector<quint32>& Offsets) const
    {
        const QStringList Names = {u"Ark1"_s, u"Ark2"_s};
        QByteArray R = Bof(5);
        R += B8() ? Rec(0x5C, TBytes().w(1).b(0).b('X').s(QByteArray(108, ' ')).D)
                  : Rec(0x5C, TBytes().b(0).s(QByteArray(31, ' ')).D);
        R += Word(0x42, B8() ? 1200 : 1252);
        if (B8())
            R += Word(0x161, 0) + Rec(0x13D, TBytes().w(1).w(2).D);
        R += Word(0x9C, 14);
        if (!B8()) {
            R += Word(0x16, 2);
            for (const QString& N : Names)
                R += Rec(0x17, TBytes().b(5).b(3).s(N.toLatin1()).D);
        }
        R += Word(0x19, 0) + Word(0x12, 0) + Word(0x13, 0);
        if (B8())
            R += Word(0x1AF, 0) + Word(0x1BC, 0);
        R += Window1() + Word(0x40, 0) + Word(0x8D, 0) + Word(0x22, 0) + Word(0x0E, 1) + Word(0x1B7, 0) +
             Word(0xDA, 0);
        // These take the indexes 0x32 to 0x3A. The kr. texts and the day-first date fit the Danish
        // locale of the fixture, and the two spaces before the first kr. are part of the expected
        // bytes.
        const QStringList Codes = {u"0.00"_s,
                                   u"#,##0"_s,
                                   u"#,##0.00"_s,
                                   u"0.00%"_s,
                                   u"#,##0  kr.;-#,##0 kr."_s,
                                   u"#,##0.00  kr.;-#,##0.00 kr."_s,
                                   u"dd-mm-yyyy"_s,
                                   u"hh:mm"_s,
                                   u"@"_s};
        for (int I = 0; I < Codes.size(); ++I)
            R += Format(0x32 + I, Codes[I]);
        R += Format(0x3C, u"0.000"_s);
        const int Fonts[16] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int I = 0; I < 16; ++I)
            R += Xf(Fonts[I], 0, I == 15 ? 1 : 0xFFF5, 0x20, I == 0 || I == 15 ? 0 : 0xF400);
        const int FontFlag = B8() ? 0x800 : 0;
        // Font index 4 is skipped in these file formats, so the five font records of Excel 97
        // carry 0 to 3 and 5, and the seven of Excel 5.0 go on to 7. This is thus the last font
        // written.
        const int ListFont = B8() ? 5 : 7;
        // Entries 16 and 17 belong to the two formats added by Write: 0x34 is Codes[2], #,##0.00,
        // and 0x3C is the user's 0.000.
        R += Xf(ListFont, 0x34, 1, 0, 0x400 | FontFlag) + Xf(ListFont, 0x3C, 1, 0, 0x400 | FontFlag);
        for (int I = 0; I < (B8() ? 5 : 7); ++I)
            R += Font();
        for (auto [Xf, Style] : {std::pair{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}})
            R += Rec(0x293, TBytes().w(Xf | 0x8000).b(Style).b(0xFF).D);
        TBytes Palette;
        Palette.w(56);
        const quint32 Colors[56] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF,
                                    0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
                                    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066,
                                    0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF,
                                    0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC,
                                    0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xE3E3E3, 0x3366FF, 0x33CCCC,
                                    0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366,
                                    0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
        // Red, green, blue and a zero byte: 0x993366 becomes 99 33 66 00. With the leading count,
        // 56 colours make 226 bytes of data.
        for (quint32 C : Colors)
            Palette.b(int(C >> 16)).b(int(C >> 8) & 0xFF).b(int(C & 0xFF)).b(0);
        R += Rec(0x92, Palette.D);
        if (B8())
            R += Word(0x160, 1);
        for (int I = 0; I < 2; ++I)
            R += Rec(0x85, TBytes()
                               .l(Offsets[size_t(I)])
                               .w(0)
                               .s(B8() ? String8(Names[I], false) : TBytes().b(4).s(Names[I].toLatin1()).D)
                               .D);
        if (B8())
            R += Rec(0x8C, TBytes().w(1).w(1).D);
        return R;
    }
    // The order of the entries gives the indexes used in the cells. Cutting the one-byte length
    // from String8 leaves flag and text to follow a two-byte length, so Text begins 0A 00 00.
    QByteArray Sst() const
    {
        return Rec(0xFC, TBytes()
                             .l(2)
                             .l(2)
                             .s(TBytes().w(int(Text.size())).D + String8(Text, false).mid(1))
                             .s(TBytes().w(5).b(0).s("anden").D)
                             .D);
    }
    // Two passes: the offsets are where the sheets' BOFs land.
    QByteArray Stream() const
    {
        // An Excel 4.0 file is a single sheet with its formats in front. It has no globals and no
        // offsets, so one pass is enough.
        if (B4()) {
            QByteArray R = Rec(0x409, TBytes().w(0x400).w(0x10).w(0).w(0).D);
            const int Fonts[21] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5};
            const int Formats[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 12, 10, 13};
            for (int I = 0; I < 21; ++I)
                R += Rec(0x443, TBytes()
                                    .b(Fonts[I])
                                    .b(Formats[I])
                                    .w(I == 15 ? 1 : 0xFFF5)
                                    .w(I >= 16             ? 0xF820
                                       : I == 0 || I == 15 ? 0x20
                                                           : 0xF420)
                                    .w(0xCE00)
                                    .z(4)
                                    .D);
            R += Rec(0x200, TBytes().z(10).D) + Sheet1();
            R += Rec(0x3D, TBytes().w(120).w(45).w(6450).w(5565).w(0).D) +
                 Rec(0x23E, TBytes().w(0xB6).z(8).D) + Rec(0x0A);
            return R;
        }
        const QByteArray Table = B8() ? Sst() : QByteArray();
        // The zero offsets take the same room as the real ones, so the size measured here already
        // holds for the final globals.
        const QByteArray Head = Globals({0, 0}) + Table + Rec(0x0A);
        const QByteArray First = Bof(0x10) + SheetStart() + Sheet1() + SheetEnd(true);
        const auto One = quint32(Head.size());
        const auto Two = quint32(Head.size() + First.size());
        return Globals({One, Two}) + Table + Rec(0x0A) + First + Bof(0x10) + SheetStart() + Sheet2() +
               SheetEnd(false);
    }
};

// Columns come before rows in these calls, and the last argument of a cell is the index of a
// format added by Write.
void WriteWorkbook(TXLSWrite& Writer)
{
    Writer.SetColWidth(0, 0, 20 * 256, 0);
    Writer.WriteNumber(0, 0, 1234.5, 0);
    Writer.WriteString(1, 0, Text, 0);
    Writer.WriteBoolean(2, 0, true, 0);
    Writer.WriteString(3, 0, QString(), 0);
    Writer.WriteNumber(0, 1, 0.125, 1);
    if (Writer.XLSVersion() == TXLSVersion::xls40)
        return;
    Writer.NextSheet();
    Writer.WriteString(0, 0, Text, 0);
    Writer.WriteString(1, 0, u"anden"_s, 0);
    Writer.WriteNumber(0, 1, -7, 0);
}

class XLSWrite : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark)); }
    // The default locale belongs to the whole process; without this the Danish one would reach
    // tests that run later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QString Write(TXLSVersion Version, const QString& Name)
    {
        TXLSWrite Writer;
        // Has to come before OpenFile, since an open writer refuses a change of version.
        Writer.SetXLSVersion(Version);
        Writer.FileName = Folder.filePath(Name);
        Writer.Sheets = {u"Ark1"_s, u"Ark2"_s};
        Writer.PageSetup.MarginLeft = 0;
        Writer.Formats.Add().TextFormat = tf2Dec1000;
        TCellFormat& User = Writer.Formats.Add();
        User.TextFormat = tfUser;
        User.TextFormatUser = u"0.000"_s;
        Writer.OpenFile();
        WriteWorkbook(Writer);
        Writer.CloseFile();
        return Writer.FileName;
    }

    QTemporaryDir Folder;
};

TEST_F(XLSWrite, StreamsFollowTheRecordLayoutsByteForByte)
{
    for (const auto& [Version, Stream] : {std::pair{TXLSVersion::xls40, u""_s},
                                          {TXLSVersion::xls50, u"Book"_s},
                                          {TXLSVersion::xls97, u"Workbook"_s}}) {
        const QString File = Write(Version, u"layout.xls"_s);
        QByteArray Written;
        // Excel 4.0 is a bare record stream; the later versions put theirs inside a compound file,
        // from which it is taken by name.
        if (Stream.isEmpty()) {
            QFile Plain(File);
            ASSERT_TRUE(Plain.open(QIODevice::ReadOnly));
            Written = Plain.readAll();
        } else {
            Written = SpreadsheetReaders::OleStream(File, Stream);
        }
        const QByteArray Expected = TLayout{Version}.Stream();
        qsizetype Differs = 0;
        while (Differs < std::min(Written.size(), Expected.size()) && Written[Differs] == Expected[Differs])
            ++Differs;
        EXPECT_EQ(Written.size(), Expected.size()) << int(Version);
        // Shows 48 bytes from 16 before the first difference instead of the whole streams. Near
        // the start the position is negative and mid shortens the window: a difference at 4 shows
        // bytes 0 to 35.
        EXPECT_EQ(Written.mid(Differs - 16, 48).toHex(' ').toStdString(),
                  Expected.mid(Differs - 16, 48).toHex(' ').toStdString())
            << int(Version) << " differs at " << Differs;
        // By the standard cutoff, compound files keep streams under 4096 bytes in the mini stream.
        // These two samples stay on that side of it, while the medium and large files below lie
        // above it.
        if (Version != TXLSVersion::xls40)
            EXPECT_LT(Written.size(), 4096);
    }
}

TEST_F(XLSWrite, RefusesWhatTheFormatCannotHold)
{
    TXLSWrite Writer;
    Writer.FileName = Folder.filePath(u"errors.xls"_s);
    struct TCase
    {
        std::function<void()> Action;
        QString Message;
    };
    // One writer serves the whole table and carries its state along: the first two cases need it
    // closed, the third opens it, and the later ones need it open. The order must therefore stay
    // as it is.
    const TCase Cases[] = {
        {[&] { Writer.WriteNumber(0, 0, 1, 0); }, u"Can not write cells when file is closed"_s},
        {[&] { Writer.NextSheet(); }, u"Call to NextSheet without OpenFile"_s},
        {[&] {
             Writer.OpenFile();
             Writer.SetXLSVersion(TXLSVersion::xls97);
         },
         u"Version can not be changed while file is open"_s},
        {[&] { Writer.OpenFile(); }, u"File is allready open"_s},
        // A 16-bit row would wrap onto the first rows; Excel 5.0 rows end at 16,384.
        {[&] { Writer.WriteNumber(0, 16384, 1, 0); },
         u"Cell R16384,C0 is outside the 16384 rows and 256 columns of the sheet"_s},
        {[&] { Writer.WriteString(256, 0, u"x"_s, 0); },
         u"Cell R0,C256 is outside the 16384 rows and 256 columns of the sheet"_s},
        {[&] { Writer.SetColWidth(0, 256, 256, 0); },
         u"Cell R0,C256 is outside the 16384 rows and 256 columns of the sheet"_s},
        {[&] { Writer.WriteBoolean(255, 16383, true, 0); }, u"no error"_s},
        {[&] { Writer.WriteString(2, 5, QString(256, u'æ'), 0); },
         u"Cell R5,C2: String length more than 255 bytes"_s},
        {[&] { Writer.WriteString(2, 5, QString(255, u'æ'), 0); }, u"no error"_s},
        {[&] { Writer.NextSheet(); }, u"Sheet index out of range"_s},
        {[&] {
             // The hook sets the length to 2081, one above the limit. It stays installed on the
             // writer, so this case has to be the last.
             Writer.OnWriteData = [](TXLSWrite&, TBIFFHeader& Header, QByteArray&) {
                 Header.Length = 2081;
             };
             Writer.WriteNumber(0, 0, 1, 0);
         },
         u"Data size to large, max 2080 bytes"_s},
    };
    // ErrorMessage gives "no error" when nothing was raised, which tells the accepted 255
    // characters from the refused 256.
    for (const TCase& C : Cases)
        EXPECT_EQ(ErrorMessage(C.Action), C.Message);
    TXLSWrite Unnamed;
    // The file name is missing as well, so this also fixes that sheet names are checked first.
    Unnamed.Sheets = {u"A"_s, QString()};
    EXPECT_EQ(ErrorMessage([&] { Unnamed.OpenFile(); }), u"Sheet Name is missing"_s);
    Unnamed.Sheets = {u"A"_s};
    EXPECT_EQ(ErrorMessage([&] { Unnamed.OpenFile(); }), u"Filename is missing"_s);
}

TEST_F(XLSWrite, AnUnfinishedFileLeavesTheTargetAsItWas)
{
    const QString Target = Folder.filePath(u"kept.xls"_s);
    {
        QFile Old(Target);
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
        Old.write("earlier");
    }
    {
        // Destroyed at the end of the block without CloseFile, before the target is read again.
        TXLSWrite Writer;
        Writer.FileName = Target;
        Writer.OpenFile();
        Writer.WriteNumber(0, 0, 1, -1);
    }
    QFile Kept(Target);
    ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(Kept.readAll(), "earlier");
    // Hidden files are counted too, so a temporary file left behind would show as a second entry.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(XLSWrite, RealReadersOpenEveryVersionAndSize)
{
    QStringList Files;
    for (const auto& [Version, Name] : {std::pair{TXLSVersion::xls40, u"v40.xls"_s},
                                        {TXLSVersion::xls50, u"v50.xls"_s},
                                        {TXLSVersion::xls97, u"v97.xls"_s}})
        Files << Write(Version, Name);
    // Some hundred kilobytes (Excel 5.0) and more than 8 MB with a string table over many
    // records (Excel 97), some of its texts beyond Latin-1.
    const QString Long = QString(9000, u'€') + u"x"_s;
    for (const auto& [Version, Name, Rows] : {std::tuple{TXLSVersion::xls50, u"medium.xls"_s, 4000},
                                              {TXLSVersion::xls97, u"large.xls"_s, 65000}}) {
        TXLSWrite Writer;
        Writer.SetXLSVersion(Version);
        Writer.FileName = Folder.filePath(Name);
        Writer.Formats.Add().TextFormat = tf2Dec1000;
        Writer.OpenFile();
        for (int Row = 0; Row < Rows; ++Row) {
            for (int Col = 0; Col < 6; ++Col)
                Writer.WriteNumber(Col, Row, Row * 10 + Col, 0);
            Writer.WriteString(6, Row, u"Tekst %1 æ€"_s.arg(Row), 0);
        }
        // Excel 5.0 would refuse a text this long. In Excel 97 its 9000 euro signs take two bytes
        // each, too much for one record, and the closing x shows that the end arrived.
        if (Version == TXLSVersion::xls97)
            Writer.WriteString(7, 0, Long, 0);
        Writer.CloseFile();
        Files << Writer.FileName;
    }
    EXPECT_GT(QFileInfo(Files[3]).size(), 200 * 1024);
    // Six numbers of 18 bytes and a text reference of 14 in 65,000 rows come to 7.93 million
    // bytes; the string table takes the file past 8 MB.
    EXPECT_GT(QFileInfo(Files[4]).size(), 8 * 1024 * 1024);

    // The books come in the order of Files: 1 and 2 are the small Excel 5.0 and 97 files, 4 is the
    // large one.
    const QJsonArray Books = SpreadsheetReaders::ReadWithXlrd(Files);
    ASSERT_EQ(Books.size(), 5);
    for (int Book = 1; Book <= 2; ++Book) {
        const QJsonArray Sheets = Books[Book].toArray();
        ASSERT_EQ(Sheets.size(), 2);
        EXPECT_EQ(Sheets[0][u"Name"_s].toString(), u"Ark1"_s);
        const QJsonArray Cells = Sheets[0][u"Cells"_s].toArray();
        // Four cells, not five, as the empty string left none. A cell is listed as row, column,
        // kind, value and number format.
        ASSERT_EQ(Cells.size(), 4);
        EXPECT_EQ(Cells[0], QJsonArray({0, 0, u"number"_s, 1234.5, u"#,##0.00"_s}));
        EXPECT_EQ(Cells[1], QJsonArray({0, 1, u"text"_s, Text, u"#,##0.00"_s}));
        EXPECT_EQ(Cells[2], QJsonArray({0, 2, u"boolean"_s, 1, u"#,##0.00"_s}));
        EXPECT_EQ(Cells[3], QJsonArray({1, 0, u"number"_s, 0.125, u"0.000"_s}));
        EXPECT_EQ(Sheets[0][u"Widths"_s][u"0"_s].toInt(), 20 * 256);
        EXPECT_EQ(Sheets[1][u"Cells"_s].toArray()[1],
                  QJsonArray({0, 1, u"text"_s, u"anden"_s, u"#,##0.00"_s}));
    }
    EXPECT_EQ(Books[0][0][u"Cells"_s].toArray()[1][3].toString(), Text);
    const QJsonArray Large = Books[4][0][u"Cells"_s].toArray();
    EXPECT_EQ(Books[4][0][u"Rows"_s].toInt(), 65000);
    // Row 0 has eight cells, the long text being the last; later rows have seven, so row R starts
    // at 7 * R + 1. The text in column 6 of row 64999 is then at 7 * 64999 + 7, and column 5 of
    // row 30000 at 7 * 30000 + 6.
    EXPECT_EQ(Large[7][3].toString(), Long);
    EXPECT_EQ(Large[7 * 64999 + 7][3].toString(), u"Tekst 64999 æ€"_s);
    EXPECT_EQ(Large[7 * 30000 + 6][3].toDouble(), 300005);

    const QStringList Csv = SpreadsheetReaders::ConvertWithLibreOffice(Files, Folder.path());
    // The Excel 4.0 number appears without a format, while in the other two #,##0.00 gives
    // 1,234.50, quoted because it contains the separator.
    for (int File = 0; File < 3; ++File)
        EXPECT_TRUE(Csv[File].startsWith(File == 0 ? u"1234.5,Blåbærgrød,1\n0.125"_s
                                                   : u"\"1,234.50\",Blåbærgrød,1\n0.125"_s))
            << Csv[File].left(80).toStdString();
    EXPECT_TRUE(Csv[4].contains(u"Tekst 64999 æ€"_s));
}

} // namespace
