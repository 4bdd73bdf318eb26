#include "Common/Model/SynchronizationFixture.h"
#include "support/ErrorMessage.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace {

// A legacy file that this program cannot read: a supplier element that never ends.
const QByteArray Unreadable = "<Rabataftaler><TSupplier Id=\"1\"><CompanyName>x</TSupplier></Rabataftaler>";

const QByteArray Readable = R"(<Rabataftaler>
<TSupplier Id="1200024"><CompanyName>Kattegat Kabel ApS</CompanyName><ShortName>Kattegat</ShortName>
  <DiscountGroups><TDiscountGroup Id="12"><Discount>35</Discount><Text>Kabler</Text></TDiscountGroup></DiscountGroups>
</TSupplier>
</Rabataftaler>)";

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
    void SetUp() override
    {
        SynchronizationTest::SetUp();
        AddProvider(u"0000001"_s, QString(), {{u"1"_s, u"Kabler"_s}});
        AddProvider(u"1100017"_s, QString(), {{u"10"_s, u"Lamper"_s}});
    }

    QString DataFile(const QString& Suffix) const { return PathOf(u"Data/"_s + ExeBaseName() + Suffix); }
    QString Legacy() const { return DataFile(u".prv"_s); }
    QString LegacyBackup(int Number) const { return DataFile(u"-backup%1.prv"_s.arg(Number)); }

    void WriteFile(const QString& FileName, const QByteArray& Content, const QDateTime& Modified = {})
    {
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Content);
        File.flush();
        if (Modified.isValid()) {
            ASSERT_TRUE(File.setFileTime(Modified, QFileDevice::FileModificationTime));
        }
    }
    // A user database with agreements of the user's own: a customised supplier with a group
    // discount and a net price, beside the suppliers of a first start.
    void WriteAgreements()
    {
        Start();
        UserSql(u"INSERT INTO Supplier (Class, Id, CompanyName, IsCustomized) "
                u"VALUES ('TSupplier', '2000001', 'Egen grossist', 1)"_s);
        UserSql(u"INSERT INTO DiscountGroup (Class, Id, GroupNumber, Discount, SupplierClass, SupplierId) "
                u"VALUES ('TDiscountGroup', '2000001-7', '7', 42.5, 'TSupplier', '2000001')"_s);
        UserSql(u"INSERT INTO ArticlePricing (Class, Id, ProductId, NetPrice, SupplierClass, SupplierId) "
                u"VALUES ('TArticlePricing', '2000001-5700000000017', '5700000000017', 149.5, "
                u"'TSupplier', '2000001')"_s);
    }
    // Every row of the three tables, as text.
    QStringList Agreements()
    {
        TUserDataContext User(nullptr, UserDatabase(), false);
        User.Connect();
        QStringList Rows;
        for (const QString& Sql : {u"SELECT Id, CompanyName, IsCustomized FROM Supplier ORDER BY Id"_s,
                                   u"SELECT Id, Discount FROM DiscountGroup ORDER BY Id"_s,
                                   u"SELECT Id, NetPrice FROM ArticlePricing ORDER BY Id"_s})
            for (const QVariantList& Row : User.Connector()->SelectRows(Sql)) {
                QStringList Fields;
                for (const QVariant& Field : Row)
                    Fields << Field.toString();
                Rows << Fields.join(u'|');
            }
        return Rows;
    }
    // What lies beside the user database under other names than its own.
    QStringList UserDatabaseCopies() const
    {
        return QDir(PathOf(u"Data"_s))
            .entryList({ExeBaseName() + u".prvdb?*"_s}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The user's answers and what the start showed.
    QStringList StartAnswering(std::initializer_list<bool> Answers, QString* Error = nullptr)
    {
        TScriptedInteraction User;
        for (const bool Answer : Answers)
            User.AnswerConfirm(Answer);
        const QString Message = ErrorMessage([this] { NewState().Initialize(); });
        if (Error)
            *Error = Message;
        else
            EXPECT_EQ(Message, u"no error"_s);
        return User.Log.filter(QRegularExpression(u"^(confirm|warning|error|message): "_s));
    }
};

TEST_F(StartupRecoveryTest, AnUnreadableFileAnsweredYesEndsTheStartWithTheAgreementsAsTheyWere)
{
    WriteAgreements();
    const QStringList Before = Agreements();
    const QDateTime UserTime = QFileInfo(UserDatabase()).lastModified();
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

TEST_F(StartupRecoveryTest, AReadableFileAnsweredYesReplacesTheAgreementsOnce)
{
    WriteAgreements();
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

TEST_F(StartupRecoveryTest, ADamagedUserDatabaseIsKeptAsideAndANewOneBuilt)
{
    struct TCase
    {
        const char* Name;
        std::function<void(QByteArray&)> Damage;
        bool Damaged;
    };
    const TCase Cases[] = {
        {"cut in the middle", [](QByteArray& Bytes) { Bytes.truncate(Bytes.size() / 2); }, true},
        {"garbage in the first page",
         [](QByteArray& Bytes) { Bytes.replace(0, 4096, QByteArray(4096, '\xa5')); }, true},
        // Opens, and only the quick check finds it.
        {"garbage in a page of prices",
         [](QByteArray& Bytes) { Bytes.replace(Bytes.size() - 4 * 4096, 4096, QByteArray(4096, '\xff')); },
         true},
        {"whole", [](QByteArray&) {}, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        for (const QString& Name : QDir(PathOf(u"Data"_s)).entryList({ExeBaseName() + u".prvdb*"_s}))
            QFile::remove(PathOf(u"Data/"_s + Name));
        QStringList Own;
        for (int I = 1; I <= 25; ++I)
            Own << u"20000%1"_s.arg(I, 2, 10, QChar(u'0'));
        WriteSuppliers(Own, true);
        UserSql(u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000) "
                u"INSERT INTO ArticlePricing (Class, Id, ProductId, NetPrice, SupplierClass, SupplierId) "
                u"SELECT 'TArticlePricing', '2000001-' || I, I, I, 'TSupplier', '2000001' FROM N"_s);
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
        EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s}));
        EXPECT_EQ(StartAnswering({}), QStringList()) << "the new database starts as any other";
    }
}
