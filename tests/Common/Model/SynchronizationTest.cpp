/*
 * Tests the start-up synchronisation that copies data providers from the public catalogue into the
 * user's own database as suppliers. A test fills the catalogue, sometimes prepares the user
 * database, and then runs a start in a new global state, as if the program had been opened again.
 * The results are read through the current state. Each new state frees the previous one, so
 * objects and references taken from a state must not be used after the next one is made. The main
 * rule under test is that the user's own changes survive while untouched suppliers follow the
 * catalogue.
 */
#include "Common/Model/SynchronizationFixture.h"
#include "support/ErrorMessage.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

TEST_F(SynchronizationTest, AFirstStartCopiesEveryProviderWithItsGroupsAtNoDiscount)
{
    AddProvider(u"0000001"_s, u"11 11 11 11"_s, {{u"1"_s, u"Kabler"_s}, {u"12"_s, u"Kabler, special"_s}});
    AddProvider(u"1100017"_s, u"70 20 11 40"_s, {{u"000000"_s, u"Netto"_s}});
    AddProvider(u"1200024"_s, QString(), {});
    QList<double> Progress;
    // Start() is split into its two steps here, because the progress handler has to be in place
    // before the synchronisation runs.
    TGlobalObjects& Started = NewState();
    Started.OnProgress = [&Progress](TGlobalObjects&, const QString&, double Position) {
        Progress << Position;
    };
    Started.SynchronizeData();

    EXPECT_TRUE(Started.GetUserDataContext().Created());
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s, u"1200024"_s}));
    TInstantPtr<TSupplier> Supplier = Started.FindSupplier(u"0000001"_s);
    EXPECT_FALSE(Supplier->IsCustomized());
    EXPECT_EQ(Supplier->CompanyName(), u"Grossist 0000001"_s);
    // The fixture builds the short name from G and the last two digits of the Id, so 0000001 gives
    // G01.
    EXPECT_EQ(Supplier->ShortName(), u"G01"_s);
    EXPECT_EQ(Supplier->Phone(), u"11 11 11 11"_s);
    EXPECT_EQ(Supplier->Address()->City(), u"Århus"_s);
    TInstantPtr<TDiscountGroup> Group = Supplier->FindDiscountGroup(u"12"_s);
    ASSERT_TRUE(Group);
    EXPECT_EQ(Group->Id(), u"0000001-12"_s);
    EXPECT_EQ(Group->Text(), u"Kabler, special"_s);
    EXPECT_EQ(Group->Discount(), 0);
    EXPECT_EQ(Group->SupplierId(), u"0000001"_s);
    EXPECT_TRUE(Started.FindSupplier(u"1100017"_s)->FindDiscountGroup(u"000000"_s));
    // Three suppliers are copied, yet progress is reported once, with -1 as the position.
    EXPECT_EQ(Progress, QList<double>{-1.0});
}

// A first build cut off (or a crash during it) leaves an empty file: the next start builds the
// database again instead of failing on its missing tables.
TEST_F(SynchronizationTest, AnEmptyUserDatabaseFileIsBuiltAgain)
{
    AddProvider(u"0000001"_s, u"11 11 11 11"_s, {{u"1"_s, u"Kabler"_s}});
    {
        // Opening for writing without writing anything leaves a file of zero bytes, and the block
        // closes it before the start.
        QFile Empty(UserDatabase());
        ASSERT_TRUE(Empty.open(QIODevice::WriteOnly));
    }
    Start();
    EXPECT_EQ(SupplierIds(), QStringList{u"0000001"_s});
    EXPECT_TRUE(State().FindSupplier(u"0000001"_s)->FindDiscountGroup(u"1"_s));
}

TEST_F(SynchronizationTest, ACatalogueChangeReachesOnlyTheSuppliersTheUserLeftAsTheyWere)
{
    AddProvider(u"1100017"_s, u"70 20 11 40"_s, {{u"10"_s, u"Kabler"_s}});
    AddProvider(u"1200024"_s, u"86 44 19 00"_s, {{u"20"_s, u"Lamper"_s}});
    Start();
    {
        // The pointers end with this block, before SetProviderPhone replaces the state they came
        // from.
        TInstantPtr<TDiscountGroup> Kept = State().FindSupplier(u"1100017"_s)->FindDiscountGroup(u"10"_s);
        // Changing a group's discount does not mark the supplier as customised, so its phone is
        // still refreshed below.
        Kept->SetDiscount(35);
        Kept->Store();
        TInstantPtr<TSupplier> Customized = State().FindSupplier(u"1200024"_s);
        Customized->SetIsCustomized(true);
        Customized->Store();
    }
    // Both phones change in the catalogue, so the flag alone decides which supplier follows.
    SetProviderPhone(u"1100017"_s, u"70 20 11 99"_s);
    SetProviderPhone(u"1200024"_s, u"86 44 19 99"_s);
    Start();

    EXPECT_EQ(State().FindSupplier(u"1100017"_s)->Phone(), u"70 20 11 99"_s);
    EXPECT_EQ(State().FindSupplier(u"1100017"_s)->FindDiscountGroup(u"10"_s)->Discount(), 35)
        << "a refresh keeps the user's discount";
    // The customised supplier keeps the number it was first copied with.
    EXPECT_EQ(State().FindSupplier(u"1200024"_s)->Phone(), u"86 44 19 00"_s);
}

// Whether the provider lists its groups in the order of their numbers or not.
TEST_F(SynchronizationTest, AStartWithNothingToDoChangesNothing)
{
    AddProvider(u"0000001"_s, u"11 11 11 11"_s, {{u"1"_s, u"Kabler"_s}, {u"2"_s, u"Lamper"_s}});
    // Listed with 20 before 10, so that a comparison depending on the order would see a change
    // where there is none.
    AddProvider(u"1100017"_s, QString(), {{u"20"_s, u"Lamper"_s}, {u"10"_s, u"Kabler"_s}});
    Start();
    TGlobalObjects& Again = NewState();
    // Set before the run, since UserChanges afterwards searches the log for inserts, updates and
    // deletes.
    Again.Debug = true;
    Again.SynchronizeData();
    EXPECT_EQ(UserChanges(), QStringList());
}

TEST_F(SynchronizationTest, NewDefinitionsAndTextsReachAnUncustomisedSupplier)
{
    AddProvider(u"0000001"_s, QString(), {{u"1"_s, u"Kabler"_s}});
    Start();
    {
        TPublicDataContext& Catalogue = NewState().GetPublicDataContext();
        Catalogue.Connect();
        TInstantPtr<TInstantObject> Provider =
            Catalogue.Connector()->RetrieveObject(u"TDataProvider"_s, u"0000001"_s);
        auto& Parts = Provider->AttributeByName(u"DiscountGroups"_s).As<TInstantParts>();
        // The provider was stored with a single definition, so index 0 is group 1.
        InstantCast<TDiscountGroupDefinition>(Parts.Items(0))->SetText(u"Kabler og ledninger"_s);
        TInstantPtr<TDiscountGroupDefinition> Added = InstantCreate<TDiscountGroupDefinition>();
        Added->SetId(u"2"_s);
        Added->SetText(u"Lamper"_s);
        Parts.Add(Added);
        // The definitions are parts of the provider, so storing it saves both the new text and the
        // added group.
        Provider->Store();
    }
    Start();
    TInstantPtr<TSupplier> Supplier = State().FindSupplier(u"0000001"_s);
    EXPECT_EQ(Supplier->FindDiscountGroup(u"1"_s)->Text(), u"Kabler og ledninger"_s);
    EXPECT_EQ(Supplier->FindDiscountGroup(u"2"_s)->Text(), u"Lamper"_s);
}

TEST_F(SynchronizationTest, AFailedCopyStoresNothingAndTheNextStartCopiesAgain)
{
    AddProvider(u"0000001"_s, QString(), {{u"1"_s, u"Kabler"_s}});
    AddProvider(u"1100017"_s, QString(), {{u"12"_s, u"Kabler"_s}});
    // A supplier the user database already holds, to show that the failed start leaves existing
    // rows alone.
    WriteSuppliers({u"0000009"_s}, false);
    // A stray group that holds 1100017's group number under another Id: storing the copy's
    // group breaks the unique index.
    UserSql(u"INSERT INTO DiscountGroup (Class, Id, GroupNumber, SupplierClass, SupplierId) "
            u"VALUES ('TDiscountGroup', 'stray', '12', 'TSupplier', '1100017')"_s);

    EXPECT_FALSE(ErrorMessage([this] { Start(); }).isEmpty());
    // The copies stand or fall together: the error on 1100017 also takes back 0000001.
    EXPECT_EQ(SupplierIds(), QStringList{u"0000009"_s}) << "0000001 was copied before the failure";

    // With the stray row gone nothing collides, and the next start copies both providers.
    UserSql(u"DELETE FROM DiscountGroup WHERE Id = 'stray'"_s);
    Start();
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"0000009"_s, u"1100017"_s}));
}

TEST_F(SynchronizationTest, AGroupWhoseIdIsTakenByAnotherSuppliersRowIsTakenOver)
{
    AddProvider(u"1100017"_s, QString(), {{u"12"_s, u"Kabler"_s}});
    WriteSuppliers({u"0000001"_s}, false);
    // The row has the Id that the copy of 1100017 needs for its group 12, but belongs to 0000001
    // under the number x.
    UserSql(u"INSERT INTO DiscountGroup (Class, Id, GroupNumber, Discount, SupplierClass, SupplierId) "
            u"VALUES ('TDiscountGroup', '1100017-12', 'x', 10, 'TSupplier', '0000001')"_s);
    Start();
    TInstantPtr<TDiscountGroup> Group = State().FindSupplier(u"1100017"_s)->FindDiscountGroup(u"12"_s);
    ASSERT_TRUE(Group);
    // The existing row is reused: supplier and number are overwritten, while the discount of 10
    // stays.
    EXPECT_EQ(Group->SupplierId(), u"1100017"_s);
    EXPECT_EQ(Group->GroupNumber(), u"12"_s);
    EXPECT_EQ(Group->Discount(), 10);
}

TEST_F(SynchronizationTest, AFewCustomisedSuppliersWithoutTheStandardOneAreRebuiltKeepingTheOldFile)
{
    AddProvider(u"0000001"_s, QString(), {});
    // All three are customised and none is 0000001, the combination in which the database is built
    // anew.
    const QStringList Own{u"2000001"_s, u"2000002"_s, u"2000003"_s};
    WriteSuppliers(Own, true);
    // The name .bak1 is taken in advance, so the rebuild has to move on to .bak2.
    QFile::copy(UserDatabase(), UserDatabase() + u".bak1"_s);
    // Read before the start, while the file still has its old contents, to compare with the
    // backup.
    const QByteArray Old = [this] {
        QFile File(UserDatabase());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }();
    Start();

    // The three own suppliers are no longer in the new database; they remain in the backup.
    EXPECT_EQ(SupplierIds(), QStringList{u"0000001"_s});
    QFile Kept(UserDatabase() + u".bak2"_s);
    ASSERT_TRUE(Kept.open(QIODevice::ReadOnly)) << "an earlier backup is never overwritten";
    EXPECT_EQ(Kept.readAll(), Old);
}

TEST_F(SynchronizationTest, ManyCustomisedSuppliersAreLeftAndOnlyTheMissingOnesCopied)
{
    AddProvider(u"0000001"_s, QString(), {});
    QStringList Own;
    // Gives 2000001 to 2000025, the counter padded to two digits. That is above the limit of
    // twenty at which a database is no longer taken for a half-filled one.
    for (int I = 1; I <= 25; ++I)
        Own << u"20000%1"_s.arg(I, 2, 10, QChar(u'0'));
    WriteSuppliers(Own, true);
    Start();
    // 0000001 sorts before all of the own Ids, so it comes first in the ordered list.
    EXPECT_EQ(SupplierIds(), QStringList{u"0000001"_s} + Own);
    EXPECT_FALSE(QFile::exists(UserDatabase() + u".bak1"_s));
}

TEST_F(SynchronizationTest, IsPristineFindsEmptyAndHalfFilledDatabases)
{
    struct TCase
    {
        QStringList Customized;
        QStringList Uncustomized;
        bool Pristine;
    };
    QStringList Twenty;
    for (int I = 1; I <= 20; ++I)
        Twenty << u"20000%1"_s.arg(I, 2, 10, QChar(u'0'));
    // An empty database is pristine, and so is one with fewer than twenty suppliers that are all
    // customised. The supplier 0000001, one uncustomised supplier or a twentieth customised one is
    // enough to make it count as filled. The last two cases test the limit from both sides with 20
    // and 19.
    const TCase Cases[] = {
        {{}, {}, true},
        {{u"2000001"_s, u"2000002"_s}, {}, true},
        {{u"0000001"_s, u"2000002"_s}, {}, false},
        {{u"2000001"_s}, {u"2000002"_s}, false},
        {Twenty, {}, false},
        {Twenty.mid(1), {}, true},
    };
    for (const TCase& Case : Cases) {
        // Each case begins without a file, so that suppliers of the previous case are not counted.
        QFile::remove(UserDatabase());
        WriteSuppliers(Case.Customized, true);
        WriteSuppliers(Case.Uncustomized, false);
        TUserDataContext& User = NewState().GetUserDataContext();
        User.Connect();
        EXPECT_EQ(User.IsPristine(), Case.Pristine)
            << (Case.Customized + Case.Uncustomized).join(u' ').toStdString();
    }
}

TEST_F(SynchronizationTest, AManagedUserDatabaseGetsNoSupplierCopied)
{
    AddProvider(u"1100017"_s, QString(), {});
    WriteSuppliers({u"0000001"_s}, false);
    // The database counts as managed when updating is on, a path is given and an entry in the list
    // fits its file name. The entry here is quoted, in capitals and in another folder, so neither
    // case nor folder may matter.
    const QString Mask = u"[Settings]\r\nAutoUpdate=1\r\nUpdatePath=\\\\server\\quorva\r\n"
                         u"UpdateFiles=Quorva.ini; \"C:\\Data\\*.PRVDB\"\r\n"_s;
    WriteIni(Mask);
    EXPECT_TRUE(Start().IsUserDatabaseManaged());
    // 1100017 is in the catalogue but is not copied.
    EXPECT_EQ(SupplierIds(), QStringList{u"0000001"_s});

    // A path of blanks counts as none, so the matching mask alone does not make the database
    // managed and the copy is made.
    WriteIni(u"[Settings]\r\nAutoUpdate=1\r\nUpdatePath=  \r\nUpdateFiles=*.prvdb\r\n"_s);
    EXPECT_FALSE(Start().IsUserDatabaseManaged()) << "no update path";
    EXPECT_EQ(SupplierIds(), (QStringList{u"0000001"_s, u"1100017"_s}));
}

TEST_F(SynchronizationTest, ANewerLegacyFileIsOfferedAndOtherwiseMovedAside)
{
    WriteSuppliers({u"0000001"_s}, false);
    const QString Legacy = PathOf(u"Data/"_s + ExeBaseName() + u".prv"_s);
    const QString Backup = PathOf(u"Data/"_s + ExeBaseName() + u"-backup1.prv"_s);
    const auto WriteLegacy = [&](const QDateTime& Modified) {
        QFile File(Legacy);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("<Suppliers></Suppliers>");
        // Written out before the time is set; a later write on closing could change the
        // modification time again.
        File.flush();
        ASSERT_TRUE(File.setFileTime(Modified, QFileDevice::FileModificationTime));
    };
    // The old file is judged by its age against the user database, so the tests place it a minute
    // before or after this time.
    const QDateTime UserTime = QFileInfo(UserDatabase()).lastModified();

    WriteLegacy(UserTime.addSecs(-60));
    {
        TScriptedInteraction User;
        // An older file is moved to the backup name without a question.
        NewState().CheckLegacyDiscountFile();
        EXPECT_TRUE(User.Log.filter(u"confirm"_s).isEmpty()) << "an older file is not offered";
    }
    EXPECT_FALSE(QFile::exists(Legacy));
    EXPECT_TRUE(QFile::exists(Backup));

    WriteLegacy(UserTime.addSecs(60));
    {
        TScriptedInteraction User;
        // The user declines: the file is moved aside all the same, to number 2 as number 1 is
        // taken, and the database is left as it is.
        User.AnswerConfirm(false);
        NewState().CheckLegacyDiscountFile();
        ASSERT_EQ(User.Log.size(), 1);
        EXPECT_TRUE(User.Log[0].startsWith(
            u"confirm: Der blev fundet en ældre udgave af rabataftaler i filen\r"_s + Legacy));
    }
    EXPECT_TRUE(QFile::exists(PathOf(u"Data/"_s + ExeBaseName() + u"-backup2.prv"_s)));
    EXPECT_TRUE(QFile::exists(UserDatabase()));

    WriteLegacy(UserTime.addSecs(60));
    {
        TScriptedInteraction User;
        // The user accepts: now the old file stays in place and the user database is the one moved
        // away.
        User.AnswerConfirm(true);
        NewState().CheckLegacyDiscountFile();
    }
    EXPECT_TRUE(QFile::exists(Legacy)) << "kept to be converted into the new user database";
    EXPECT_FALSE(QFile::exists(UserDatabase()));
    EXPECT_TRUE(QFile::exists(UserDatabase() + u".bak1"_s));
}
