/*
 * Checks the ini file classes on real files in temporary folders. A file object reads its file
 * when built, collects changes in memory and writes them in UpdateFile, which merges them into
 * what the file holds by then. The tests cover lookup rules, line-preserving rewrites,
 * locale-independent numbers and dates, mixed and UTF-16 encodings, and concurrent saves. The
 * overlay variant is tested with an installation file that may not be written, where changes go to
 * a second file and are read back on top of the first.
 */
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OverlayIniFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives the same empty string as an empty one.
QString ReadFile(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

// Replaces any earlier content; the file is closed when File goes out of scope. A failed ASSERT
// leaves only this helper, not the test calling it.
void WriteFile(const QString& FileName, const QByteArray& Bytes)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

// Changes Qt's default locale for one scope.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~LocaleGuard() { QLocale::setDefault(FPrevious); }

private:
    // Built as a copy of the default locale before the constructor's body runs, so it holds the
    // one to return to.
    QLocale FPrevious;
};

} // namespace

TEST(TrenqoIniFile, ReadsLikeTheWindowsProgram)
{
    const auto Ini = TIniFile::FromText(u"ignored=before any section\r\n"
                                        "; comment\r\n"
                                        "[Schemes]\r\n"
                                        "  Discount = Fixed ; Base \r\n"
                                        "discount=second\r\n"
                                        "NoEquals\r\n"
                                        "\r\n"
                                        "[schemes]\r\n"
                                        "Later=hidden by the first section\r\n"
                                        "[Other]\r\n"
                                        "X=1\r\n"_s);
    EXPECT_EQ(Ini.ReadSections(), (QStringList{u"Schemes"_s, u"Other"_s}));
    // Names match regardless of case and the first of two equal keys wins. Blanks around the value
    // go, but a semicolon inside it does not start a comment.
    EXPECT_EQ(Ini.ReadString(u"SCHEMES"_s, u"DISCOUNT"_s, u"-"_s), u"Fixed ; Base"_s);
    // A line without an equals sign appears here as an empty name, while ReadSectionValues leaves
    // it out.
    EXPECT_EQ(Ini.ReadSection(u"Schemes"_s), (QStringList{u"Discount"_s, u"discount"_s, QString()}));
    EXPECT_EQ(Ini.ReadSectionValues(u"Schemes"_s),
              (QStringList{u"Discount=Fixed ; Base"_s, u"discount=second"_s}));
    EXPECT_FALSE(Ini.ValueExists(u"Schemes"_s, u"NoEquals"_s));
    // Of two sections with the same name only the first is searched, so the default comes back.
    EXPECT_EQ(Ini.ReadString(u"Schemes"_s, u"Later"_s, u"-"_s), u"-"_s);
    EXPECT_EQ(Ini.ReadString(u"Missing"_s, u"X"_s, u"-"_s), u"-"_s);
}

TEST(TrenqoIniFile, RewritingKeepsCommentsOrderAndUntouchedLines)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"Quorva.ini"_s);
    WriteFile(FileName,
              "[Settings]\n; installer's note\nAutoUpdate = 1\nUpdatePath=x\n\n[Connection]\nReadOnly=0\n");
    TIniFile Ini(FileName);
    // The section is found in spite of its lower-case name, and the existing line is changed in
    // place.
    Ini.WriteString(u"settings"_s, u"UpdatePath"_s, u"\\\\server\\quorva"_s);
    // A new key goes after the section's last entry and before the blank line that separates the
    // sections.
    Ini.WriteString(u"Settings"_s, u"UpdateFiles"_s, u"a.prvdb"_s);
    // Removing the only key leaves the section's header in place.
    Ini.DeleteKey(u"Connection"_s, u"ReadOnly"_s);
    Ini.WriteInteger(u"Patches"_s, u"Quorva.qdb"_s, 12);
    Ini.UpdateFile();
    EXPECT_EQ(ReadFile(FileName),
              u"[Settings]\n; installer's note\nAutoUpdate = 1\nUpdatePath=\\\\server\\quorva\n"
              "UpdateFiles=a.prvdb\n\n[Connection]\n[Patches]\nQuorva.qdb=12\n"_s);
}

TEST(TrenqoIniFile, NumbersAndDatesDoNotDependOnTheRegion)
{
    auto Ini =
        TIniFile::FromText(u"[S]\nDanish=132,5\nNeutral=132.5\nHex=0x1F\nBad=abc\n"
                           "Iso=2026-03-01T14:30:00\nRegional=01-03-2026 14:30:00\nZero=30-12-1899\n"_s);
    {
        LocaleGuard Danish(QLocale(QLocale::Danish, QLocale::Denmark));
        // Under the Danish locale both the comma and the point are read as the decimal sign.
        EXPECT_EQ(Ini.ReadFloat(u"S"_s, u"Danish"_s, -1), 132.5);
        EXPECT_EQ(Ini.ReadFloat(u"S"_s, u"Neutral"_s, -1), 132.5);
        EXPECT_EQ(Ini.ReadFloat(u"S"_s, u"Bad"_s, -1), -1);
        EXPECT_EQ(Ini.ReadDateTime(u"S"_s, u"Regional"_s, {}), QDateTime(QDate(2026, 3, 1), QTime(14, 30)));
        // Day 0 of the Windows program is "no date".
        EXPECT_FALSE(Ini.ReadDateTime(u"S"_s, u"Zero"_s, {}).isValid());
        // Written while the comma locale is active, yet the text must have a point and no more
        // than the significant digits: 0.3, not 0.30000000000000004.
        Ini.WriteFloat(u"S"_s, u"Written"_s, 0.1 + 0.2);
        Ini.WriteDateTime(u"S"_s, u"When"_s, QDateTime(QDate(2026, 12, 24), QTime(8, 5, 1)));
        EXPECT_EQ(Ini.ReadString(u"S"_s, u"Written"_s, {}), u"0.3"_s);
        EXPECT_EQ(Ini.ReadString(u"S"_s, u"When"_s, {}), u"2026-12-24T08:05:01"_s);
    }
    LocaleGuard English(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Ini.ReadFloat(u"S"_s, u"Neutral"_s, -1), 132.5);
    // "132,5" is no number in a point locale and must not become 1325.
    EXPECT_EQ(Ini.ReadFloat(u"S"_s, u"Danish"_s, -1), -1);
    EXPECT_EQ(Ini.ReadDateTime(u"S"_s, u"Iso"_s, {}), QDateTime(QDate(2026, 3, 1), QTime(14, 30)));
    EXPECT_EQ(Ini.ReadInteger(u"S"_s, u"Hex"_s, 0), 31);
    EXPECT_EQ(Ini.ReadInteger(u"S"_s, u"Bad"_s, 7), 7);
    // Any non-zero number counts as true, here 0x1F, which is 31.
    EXPECT_TRUE(Ini.ReadBool(u"S"_s, u"Hex"_s, false));
}

TEST(TrenqoIniFile, AnsiFilesOfTheWindowsProgramAreReadLineByLine)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"Quorva.ini"_s);
    // One Windows-1252 line does not make the UTF-8 lines mojibake.
    WriteFile(FileName, "[Settings]\nFeedbackEmail=s\xf8ren@firma.dk \x80\nNew=\xc3\xa6\xc3\xb8\xc3\xa5\n");
    // The byte 0xF8 followed by r is not valid UTF-8, so that line is read as Windows-1252, where
    // 0xF8 is ø and 0x80 is the euro sign. The other line is valid UTF-8 and is read as such.
    TIniFile Ini(FileName);
    EXPECT_EQ(Ini.ReadString(u"Settings"_s, u"FeedbackEmail"_s, {}), u"søren@firma.dk €"_s);
    EXPECT_EQ(Ini.ReadString(u"Settings"_s, u"New"_s, {}), u"æøå"_s);
    // The save must leave both older lines readable, whichever encoding each of them came in.
    Ini.WriteString(u"Settings"_s, u"UpdatePath"_s, u"/srv/æøå"_s);
    Ini.UpdateFile();
    const TIniFile Again(FileName);
    EXPECT_EQ(Again.ReadString(u"Settings"_s, u"FeedbackEmail"_s, {}), u"søren@firma.dk €"_s);
    EXPECT_EQ(Again.ReadString(u"Settings"_s, u"New"_s, {}), u"æøå"_s);
}

TEST(TrenqoIniFile, ValuesReadBackAsWrittenAndUnstorableEntriesAreRefused)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"Quorva.ini"_s);
    WriteFile(FileName, "[S]\nSpaced=\"  two  \"\nPath = .\\Data\\Quorva.qdb ; x\nSaid=a \"b\" c\n");
    TIniFile Ini(FileName);
    // One enclosing pair of quotes is taken off and protects the blanks inside it; quotes within a
    // value, as in Said, stay.
    EXPECT_EQ(Ini.ReadString(u"S"_s, u"Spaced"_s, {}), u"  two  "_s);
    EXPECT_EQ(Ini.ReadString(u"S"_s, u"Path"_s, {}), u".\\Data\\Quorva.qdb ; x"_s);
    EXPECT_EQ(Ini.ReadString(u"S"_s, u"Said"_s, {}), u"a \"b\" c"_s);

    // Values that plain writing would alter on reading: outer blanks would be trimmed, and
    // enclosing quotes would be taken for protection.
    const QString Values[] = {u" lead"_s, u"trail\t"_s, u"\"quoted\""_s, u"\""_s,
                              u"\"\""_s,  u""_s,        u"a;b \\ c"_s};
    for (int I = 0; I < int(std::size(Values)); ++I)
        Ini.WriteString(u"S"_s, u"V%1"_s.arg(I), Values[I]);
    // Each would read back as something else: a key with an equals sign is cut short, a leading
    // semicolon makes a comment, a leading bracket makes a section, and a line break in the value
    // starts a new line.
    const QString Refused[][2] = {{u"a=b"_s, u"v"_s}, {u";c"_s, u"v"_s},        {u"[d"_s, u"v"_s},
                                  {u""_s, u"v"_s},    {u"Memo"_s, u"1\n[X]"_s}, {u"Memo"_s, u"1\r2"_s}};
    for (const auto& [Key, Value] : Refused) {
        // Caught by hand rather than with EXPECT_THROW because the message has to name the key in
        // quotes.
        try {
            Ini.WriteString(u"S"_s, Key, Value);
            ADD_FAILURE() << "stored " << Key.toStdString();
        } catch (const Exception& E) {
            EXPECT_TRUE(E.Message().contains(u'"' + Key + u'"')) << E.Message().toStdString();
        }
    }
    Ini.UpdateFile();
    const TIniFile Again(FileName);
    for (int I = 0; I < int(std::size(Values)); ++I)
        EXPECT_EQ(Again.ReadString(u"S"_s, u"V%1"_s.arg(I), u"-"_s), Values[I]) << I;
    EXPECT_EQ(Again.ReadSections(), QStringList{u"S"_s});
    // The leading blank survives only because the writer puts the value in quotes.
    EXPECT_TRUE(ReadFile(FileName).contains(u"\nV0=\" lead\"\n"_s)) << ReadFile(FileName).toStdString();
    EXPECT_FALSE(Again.ValueExists(u"S"_s, u"Memo"_s));
}

TEST(TrenqoIniFile, ADeletedRepeatedKeyStaysDeleted)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"Quorva.ini"_s);
    WriteFile(FileName, "[S]\nK=1\nk=2\nL=3\n");
    TIniFile Ini(FileName);
    // Both lines have to go, since they differ only in case; removing just the first would bring
    // the value 2 to light.
    Ini.DeleteKey(u"S"_s, u"K"_s);
    EXPECT_FALSE(Ini.ValueExists(u"S"_s, u"K"_s));
    Ini.UpdateFile();
    EXPECT_EQ(ReadFile(FileName), u"[S]\nL=3\n"_s);
}

TEST(TrenqoIniFile, SavesOfOtherProcessesAreMergedNotLost)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"Quorva.ini"_s);
    WriteFile(FileName, "[S]\nShared=0\nGone=1\n");
    TIniFile First(FileName);
    // Both objects read the file before either saves, so the second one holds an outdated copy
    // when its turn comes.
    TIniFile Second(FileName);
    First.WriteString(u"S"_s, u"Mine"_s, u"1"_s);
    First.DeleteKey(u"S"_s, u"Gone"_s);
    Second.WriteString(u"S"_s, u"Theirs"_s, u"2"_s);
    Second.WriteString(u"S"_s, u"Shared"_s, u"2"_s);
    First.UpdateFile();
    // Must apply only its own two changes to the file as it is now: writing its whole copy would
    // bring Gone back and drop Mine.
    Second.UpdateFile();
    EXPECT_EQ(ReadFile(FileName), u"[S]\nShared=2\nMine=1\nTheirs=2\n"_s);
    EXPECT_EQ(Second.ReadString(u"S"_s, u"Mine"_s, {}), u"1"_s) << "a save reads what it merged";

    // Saves at the same moment, each from a file object of its own.
    constexpr int Writers = 4, Keys = 25;
    std::vector<std::thread> Threads;
    // W is captured by value because the loop goes on changing it while the threads run; the rest
    // is captured by reference and outlives them, as they are joined below.
    for (int W = 0; W < Writers; ++W)
        Threads.emplace_back([&, W] {
            for (int K = 0; K < Keys; ++K) {
                // A new object for each key means that reads and saves of the four threads
                // interleave 100 times in all.
                TIniFile Ini(FileName);
                Ini.WriteInteger(u"Many"_s, u"K%1-%2"_s.arg(W).arg(K), K);
                Ini.UpdateFile();
            }
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    // Any save that overwrote another one would leave fewer than 100 keys.
    EXPECT_EQ(TIniFile(FileName).ReadSection(u"Many"_s).size(), Writers * Keys);
}

TEST(TrenqoIniFile, AFileThatCannotBeWrittenRaises)
{
    QTemporaryDir Dir;
    // A folder where the file should be makes every save fail, also for the super user.
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"Quorva.ini/x"_s));
    // Building the object and writing to it in memory must succeed; only the save reports the
    // problem.
    TIniFile Ini(Dir.filePath(u"Quorva.ini"_s));
    Ini.WriteString(u"S"_s, u"K"_s, u"V"_s);
    EXPECT_THROW(Ini.UpdateFile(), Exception);
}

namespace {

// The program folder as a user without write access sees it.
class TReadOnlyFolderIni : public TOverlayIniFile
{
public:
    // Passing true forces the overlay, so the test does not depend on real folder permissions,
    // which do not stop the super user.
    TReadOnlyFolderIni(const QString& FileName, const QString& Overlay)
        : TOverlayIniFile(FileName, Overlay, true)
    {
    }
};

} // namespace

TEST(TrenqoOverlayIniFile, ChangesToAReadOnlyInstallationGoToTheUsersOverlay)
{
    QTemporaryDir Dir;
    const QString Base = Dir.filePath(u"Quorva.ini"_s);
    const QString Overlay = Dir.filePath(u"user/Quorva.ini"_s);
    const QByteArray Installed =
        "[Settings]\nLegacyHourPrice=150\nAutoUpdate=1\n[System]\nProductName=Quorva\n";
    WriteFile(Base, Installed);
    {
        // The block ends this object's life, so that the one built further down has to get
        // everything from disk.
        TReadOnlyFolderIni Ini(Base, Overlay);
        Ini.WriteString(u"Settings"_s, u"UpdatePath"_s, u"/srv/master"_s);
        Ini.WriteString(u"Settings"_s, u"AutoUpdate"_s, u"0"_s);
        Ini.DeleteKey(u"Settings"_s, u"LegacyHourPrice"_s);
        Ini.UpdateFile();
    }
    EXPECT_EQ(ReadFile(Base).toUtf8(), Installed);
    // Nobody but the owner may read or write the overlay. Qt reports the current user's rights in
    // separate flags, and here that user is the owner.
    EXPECT_EQ(QFile::permissions(Overlay), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser);

    TReadOnlyFolderIni Ini(Base, Overlay);
    EXPECT_EQ(Ini.ReadString(u"Settings"_s, u"UpdatePath"_s, {}), u"/srv/master"_s);
    EXPECT_EQ(Ini.ReadString(u"Settings"_s, u"AutoUpdate"_s, {}), u"0"_s);
    // Removed for this user although the installation still has it.
    EXPECT_FALSE(Ini.ValueExists(u"Settings"_s, u"LegacyHourPrice"_s));
    // Keys of the installation come first in their own order, then those found only in the
    // overlay.
    EXPECT_EQ(Ini.ReadSection(u"Settings"_s), (QStringList{u"AutoUpdate"_s, u"UpdatePath"_s}));
    EXPECT_EQ(Ini.ReadString(u"System"_s, u"ProductName"_s, {}), u"Quorva"_s);
    EXPECT_FALSE(Ini.ReadSections().contains(u"Removed:Settings"_s));

    // Once the folder can be written again, a change lands there and the overlay's copy goes.
    TOverlayIniFile Writable(Base, Overlay);
    // Fatal because the rest is meaningless if changes still went to the overlay.
    ASSERT_FALSE(Writable.UsesOverlay());
    // This key was deleted for the user before, so writing it must also lift that removal, or it
    // would stay hidden on the next read.
    Writable.WriteString(u"Settings"_s, u"LegacyHourPrice"_s, u"160"_s);
    Writable.WriteString(u"Settings"_s, u"UpdatePath"_s, u"/srv/other"_s);
    Writable.UpdateFile();
    const TOverlayIniFile Reread(Base, Overlay);
    EXPECT_EQ(Reread.ReadString(u"Settings"_s, u"LegacyHourPrice"_s, {}), u"160"_s);
    EXPECT_EQ(Reread.ReadString(u"Settings"_s, u"UpdatePath"_s, {}), u"/srv/other"_s);
    // A copy left in the overlay would hide the new value, and /srv/master would be read instead
    // of /srv/other.
    EXPECT_FALSE(ReadFile(Overlay).contains(u"UpdatePath"_s));
}

// Windows reads ini files with a UTF-16 byte-order mark: they are read, and written back in the
// encoding they came in; a file that is not valid UTF-16 is never overwritten.
TEST(TrenqoIniFile, UnicodeFilesOfWindowsAreReadAndWrittenBackInTheirEncoding)
{
    QTemporaryDir Folder;
    const QString Name = Folder.filePath(u"Quorva.ini"_s);
    for (const auto Encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        SCOPED_TRACE(int(Encoding));
        QStringEncoder Encoder(Encoding, QStringEncoder::Flag::WriteBom);
        WriteFile(Name, Encoder.encode(u"[Connection]\r\nDatabasePath=.\\Kø.qdb\r\n"_s));
        TIniFile Ini(Name);
        EXPECT_EQ(Ini.ReadString(u"Connection"_s, u"DatabasePath"_s, {}), u".\\Kø.qdb"_s);
        Ini.WriteString(u"Settings"_s, u"Navn"_s, u"Åse"_s);
        Ini.UpdateFile();
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        // A second encoder is needed because the first has already written its byte-order mark and
        // would not write it again.
        QStringEncoder Again(Encoding, QStringEncoder::Flag::WriteBom);
        // Comparing raw bytes covers the mark, the byte order and the CRLF line ends, which added
        // lines must use as well.
        EXPECT_EQ(File.readAll(),
                  QByteArray(Again.encode(
                      u"[Connection]\r\nDatabasePath=.\\Kø.qdb\r\n[Settings]\r\nNavn=Åse\r\n"_s)));
    }
    // The length is given because the text contains zero bytes and would otherwise end at the
    // first. After the two-byte mark seven bytes remain, so the last UTF-16 unit is only half
    // there.
    const QByteArray Odd("\xFF\xFE[\0S\0]\0x", 9);
    WriteFile(Name, Odd);
    TIniFile Broken(Name);
    EXPECT_TRUE(Broken.ReadSections().isEmpty());
    // The change is accepted in memory; the refusal comes with the save.
    Broken.WriteString(u"S"_s, u"K"_s, u"V"_s);
    EXPECT_THROW(Broken.UpdateFile(), Exception);
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), Odd);
}
