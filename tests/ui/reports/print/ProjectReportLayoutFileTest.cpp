/*
 * Checks the binary form of the report layouts byte for byte, and how a layout collection behaves
 * when it is loaded, saved and edited. TBytes assembles the expected streams, which are compared
 * with what WriteProjectReportLayouts makes of a filled collection and are fed back through
 * ReadProjectReportLayouts. Damaged and cut-off copies of ExtendedFile then go through Load, which
 * has to raise and leave the loaded objects in place. Tests that touch the disk each use a
 * temporary folder of their own, so they share no files and can run in any order.
 */
#include "platform/persistence/InstantTypes.h"
#include "ui/reports/print/ProjectReportLayoutStream.h"
#include "ui/reports/print/ProjectReportLayouts.h"

#include "support/ErrorMessage.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The stream assembled by hand from the file's table: short strings, tags and values.
struct TBytes
{
    // Grows with each call. The builders return *this, so a fixture is one chained expression that
    // ends by taking Data out.
    QByteArray Data;

    // Writes one length byte and then the characters without a terminating null, so Name becomes
    // 04 and four letters. The length has to fit in that byte, which bounds Text at 255 bytes.
    TBytes& Short(const char* Text)
    {
        Data.append(char(qstrlen(Text)));
        Data.append(Text);
        return *this;
    }
    // Appends one byte, for type tags and small values alike: .Tag(2).Tag(3) is the tag of an
    // integer followed by the value 3. A zero closes a property list or a collection.
    TBytes& Tag(int Tag)
    {
        Data.append(char(Tag));
        return *this;
    }
    // Takes bytes as they are, for what Short cannot express, such as the ten bytes of a float. A
    // string passed here has to bring its own length byte.
    TBytes& Raw(const QByteArray& Bytes)
    {
        Data.append(Bytes);
        return *this;
    }
    // Writes the whole run without a count, one byte per switch: 9 for on and 8 for off. With {0,
    // 49} that is one 9, 48 times 8, another 9 and 61 times 8.
    TBytes& Switches(std::initializer_list<int> On)
    {
        for (int I = 0; I < 111; ++I)
            Tag(std::find(On.begin(), On.end(), I) != On.end() ? 9 : 8);
        return *this;
    }
};

// The first zero ends the list of layouts, standing where a layout's class name would otherwise
// come. The other two close the collection after its own properties, of which there are none here.
QByteArray EmptyFile()
{
    return TBytes().Short("TProjectReportLayouts").Tag(0).Tag(0).Tag(0).Data;
}

// Layouts come before the collection's own properties, so ActiveLayoutName follows the zeros that
// close the layout and the list. Margins and title are absent because the layout leaves them
// unset, whereas Options, Orientation and the switches are written even with nothing set. An empty
// set or collection is its tag followed directly by a zero.
QByteArray ProtectedFile()
{
    return TBytes()
        .Short("TProjectReportLayouts")
        .Short("TProjectReportLayout")
        .Short("Name")
        .Tag(6)
        .Short("Standard")
        .Short("IsProtected")
        .Tag(9)
        .Short("Options")
        .Tag(11)
        .Tag(0)
        .Short("Orientation")
        .Tag(7)
        .Short("poPortrait")
        .Short("Switches")
        .Switches({})
        .Short("CustomColumns")
        .Tag(14)
        .Tag(0)
        .Tag(0)
        .Tag(0)
        .Tag(0)
        .Short("ActiveLayoutName")
        .Tag(6)
        .Short("Standard")
        .Tag(0)
        .Tag(0)
        .Data;
}

// Options, margins (5 and 2.5 as 10-byte extended), a Danish title in Windows-1252, switches
// 0 (flag 0 total) and 49 (local folder, material, total, net) and two custom columns.
QByteArray ExtendedFile()
{
    // The floats are little-endian with the exponent, biased by 16383, in the last two bytes: 01
    // 40 is 0x4001, an exponent of 2, and the leading a0 is 1.25, so 1.25 * 4 gives 5. Each custom
    // column starts with 1 and ends with 0. The seven zeros at the end close the second column,
    // the column list, the layout (two), the list of layouts and the collection (two). No layout
    // is active, so ActiveLayoutName is absent.
    return TBytes()
        .Short("TProjectReportLayouts")
        .Short("TProjectReportLayout")
        .Short("Name")
        .Tag(6)
        .Short("Tilbud")
        .Short("IsProtected")
        .Tag(8)
        .Short("MarginLeft")
        .Tag(5)
        .Raw(QByteArray::fromHex("00000000000000a00140"))
        .Short("MarginTop")
        .Tag(5)
        .Raw(QByteArray::fromHex("00000000000000a00040"))
        .Short("Options")
        .Tag(11)
        .Short("roBarcodes")
        .Short("roIncludeNotes")
        .Tag(0)
        .Short("Orientation")
        .Tag(7)
        .Short("poLandscape")
        .Short("Title")
        .Tag(6)
        .Raw(QByteArray::fromHex("0b54696c62756420e520656c")) // "Tilbud å el"
        .Short("Switches")
        .Switches({0, 49})
        .Short("CustomColumns")
        .Tag(14)
        .Tag(1)
        .Short("Caption")
        .Tag(6)
        .Short("Brutto")
        .Short("ArticleFactor")
        .Tag(5)
        .Raw(QByteArray::fromHex("00000000000000c0ff3f"))
        .Short("ColumnType")
        .Tag(7)
        .Short("ctGrossPrice")
        .Short("ColumnTypeIndex")
        .Tag(2)
        .Tag(3)
        .Tag(0)
        .Tag(1)
        .Short("Name")
        .Tag(6)
        .Short("K2")
        .Short("Caption")
        .Tag(6)
        .Short("Netto")
        .Short("LabourFactor")
        .Tag(5)
        .Raw(QByteArray::fromHex("00000000000000a00040"))
        .Short("ColumnTypeIndex")
        .Tag(2)
        .Tag(1)
        .Tag(0)
        .Tag(0)
        .Tag(0)
        .Tag(0)
        .Tag(0)
        .Tag(0)
        .Tag(0)
        .Data;
}

// Fills a collection so that it writes exactly ExtendedFile; the two have to change together. The
// layout is added to whatever Layouts holds already, and the active layout is left alone.
void BuildExtended(TProjectReportLayouts& Layouts)
{
    TProjectReportLayout& Layout = Layouts.Add();
    Layout.Name = QStringLiteral("Tilbud");
    Layout.MarginLeft = 5;
    Layout.MarginTop = 2.5;
    Layout.SetOption(roBarcodes, true);
    Layout.SetOption(roIncludeNotes, true);
    Layout.Orientation = poLandscape;
    Layout.Title = QStringLiteral("Tilbud å el");
    Layout.SetFlagSection(0, rsTotal, true);
    // Scope 0, level 1 and price kind 1 of kind 1 land on index 6 + 35 + 3 + 0 * 8 + 1 * 4 + 1 =
    // 49, the second switch that ExtendedFile turns on.
    Layout.SetSwitch(pkLocalFolder, 0, 1, 1, true);
    TProjectReportCustomColumn& Gross = Layout.CustomColumns().Add();
    Gross.Caption = QStringLiteral("Brutto");
    Gross.ArticleFactor = 1.5;
    Gross.ColumnType = ctGrossPrice;
    // ColumnType stays at its default, ctNetPrice, so the stream has no ColumnType for this column
    // but still carries ColumnTypeIndex 1.
    TProjectReportCustomColumn& Net = Layout.CustomColumns().Add();
    Net.Name = QStringLiteral("K2");
    Net.Caption = QStringLiteral("Netto");
    Net.LabourFactor = 2.5;
}

// Data is taken by value, so the caller's fixture stays intact. At has to lie within the data.
QByteArray Corrupt(QByteArray Data, qsizetype At, char Byte)
{
    Data[At] = Byte;
    return Data;
}

} // namespace

TEST(ProjectReportLayoutFile, WritesExactlyTheStreamOfTheTable)
{
    const QByteArray Extended = ExtendedFile();

    TProjectReportLayouts Empty;
    EXPECT_EQ(WriteProjectReportLayouts(Empty), EmptyFile());

    TProjectReportLayouts Protected;
    TProjectReportLayout& Standard = Protected.Add();
    Standard.Name = QStringLiteral("Standard");
    Standard.IsProtected = true;
    // Makes ActiveLayoutName appear in the stream. The pointer has to be one of the collection's
    // own layouts, as a foreign one is ignored.
    Protected.SetActiveLayout(&Standard);
    // Compared as hex, so a failure shows the differing bytes as readable text.
    EXPECT_EQ(WriteProjectReportLayouts(Protected).toHex(), ProtectedFile().toHex());

    TProjectReportLayouts Layouts;
    BuildExtended(Layouts);
    EXPECT_EQ(WriteProjectReportLayouts(Layouts).toHex(), Extended.toHex());

    // And each fixture reads back to what writes it again.
    for (const QByteArray& File : {EmptyFile(), ProtectedFile(), Extended}) {
        // A fresh collection for each fixture, so nothing read earlier can stand in for a property
        // the reader missed.
        TProjectReportLayouts Read;
        ReadProjectReportLayouts(File, Read);
        EXPECT_EQ(WriteProjectReportLayouts(Read).toHex(), File.toHex());
    }
}

// Turns on one switch at a time through SwitchRun and searches the accessors for it. Set has to be
// 1, so no two accessors share a switch, and Found has to equal the index, which pins the order of
// the stream. The accessors cover 2 * 3 + 3 * (3 + 4 * 2 * 4) = 111 switches.
TEST(ProjectReportLayoutFile, SwitchIndexesMatchTheAccessors)
{
    for (int Index = 0; Index < ProjectReportSwitchCount; ++Index) {
        TProjectReportLayout Layout;
        *Layout.SwitchRun()[Index] = true;
        int Found = -1;
        int Set = 0;
        for (int Flag = 0; Flag < 2; ++Flag)
            for (int Section = 0; Section < 3; ++Section)
                if (Layout.GetFlagSection(Flag, Section))
                    Found = Flag * 3 + Section, ++Set;
        for (int Kind = 0; Kind < 3; ++Kind) {
            for (int Section = 0; Section < 3; ++Section)
                if (Layout.GetKindSection(Kind, Section))
                    Found = 6 + Kind * 35 + Section, ++Set;
            // In the run the level changes fastest, then the price kind, then the scope, although
            // GetSwitch takes the level before the price kind. The last index is 6 + 2 * 35 + 3 +
            // 3 * 8 + 1 * 4 + 3 = 110.
            for (int Scope = 0; Scope < 4; ++Scope)
                for (int PriceKind = 0; PriceKind < 2; ++PriceKind)
                    for (int Level = 0; Level < 4; ++Level)
                        if (Layout.GetSwitch(Kind, Scope, Level, PriceKind))
                            Found = 6 + Kind * 35 + 3 + Scope * 8 + PriceKind * 4 + Level, ++Set;
        }
        EXPECT_EQ(Set, 1);
        EXPECT_EQ(Found, Index);
    }
}

TEST(ProjectReportLayoutFile, RoundTripsKeepEverything)
{
    TProjectReportLayouts Layouts;
    BuildExtended(Layouts);
    TProjectReportLayout& Source = Layouts.Items(0);
    // With every third switch on, a run shifted by one or two places cannot pass for the right
    // one.
    for (int I = 0; I < ProjectReportSwitchCount; ++I)
        *Source.SwitchRun()[I] = I % 3 == 0;
    Source.Title = QString(300, QLatin1Char('x')); // a long string
    const QByteArray Written = WriteProjectReportLayouts(Layouts);
    // 300 characters exceed the one-byte length of a short string, so the text goes under tag 0c
    // with a four-byte little-endian length: 2c 01 00 00 is 0x12c, or 300. The size 11 is passed
    // because the literal holds zero bytes, which would otherwise end it early.
    EXPECT_TRUE(Written.contains(QByteArray("\x05Title\x0c\x2c\x01\x00\x00", 11)));

    TProjectReportLayouts Read;
    ReadProjectReportLayouts(Written, Read);
    ASSERT_EQ(Read.Count(), 1);
    TProjectReportLayout& Copy = Read.Items(0);
    for (int I = 0; I < ProjectReportSwitchCount; ++I)
        EXPECT_EQ(*Copy.SwitchRun()[I], I % 3 == 0) << I;
    EXPECT_EQ(Copy.Title, Source.Title);
    ASSERT_EQ(Copy.CustomColumns().Count(), 2);
    EXPECT_EQ(Copy.CustomColumns().Items(0).ColumnType, ctGrossPrice);
    EXPECT_EQ(Copy.CustomColumns().Items(1).ColumnType, ctNetPrice);
    EXPECT_EQ(Copy.CustomColumns().Items(1).Name, QStringLiteral("K2"));

    // Assign copies everything through the same stream.
    TProjectReportLayout Assigned;
    Assigned.Assign(Source);
    EXPECT_EQ(WriteProjectReportLayouts(Read), Written);
    EXPECT_EQ(Assigned.CustomColumns().Items(0).ArticleFactor, 1.5);
    EXPECT_EQ(Assigned.Options, Source.Options);
}

// Gives the reader custom columns first and the name last, the reverse of what the writer does.
// ColumnType and ColumnTypeIndex set the same field: index 4 and then ctListPrice gives
// ctListPrice, while ctListPrice and then index 5 gives ctWorkTime.
TEST(ProjectReportLayoutFile, PropertiesReadInAnyOrderAndTheLaterColumnTypeWins)
{
    const QByteArray File = TBytes()
                                .Short("TProjectReportLayouts")
                                .Short("TProjectReportLayout")
                                .Short("CustomColumns")
                                .Tag(14)
                                .Tag(1)
                                .Short("ColumnTypeIndex")
                                .Tag(2)
                                .Tag(4)
                                .Short("ColumnType")
                                .Tag(7)
                                .Short("ctListPrice")
                                .Tag(0)
                                .Tag(1)
                                .Short("ColumnType")
                                .Tag(7)
                                .Short("ctListPrice")
                                .Short("ColumnTypeIndex")
                                .Tag(2)
                                .Tag(5)
                                .Tag(0)
                                .Tag(0)
                                .Short("Switches")
                                .Switches({110})
                                .Short("Orientation")
                                .Tag(7)
                                .Short("poLandscape")
                                .Short("Name")
                                .Tag(6)
                                .Short("B")
                                .Tag(0)
                                .Tag(0)
                                .Tag(0)
                                .Tag(0)
                                .Tag(0)
                                .Data;
    TProjectReportLayouts Read;
    ReadProjectReportLayouts(File, Read);
    TProjectReportLayout& Layout = Read.Items(0);
    EXPECT_EQ(Layout.Name, QStringLiteral("B"));
    EXPECT_EQ(Layout.Orientation, poLandscape);
    EXPECT_TRUE(Layout.GetSwitch(pkModule, 3, 3, 1));
    EXPECT_EQ(Layout.CustomColumns().Items(0).ColumnType, ctListPrice);
    EXPECT_EQ(Layout.CustomColumns().Items(1).ColumnType, ctWorkTime);
}

// Load may not replace anything until the file has been read to its end, since the fault can sit
// as late as one extra byte after it.
TEST(ProjectReportLayoutFile, BadFilesRaiseAndKeepTheLayoutsInUse)
{
    const QByteArray Good = ExtendedFile();
    // The eight characters of the name lead to the first switch byte, and 110 more to the last. A
    // 2 there is no boolean tag, so the run stops one short.
    const qsizetype SwitchesAt = Good.indexOf("Switches") + 8;
    // Ten characters and one tag byte lead to the float. Its bytes 8 and 9 become ff 7f, the
    // exponent 0x7fff that the format reserves for values that are not finite.
    const qsizetype FloatAt = Good.indexOf("MarginLeft") + 11;
    // The byte before Brutto is its length; 200 is more than the 149 bytes that remain from there.
    const QByteArray Cases[] = {
        Corrupt(Good, SwitchesAt + 110, 2),                                     // a switch run of 110
        Corrupt(Good, FloatAt + 8, char(0xFF)).replace(FloatAt + 9, 1, "\x7f"), // infinite float
        Corrupt(Good, Good.indexOf("Orientation") + 11, 13),                    // unknown tag
        Corrupt(Good, Good.indexOf("Brutto") - 1, char(200)),                   // length past the end
        QByteArray(Good).replace("IsProtected", "IsProtectet"),                 // unknown property
        Good + QByteArray(1, 0),                                                // data after the end
    };
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("Quorva.rep"));
    TProjectReportLayouts Layouts(FileName);
    BuildExtended(Layouts);
    Layouts.Save();
    // Shows that the undamaged file loads, so the failures below come from the damage. Count stays
    // 1, as Load replaces the layouts instead of adding to them.
    Layouts.Load();
    ASSERT_EQ(Layouts.Count(), 1);
    TProjectReportLayout* InUse = &Layouts.Items(0);

    std::vector<QByteArray> Bad(std::begin(Cases), std::end(Cases));
    // Starts at size 0, so an empty file has to raise too, unlike a missing one, which loads as an
    // empty collection.
    for (qsizetype Size = 0; Size < Good.size(); Size += 7)
        Bad.push_back(Good.left(Size)); // cut off
    for (const QByteArray& Data : Bad) {
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Data);
        File.close();
        EXPECT_THROW(Layouts.Load(), EInstantStreamError) << Data.toHex().toStdString();
        ASSERT_EQ(Layouts.Count(), 1);
        // Compares addresses, so an equal copy put in place of the layout would not pass.
        EXPECT_EQ(&Layouts.Items(0), InUse);
    }
}

// Names need not be unique: a choice by name takes the first match, A1 and not A2, and compares
// with case. An unmatched name or a layout of another collection leaves the choice as it was.
TEST(ProjectReportLayouts, ActiveLayoutFollowsNamesAndDeletes)
{
    QTemporaryDir Folder;
    TProjectReportLayouts Layouts(Folder.filePath(QStringLiteral("Quorva.rep")));
    Layouts.Load(); // a missing file gives an empty collection
    EXPECT_EQ(Layouts.Count(), 0);
    TProjectReportLayout& A1 = Layouts.Add();
    A1.Name = QStringLiteral("A");
    TProjectReportLayout& A2 = Layouts.Add();
    A2.Name = QStringLiteral("A");
    TProjectReportLayout& B = Layouts.Add();
    B.Name = QStringLiteral("B");
    Layouts.SetActiveLayoutName(QStringLiteral("A"));
    EXPECT_EQ(Layouts.ActiveLayout(), &A1);
    Layouts.SetActiveLayoutName(QStringLiteral("a")); // no match: stays
    EXPECT_EQ(Layouts.ActiveLayout(), &A1);
    TProjectReportLayouts Other;
    Layouts.SetActiveLayout(&Other.Add());
    EXPECT_EQ(Layouts.ActiveLayout(), &A1);

    Layouts.SetActiveLayout(&B);
    // Deleting the active layout moves the choice to A1, the first one left. Once the last layout
    // is gone the choice is null.
    Layouts.Delete(&B);
    EXPECT_EQ(Layouts.ActiveLayout(), &A1);
    Layouts.Delete(&A2);
    Layouts.Delete(&A1);
    EXPECT_EQ(Layouts.ActiveLayout(), nullptr);
}

TEST(ProjectReportLayouts, AFailedSaveReportsAndLosesNothing)
{
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("Quorva.rep"));
    ASSERT_TRUE(QDir().mkdir(FileName)); // nothing can be renamed over a folder
    TProjectReportLayouts Layouts(FileName);
    BuildExtended(Layouts);
    EXPECT_THROW(Layouts.Save(), Exception);
    EXPECT_TRUE(QFileInfo(FileName).isDir());
    EXPECT_EQ(Layouts.Count(), 1);
    EXPECT_TRUE(QDir(Folder.path()).entryList(QDir::Files).isEmpty()); // no temporary left
}

TEST(ProjectReportLayouts, AFullDiskNamesTheFileAndTheReasonAndKeepsTheSavedLayouts)
{
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("Quorva.rep"));
    TProjectReportLayouts Layouts(FileName);
    Layouts.Add().Name = QStringLiteral("A");
    Layouts.Save();
    QFile Saved(FileName);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    const QByteArray Before = Saved.readAll();
    Saved.close();
    // Adds a larger layout beside the first, so the new stream needs more than the Before.size()
    // bytes allowed below.
    BuildExtended(Layouts);
    {
        // The limit has a block of its own, so it has ended before the saved file is opened again.
        const TFullDisk Full(rlim_t(Before.size()));
        EXPECT_EQ(ErrorMessage([&] { Layouts.Save(); }),
                  QStringLiteral("Layoutfilen \"%1\" kan ikke gemmes: Filen er for stor. De tidligere gemte "
                                 "layouts er uændrede.")
                      .arg(FileName));
    }
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(Saved.readAll(), Before);
    // Hidden files are listed too, so a temporary with a leading dot would be found.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Quorva.rep")});
}

TEST(ProjectReportLayout, SwitchesDecideWhatIsPrinted)
{
    TProjectReportLayout Layout;
    EXPECT_FALSE(Layout.IsExtended());
    Layout.Title = QStringLiteral("T");
    EXPECT_TRUE(Layout.IsExtended());
    Layout.SetSwitch(pkOfferFolder, 3, 1, 0, true);
    Layout.SetSwitch(pkOfferFolder, 0, 2, 1, true);
    Layout.CustomColumns().Add();
    // Two switches of this kind and the custom column make 3. For pkLocalFolder the custom column
    // alone counts, as it belongs to no single kind.
    EXPECT_EQ(Layout.ColumnCount(pkOfferFolder), 3);
    EXPECT_EQ(Layout.ColumnCount(pkLocalFolder), 1);
    Layout.SetKindSection(pkLocalFolder, rsSummary, true);
    Layout.SetFlagSection(1, rsPiecework, true);
    EXPECT_TRUE(Layout.IsSectionShown(rsSummary, pkLocalFolder, 0));
    EXPECT_FALSE(Layout.IsSectionShown(rsSummary, pkOfferFolder, pfOverridden));
    // Flag section 1 goes with pfOfferPoint: it shows the section although pkOfferFolder has no
    // kind section set, and pfOverridden does not bring it out.
    EXPECT_TRUE(Layout.IsSectionShown(rsPiecework, pkOfferFolder, pfOfferPoint));
    EXPECT_FALSE(Layout.IsSectionShown(rsPiecework, pkOfferFolder, pfOverridden));
}
