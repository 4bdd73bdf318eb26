/*
 * Converts legacy agreement files into a user database and checks the records, the backups and
 * what a failure leaves behind. PrivateDataTest calls TPrivateDataManager directly on an open
 * database, so converting, backing up and restoring are separate steps. PrivateDataStartTest goes
 * through TGlobalObjects, which joins those steps and swaps the finished database in. Its tests
 * switch between several states over the same files, so a state has to be closed before the next
 * one opens.
 */
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/PrivateDataManager.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Two suppliers as the earlier version kept them: the second one's groups and prices.
const QByteArray Agreements = R"(<Rabataftaler>
<TSupplier Id="1100017"><CompanyName>Ravnsborg El-Engros A/S</CompanyName><ShortName>Ravnsborg</ShortName>
  <Address><TAddress><City>Viby J</City><PostalCode>8260</PostalCode></TAddress></Address>
  <HomePageUrl>https://ravnsborg-el.example</HomePageUrl>
</TSupplier>
<TSupplier Id="1200024"><CompanyName>Kattegat Kabel &amp; Lys ApS</CompanyName><ShortName>Kattegat</ShortName>
  <DiscountGroups>
    <TDiscountGroup Id="12"><Discount>35</Discount><Text>Kabler</Text></TDiscountGroup>
    <TDiscountGroup Id="1234"><Discount>40.5</Discount><Text>Kabler, special</Text></TDiscountGroup>
  </DiscountGroups>
  <ArticleDiscounts>
    <TArticleDiscount Id="5700000000017"><IsPrice>true</IsPrice><Value>149.5</Value></TArticleDiscount>
    <TArticleDiscount Id="5700000000024"><IsPrice>false</IsPrice><Value>12.5</Value></TArticleDiscount>
  </ArticleDiscounts>
</TSupplier>
</Rabataftaler>)";

// The file is closed when the function returns, so the content is on disk for the code that reads
// it next. Truncate lets a test replace an earlier content. A failed ASSERT leaves only this
// helper, not the calling test.
void WriteFile(const QString& FileName, const QByteArray& Content)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Content);
}

} // namespace

// A user database in a folder of its own, with a legacy file beside it.
class PrivateDataTest : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        FUser = std::make_unique<TUserDataContext>(nullptr, PathOf(u"Quorva.prvdb"_s), false);
        FUser->Connect();
    }
    QString Legacy() const { return PathOf(u"Quorva.prv"_s); }
    TInstantSQLiteConnector& User() { return *FUser->Connector(); }
    // The table name is joined into the statement because SQL can't bind a name as a parameter.
    int Rows(const QString& Table) { return User().SelectValue(u"SELECT COUNT(*) FROM "_s + Table).toInt(); }

    std::unique_ptr<TUserDataContext> FUser;
};

TEST_F(PrivateDataTest, SuppliersGroupsAndPricesAreConvertedAsCustomisedAgreements)
{
    WriteFile(Legacy(), Agreements);
    TPrivateDataManager Manager(Legacy());
    QStringList Progress;
    Manager.OnProgress = [&Progress](const QString& Text, int Position, int Range) {
        Progress << u"%1 %2/%3"_s.arg(Text).arg(Position).arg(Range);
    };
    Manager.Convert(&User());

    // The range of 1000 is split evenly between the two suppliers, 500 each. Ravnsborg has no
    // groups or prices and reports nothing. Kattegat starts at 500 and shares its half among two
    // groups and two prices, 125 each, so the reports stand at 500, 625, 750 and 875, each made
    // before its entry is counted.
    EXPECT_EQ(Progress, (QStringList{u"Indlæser rabataftaler ... 0/1000"_s,
                                     u"Konverterer Kattegat rabatgrupper ... 500/1000"_s,
                                     u"Konverterer Kattegat rabatgrupper ... 625/1000"_s,
                                     u"Konverterer Kattegat varepriser ... 750/1000"_s,
                                     u"Konverterer Kattegat varepriser ... 875/1000"_s}));
    TInstantPtr<TSupplier> Ravnsborg = FUser->FindSupplier(u"1100017"_s);
    ASSERT_TRUE(Ravnsborg);
    EXPECT_TRUE(Ravnsborg->IsCustomized());
    EXPECT_EQ(Ravnsborg->CompanyName(), u"Ravnsborg El-Engros A/S"_s);
    EXPECT_EQ(Ravnsborg->Address()->PostalCode(), u"8260"_s);

    TInstantPtr<TSupplier> Kattegat = FUser->FindSupplier(u"1200024"_s);
    TInstantPtr<TDiscountGroup> Group = Kattegat->FindDiscountGroup(u"1234"_s);
    ASSERT_TRUE(Group);
    // The legacy file numbers a group only within its supplier. The record's Id gets the
    // supplier's number in front, while the lookup above still uses the bare 1234.
    EXPECT_EQ(Group->Id(), u"1200024-1234"_s);
    EXPECT_EQ(Group->Discount(), 40.5);
    EXPECT_EQ(Group->Text(), u"Kabler, special"_s);
    EXPECT_EQ(Group->SupplierId(), u"1200024"_s);
    // A price record's Id joins supplier and product. IsPrice decides which field takes the value:
    // true fills the net price and false the discount rate, and the other one stays 0.
    TInstantPtr<TInstantObject> Price =
        User().RetrieveObject(u"TArticlePricing"_s, u"1200024-5700000000017"_s);
    auto* Pricing = InstantCast<TArticlePricing>(Price.get());
    ASSERT_NE(Pricing, nullptr);
    EXPECT_EQ(Pricing->ProductId(), u"5700000000017"_s);
    EXPECT_EQ(Pricing->NetPrice(), 149.5);
    EXPECT_EQ(Pricing->DiscountRate(), 0);
    Price = User().RetrieveObject(u"TArticlePricing"_s, u"1200024-5700000000024"_s);
    // Pricing is a plain pointer into the object held by Price, so it must be taken again once
    // Price holds another one.
    Pricing = InstantCast<TArticlePricing>(Price.get());
    EXPECT_EQ(Pricing->NetPrice(), 0) << "a discount rate leaves the net price alone";
    EXPECT_EQ(Pricing->DiscountRate(), 12.5);
    EXPECT_TRUE(QFile::exists(Legacy())) << "Convert moves no file";
}

// The Ids come from the file's own numbers, so a second run meets the records of the first and the
// counts stay at two each. The file is still there for it because Convert does not move it.
TEST_F(PrivateDataTest, ConvertingAgainUpdatesTheSameRecords)
{
    WriteFile(Legacy(), Agreements);
    TPrivateDataManager(Legacy()).Convert(&User());
    TPrivateDataManager(Legacy()).Convert(&User());
    EXPECT_EQ(Rows(u"Supplier"_s), 2);
    EXPECT_EQ(Rows(u"DiscountGroup"_s), 2);
    EXPECT_EQ(Rows(u"ArticlePricing"_s), 2);
}

TEST_F(PrivateDataTest, BackupsCountUpAndTheNewestComesBack)
{
    TPrivateDataManager Manager(Legacy());
    EXPECT_EQ(Manager.BackupFileName(3), PathOf(u"Quorva-backup3.prv"_s));
    // With no legacy file and no backup, both calls must do nothing and raise no error.
    Manager.BackupFile();
    Manager.RestoreBackup();
    EXPECT_FALSE(QFile::exists(Legacy())) << "nothing to move, nothing to restore";

    // Numbers 1 and 2 are taken, so the next backup has to become 3. The contents differ so that
    // the restored file shows which backup it came from.
    WriteFile(Manager.BackupFileName(1), "1");
    WriteFile(Manager.BackupFileName(2), "2");
    // A root without suppliers is a valid file: it converts to no records and no error.
    WriteFile(Legacy(), "<Rabataftaler></Rabataftaler>");
    Manager.Convert(&User());
    EXPECT_EQ(Rows(u"Supplier"_s), 0);
    Manager.BackupFile();
    EXPECT_FALSE(QFile::exists(Legacy()));
    EXPECT_TRUE(QFile::exists(Manager.BackupFileName(3)));

    // Without number 3 the newest backup is 2, so its content must come back, and number 1 must
    // stay.
    QFile::remove(Manager.BackupFileName(3));
    Manager.RestoreBackup();
    QFile Restored(Legacy());
    ASSERT_TRUE(Restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(Restored.readAll(), "2");
    EXPECT_TRUE(QFile::exists(Manager.BackupFileName(1)));
}

TEST_F(PrivateDataTest, AFileThatCannotBeReadSaysWhy)
{
    struct TCase
    {
        QByteArray Content;
        QString Reason;
    };
    // The first file breaks the XML with a closing tag that doesn't match. The second is well
    // formed, but its number is a child element instead of the Id attribute, so the supplier is
    // read without a number.
    const TCase Cases[] = {
        {"<Rabataftaler><TSupplier Id=\"1\"><CompanyName>x</TSupplier></Rabataftaler>",
         u"Invalid object stream"_s},
        {"<Rabataftaler><TSupplier><Id>1100017</Id></TSupplier></Rabataftaler>", u"intet nummer"_s},
    };
    for (const TCase& Case : Cases) {
        WriteFile(Legacy(), Case.Content);
        const QString Message = ErrorMessage([this] { TPrivateDataManager(Legacy()).Convert(&User()); });
        // The message names the file first and gives the cause after the carriage return.
        EXPECT_TRUE(Message.startsWith(u"Rabataftalerne i \""_s + Legacy() + u"\" kan ikke læses:\r"_s))
            << Message.toStdString();
        EXPECT_TRUE(Message.contains(Case.Reason)) << Message.toStdString();
        // The cases share one database, so a supplier stored by a failed conversion would show up
        // here.
        EXPECT_EQ(Rows(u"Supplier"_s), 0);
    }
}

// The start-up's side: the conversion goes into a copy that replaces the user database only
// when it is complete.
class PrivateDataStartTest : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        QDir().mkpath(PathOf(u"Data"_s));
        QFile Ini(PathOf(ExeBaseName() + u".ini"_s));
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
        Ini.write("[Connection]\r\nDatabasePath=.\\Data\\Quorva.qdb\r\n");
        Ini.close();
        // The public database is created once; later states find it in the same folder.
        NewState().GetPublicDataContext().CreateDatabase();
    }
    void TearDown() override { FState.reset(); }
    // The old state is destroyed before the new one is built, because a plain assignment would
    // build the new one while the old still had the files open. References taken from an earlier
    // state are invalid after this call.
    TGlobalObjects& NewState()
    {
        FState.reset();
        FState = std::make_unique<TGlobalObjects>(PathOf(u"."_s));
        return *FState;
    }
    QString Legacy() const { return PathOf(u"Data/"_s + ExeBaseName() + u".prv"_s); }
    QString UserDatabase() const { return PathOf(u"Data/"_s + ExeBaseName() + u".prvdb"_s); }
    // Needs a connected user database. The ORDER BY gives the lists a fixed order to compare with.
    QStringList SupplierIds()
    {
        QStringList Ids;
        for (const QVariantList& Row :
             FState->GetUserDataContext().Connector()->SelectRows(u"SELECT Id FROM Supplier ORDER BY Id"_s))
            Ids.append(Row[0].toString());
        return Ids;
    }
    // Works in a state of its own and disconnects at the end, so the records are in the file
    // before the test opens its next state.
    void AddSuppliers(const QStringList& Ids)
    {
        TUserDataContext& User = NewState().GetUserDataContext();
        User.Connect();
        for (const QString& Id : Ids) {
            TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>(User.Connector());
            Supplier->SetId(Id);
            Supplier->SetIsCustomized(true);
            Supplier->Store();
        }
        User.Disconnect();
    }

    std::unique_ptr<TGlobalObjects> FState;
};

TEST_F(PrivateDataStartTest, AFirstStartConvertsTheLegacyFileOnceAndMovesItAside)
{
    WriteFile(Legacy(), Agreements);
    QList<double> Progress;
    TGlobalObjects& State = NewState();
    State.OnProgress = [&Progress](TGlobalObjects&, const QString&, double Position) {
        Progress << Position;
    };
    State.SynchronizeData();
    EXPECT_EQ(SupplierIds(), (QStringList{u"1100017"_s, u"1200024"_s}));
    EXPECT_FALSE(QFile::exists(Legacy()));
    // No backup existed, so the legacy file becomes number 1.
    EXPECT_TRUE(QFile::exists(PathOf(u"Data/"_s + ExeBaseName() + u"-backup1.prv"_s)));
    EXPECT_FALSE(QFile::exists(UserDatabase() + u".converting"_s));
    ASSERT_FALSE(Progress.isEmpty());
    EXPECT_EQ(Progress.front(), 0.0);
    // A position of -1 reports the end, so it has to be the last one sent.
    EXPECT_EQ(Progress.back(), -1.0);
    // The user database holds private agreements, so neither the group nor others may read it.
    EXPECT_EQ(QFile(UserDatabase()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(PrivateDataStartTest, AConversionThatFailsHalfWayLeavesTheFileAndTheDatabaseAsTheyWere)
{
    // A supplier that is not in the legacy file shows later whether the old content survived.
    AddSuppliers({u"2000001"_s});
    {
        TUserDataContext& User = NewState().GetUserDataContext();
        User.Connect();
        // Holds Kattegat's price of 5700000000024 under another Id: the conversion breaks the
        // unique index after it stored the first supplier.
        User.Connector()->ExecSQL(
            u"INSERT INTO ArticlePricing (Class, Id, ProductId, SupplierClass, SupplierId) "
            u"VALUES ('TArticlePricing', 'stray', '5700000000024', 'TSupplier', '1200024')"_s);
        User.Disconnect();
    }
    WriteFile(Legacy(), Agreements);
    TGlobalObjects& State = NewState();
    State.GetUserDataContext().Connect();
    // ErrorMessage returns "no error" when nothing is thrown; the wording of the failure doesn't
    // matter here.
    EXPECT_NE(ErrorMessage([&State] { State.ConvertPrivateData(); }), u"no error"_s);

    // The state must be connected again, and to the old database: Ravnsborg was stored before the
    // failure, but only in the copy, so 2000001 stands alone.
    EXPECT_TRUE(State.GetUserDataContext().IsConnected());
    EXPECT_EQ(SupplierIds(), QStringList{u"2000001"_s});
    EXPECT_TRUE(QFile::exists(Legacy()));
    EXPECT_FALSE(QFile::exists(UserDatabase() + u".converting"_s));

    // With the stray row gone, the same state and file must convert, which shows that the failure
    // left nothing in the way of another try.
    State.GetUserDataContext().Connector()->ExecSQL(u"DELETE FROM ArticlePricing WHERE Id = 'stray'"_s);
    State.ConvertPrivateData();
    // This conversion adds to the database, so 2000001 stays beside the two suppliers from the
    // file.
    EXPECT_EQ(SupplierIds(), (QStringList{u"1100017"_s, u"1200024"_s, u"2000001"_s}));
    EXPECT_FALSE(QFile::exists(Legacy()));
}

TEST_F(PrivateDataStartTest, ARebuildConvertsTheNewestLegacyBackupAgainAndKeepsTheOldDatabase)
{
    AddSuppliers({u"2000001"_s, u"2000002"_s, u"2000003"_s});
    // The older backup is empty, so converting it by mistake would leave no suppliers.
    WriteFile(PathOf(u"Data/"_s + ExeBaseName() + u"-backup1.prv"_s), "<Rabataftaler></Rabataftaler>");
    WriteFile(PathOf(u"Data/"_s + ExeBaseName() + u"-backup2.prv"_s), Agreements);
    NewState().SynchronizeData();

    // Unlike a plain conversion, the rebuild starts from an empty database: the three suppliers
    // added above are gone from it.
    EXPECT_EQ(SupplierIds(), (QStringList{u"1100017"_s, u"1200024"_s}));
    EXPECT_TRUE(QFile::exists(UserDatabase() + u".bak1"_s));
    EXPECT_TRUE(QFile::exists(PathOf(u"Data/"_s + ExeBaseName() + u"-backup2.prv"_s)));
    EXPECT_FALSE(QFile::exists(Legacy()));
    // The replaced database is opened directly to show that it still holds all three of its
    // suppliers.
    TUserDataContext Old(nullptr, UserDatabase() + u".bak1"_s, false);
    Old.Connect();
    EXPECT_EQ(Old.Connector()->SelectValue(u"SELECT COUNT(*) FROM Supplier"_s).toInt(), 3);
}
