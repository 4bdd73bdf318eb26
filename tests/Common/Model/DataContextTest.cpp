/*
 * Checks how the two data contexts open, create and refuse their database files, and how the
 * model's classes are divided between them. The user context builds a missing file when it
 * connects, while the catalogue context reports an error and needs an explicit CreateDatabase
 * first. Suppliers and the system record are reached through a connected context, so several tests
 * disconnect and connect again to see what is kept. The last tests cover the resolving of
 * connection paths and the running of SQL through a commander.
 */
#include "Common/Model/data/DataContext.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/DataCommander.h"
#include "Common/Model/data/DataConnection.h"
#include "Common/Model/data/System.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"
#include "support/MemoryConnector.h"

#include <QFile>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the list, so a comparison with a literal list also checks the order of the
// classes.
QStringList ClassNames(const TInstantClassList& Classes)
{
    QStringList Names;
    for (const TInstantClassMetadata* Class : Classes)
        Names.append(Class->Name());
    return Names;
}

// Makes the group on the context's connector but does not store it. The caller does that, which
// lets a test watch a failing store on its own.
TInstantPtr<TDiscountGroup> NewGroup(TUserDataContext& Context, TSupplier* Supplier, const QString& Id,
                                     const QString& GroupNumber)
{
    TInstantPtr<TDiscountGroup> Group = InstantCreate<TDiscountGroup>(Context.Connector());
    Group->SetId(Id);
    Group->SetGroupNumber(GroupNumber);
    Group->SupplierReference().SetValue(Supplier);
    return Group;
}

} // namespace

class UserDataContextTest : public ModelFolderTest
{
};

TEST_F(UserDataContextTest, AMissingDatabaseIsBuiltPrivateWithItsTablesAndNamedIndexes)
{
    const QString File = PathOf(u"Quorva.prvdb"_s);
    {
        // The inner block closes the context before the file's schema and permissions are looked
        // at from outside.
        TUserDataContext Context(nullptr, File, false);
        Context.Connect();
        // Created tells about the latest connect: true when the file had to be made, false once it
        // is found.
        EXPECT_TRUE(Context.Created());
        Context.Disconnect();
        Context.Connect();
        EXPECT_FALSE(Context.Created()) << "a reconnect finds the file";
    }
    EXPECT_EQ(SchemaNames(File, u"table"_s),
              (QStringList{u"ArticlePricing"_s, u"DiscountGroup"_s, u"Supplier"_s}));
    // Index names are made of the table and its columns, joined by underscores. Only two are asked
    // for, so further indexes in the file do no harm.
    const QStringList Indexes = SchemaNames(File, u"index"_s);
    EXPECT_TRUE(Indexes.contains(u"ArticlePricing_SupplierId_ProductId"_s))
        << Indexes.join(u", ").toStdString();
    EXPECT_TRUE(Indexes.contains(u"DiscountGroup_SupplierId_GroupNumber"_s))
        << Indexes.join(u", ").toStdString();
    using std::filesystem::perms;
    // Compared for equality, so any right for the group or for others fails the test, as does a
    // missing right of the owner.
    EXPECT_EQ(std::filesystem::status(File.toStdString()).permissions(),
              perms::owner_read | perms::owner_write);
}

TEST_F(UserDataContextTest, ASupplierHasEachGroupNumberOnce)
{
    TUserDataContext Context(nullptr, PathOf(u"Quorva.prvdb"_s), false);
    Context.Connect();
    TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>(Context.Connector());
    Supplier->SetId(u"0000042"_s);
    Supplier->Store();
    NewGroup(Context, Supplier.get(), u"0000042-10"_s, u"10"_s)->Store();
    NewGroup(Context, Supplier.get(), u"0000042-11"_s, u"11"_s)->Store();
    // The Id differs from that of the first group, so only the pair of supplier and group number
    // collides. The store throws and the object must not count as persistent afterwards.
    TInstantPtr<TDiscountGroup> Twin = NewGroup(Context, Supplier.get(), u"0000042-10b"_s, u"10"_s);
    EXPECT_THROW(Twin->Store(), EInstantError);
    EXPECT_FALSE(Twin->IsPersistent());
}

TEST_F(UserDataContextTest, FindSupplierAnswersNothingWhileDisconnected)
{
    TUserDataContext Context(nullptr, PathOf(u"Quorva.prvdb"_s), false);
    EXPECT_EQ(Context.FindSupplier(u"0000001"_s), nullptr);
    Context.Connect();
    TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>(Context.Connector());
    Supplier->SetId(u"0000001"_s);
    Supplier->Store();
    // The very same object is answered, not a second one for the same record, while the test still
    // holds it.
    EXPECT_EQ(Context.FindSupplier(u"0000001"_s).get(), Supplier.get());
    EXPECT_EQ(Context.FindSupplier(u"0000002"_s), nullptr);
    Context.Disconnect();
    // Disconnected, the context answers null again, although the supplier is stored and its object
    // is still held here.
    EXPECT_EQ(Context.FindSupplier(u"0000001"_s), nullptr);
}

class PublicDataContextTest : public ModelFolderTest
{
};

// No context is connected in this test: the division of classes is known without a database. The
// three user classes and the catalogue's classes must add up to the whole model, and no user class
// may appear among the catalogue's.
TEST_F(PublicDataContextTest, TheModelIsSplitBetweenTheTwoDatabases)
{
    TPublicDataContext Catalogue(nullptr, PathOf(u"Quorva.qdb"_s), false, false);
    TUserDataContext User(nullptr, PathOf(u"Quorva.prvdb"_s), false);
    EXPECT_EQ(ClassNames(User.Model()),
              (QStringList{u"TArticlePricing"_s, u"TDiscountGroup"_s, u"TSupplier"_s}));
    const QStringList CatalogueClasses = ClassNames(Catalogue.Model());
    EXPECT_EQ(CatalogueClasses.size() + 3, qsizetype(TInstantModel::Instance().Classes().size()));
    for (const QString& UserClass : ClassNames(User.Model()))
        EXPECT_FALSE(CatalogueClasses.contains(UserClass)) << UserClass.toStdString();
    // The catalogue's connector is the default one, even though the user context was made after
    // it.
    EXPECT_EQ(TInstantConnector::DefaultConnector(), Catalogue.Connector());
}

// SQLite by itself can create a file that is missing when it is opened. Here a missing catalogue
// must stay missing, since an empty one would hide the error at the next start.
TEST_F(PublicDataContextTest, AMissingCatalogueIsAnErrorAndNoFile)
{
    const QString File = PathOf(u"Quorva.qdb"_s);
    TPublicDataContext Catalogue(nullptr, File, false, false);
    const QString Message = ErrorMessage([&] { Catalogue.Connect(); });
    // Only the start is compared, because what follows the carriage return comes from below the
    // program and may vary.
    EXPECT_TRUE(Message.startsWith(u"Error opening database "_s + File + u":\r"_s)) << Message.toStdString();
    EXPECT_FALSE(QFile::exists(File));
    EXPECT_FALSE(Catalogue.IsConnected());
}

TEST_F(PublicDataContextTest, ACatalogueWithoutDataProvidersIsTooOld)
{
    const QString File = PathOf(u"Old.qdb"_s);
    // An old catalogue: its providers' table has no Id column, or there is none at all.
    for (const QStringList& Schema : {QStringList{u"CREATE TABLE DataProvider (Number TEXT)"_s},
                                      QStringList{u"CREATE TABLE Product (Id TEXT)"_s}}) {
        // Both schemas use the same path, so the file of the round before has to go first.
        QFile::remove(File);
        RunSql(File, Schema);
        TPublicDataContext Catalogue(nullptr, File, false, false);
        // Both kinds of old file lead to the same message, and the context must not be left
        // connected after it.
        EXPECT_EQ(ErrorMessage([&] { Catalogue.Connect(); }),
                  u"Databasen \"%1\" er for gammel til denne version af programmet.\r\rSlet eller flyt "
                  u"filen for at hente den seneste database."_s.arg(File));
        EXPECT_FALSE(Catalogue.IsConnected());
    }
}

TEST_F(PublicDataContextTest, ANewCatalogueOpensWithASystemRecordMadeInMemory)
{
    TPublicDataContext Catalogue(nullptr, PathOf(u"Quorva.qdb"_s), false, false);
    // CreateDatabase is a separate step before Connect. The connect then finds a file, which is
    // why Created is false although the file is new.
    Catalogue.CreateDatabase();
    EXPECT_THROW(Catalogue.CreateDatabase(), Exception) << "an existing catalogue is never rebuilt";
    Catalogue.Connect();
    EXPECT_FALSE(Catalogue.Created());
    // The new catalogue has no system row, so the context makes a record with the Id 1 in memory.
    // It is not persistent until Store is called on it below, and its version is empty until one
    // is set.
    TSystem* System = Catalogue.GetSystem();
    ASSERT_NE(System, nullptr);
    EXPECT_EQ(System->Id(), u"1"_s);
    EXPECT_FALSE(System->IsPersistent());
    EXPECT_EQ(System->DatabaseLevel(), 0);
    EXPECT_EQ(Catalogue.GetDatabaseVersion(), QString());
    EXPECT_EQ(Catalogue.GetSystem(), System) << "kept while connected";

    System->SetDatabaseVersion(u"2026.12"_s);
    System->Store();
    // After this the System pointer is not used again: the context keeps the record only while
    // connected, and the version has to come from the file.
    Catalogue.Disconnect();
    Catalogue.Connect();
    EXPECT_EQ(Catalogue.GetDatabaseVersion(), u"2026.12"_s) << "read again after a reconnect";
}

TEST_F(PublicDataContextTest, AProviderReadsItsLogoAndACatalogueWithoutTheColumnReadsNone)
{
    const QString File = PathOf(u"Quorva.qdb"_s);
    TPublicDataContext(nullptr, File, false, false).CreateDatabase();
    // The length is given because the bytes contain a zero, at which a plain C string would end: 8
    // bytes, the zero and 4 letters make 13.
    const QByteArray Logo("\x89PNG\r\n\x1a\n\0logo", 13);
    // Through the program's own connection: the catalogue's text columns sort in its collation.
    const auto Run = [&File](const QString& Sql) {
        TInstantSQLiteConnector Connector(File);
        Connector.Connect();
        Connector.ExecSQL(Sql);
    };
    // The bytes go in as an SQL blob literal, X'...' with two hexadecimal digits for each byte.
    Run(u"INSERT INTO DataProvider (Class, Id, CompanyLogo) VALUES ('TDataProvider', '1100017', X'%1')"_s
            .arg(QString::fromLatin1(Logo.toHex())));
    // Opens a new context on each call, so the second call meets the table as it is after the
    // column has been dropped.
    const auto LogoOf = [&] {
        TPublicDataContext Catalogue(nullptr, File, false, false);
        Catalogue.Connect();
        TInstantPtr<TInstantObject> Read =
            Catalogue.Connector()->RetrieveObject(u"TDataProvider"_s, u"1100017"_s);
        auto* Provider = InstantCast<TDataProvider>(Read.get());
        // The logo is returned by value, since the provider is released when the lambda ends. The
        // odd text keeps a missing provider apart from one without a logo.
        return Provider ? Provider->CompanyLogo() : QByteArray("no provider");
    };
    EXPECT_EQ(LogoOf(), Logo);
    // A catalogue made before providers had a logo.
    Run(u"ALTER TABLE DataProvider DROP COLUMN CompanyLogo"_s);
    EXPECT_EQ(LogoOf(), QByteArray());
}

// Uses a data-link file in UTF-16 first, then a plain path, a link without a source and a server
// connection. Only the first two name a database file; the others must end in an error.
TEST_F(ModelFolderTest, ConnectionPathsNameADatabaseFile)
{
    const QString DataLink = PathOf(u"Catalogue.UDL"_s);
    QFile Link(DataLink);
    ASSERT_TRUE(Link.open(QIODevice::WriteOnly));
    // As Windows writes data-link files: UTF-16 with a byte-order mark.
    const QString Text =
        u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Data/Quorva.qdb;Persist Security Info=False\r\n"_s;
    Link.write("\xFF\xFE");
    // size() counts 16-bit units, so the number of bytes is twice that.
    Link.write(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    Link.close();
    // The relative source is taken from the folder of the link file, not from the working
    // directory. The database itself need not exist for this, and the ending may be in capitals.
    EXPECT_EQ(ResolveDatabaseFile(DataLink), PathOf(u"Data/Quorva.qdb"_s));
    EXPECT_EQ(ResolveDatabaseFile(u"/srv/Quorva.qdb"_s), u"/srv/Quorva.qdb"_s);

    const QString NoSource = PathOf(u"Empty.udl"_s);
    QFile Empty(NoSource);
    ASSERT_TRUE(Empty.open(QIODevice::WriteOnly));
    // Written as plain bytes without a mark, unlike the link above, and with no Data Source entry
    // to find.
    Empty.write("[oledb]\r\nProvider=Microsoft.Jet.OLEDB.4.0\r\n");
    Empty.close();
    EXPECT_EQ(ErrorMessage([&] { ResolveDatabaseFile(NoSource); }),
              u"Databaseforbindelsen \"%1\" angiver ingen database (\"Data Source=\")."_s.arg(NoSource));
    const QString Server = ErrorMessage([] { ResolveDatabaseFile(u"Server=db;Database=Quorva"_s); });
    EXPECT_TRUE(Server.contains(u"understøtter kun databasefiler"_s)) << Server.toStdString();
}

TEST_F(ModelFolderTest, TheCommanderRunsSqlOnADatabaseConnectorOnly)
{
    TUserDataContext Context(nullptr, PathOf(u"Quorva.prvdb"_s), false);
    Context.Connect();
    TDataCommander Commander(Context.Connector());
    // The three inserts belong to one transaction. After the rollback the DELETE finds 0 rows,
    // which shows that the inserts ran inside it and not on their own.
    Commander.StartTransaction();
    for (const QString& Id : {u"1"_s, u"2"_s, u"3"_s})
        Commander.ExecSQL(u"INSERT INTO Supplier (Class, Id) VALUES ('TSupplier', '%1')"_s.arg(Id));
    Commander.Rollback();
    EXPECT_EQ(Commander.ExecSQL(u"DELETE FROM Supplier"_s), 0) << "rolled back";
    Commander.ExecSQL(u"INSERT INTO Supplier (Class, Id) VALUES ('TSupplier', '1')"_s);
    Commander.ExecSQL(u"INSERT INTO Supplier (Class, Id) VALUES ('TSupplier', '2')"_s);
    // ExecSQL answers the number of rows affected: the two inserted just before, outside the
    // transaction that was rolled back.
    EXPECT_EQ(Commander.ExecSQL(u"DELETE FROM Supplier"_s), 2);

    TMemoryConnector Memory;
    // The connector is checked when the commander is made, so one without SQL is refused before a
    // statement can be given to it.
    EXPECT_EQ(ErrorMessage([&] { TDataCommander Other(&Memory); }), u"InstantADOConnector was expected"_s);
}
