/*
 * Runs the program's initialisation against user databases and legacy agreement files that the
 * tests first write, damage or lock on disk, and checks what the user is asked or told and what
 * lies on disk afterwards. A test writes its files, scripts the user's answers and calls
 * StartAnswering, which returns the questions and messages shown and hands over the error that
 * ended the start. The database is then read back through plain SQL or byte for byte. Many tests
 * start twice over the same folder, because the files left by the first start decide what the
 * second one does. File times matter too: the question about a legacy file depends on that file
 * being newer than the user database.
 */
#include "Common/Model/SynchronizationFixture.h"
#include "support/ErrorMessage.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A legacy file that this program cannot read: a supplier element that never ends.
const QByteArray Unreadable = "<Rabataftaler><TSupplier Id=\"1\"><CompanyName>x</TSupplier></Rabataftaler>";

// One supplier with one discount group. Its Id is neither in the catalogue that SetUp builds nor
// among the user's own suppliers, so finding 1200024 in the database proves that this file was
// loaded.
const QByteArray Readable = R"(<Rabataftaler>
<TSupplier Id="1200024"><CompanyName>Kattegat Kabel ApS</CompanyName><ShortName>Kattegat</ShortName>
  <DiscountGroups><TDiscountGroup Id="12"><Discount>35</Discount><Text>Kabler</Text></TDiscountGroup></DiscountGroups>
</TSupplier>
</Rabataftaler>)";

// The answer of a user who presses Enter: the question's default button.
const std::optional<bool> PressEnter;

// Ordered by Id so that two readings can be compared as lists. Through UserRows a supplier comes
// out as "2000001|Egen 2000001|1", the last field being IsCustomized.
const QString SupplierRows = u"SELECT Id, CompanyName, IsCustomized FROM Supplier ORDER BY Id"_s;
const QString GroupRows = u"SELECT Id, Discount FROM DiscountGroup ORDER BY Id"_s;

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
// Comparing the result with content that is not empty therefore also proves that the file exists.
QByteArray ReadAll(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

// Whole starts (the application state's initialisation) over user databases and legacy
// agreement files on disk that cannot be read as they are: every start ends in a program that
// holds the user's agreements, or that says why it stopped and how to go on.
class StartupRecoveryTest : public SynchronizationTest
{
protected:
    // The base fixture is set up first, then two providers with one group each are added. They
    // give the suppliers 0000001 and 1100017 that the tests expect in a newly built user database,
    // beside any of the user's own.
    void SetUp() override
    {
        SynchronizationTest::SetUp();
        AddProvider(u"0000001"_s, QString(), {{u"1"_s, u"Kabler"_s}});
        AddProvider(u"1100017"_s, QString(), {{u"10"_s, u"Lamper"_s}});
    }

    // The suffix is joined directly to the program's base name, so it must bring its own dot or
    // dash, as ".prv" and "-backup1.prv" do.
    QString DataFile(const QString& Suffix) const { return PathOf(u"Data/"_s + ExeBaseName() + Suffix); }
    QString Legacy() const { return DataFile(u".prv"_s); }
    QString LegacyBackup(int Number) const { return DataFile(u"-backup%1.prv"_s.arg(Number)); }

    // Replaces the whole content of the file. With a valid Modified the file also gets that
    // modification time, which is how a test makes a legacy file newer than the user database;
    // without one it keeps the time of writing.
    void WriteFile(const QString& FileName, const QByteArray& Content, const QDateTime& Modified = {})
    {
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Content);
        // The buffer must reach the file before the time is set. A write that came later, when the
        // file closes, would move the modification time back to the present.
        File.flush();
        if (Modified.isValid()) {
            ASSERT_TRUE(File.setFileTime(Modified, QFileDevice::FileModificationTime));
        }
    }
    // A user database with agreements of the user's own: a customised supplier with a group
    // discount and a net price, beside the suppliers of a first start.
    void WriteAgreements()
    {
        // The start comes first because it creates the tables that the inserts below write to. The
        // new rows go in by SQL, past the program's own objects, and the discount group and the
        // price both name supplier 2000001 as their owner.
        Start();
        UserSql(u"INSERT INTO Supplier (Class, Id, CompanyName, IsCustomized) "
                u"VALUES ('TSupplier', '2000001', 'Egen grossist', 1)"_s);
        UserSql(u"INSERT INTO DiscountGroup (Class, Id, GroupNumber, Discount, SupplierClass, SupplierId) "
                u"VALUES ('TDiscountGroup', '2000001-7', '7', 42.5, 'TSupplier', '2000001')"_s);
        UserSql(u"INSERT INTO ArticlePricing (Class, Id, ProductId, NetPrice, SupplierClass, SupplierId) "
                u"VALUES ('TArticlePricing', '2000001-5700000000017', '5700000000017', 149.5, "
                u"'TSupplier', '2000001')"_s);
    }
    // Net prices of supplier 2000001 for the products 1 to Count.
    void WritePrices(int Count)
    {
        // The recursive query counts from 1 to Count, and each number serves as product, price and
        // end of the Id: Count 3 gives 2000001-1, 2000001-2 and 2000001-3 with the prices 1, 2 and
        // 3. The first row does not depend on Count, so the smallest useful Count is 1. The
        // supplier row itself is not written here.
        UserSql(
            u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
            u"INSERT INTO ArticlePricing (Class, Id, ProductId, NetPrice, SupplierClass, SupplierId) "
            u"SELECT 'TArticlePricing', '2000001-' || I, I, I, 'TSupplier', '2000001' FROM N"_s.arg(Count));
    }
    // The rows a query gives on the user database, each as its fields joined by "|".
    QStringList UserRows(const QString& Sql)
    {
        // Reads through a context of its own and not through the started program's state, so the
        // result is what the database file holds. A NULL field becomes an empty text, and numbers
        // lose trailing zeros: 35.0 reads as "35", 42.5 as "42.5".
        TUserDataContext User(nullptr, UserDatabase(), false);
        User.Connect();
        QStringList Rows;
        for (const QVariantList& Row : User.Connector()->SelectRows(Sql)) {
            QStringList Fields;
            for (const QVariant& Field : Row)
                Fields << Field.toString();
            Rows << Fields.join(u'|');
        }
        return Rows;
    }
    // Every row of the three tables, as text.
    QStringList Agreements()
    {
        // Serves as a snapshot: taken before and after a start, two equal lists mean that no
        // supplier, discount or net price was lost, added or changed in the columns read.
        return UserRows(SupplierRows) + UserRows(GroupRows) +
               UserRows(u"SELECT Id, NetPrice FROM ArticlePricing ORDER BY Id"_s);
    }
    // What lies beside the user database under other names than its own.
    QStringList UserDatabaseCopies() const
    {
        // The "?" demands at least one character after ".prvdb", so the database itself is left
        // out while ".prvdb.bak1" is found. SQLite's own side files, such as a "-journal", match
        // as well, so an empty list also means that none of them was left behind.
        return QDir(PathOf(u"Data"_s))
            .entryList({ExeBaseName() + u".prvdb?*"_s}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The user's answers and what the start showed.
    QStringList StartAnswering(std::initializer_list<std::optional<bool>> Answers, QString* Error = nullptr)
    {
        // Answers are queued in the order the questions are expected, and an empty optional stands
        // for the default button. An error that ends the start is caught as text. A caller that
        // passes Error gets that text and must check it; for a caller that does not, the start has
        // to succeed, and the text must be "no error".
        TScriptedInteraction User;
        for (const std::optional<bool> Answer : Answers) {
            if (Answer)
                User.AnswerConfirm(*Answer);
            else
                User.AnswerConfirmDefault();
        }
        const QString Message = ErrorMessage([this] { NewState().Initialize(); });
        if (Error)
            *Error = Message;
        else
            EXPECT_EQ(Message, u"no error"_s);
        // Only questions and messages to the user are returned, each with its kind in front, such
        // as "warning: ". Other entries of the log are dropped, so a start that disturbs nobody
        // gives an empty list.
        return User.Log.filter(QRegularExpression(u"^(confirm|warning|error|message): "_s));
    }
};

// Two starts over the same files. The first answers yes, fails on the file and must leave
// database, file time and legacy file untouched; the second answers no, which puts the legacy file
// away under its backup name and lets the program run.
TEST_F(StartupRecoveryTest, AnUnreadableFileAnsweredYesEndsTheStartWithTheAgreementsAsTheyWere)
{
    WriteAgreements();
    const QStringList Before = Agreements();
    const QDateTime UserTime = QFileInfo(UserDatabase()).lastModified();
    // The file is dated a minute after the database, since a legacy file older than the database
    // is not offered at all.
    WriteFile(Legacy(), Unreadable, UserTime.addSecs(60));

    QString Error;
    const QStringList Shown = StartAnswering({true}, &Error);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(u"confirm: Der blev fundet en ældre udgave af rabataftaler"_s));
    EXPECT_TRUE(Error.startsWith(u"Rabataftalerne i \""_s + Legacy() + u"\" kan ikke læses:\r"_s))
        << Error.toStdString();
    EXPECT_TRUE(Error.endsWith(
        u"\r\rDine nuværende rabataftaler er bevaret. Svar \"Nej\" ved næste start for at beholde dem."_s))
        << Error.toStdString();
    EXPECT_EQ(Agreements(), Before);
    EXPECT_EQ(UserDatabaseCopies(), QStringList()) << "no backup holds the only copy of an agreement";
    // The unchanged time is what brings the question back at the next start: had the failed try
    // touched the database, it would now be newer than the legacy file.
    EXPECT_EQ(QFileInfo(UserDatabase()).lastModified(), UserTime);
    EXPECT_TRUE(QFile::exists(Legacy()));

    const QStringList Again = StartAnswering({false});
    ASSERT_EQ(Again.size(), 1) << "the question comes again, and nothing else is shown";
    EXPECT_TRUE(Again[0].startsWith(u"confirm: "_s));
    EXPECT_FALSE(QFile::exists(Legacy()));
    EXPECT_EQ(ReadAll(LegacyBackup(1)), Unreadable);
    EXPECT_EQ(Agreements(), Before);
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s, u"2000001"_s}));
}

// The counterpart with a file that can be read: the user's supplier 2000001 gives way to 1200024
// from the file, while the two catalogue suppliers remain. The second start has no answers
// scripted and must show nothing, because the loaded file has been moved to its backup name.
TEST_F(StartupRecoveryTest, AReadableFileAnsweredYesReplacesTheAgreementsOnce)
{
    WriteAgreements();
    // Read before the start, since the start replaces this file. The bytes are later compared with
    // the .bak1 copy.
    const QByteArray Old = ReadAll(UserDatabase());
    WriteFile(Legacy(), Readable, QFileInfo(UserDatabase()).lastModified().addSecs(60));

    EXPECT_EQ(StartAnswering({true}).size(), 1);
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s, u"1200024"_s}));
    EXPECT_EQ(State().FindSupplier(u"1200024"_s)->FindDiscountGroup(u"12"_s)->Discount(), 35);
    EXPECT_EQ(ReadAll(UserDatabase() + u".bak1"_s), Old) << "the replaced agreements are kept";
    EXPECT_EQ(ReadAll(LegacyBackup(1)), Readable);

    EXPECT_EQ(StartAnswering({}), QStringList());
    EXPECT_EQ(UserDatabaseCopies(), QStringList{ExeBaseName() + u".prvdb.bak1"_s});
}

// With no user database there is nothing to replace, so no question is asked. The file is tried at
// once, and its failure becomes a warning instead of an error that ends the start. The database
// built by this start is newer than the legacy file, so the next start puts the file away without
// a word.
TEST_F(StartupRecoveryTest, AnUnreadableFileOnAFreshInstallationIsToldAndTheStartGoesOn)
{
    WriteFile(Legacy(), Unreadable);

    const QStringList Shown = StartAnswering({});
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(
        Shown[0].startsWith(u"warning: Rabataftalerne i \""_s + Legacy() + u"\" kan ikke læses:\r"_s))
        << Shown[0].toStdString();
    EXPECT_TRUE(Shown[0].endsWith(u"\r\rProgrammet starter uden rabataftalerne fra denne fil."_s));
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s}));
    EXPECT_TRUE(State().FindSupplier(u"1100017"_s)->FindDiscountGroup(u"10"_s));

    EXPECT_EQ(StartAnswering({}), QStringList()) << "the file, older than the database, is not offered";
    EXPECT_FALSE(QFile::exists(Legacy()));
    EXPECT_EQ(ReadAll(LegacyBackup(1)), Unreadable);
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s}));
}

// There is no legacy file under its usual name here, only two numbered backups, of which the
// higher number counts as the newest. Number 1 is well-formed, so the warning shows that number 2
// was the one tried. The warning names the usual path, and afterwards the file must be back as
// number 2, neither left there nor renumbered to 3.
TEST_F(StartupRecoveryTest, AnUnreadableNewestBackupBehindAPristineDatabaseLeavesThatDatabase)
{
    WriteSuppliers({u"2000001"_s, u"2000002"_s}, true);
    WriteFile(LegacyBackup(1), "<Rabataftaler></Rabataftaler>");
    WriteFile(LegacyBackup(2), Unreadable);

    const QStringList Shown = StartAnswering({});
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(
        Shown[0].startsWith(u"warning: Rabataftalerne i \""_s + Legacy() + u"\" kan ikke læses:\r"_s));
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s, u"2000001"_s, u"2000002"_s}));
    EXPECT_EQ(State().FindSupplier(u"2000001"_s)->CompanyName(), u"Egen 2000001"_s);
    EXPECT_EQ(UserDatabaseCopies(), QStringList());
    EXPECT_FALSE(QFile::exists(Legacy()));
    EXPECT_EQ(ReadAll(LegacyBackup(2)), Unreadable) << "back under its backup name";
    EXPECT_FALSE(QFile::exists(LegacyBackup(3)));

    EXPECT_EQ(StartAnswering({}), QStringList());
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s, u"2000001"_s, u"2000002"_s}));
}

// Each case builds the same database, harms its bytes in its own way and starts twice. A damaged
// file must survive unchanged as .bak1 while a new database takes its place. The suppliers are
// carried over where they can still be read; otherwise only the catalogue's two remain.
TEST_F(StartupRecoveryTest, ADamagedUserDatabaseIsKeptAsideAndANewOneBuilt)
{
    struct TCase
    {
        const char* Name;
        // Changes the bytes of the whole database file in place, before they are written back.
        std::function<void(QByteArray&)> Damage;
        // False for the control case, which shows that the setup alone, without damage, leads to
        // no warning and no copy.
        bool Damaged;
        // The suppliers can still be read (then they are carried over).
        bool SuppliersRead;
    };
    // The offsets count in pages of 4096 bytes. SQLite keeps its file header and the root of the
    // schema in the first page, so losing it leaves nothing to read. The third case overwrites the
    // fourth page from the end: in a file of 40 pages that is page 37, far behind the suppliers,
    // which were written before the prices.
    const TCase Cases[] = {
        {"cut in the middle", [](QByteArray& Bytes) { Bytes.truncate(Bytes.size() / 2); }, true, true},
        {"garbage in the first page",
         [](QByteArray& Bytes) { Bytes.replace(0, 4096, QByteArray(4096, '\xa5')); }, true, false},
        // Opens, and only the quick check finds it.
        {"garbage in a page of prices",
         [](QByteArray& Bytes) { Bytes.replace(Bytes.size() - 4 * 4096, 4096, QByteArray(4096, '\xff')); },
         true, true},
        {"whole", [](QByteArray&) {}, false, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Both the database and its copies from the case before are removed. A .bak1 left lying
        // would be mistaken for the copy this case expects.
        for (const QString& Name : QDir(PathOf(u"Data"_s)).entryList({ExeBaseName() + u".prvdb*"_s}))
            QFile::remove(PathOf(u"Data/"_s + Name));
        QStringList Own;
        // The number is padded to two digits, so I = 3 gives 2000003 and I = 25 gives 2000025.
        // Equal length keeps the order of counting the same as the order of the Ids, and Own can
        // simply follow the two catalogue suppliers in the expected lists.
        for (int I = 1; I <= 25; ++I)
            Own << u"20000%1"_s.arg(I, 2, 10, QChar(u'0'));
        WriteSuppliers(Own, true);
        // 2000 prices fill enough pages at the end of the file for the cut and the overwritten
        // page to hit prices and not suppliers.
        WritePrices(2000);
        QByteArray Bytes = ReadAll(UserDatabase());
        Case.Damage(Bytes);
        WriteFile(UserDatabase(), Bytes);

        const QStringList Shown = StartAnswering({});
        if (!Case.Damaged) {
            EXPECT_EQ(Shown, QStringList());
            EXPECT_EQ(UserDatabaseCopies(), QStringList());
            EXPECT_EQ(SupplierIds(), QStringList({u"0000001"_s, u"1100017"_s}) + Own);
            continue;
        }
        ASSERT_EQ(Shown.size(), 1);
        EXPECT_TRUE(Shown[0].startsWith(u"warning: Brugerdatabasen \""_s + UserDatabase() +
                                        u"\" er beskadiget og kan ikke bruges.\r\rDen er gemt som \""_s +
                                        UserDatabase() + u".bak1\""_s))
            << Shown[0].toStdString();
        EXPECT_EQ(ReadAll(UserDatabase() + u".bak1"_s), Bytes) << "kept byte for byte";
        // The report counts the 25 suppliers written above and not the two from the catalogue.
        // Where nothing could be read, the text has to say plainly that the user's agreements are
        // not in the new database.
        const QString Told =
            Case.SuppliersRead
                ? u"\rLeverandører: 25 overført, 0 kunne ikke læses\r"_s
                : u" Intet kunne overføres fra den gemte fil, så dine egne rabataftaler er ikke "
                  u"med i den nye.\r\rDetaljer:\r"_s;
        EXPECT_TRUE(Shown[0].contains(Told)) << Shown[0].toStdString();
        EXPECT_EQ(SupplierIds(),
                  QStringList({u"0000001"_s, u"1100017"_s}) + (Case.SuppliersRead ? Own : QStringList()));
        EXPECT_EQ(StartAnswering({}), QStringList()) << "the new database starts as any other";
    }
}

// Measures the loss exactly: SQLite itself is asked how many rows lie on one page, that page is
// destroyed, and just that many prices may be missing afterwards, in the warning's figures as well
// as in the new database.
TEST_F(StartupRecoveryTest, ABadPageInOneTableCostsOnlyTheRowsOnThatPage)
{
    // The user's own agreements: the standard supplier changed and given a discount of its own,
    // beside one supplier of the user's with a group and 2000 net prices.
    WriteSuppliers({u"0000001"_s, u"2000001"_s}, true);
    UserSql(
        u"INSERT INTO DiscountGroup (Class, Id, GroupNumber, Discount, SupplierClass, SupplierId) VALUES "
        u"('TDiscountGroup', '0000001-1', '1', 35, 'TSupplier', '0000001'), "
        u"('TDiscountGroup', '2000001-7', '7', 42.5, 'TSupplier', '2000001')"_s);
    WritePrices(2000);
    // Ordered by rowid, the order in which the table's b-tree holds the rows, so the rows of one
    // leaf stand side by side in the list. Ordered by Id they would be scattered, since as text
    // 2000001-10 comes before 2000001-2.
    const QString PriceRows = u"SELECT Id, NetPrice FROM ArticlePricing ORDER BY rowid"_s;
    const QStringList Prices = UserRows(PriceRows);
    // A leaf in the middle of the prices' b-tree, overwritten with garbage.
    const QStringList Leaves = UserRows(u"SELECT pageno, ncell FROM dbstat WHERE name = 'ArticlePricing' "
                                        u"AND pagetype = 'leaf' ORDER BY pageno"_s);
    // With three leaves or more, the middle one has others on both sides, so rows before and after
    // the damage can be looked for.
    ASSERT_GE(Leaves.size(), 3);
    // The two fields are the page number and the number of cells. In a leaf of a table each cell
    // is one row, so the second field is the number of prices that will be lost.
    const QStringList Leaf = Leaves[Leaves.size() / 2].split(u'|');
    const int Page = Leaf[0].toInt();
    const int Lost = Leaf[1].toInt();
    QByteArray Bytes = ReadAll(UserDatabase());
    // SQLite numbers its pages from 1, so page 5 starts at byte 4 * 4096 = 16384. The replacement
    // has the length of one page and shifts nothing behind it.
    Bytes.replace((Page - 1) * 4096, 4096, QByteArray(4096, '\xff'));
    WriteFile(UserDatabase(), Bytes);

    const QStringList Shown = StartAnswering({});
    ASSERT_EQ(Shown.size(), 1);
    const QString& Warning = Shown[0];
    EXPECT_TRUE(Warning.startsWith(u"warning: Brugerdatabasen \""_s + UserDatabase() +
                                   u"\" er beskadiget og kan ikke bruges.\r\rDen er gemt som \""_s +
                                   UserDatabase() + u".bak1\""_s))
        << Warning.toStdString();
    // The figures for the prices follow from the chosen leaf: with 50 rows on it the text must say
    // 1950 carried over and 50 that could not be read. Suppliers and groups lie on other pages and
    // must report no loss.
    const QString Told =
        u"en ny brugerdatabase er oprettet med leverandørerne fra kataloget. Det, der kunne læses af dine "
        u"egne data, er overført til den nye:\rLeverandører: 2 overført, 0 kunne ikke læses\rRabatgrupper: "
        u"2 "
        u"overført, 0 kunne ikke læses\rVarepriser: %1 overført, %2 kunne ikke læses\r\rDet, der ikke kunne "
        u"læses, mangler i den nye: kontrollér dine rabataftaler, og indlæs de manglende igen.\r\rDetaljer:\r"_s
            .arg(2000 - Lost)
            .arg(Lost);
    EXPECT_TRUE(Warning.contains(Told)) << Warning.toStdString();
    EXPECT_EQ(ReadAll(UserDatabase() + u".bak1"_s), Bytes) << "kept byte for byte";

    // The user's rows, not the catalogue's, for the same supplier and group.
    const QStringList Suppliers{u"0000001|Egen 0000001|1"_s, u"1100017|Grossist 1100017|0"_s,
                                u"2000001|Egen 2000001|1"_s};
    const QStringList Groups{u"0000001-1|35"_s, u"1100017-10|0"_s, u"2000001-7|42.5"_s};
    EXPECT_EQ(UserRows(SupplierRows), Suppliers);
    EXPECT_EQ(UserRows(GroupRows), Groups);
    EXPECT_EQ(State().FindSupplier(u"0000001"_s)->FindDiscountGroup(u"1"_s)->Discount(), 35)
        << "the objects of the started program read the carried rows";
    // What was on the bad page is missing, the rest is there in its order.
    const QStringList Carried = UserRows(PriceRows);
    ASSERT_EQ(Carried.size(), 2000 - Lost);
    // Finds the place of the gap. Ids are unique, so the first row that differs from the old list
    // marks where the lost ones began. With First = 1000 and Lost = 50, the carried rows must be
    // the old rows 0 to 999 followed by 1050 to 1999. The size check above keeps the index inside
    // both lists.
    qsizetype First = 0;
    while (First < Carried.size() && Carried[First] == Prices[First])
        ++First;
    EXPECT_GT(First, 0);
    EXPECT_EQ(Carried, Prices.mid(0, First) + Prices.mid(First + Lost));

    EXPECT_EQ(StartAnswering({}), QStringList()) << "the new database starts as any other";
    EXPECT_EQ(UserRows(SupplierRows), Suppliers);
    EXPECT_EQ(UserRows(GroupRows), Groups);
}

// A user database path that cannot take a database is named with why and what to do, and left
// as it is; the start ends (as it always did), and the legacy file beside it is not offered.
class StartupUserDatabasePathTest : public StartupRecoveryTest
{
protected:
    // One obstacle at the database's path. Make puts it there, and Why and WhatToDo are the two
    // changing parts of the error text, both without the full stop or line breaks that
    // ExpectRefused adds between them.
    struct TCase
    {
        const char* Name;
        std::function<void()> Make;
        QString Why;
        QString WhatToDo;
    };

    // Clears the folder, lets the case build its obstacle, starts once and demands the exact
    // error, no question and an untouched path. If the obstacle is a regular file, Make must have
    // written it through WriteDatabaseWith, because its bytes are compared with FContent.
    void ExpectRefused(const TCase& Case)
    {
        SCOPED_TRACE(Case.Name);
        // UserDatabaseCopies leaves out the plain database name, so it is added by hand.
        // QFile::remove does not take folders; a case that makes one has to remove it itself.
        const QStringList Earlier = UserDatabaseCopies() << ExeBaseName() + u".prvdb"_s;
        for (const QString& Name : Earlier)
            QFile::remove(PathOf(u"Data/"_s + Name));
        // Written before Make, which may take away the right to create files in the folder. It is
        // dated in the future and so newer than any database, which means that only the refusal
        // keeps it from being offered.
        WriteFile(Legacy(), Unreadable, QDateTime::currentDateTime().addSecs(60));
        Case.Make();
        const QFileInfo Before(UserDatabase());

        QString Error;
        EXPECT_EQ(StartAnswering({}, &Error), QStringList());
        EXPECT_EQ(Error, QString(u"Brugerdatabasen \""_s + UserDatabase() + u"\" kan ikke bruges: "_s +
                                 Case.Why + u".\r\r"_s + Case.WhatToDo));
        const QFileInfo After(UserDatabase());
        EXPECT_EQ(After.isDir(), Before.isDir());
        EXPECT_EQ(After.permissions(), Before.permissions());
        if (Before.isFile()) {
            // The case may have taken away the right to read, so it is given back before the
            // content is compared. This has to follow the check of the permissions, which it
            // changes.
            QFile::setPermissions(UserDatabase(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            EXPECT_EQ(ReadAll(UserDatabase()), FContent);
        }
        EXPECT_EQ(UserDatabaseCopies(), QStringList());
        EXPECT_EQ(ReadAll(Legacy()), Unreadable);
    }
    // A user database with a supplier of the user's, with Permissions as its rights.
    void WriteDatabaseWith(QFileDevice::Permissions Permissions)
    {
        // The content is read while the file still has its normal rights; with Permissions set it
        // may no longer be readable.
        WriteSuppliers({u"2000001"_s}, true);
        FContent = ReadAll(UserDatabase());
        ASSERT_TRUE(QFile::setPermissions(UserDatabase(), Permissions));
    }

private:
    // The bytes of the database as WriteDatabaseWith left it, against which ExpectRefused checks
    // that the start wrote nothing.
    QByteArray FContent;
};

// Neither obstacle is a regular file, so the comparison of contents in ExpectRefused is passed
// over. For the folder, a file placed inside shows that its content was left alone.
TEST_F(StartupUserDatabasePathTest, AFolderOrAPipeIsNamed)
{
    const QString Move = u"Flyt eller omdøb %1, så programmet kan oprette en ny brugerdatabase, og start "
                         u"programmet igen."_s;
    ExpectRefused({"a folder",
                   [this] {
                       QDir().mkpath(UserDatabase());
                       WriteFile(UserDatabase() + u"/mine.txt"_s, "mit");
                   },
                   u"det er en mappe og ikke en fil"_s, Move.arg(u"mappen"_s)});
    EXPECT_EQ(ReadAll(UserDatabase() + u"/mine.txt"_s), "mit");
    // The folder must be gone before the next case: mkfifo fails if the path already exists.
    ASSERT_TRUE(QDir(UserDatabase()).removeRecursively());

    ExpectRefused({"a pipe",
                   [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(UserDatabase()).constData(), 0600), 0); },
                   u"det er ikke en almindelig fil"_s, Move.arg(u"den"_s)});
}

// Three refusals for lack of rights, on the file or on its folder, followed by a start that must
// succeed although both are read-only, because the system update supplies the database.
TEST_F(StartupUserDatabasePathTest, AFileOrFolderWithoutTheUsersRightsIsNamed)
{
    // Permission bits do not hold root back, so the refusals expected below would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read and write any file";
    const QString FileRights =
        u"Giv din bruger adgang til at læse og skrive filen (den tilhører måske en anden "
        u"bruger), og start programmet igen."_s;
    ExpectRefused({"a file the user may not read", [this] { WriteDatabaseWith(QFileDevice::WriteOwner); },
                   u"du har ikke ret til at læse og skrive filen"_s, FileRights});
    ExpectRefused({"a file the user may not write", [this] { WriteDatabaseWith(QFileDevice::ReadOwner); },
                   u"du har ikke ret til at læse og skrive filen"_s, FileRights});

    const QString Folder = PathOf(u"Data"_s);
    const QFileDevice::Permissions Rights = QFile::permissions(Folder);
    ExpectRefused({"a folder the user may not write",
                   [&] {
                       // The file itself may be read and written here, so the folder alone is the
                       // reason for the refusal. SQLite needs to create its journal beside the
                       // database. The execute right stays, as without it the files inside could
                       // not be reached at all.
                       WriteDatabaseWith(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                       QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                   },
                   u"du har ikke ret til at skrive i mappen \""_s + Folder + u"\""_s,
                   u"Giv din bruger adgang til at skrive i mappen \""_s + Folder +
                       u"\", og start programmet igen."_s});

    // A database that the system update brings is only read at the start: reading it is enough.
    QFile::setPermissions(Folder, Rights);
    // Deleting a file takes the right to write in its folder, which the line above has just given
    // back.
    QFile::remove(UserDatabase());
    QFile::remove(Legacy());
    // The pattern in UpdateFiles covers the user database's own ending, which makes it a file that
    // the update brings. The settings have to be in place before the start reads them.
    WriteIni(u"[Settings]\r\nAutoUpdate=1\r\nUpdatePath=\\\\server\\quorva\r\nUpdateFiles=*.prvdb\r\n"_s);
    WriteSuppliers({u"0000001"_s, u"2000001"_s}, true);
    QFile::setPermissions(UserDatabase(), QFileDevice::ReadOwner);
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(StartAnswering({}), QStringList());
    // Supplier 1100017 from the catalogue is absent: this start added nothing to the database it
    // read.
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"2000001"_s}));
    // Restored at the end as well, since files cannot be deleted from a folder without the right
    // to write in it.
    QFile::setPermissions(Folder, Rights);
}

// Three starts with Enter as the only answer, so the default button decides. It loads the file in
// the first two, where the file is new or changed, and keeps the agreements in the third, where
// the same file has already failed.
TEST_F(StartupRecoveryTest, TheFileThatFailedLastTimeIsAskedAboutWithNejAsTheDefault)
{
    WriteAgreements();
    const QStringList Before = Agreements();
    const QDateTime UserTime = QFileInfo(UserDatabase()).lastModified();
    WriteFile(Legacy(), Unreadable, UserTime.addSecs(60));
    // The first two starts must show exactly this text. The third shows it with a further
    // paragraph, which is cut off and matched against LastTry.
    const QString Question = u"confirm: Der blev fundet en ældre udgave af rabataftaler i filen\r"_s +
                             Legacy() +
                             u"\r\rØnsker du at indlæse denne fil og erstatte de nuværende rabataftaler?"_s;
    // The time of the failed try comes from the clock, so only its form is checked, as in
    // "01-02-2030 kl. 09:05". Both ends are anchored, which leaves no room for other text after
    // the question.
    const QRegularExpression LastTry(
        u"^\r\rSidste forsøg på at indlæse filen, den \\d\\d-\\d\\d-\\d{4} kl\\. "
        u"\\d\\d:\\d\\d, mislykkedes, og filen er ikke ændret siden\\. Svar \"Nej\" "
        u"for at beholde dine nuværende rabataftaler og starte programmet\\.$"_s);

    // The first question about the file has "Ja" as its default, and the try fails.
    QString Error;
    EXPECT_EQ(StartAnswering({PressEnter}, &Error), QStringList{Question});
    EXPECT_TRUE(Error.startsWith(u"Rabataftalerne i \""_s)) << Error.toStdString();

    // A file changed since is asked about as a new one.
    WriteFile(Legacy(), Unreadable + ' ', UserTime.addSecs(120));
    // One blank more and a later time make this a different file from the one that failed. It is
    // just as unreadable, so the default is again to load it, and the start fails again.
    EXPECT_EQ(StartAnswering({PressEnter}, &Error), QStringList{Question});
    EXPECT_TRUE(Error.startsWith(u"Rabataftalerne i \""_s)) << Error.toStdString();

    // The same file again: the question names the failed try, Enter keeps the agreements.
    const QStringList Shown = StartAnswering({PressEnter});
    // No Error was passed to this start, so it has already been checked that the program came up.
    // The file then goes to its backup name as after an explicit no.
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(Question)) << Shown[0].toStdString();
    EXPECT_TRUE(LastTry.match(Shown[0].mid(Question.size())).hasMatch()) << Shown[0].toStdString();
    EXPECT_FALSE(QFile::exists(Legacy()));
    EXPECT_EQ(ReadAll(LegacyBackup(1)), Unreadable + ' ');
    EXPECT_EQ(Agreements(), Before);
}
