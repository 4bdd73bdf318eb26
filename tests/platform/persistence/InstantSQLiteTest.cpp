/*
 * Runs the SQLite connector of the object layer against real files in a temporary folder and
 * checks the objects, rows and errors that come out. The first fixture gives a test a fresh
 * database with two tables and a connected connector; objects made on it are stored, then checked
 * through the connector or through Rows, a separate connection that sees only committed data. The
 * second fixture adds a small catalogue and compares the Ids that query commands return. A
 * connector hands out one object per Id while that object is held, so releasing objects or
 * disconnecting decides whether the next read comes from memory or from the file. Tests that need
 * a file of another shape write one themselves and open it with a connector of their own.
 */
#include "platform/persistence/TestModel.h"

#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"
#include "support/ErrorMessage.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace {

// Gtest makes a new fixture object for each test, so each one starts with its own folder and no
// rows, and nothing carries over from one to the next.
class InstantSQLiteTest : public ::testing::Test
{
protected:
    // The order matters: Connect refuses a file that does not exist and BuildDatabase refuses one
    // that does, so the file is built first and opened afterwards.
    void SetUp() override
    {
        FileName = Folder.filePath(u"test.qdb"_s);
        Connector = std::make_unique<TInstantSQLiteConnector>(FileName);
        Connector->SetModel({&TInstantModel::Instance().ClassByName(u"TTestItem"_s),
                             &TInstantModel::Instance().ClassByName(u"TTestFolder"_s)});
        // The callback changes the schema before the tables are made. The true makes the index
        // unique, so two items in TestItem may not share a name, not even in another case.
        // TestFolder gets no such index, and tests may store several folders without a name.
        Connector->BuildDatabase([](TInstantSchema& Schema) {
            Schema.FindTable(u"TestItem"_s)->AddIndex(u"TestItem_Name"_s, u"Name"_s, true);
        });
        Connector->Connect();
    }

    // Ties the item to the connector but does not store it; no row exists until the caller calls
    // Store.
    TInstantPtr<TTestItem> NewItem(const QString& Id, const QString& Name, double Price = 0)
    {
        TInstantPtr<TTestItem> Item = InstantCreate<TTestItem>(Connector.get());
        Item->SetId(Id);
        Item->SetName(Name);
        Item->SetPrice(Price);
        return Item;
    }

    // What a second, independent connection sees in the file (without our collation, so it
    // must not sort or compare text columns).
    QStringList Rows(const QString& Sql)
    {
        QStringList Result;
        {
            // The inner block makes the query and the database handle go away before
            // removeDatabase runs; Qt complains of a connection still in use if either of them is
            // alive then.
            QSqlDatabase Database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"peek"_s);
            Database.setDatabaseName(FileName);
            EXPECT_TRUE(Database.open());
            QSqlQuery Query(Database);
            // Gtest's ASSERT macros need a function that returns void, so a failure here is only
            // recorded and the caller goes on with an empty list.
            EXPECT_TRUE(Query.exec(Sql)) << Sql.toStdString();
            while (Query.next()) {
                QStringList Fields;
                for (int I = 0; I < Query.record().count(); ++I)
                    Fields << Query.value(I).toString();
                // One string per row with the fields parted by a bar: Id kept and Price 0 become
                // "kept|0". A NULL gives an empty field, so it can't be told from an empty text
                // here.
                Result << Fields.join(u'|');
            }
        }
        QSqlDatabase::removeDatabase(u"peek"_s);
        return Result;
    }

    // Members are destroyed in reverse order: the connector goes first, and the folder is deleted
    // with its files last. Keep the folder above the connector.
    QTemporaryDir Folder;
    QString FileName;
    std::unique_ptr<TInstantSQLiteConnector> Connector;
};

TEST_F(InstantSQLiteTest, BuildsTheSchemaOnlyWhenAskedAndNeverAnEmptyFile)
{
    // Sorting inside SQLite works here because the name column of sqlite_master uses a built-in
    // collation, unlike the text columns of the object tables.
    EXPECT_EQ(Rows(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s),
              (QStringList{u"TestFolder"_s, u"TestItem"_s}));
    // The reference Link takes two columns, LinkClass and LinkId, since a reference is stored as
    // the class and the Id of its target.
    const QStringList Columns = Rows(u"SELECT name FROM pragma_table_info('TestFolder')"_s);
    EXPECT_EQ(Columns.join(u','),
              u"Class,Id,Name,Price,Active,Count,When,Note,LinkClass,LinkId,Items,Links,Picture"_s);
    EXPECT_EQ(
        Rows(u"SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'TestItem_Name'"_s).size(), 1);
    // With this mode SQLite keeps a "-journal" file beside the database during a transaction; the
    // test that copies a half-written database depends on it.
    EXPECT_EQ(Rows(u"PRAGMA journal_mode"_s), QStringList{u"delete"_s});

    // SQLite by itself creates a missing file when it opens one, so the connector has to refuse
    // before that happens.
    TInstantSQLiteConnector Missing(Folder.filePath(u"missing.qdb"_s));
    EXPECT_FALSE(Missing.DatabaseExists());
    EXPECT_THROW(Missing.Connect(), EInstantError);
    EXPECT_FALSE(QFile::exists(Folder.filePath(u"missing.qdb"_s))) << "connecting must not create the file";
    EXPECT_THROW(Connector->BuildDatabase(), EInstantError) << "an existing file is not rebuilt";
}

TEST_F(InstantSQLiteTest, StoresAndRetrievesEveryKindAcrossAReconnect)
{
    TInstantPtr<TTestItem> Target = NewItem(u"t"_s, u"target"_s);
    Target->Store();
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>(Connector.get());
    Folder->SetId(u"F"_s);
    Folder->SetName(u"Æble"_s);
    Folder->SetPrice(1234.5);
    Folder->FActive.SetValue(Folder.get(), false);
    Folder->FCount.SetValue(Folder.get(), 3);
    // The 250 milliseconds are there to show that the stored form keeps fractions of a second.
    Folder->FWhen.SetValue(Folder.get(), QDateTime(QDate(2026, 12, 15), QTime(8, 30, 1, 250)));
    Folder->FNote.Value()->SetText(u"note\rline"_s);
    // The length is given because the data holds a zero byte; without it the array would end
    // there, with 4 bytes instead of 6.
    Folder->FPicture.SetValue(Folder.get(), QByteArray("\x89PNG\0\xff", 6));
    Folder->FLink.SetValue(Target.get());
    Folder->FLinks.Add(Target.get());
    // The part is made without a connector, as it belongs to the folder and is saved along with
    // it. Reading it back must make the folder its owner again.
    TInstantPtr<TTestItem> Part = InstantCreate<TTestItem>();
    Part->SetName(u"part"_s);
    Folder->FItems.Add(Part);
    Folder->Store();
    EXPECT_TRUE(Folder->IsPersistent());
    EXPECT_FALSE(Folder->IsChanged());
    EXPECT_EQ(Rows(u"SELECT Class, LinkClass, LinkId FROM TestFolder"_s),
              QStringList{u"TTestFolder|TTestItem|t"_s});

    // Every pointer is released and the connection closed, so that what is read next must come
    // from the file and not from objects still in memory.
    Folder.reset();
    Target.reset();
    Part.reset();
    Connector->Disconnect();
    Connector->Connect();
    TInstantPtr<TInstantObject> Read = Connector->RetrieveObject(u"TTestFolder"_s, u"F"_s);
    auto* Copy = InstantCast<TTestFolder>(Read.get());
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Name(), u"Æble"_s);
    EXPECT_EQ(Copy->Price(), 1234.5);
    EXPECT_FALSE(Copy->FActive.Value());
    EXPECT_EQ(Copy->FCount.Value(), 3);
    // Date and time are compared apart from the time zone: the value was set as local time but is
    // stored with the same clock reading marked as UTC, so the two QDateTime values need not be
    // equal.
    EXPECT_EQ(Copy->FWhen.Value().date(), QDate(2026, 12, 15));
    EXPECT_EQ(Copy->FWhen.Value().time(), QTime(8, 30, 1, 250));
    EXPECT_EQ(Copy->FNote.Peek()->Text(), u"note\rline"_s);
    EXPECT_EQ(Copy->FPicture.Value(), QByteArray("\x89PNG\0\xff", 6));
    ASSERT_EQ(Copy->FItems.Count(), 1);
    EXPECT_EQ(Copy->FItems.Items(0)->Name(), u"part"_s);
    EXPECT_EQ(Copy->FItems.Items(0)->Owner(), Copy);
    ASSERT_NE(Copy->FLink.Value(), nullptr) << "the reference loads on demand";
    EXPECT_EQ(Copy->FLink.Value()->Name(), u"target"_s);
    // The single reference and the list both name the target t; each is resolved through the
    // identity map, so both must give the same pointer.
    EXPECT_EQ(Copy->FLinks.Items(0), Copy->FLink.Value()) << "one id, one object";
    // Loading a reference on demand must not mark the object that holds it as changed.
    EXPECT_FALSE(Copy->IsChanged());
}

TEST_F(InstantSQLiteTest, IdentityMapGivesOneObjectPerIdWhateverItsCase)
{
    // The temporary pointer is the only holder, so the item is gone at the end of the statement
    // and the first retrieval has to read the row.
    NewItem(u"Åen"_s, u"a"_s)->Store();
    TInstantPtr<TInstantObject> First = Connector->RetrieveObject(u"TTestItem"_s, u"Åen"_s);
    TInstantPtr<TInstantObject> Second = Connector->RetrieveObject(u"TTestItem"_s, u"åEN"_s);
    EXPECT_EQ(First.get(), Second.get());
    EXPECT_EQ(Connector->LoadedObjects(u"TTestItem"_s).size(), 1u);
    // An Id without a row gives null, not an exception.
    EXPECT_EQ(Connector->RetrieveObject(u"TTestItem"_s, u"nobody"_s), nullptr);

    TInstantPtr<TInstantObject> Made = Connector->RetrieveOrCreate(u"TTestItem"_s, u"new"_s);
    EXPECT_EQ(Made->Id(), u"new"_s);
    EXPECT_FALSE(Made->IsPersistent());
    EXPECT_EQ(Rows(u"SELECT Id FROM TestItem"_s), QStringList{u"Åen"_s}) << "made in memory only";

    // Both pointers hold the same object, so the map entry can only vanish once the second one is
    // released as well.
    First.reset();
    Second.reset();
    EXPECT_TRUE(Connector->LoadedObjects(u"TTestItem"_s).empty()) << "a freed object leaves the map";

    // Such a letter takes two UTF-16 units in a QString. Folding case unit by unit would leave it
    // as it is, and the lookup with the other case would then miss.
    TInstantPtr<TTestItem> Deseret = NewItem(u"\U00010400x"_s, u"d"_s); // a letter beyond 16 bits
    Deseret->Store();
    EXPECT_EQ(Connector->RetrieveObject(u"TTestItem"_s, u"\U00010428X"_s).get(), Deseret.get());
}

TEST_F(InstantSQLiteTest, RetrieveObjectsReadsManyRowsAtOnceAndKeepsOneObjectPerId)
{
    // More than one portion of the list of values, and a last portion shorter than its list.
    constexpr int Count = 600;
    // One transaction around all the stores means one commit in place of 601, since a Store
    // outside a transaction commits by itself.
    Connector->StartTransaction();
    for (int I = 0; I < Count; ++I)
        NewItem(u"i%1"_s.arg(I), u"item %1"_s.arg(I), I)->Store();
    TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>(Connector.get());
    Folder->SetId(u"Fø"_s);
    Folder->Store();
    Connector->CommitTransaction();
    Folder.reset();
    // Held across the bulk read below, which has to return this very object for i7 and not a
    // second one.
    const TInstantPtr<TInstantObject> Held = Connector->RetrieveObject(u"TTestItem"_s, u"i7"_s);

    // The list ends up with 605 Ids: these 5 and the 600 from the loop. I7, i7 and the i7 of the
    // loop are one object, while nobody and the empty Id match nothing. That leaves 600 items and
    // the folder, 601 objects in all.
    QStringList Ids{u"I7"_s, u"i7"_s, u"nobody"_s, u"fØ"_s, QString()};
    for (int I = 0; I < Count; ++I)
        Ids << u"i%1"_s.arg(I);
    const auto Objects = Connector->RetrieveObjects(u"TTestItem"_s, Ids);
    ASSERT_EQ(Objects.size(), size_t(Count + 1))
        << "each present object once, the folder under its ancestor";
    // Looking objects up by Id keeps the checks free of the order in which the bulk read returns
    // them.
    std::map<QString, TInstantObject*> ById;
    for (const TInstantPtr<TInstantObject>& Object : Objects)
        ById[Object->Id()] = Object.get();
    EXPECT_EQ(ById.at(u"i7"_s), Held.get()) << "a loaded object is not read again";
    ASSERT_NE(InstantCast<TTestFolder>(ById.at(u"Fø"_s)), nullptr);
    auto* Last = InstantCast<TTestItem>(ById.at(u"i599"_s));
    EXPECT_EQ(Last->Name(), u"item 599"_s);
    EXPECT_EQ(Last->Price(), 599);
    EXPECT_FALSE(Last->IsChanged());
    // Objects from the bulk read must be entered in the identity map like those read singly, or
    // this would give a second object for i599.
    EXPECT_EQ(Connector->RetrieveObject(u"TTestItem"_s, u"i599"_s).get(), Last);
    EXPECT_TRUE(Connector->RetrieveObjects(u"TTestItem"_s, {u"nobody"_s}).empty());
}

// The parts of rows read one after another: each row writes other attributes (and classes) in
// another order, so the same symbol number names other things from row to row.
TEST_F(InstantSQLiteTest, PartsOfRowsWrittenUnlikeReadBackEachWithItsOwnValues)
{
    // What one part is given and what it must read back as. Folder picks the class of the part; an
    // empty text or a zero means that the part has nothing of its own there.
    struct TPartValues
    {
        bool Folder;
        QString Name;
        double Price;
        int Count;
        QString Note;
    };
    // Neighbouring rows differ in the number of parts, their classes and the attributes that are
    // filled in, so a name carried over from the row before would put a value in the wrong place.
    // The last row repeats the first, to check a return to a form already seen after two others.
    // The name hides the fixture's Rows within this test.
    const std::vector<std::vector<TPartValues>> Rows{
        {{false, u"a"_s, 0, 0, {}}, {false, {}, 2.5, 0, {}}},
        {{false, {}, 0, 7, u"n"_s}, {true, u"b"_s, 0, 0, {}}, {false, u"c"_s, 3, 0, {}}},
        {{true, {}, 4, 0, u"m"_s}, {false, {}, 0, 0, {}}, {false, u"d"_s, 0, 9, {}}},
        {{false, u"a"_s, 0, 0, {}}, {false, {}, 2.5, 0, {}}},
    };
    QStringList Ids;
    for (size_t R = 0; R < Rows.size(); ++R) {
        TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>(Connector.get());
        Folder->SetId(u"f%1"_s.arg(R));
        // Only f1 and f3 get a note of their own, so notes on the folder alternate with folders
        // that have none while their parts carry notes too.
        if (R % 2 == 1)
            Folder->FNote.Value()->SetText(u"own %1"_s.arg(R));
        for (const TPartValues& Values : Rows[R]) {
            // Both branches of the conditional must have one type, hence the explicit conversion
            // of the folder pointer to an item pointer.
            TInstantPtr<TTestItem> Part = Values.Folder
                                              ? TInstantPtr<TTestItem>(InstantCreate<TTestFolder>())
                                              : InstantCreate<TTestItem>();
            Part->SetName(Values.Name);
            Part->SetPrice(Values.Price);
            Part->FCount.SetValue(Part.get(), Values.Count);
            // The note is touched only when there is text for it, so that the other parts are
            // stored without one.
            if (!Values.Note.isEmpty())
                Part->FNote.Value()->SetText(Values.Note);
            Folder->FItems.Add(Part);
        }
        Folder->Store();
        Ids << Folder->Id();
    }
    // Without the reconnect the parts could be checked against objects that never left memory.
    Connector->Disconnect();
    Connector->Connect();

    const auto Objects = Connector->RetrieveObjects(u"TTestFolder"_s, Ids);
    ASSERT_EQ(Objects.size(), Rows.size());
    for (const TInstantPtr<TInstantObject>& Object : Objects) {
        auto* Folder = InstantCast<TTestFolder>(Object.get());
        // The row number is taken from the Id, as f2 gives 2, so the check does not depend on the
        // order of the result.
        const size_t R = size_t(Folder->Id().mid(1).toInt());
        // Peek can be null when no note was stored; that counts as an empty text. The same goes
        // for the parts below.
        EXPECT_EQ(Folder->FNote.Peek() ? Folder->FNote.Peek()->Text() : QString(),
                  R % 2 == 1 ? u"own %1"_s.arg(R) : QString());
        // A fatal check, since the loop below indexes the expected values by the position of the
        // part.
        ASSERT_EQ(Folder->FItems.Count(), int(Rows[R].size())) << R;
        for (int P = 0; P < Folder->FItems.Count(); ++P) {
            const TPartValues& Expected = Rows[R][size_t(P)];
            TTestItem* Part = Folder->FItems.Items(P);
            EXPECT_EQ(InstantCast<TTestFolder>(Part) != nullptr, Expected.Folder) << R << "/" << P;
            EXPECT_EQ(Part->Name(), Expected.Name) << R << "/" << P;
            EXPECT_EQ(Part->Price(), Expected.Price) << R << "/" << P;
            EXPECT_EQ(Part->FCount.Value(), Expected.Count) << R << "/" << P;
            EXPECT_EQ(Part->FNote.Peek() ? Part->FNote.Peek()->Text() : QString(), Expected.Note)
                << R << "/" << P;
        }
    }
}

TEST_F(InstantSQLiteTest, ColumnsAreFoundByNameInAnyOrderAndStoredValuesOfAnotherTypeConvert)
{
    Connector.reset();
    const QString Other = Folder.filePath(u"other.qdb"_s);
    {
        QSqlDatabase Database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        Database.setDatabaseName(Other);
        ASSERT_TRUE(Database.open());
        QSqlQuery Query(Database);
        // The columns stand in an order of their own and have no declared type, so SQLite keeps
        // each value just as it was inserted: '2.5' stays text and 12 stays a number. There is no
        // Note column at all, and reading has to manage without it. When is quoted because it is
        // an SQL keyword.
        ASSERT_TRUE(Query.exec(u"CREATE TABLE TestItem (Price, Count, Name, LinkId, Id PRIMARY KEY, "
                               "Active, LinkClass, Class, \"When\")"_s));
        ASSERT_TRUE(Query.exec(u"INSERT INTO TestItem VALUES ('2.5', '7', 12, 'b', 'a', 0, 'TTestItem', "
                               "'TTestItem', '2026-12-15T08:30:01')"_s));
        // The row that a links to holds the odd cases: 4.0 for a whole number, NULL for Active and
        // for both parts of the link, and a 30th of February.
        ASSERT_TRUE(Query.exec(u"INSERT INTO TestItem VALUES (3, 4.0, 'bee', NULL, 'b', NULL, NULL, "
                               "'TTestItem', '2026-02-30T00:00:00.000Z')"_s));
    }
    QSqlDatabase::removeDatabase(u"other"_s);

    TInstantSQLiteConnector Storage(Other);
    Storage.SetModel({&TInstantModel::Instance().ClassByName(u"TTestItem"_s)});
    Storage.Connect();
    // Reads the same rows first by Id and then by query, because both ways must convert the stored
    // values alike. The objects of the first pass are released before the second starts.
    for (int Pass = 0; Pass < 2; ++Pass) {
        const auto Objects = Pass == 0
                                 ? Storage.RetrieveObjects(u"TTestItem"_s, {u"a"_s, u"b"_s})
                                 : Storage.ExecuteQuery(u"SELECT * FROM TTestItem ORDER BY Id"_s, {}, 0);
        ASSERT_EQ(Objects.size(), 2u);
        // The read by Ids is not assumed to keep the order of the list, so a is picked out by its
        // Id.
        auto* A = InstantCast<TTestItem>(Objects[0]->Id() == u"a" ? Objects[0].get() : Objects[1].get());
        EXPECT_EQ(A->Price(), 2.5);
        EXPECT_EQ(A->FCount.Value(), 7);
        EXPECT_EQ(A->Name(), u"12"_s);
        EXPECT_FALSE(A->FActive.Value());
        EXPECT_EQ(A->FWhen.Value(), QDateTime(QDate(2026, 12, 15), QTime(8, 30, 1), Qt::UTC))
            << "a time in another ISO form";
        ASSERT_NE(A->FLink.Value(), nullptr);
        EXPECT_EQ(A->FLink.Value()->Name(), u"bee"_s);
        EXPECT_EQ(A->FLink.Value()->Price(), 3);
        EXPECT_EQ(A->FLink.Value()->FCount.Value(), 4);
        EXPECT_TRUE(A->FLink.Value()->FActive.Value()) << "NULL reads as the default";
        EXPECT_FALSE(A->FLink.Value()->FLink.HasReference());
        EXPECT_FALSE(A->FLink.Value()->FWhen.Value().isValid()) << "no such day";
    }
}

TEST_F(InstantSQLiteTest, UniqueIndexesIgnoreCaseForEveryLetter)
{
    // The letters lie outside ASCII on purpose: SQLite's own NOCASE folds only A to Z and would
    // take these two names as different.
    NewItem(u"1"_s, u"Ærø"_s)->Store();
    TInstantPtr<TTestItem> Clash = NewItem(u"2"_s, u"æRØ"_s);
    EXPECT_THROW(Clash->Store(), EInstantKeyViolation);
    EXPECT_FALSE(Clash->IsPersistent());
    EXPECT_THROW(NewItem(u"1"_s, u"other"_s)->Store(), EInstantKeyViolation) << "the Id is a key too";
    EXPECT_EQ(Rows(u"SELECT Id FROM TestItem"_s), QStringList{u"1"_s});
    // Clash is still alive and had Id 2 when its store failed. If the failed store had left it
    // registered under that Id, the new item 2 would be refused.
    Clash->SetId(u"3"_s);
    EXPECT_NO_THROW(NewItem(u"2"_s, u"third"_s)->Store()) << "a failed store keeps no Id";
}

TEST_F(InstantSQLiteTest, MutualReferencesAreStoredOnceEach)
{
    TInstantPtr<TTestItem> A = NewItem(u"a"_s, u"A"_s);
    TInstantPtr<TTestItem> B = NewItem(u"b"_s, u"B"_s);
    // Each item refers to the other, so storing A has to store B as well and must not come back to
    // A without end.
    A->FLink.SetValue(B.get());
    B->FLink.SetValue(A.get());
    Connector->SetLogSql(true);
    A->Store();
    // The sorting is done in Qt because the second connection lacks the collation of the Id
    // column.
    QStringList Stored = Rows(u"SELECT Id, LinkId FROM TestItem"_s);
    Stored.sort();
    EXPECT_EQ(Stored, (QStringList{u"a|b"_s, u"b|a"_s}));
    // The rows alone would not show a needless second write; the log must hold one INSERT for each
    // item.
    EXPECT_EQ(Connector->Log().filter(u"INSERT"_s).size(), 2);
    EXPECT_FALSE(B->IsChanged());
    // Breaks the circle before the pointers go out of scope, so that neither item still refers to
    // the other through it.
    B->FLink.SetToDefault();
}

TEST_F(InstantSQLiteTest, StoreAfterAnIdChangeUpdatesTheRowAndDisposeDeletesIt)
{
    QList<int> Kinds;
    // Changed is filtered out because the setters raise it too; what is left is the sequence of
    // creating, storing and disposing, which the test compares as numbers.
    TInstantObjectNotifier Notifier(&TTestItem::staticMetaObject, true,
                                    [&](TInstantObject*, TInstantNotification Kind) {
                                        if (Kind != TInstantNotification::Changed)
                                            Kinds << int(Kind);
                                    });
    TInstantPtr<TTestItem> Item = NewItem(u"old"_s, u"x"_s);
    Item->Store();
    // The row still carries the Id old. Store has to find it by the Id it was last saved under;
    // looking for new would find nothing, and an insert would leave two rows.
    Item->SetId(u"new"_s);
    Item->Store();
    EXPECT_EQ(Rows(u"SELECT Id FROM TestItem"_s), QStringList{u"new"_s});
    Item->Dispose();
    EXPECT_TRUE(Rows(u"SELECT Id FROM TestItem"_s).isEmpty());
    EXPECT_FALSE(Item->IsPersistent());
    EXPECT_EQ(Kinds, (QList<int>{1, 5, 5, 2})) << "created, stored twice, disposed";

    TInstantPtr<TTestItem> Unnamed = NewItem(QString(), u"y"_s);
    Unnamed->Store();
    EXPECT_FALSE(Unnamed->Id().isEmpty()) << "a stored object gets an Id";
}

TEST_F(InstantSQLiteTest, RollbackLeavesNothingAndTheObjectsUnsaved)
{
    TInstantPtr<TTestItem> Kept = NewItem(u"kept"_s, u"k"_s);
    Kept->Store();
    // From here on two kinds of change are made, a new row and an update of an old one, as the
    // rollback has to treat the objects behind them differently.
    Connector->StartTransaction();
    TInstantPtr<TTestItem> Item = NewItem(u"gone"_s, u"g"_s);
    Item->Store();
    Kept->SetPrice(5);
    Kept->Store();
    Connector->RollbackTransaction();
    // Kept had price 0 when it was first stored, so the row shows 0 again while the object still
    // holds 5. That is why it must count as changed: otherwise the next Store could skip it and
    // the 5 would never reach the file.
    EXPECT_EQ(Rows(u"SELECT Id, Price FROM TestItem"_s), QStringList{u"kept|0"_s});
    EXPECT_FALSE(Item->IsPersistent());
    EXPECT_TRUE(Item->IsChanged());
    EXPECT_TRUE(Kept->IsPersistent());
    EXPECT_TRUE(Kept->IsChanged()) << "its row went back, its values did not";
    Kept->Store();
    EXPECT_EQ(Rows(u"SELECT Price FROM TestItem"_s), QStringList{u"5"_s});
    // The rollback ended the transaction, and a commit with none open is an error.
    EXPECT_THROW(Connector->CommitTransaction(), EInstantError);
}

TEST_F(InstantSQLiteTest, RollbackGivesDisposedAndRenamedObjectsTheirRowsBack)
{
    TInstantPtr<TTestItem> Disposed = NewItem(u"d"_s, u"disposed"_s);
    TInstantPtr<TTestItem> Renamed = NewItem(u"old"_s, u"renamed"_s);
    Disposed->Store();
    Renamed->Store();
    Connector->StartTransaction();
    Disposed->Dispose();
    Renamed->SetId(u"new"_s);
    Renamed->Store();
    Connector->RollbackTransaction();
    // Sorted outside SQLite, as in the other tests, because the second connection can't compare
    // Ids. It is a lambda since the rows are looked at twice, after the rollback and after the
    // stores.
    auto Ids = [&] {
        QStringList Result = Rows(u"SELECT Id FROM TestItem"_s);
        Result.sort();
        return Result;
    };
    EXPECT_EQ(Ids(), (QStringList{u"d"_s, u"old"_s}));

    EXPECT_TRUE(Disposed->IsPersistent()) << "its row is back";
    // The disposed object must be back in the identity map under its Id, or a second object for
    // the same row would be made here.
    EXPECT_EQ(Connector->RetrieveObject(u"TTestItem"_s, u"d"_s).get(), Disposed.get());
    Disposed->Store();
    // In memory the object is called new, but its row is named old again after the rollback. A
    // lookup by old must still lead to this object, and its next Store must update that row.
    EXPECT_EQ(Connector->RetrieveObject(u"TTestItem"_s, u"old"_s).get(), Renamed.get());
    Renamed->Store();
    EXPECT_EQ(Ids(), (QStringList{u"d"_s, u"new"_s})) << "the rename updates the row it came from";
}

TEST_F(InstantSQLiteTest, AFailedCommitLeavesNoTransactionOpen)
{
    TInstantPtr<TTestItem> Item = NewItem(u"c"_s, u"commit"_s);
    // With no waiting time the blocked commit fails at once instead of after SQLite has retried
    // for a while.
    Connector->ExecSQL(u"PRAGMA busy_timeout = 0"_s);
    {
        // A reader in the middle of a read keeps the commit from taking the file.
        QSqlDatabase Database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"reader"_s);
        Database.setDatabaseName(FileName);
        ASSERT_TRUE(Database.open());
        QSqlQuery Reader(Database);
        // The explicit BEGIN and the unfinished SELECT make the reader keep its shared lock. A
        // writer may still prepare its changes under such a lock, but it can't commit them to the
        // file.
        ASSERT_TRUE(Reader.exec(u"BEGIN"_s));
        ASSERT_TRUE(Reader.exec(u"SELECT name FROM sqlite_master"_s));
        ASSERT_TRUE(Reader.next());
        // Store opens a transaction of its own here and fails at the commit. SQLite leaves a
        // transaction open when its commit finds the file busy, so the connector has to roll it
        // back itself.
        EXPECT_THROW(Item->Store(), EInstantError);
        EXPECT_FALSE(Connector->InTransaction());
        // Shows that the connection is usable again: a new transaction can be started and ended
        // after the failure.
        Connector->StartTransaction();
        Connector->RollbackTransaction();
        // The statement is finished before the rollback so that the reader gives up its lock, and
        // the later Store can commit.
        Reader.finish();
        Reader.exec(u"ROLLBACK"_s);
    }
    QSqlDatabase::removeDatabase(u"reader"_s);
    EXPECT_FALSE(Item->IsPersistent());
    EXPECT_EQ(Rows(u"SELECT Id FROM TestItem"_s), QStringList());
    Item->Store();
    EXPECT_EQ(Rows(u"SELECT Id FROM TestItem"_s), QStringList{u"c"_s});
}

// SQLite rolls the whole transaction back by itself when the file cannot grow.
TEST_F(InstantSQLiteTest, AFullDatabaseIsAnErrorAndWhatItRolledBackCountsAsUnsaved)
{
    TInstantPtr<TTestItem> Kept = NewItem(u"kept"_s, u"k"_s);
    Kept->Store();
    // SQLite does not set this limit below the present size, so 1 means the pages the file has
    // now. Small rows still fit in the free space of those pages, while a long text does not.
    Connector->ExecSQL(u"PRAGMA max_page_count = 1"_s); // no more pages than it has
    TInstantPtr<TTestItem> Big = NewItem(u"big"_s, u"b"_s);
    // 200000 characters need far more room than the pages in use have left, so this store is
    // certain to hit the limit.
    Big->FNote.Value()->SetText(QString(200000, u'x'));
    EXPECT_TRUE(ErrorMessage([&] {
                    Big->Store();
                }).startsWith(u"Databasen \"%1\" kan ikke skrives: Disken er fuld\r"_s.arg(FileName)));
    EXPECT_FALSE(Connector->InTransaction());
    EXPECT_FALSE(Big->IsPersistent());

    // Runs the same failure twice, as the caller can end the broken transaction either by a
    // rollback or by a commit.
    for (const bool Commit : {false, true}) {
        Connector->StartTransaction();
        TInstantPtr<TTestItem> Early = NewItem(u"early"_s, u"e"_s);
        Early->Store();
        // Only the object keeps the 7. Both passes end with the row back at price 0, which is why
        // the rows checked at the end of each pass are the same.
        Kept->SetPrice(7);
        Kept->Store();
        EXPECT_FALSE(Kept->IsChanged());
        // The failure of this one store takes the whole transaction with it, so objects stored
        // earlier in it must be set back to unsaved as well.
        EXPECT_THROW(Big->Store(), EInstantError);
        EXPECT_FALSE(Early->IsPersistent()) << "its row is gone";
        EXPECT_TRUE(Early->IsChanged());
        EXPECT_TRUE(Kept->IsChanged()) << "its change is gone";
        // SQLite has no transaction any more, so a store allowed here would commit by itself and
        // survive the caller's rollback. The connector refuses until the caller has ended the
        // transaction.
        EXPECT_THROW(NewItem(u"late"_s, u"l"_s)->Store(), EInstantError)
            << "nothing is stored outside the transaction the caller still holds";
        // A commit has to report that the work is lost. A rollback wants just what has already
        // happened, so it passes quietly.
        if (Commit)
            EXPECT_THROW(Connector->CommitTransaction(), EInstantError);
        else
            EXPECT_NO_THROW(Connector->RollbackTransaction());
        EXPECT_FALSE(Connector->InTransaction());
        EXPECT_EQ(Rows(u"SELECT Id, Price FROM TestItem"_s), QStringList{u"kept|0"_s});
    }

    // With room to grow, both objects store as usual, which shows that the earlier failures left
    // them in a state from which they can be saved.
    Connector->ExecSQL(u"PRAGMA max_page_count = 1000000"_s);
    Kept->Store();
    Big->Store();
    // Price is a number, so this connection may sort by it in SQL without the missing collation.
    EXPECT_EQ(Rows(u"SELECT Id, Price FROM TestItem ORDER BY Price"_s),
              (QStringList{u"big|0"_s, u"kept|7"_s}));
}

TEST_F(InstantSQLiteTest, RefreshReadsTheRowAgain)
{
    TInstantPtr<TTestItem> Item = NewItem(u"r"_s, u"before"_s);
    Item->Store();
    // Changes the row behind the back of the loaded object, which goes on showing the old name
    // until it is refreshed.
    Connector->ExecSQL(u"UPDATE TestItem SET Name = ? WHERE Id = ?"_s, {u"after"_s, u"r"_s});
    Item->Refresh();
    EXPECT_EQ(Item->Name(), u"after"_s);
    EXPECT_FALSE(Item->IsChanged());
}

TEST_F(InstantSQLiteTest, DisconnectLetsHeldObjectsGoAndReconnectGivesFreshOnes)
{
    NewItem(u"h"_s, u"held"_s)->Store();
    TInstantPtr<TInstantObject> Held = Connector->RetrieveObject(u"TTestItem"_s, u"h"_s);
    Connector->Disconnect();
    EXPECT_FALSE(Connector->IsConnected());
    // Objects that outlive the connection are cut loose from the connector: they keep their values
    // but no longer stand for a row.
    EXPECT_EQ(Held->OwnConnector(), nullptr);
    EXPECT_FALSE(Held->IsPersistent());
    EXPECT_EQ(InstantCast<TTestItem>(Held.get())->Name(), u"held"_s) << "values stay";
    // Asking without a connection is an error, not the null that stands for a missing row.
    EXPECT_THROW(Connector->RetrieveObject(u"TTestItem"_s, u"h"_s), EInstantError);
    Connector->Connect();
    TInstantPtr<TInstantObject> Fresh = Connector->RetrieveObject(u"TTestItem"_s, u"h"_s);
    // The old object was dropped from the identity map at the disconnect, so the same Id now gives
    // a new object although the old one is still held.
    EXPECT_NE(Fresh.get(), Held.get());
}

TEST_F(InstantSQLiteTest, LogLinesCarryATimeStampAndOnlyWhileLogging)
{
    NewItem(u"1"_s, u"a"_s)->Store();
    EXPECT_TRUE(Connector->Log().isEmpty());
    Connector->SetLogSql(true);
    NewItem(u"2"_s, u"b"_s)->Store();
    Connector->AddLogEntry(u"note"_s);
    ASSERT_FALSE(Connector->Log().isEmpty());
    // The form of the stamp is fixed, for example "[2026/12/15 08:30:01] ", with the entry right
    // after the space.
    const QRegularExpression Stamp(u"^\\[\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\] "_s);
    for (const QString& Line : Connector->Log())
        EXPECT_TRUE(Stamp.match(Line).hasMatch()) << Line.toStdString();
    EXPECT_TRUE(Connector->Log().last().endsWith(u"] note"_s));
    Connector->ClearLog();
    EXPECT_TRUE(Connector->Log().isEmpty());
}

TEST_F(InstantSQLiteTest, ADatabaseOfAnEarlierVersionGetsTheTablesAndColumnsItLacks)
{
    Connector.reset();
    const QString Old = Folder.filePath(u"old.qdb"_s);
    {
        QSqlDatabase Database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
        Database.setDatabaseName(Old);
        ASSERT_TRUE(Database.open());
        QSqlQuery Query(Database);
        // An old layout: TestItem with three columns, and no TestFolder table at all. The two gaps
        // are checked one by one below.
        ASSERT_TRUE(Query.exec(
            u"CREATE TABLE TestItem (Class VARCHAR(64), Id VARCHAR(255) PRIMARY KEY, Name TEXT)"_s));
        ASSERT_TRUE(Query.exec(u"INSERT INTO TestItem VALUES ('TTestItem', 'kept', 'from before')"_s));
    }
    QSqlDatabase::removeDatabase(u"old"_s);

    // Connecting succeeds although the schema is incomplete; the lack shows only when a query
    // needs the absent table.
    TInstantSQLiteConnector Strict(Old);
    Strict.Connect();
    EXPECT_THROW(Strict.ExecuteQuery(u"SELECT * FROM TTestFolder"_s, {}, 0), EInstantError)
        << "unless asked, an old database stays as it is";
    // Lets go of the file before the next connector adds tables and columns to it.
    Strict.Disconnect();

    TInstantSQLiteConnector Upgraded(Old);
    Upgraded.SetAddMissingSchema(true);
    Upgraded.Connect();
    TInstantPtr<TInstantObject> Kept = Upgraded.RetrieveObject(u"TTestItem"_s, u"kept"_s);
    ASSERT_NE(Kept, nullptr);
    auto* Item = InstantCast<TTestItem>(Kept.get());
    EXPECT_EQ(Item->Name(), u"from before"_s);
    EXPECT_TRUE(Item->FActive.Value()) << "a new column reads as the attribute's default";
    // Price was not among the old columns, so this store works only if the column has been added.
    Item->SetPrice(2);
    EXPECT_NO_THROW(Item->Store());
    TInstantPtr<TTestFolder> New = InstantCreate<TTestFolder>(&Upgraded);
    New->SetId(u"f"_s);
    EXPECT_NO_THROW(New->Store()) << "a new class gets its table";
}

TEST_F(InstantSQLiteTest, ADatabaseMadeBeforeTheDanishOrderKeepsItsOwnOrderAndIndexes)
{
    Connector.reset();
    const QString Old = Folder.filePath(u"before.qdb"_s);
    // Makes an empty file, because Connect refuses a missing one; SQLite takes a file of zero
    // length as an empty database.
    ASSERT_TRUE(QFile(Old).open(QIODevice::WriteOnly));
    const QStringList Names{u"ø"_s, u"Z"_s, u"å"_s, u"æ"_s};
    {
        TInstantSQLiteConnector Maker(Old);
        Maker.Connect();
        // The collation is named in the table itself, so the file records which order its columns
        // and indexes follow. BuildDatabase is left out, as the table has to name this older
        // collation.
        Maker.ExecSQL(u"CREATE TABLE TestItem (Class VARCHAR(64), Id VARCHAR(255) COLLATE QUORVA_NOCASE "
                      "NOT NULL PRIMARY KEY, Name VARCHAR(30) COLLATE QUORVA_NOCASE)"_s);
        Maker.ExecSQL(u"CREATE UNIQUE INDEX TestItem_Name ON TestItem (Name)"_s);
        // The Ids are the positions in the list: 0 for ø, 1 for Z, 2 for å and 3 for æ. The order
        // of insertion fits neither of the two sort orders, so it can't pass for one of them.
        for (int I = 0; I < Names.size(); ++I)
            Maker.ExecSQL(u"INSERT INTO TestItem VALUES ('TTestItem', ?, ?)"_s,
                          {QString::number(I), Names[I]});
    }
    TInstantSQLiteConnector Reader(Old);
    // Adds the columns that this table lacks, without changing the collation of those it has.
    Reader.SetAddMissingSchema(true);
    Reader.Connect();
    auto Found = [&](const QString& Command) {
        TInstantSelector Selector(&Reader);
        Selector.SetCommand(Command);
        Selector.Open();
        QStringList Result;
        for (int I = 0; I < Selector.ObjectCount(); ++I)
            Result << InstantCast<TTestItem>(Selector.Objects(I))->Name();
        return Result;
    };
    // This is the order of the character codes, å before æ before ø. The Danish order, used for
    // new files, would give Z, æ, ø, å.
    EXPECT_EQ(Found(u"SELECT * FROM TTestItem ORDER BY Name"_s),
              (QStringList{u"Z"_s, u"å"_s, u"æ"_s, u"ø"_s}));
    // In the Danish order å comes last and nothing would follow it. An index searched in another
    // order than it was built in can miss rows, so the old collation must keep its old meaning.
    EXPECT_EQ(Found(u"SELECT * FROM TTestItem WHERE Name > \"Å\""_s), (QStringList{u"æ"_s, u"ø"_s}))
        << "its index is searched in the order it was built in";
    // The unique index of the old file also has to keep ignoring case: Æ clashes with the stored
    // æ.
    TInstantPtr<TTestItem> Clash = InstantCreate<TTestItem>(&Reader);
    Clash->SetName(u"Æ"_s);
    EXPECT_THROW(Clash->Store(), EInstantKeyViolation);
}

TEST_F(InstantSQLiteTest, APrivateFileIsTheOwnersAloneAndOthersFollowTheUmask)
{
    // The umask belongs to the whole process, so it is set to a known value for the test and put
    // back as soon as both files exist. Under 022 a file made with 0666 becomes 0644, while the
    // private one must be 0600.
    const mode_t Before = ::umask(022);
    TInstantSQLiteConnector Private(Folder.filePath(u"private.qdb"_s));
    Private.SetPrivateFile(true);
    Private.BuildDatabase();
    TInstantSQLiteConnector Shared(Folder.filePath(u"shared.qdb"_s));
    Shared.BuildDatabase();
    ::umask(Before);
    auto Mode = [&](const QString& Name) {
        // The word struct is needed because stat is the name of a function as well.
        struct stat Status
        {
        };
        EXPECT_EQ(::stat(QFile::encodeName(Folder.filePath(Name)).constData(), &Status), 0);
        // Keeps the permission bits only; st_mode also holds the type of the file.
        return Status.st_mode & 0777;
    };
    EXPECT_EQ(Mode(u"private.qdb"_s), 0600u);
    EXPECT_EQ(Mode(u"shared.qdb"_s), 0644u);
}

// A copy of the file and its journal taken in the middle of a transaction is what a writer
// killed there leaves behind.
TEST_F(InstantSQLiteTest, AReadOnlyOpenRollsBackWhatAKilledWriterLeft)
{
    // Committed before the transaction starts, so it must still be there when the copy has been
    // rolled back.
    NewItem(u"before"_s, u"b"_s)->Store();
    Connector->ExecSQL(u"PRAGMA cache_size = 1"_s); // pages reach the file before the commit
    Connector->StartTransaction();
    // Enough rows to overflow the tiny cache, so that changed pages are written to the database
    // while the old ones sit in the journal.
    for (int I = 0; I < 300; ++I)
        NewItem(QString::number(I), QString::number(I).repeated(8))->Store();
    const QString Crashed = Folder.filePath(u"crashed.qdb"_s);
    ASSERT_TRUE(QFile::copy(FileName, Crashed));
    // SQLite finds a journal by the name of its database, so the copy must be renamed in the same
    // way. Without it the half-written pages would be taken as good.
    ASSERT_TRUE(QFile::copy(FileName + u"-journal"_s, Crashed + u"-journal"_s));
    // Ends the transaction in the original file only; the copies already made stay as they are.
    Connector->RollbackTransaction();

    // Opened read-only, as the second argument says. Recovery has to write the old pages back, so
    // the connector can't leave the file untouched even in this mode.
    TInstantSQLiteConnector Reader(Crashed, true);
    ASSERT_NO_THROW(Reader.Connect());
    EXPECT_NE(Reader.RetrieveObject(u"TTestItem"_s, u"before"_s), nullptr);
    EXPECT_EQ(Reader.RetrieveObject(u"TTestItem"_s, u"7"_s), nullptr) << "the transaction is rolled back";
    // SQLite deletes the journal once the old pages are back, so a leftover would mean that the
    // recovery did not run to its end.
    EXPECT_FALSE(QFile::exists(Crashed + u"-journal"_s));
}

TEST_F(InstantSQLiteTest, ReadOnlyStorageRefusesChanges)
{
    NewItem(u"1"_s, u"a"_s)->Store();
    Connector.reset();
    TInstantSQLiteConnector ReadOnly(FileName, true);
    ReadOnly.Connect();
    TInstantPtr<TInstantObject> Item = ReadOnly.RetrieveObject(u"TTestItem"_s, u"1"_s);
    ASSERT_NE(Item, nullptr);
    // No value was changed, yet Store is refused: it may not pass quietly as if the object had
    // been saved.
    EXPECT_THROW(Item->Store(), EInstantError);
}

// The query language over a small catalogue.
class InstantQueryTest : public InstantSQLiteTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since the items below are made on the connector that the base fixture
        // opens.
        InstantSQLiteTest::SetUp();
        struct TRow
        {
            const char16_t* Id;
            const char16_t* Name;
            double Price;
            bool Active;
        };
        // The names serve different queries: 1 and 2 begin alike but for the case, 3 is two
        // letters long for the pattern with one unknown letter, and 4 and 5 contain quotes and SQL
        // words. Prices rise with the Ids so that a sort by price has one answer.
        const TRow Items[] = {
            {u"1", u"Ærø kabel", 10, true},
            {u"2", u"ærø stik", 20, false},
            {u"3", u"Øl", 30, true},
            {u"4", u"Say \"hi\"' OR 1=1 --", 40, true},
            {u"5", u"'; DROP TABLE TestItem; --", 50, false},
        };
        for (const TRow& Row : Items) {
            TInstantPtr<TTestItem> Item =
                NewItem(QString::fromUtf16(Row.Id), QString::fromUtf16(Row.Name), Row.Price);
            Item->FActive.SetValue(Item.get(), Row.Active);
            Item->Store();
            // Position 0 to 4 holds Id 1 to 5, and the folder F comes last. Tests reach the
            // objects by these positions, so new rows belong at the end.
            Kept.push_back(Item);
        }
        // Item 2 and the folder both point to item 1, which gives queries on Link one match in the
        // items and one more when subclasses are included.
        Kept[1]->FLink.SetValue(Kept[0].get());
        Kept[1]->Store();
        TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>(Connector.get());
        Folder->SetId(u"F"_s);
        Folder->SetName(u"mappe"_s);
        Folder->SetPrice(15);
        Folder->FLink.SetValue(Kept[0].get());
        Folder->Store();
        Kept.push_back(Folder);
    }
    void TearDown() override
    {
        // Releases the objects while the connector they belong to still exists.
        Kept.clear();
        InstantSQLiteTest::TearDown();
    }

    // Runs one command through a selector and returns the Ids in the order of the result, parted
    // by commas. A MaxCount of 0 means no limit, unlike TOP 0 in a command, which gives nothing.
    // Errors from translating or running the command pass on to the caller.
    QString Ids(const QString& Command, const QVariantMap& Parameters = {}, int MaxCount = 0)
    {
        TInstantSelector Selector(Connector.get());
        Selector.SetCommand(Command);
        for (auto It = Parameters.begin(); It != Parameters.end(); ++It)
            Selector.SetParam(It.key(), It.value());
        Selector.SetMaxCount(MaxCount);
        Selector.Open();
        QStringList Result;
        for (int I = 0; I < Selector.ObjectCount(); ++I)
            Result << Selector.Objects(I)->Id();
        return Result.join(u',');
    }

    std::vector<TInstantPtr<TTestItem>> Kept;
};

TEST_F(InstantQueryTest, TheFormsThePartsUse)
{
    struct TCase
    {
        QString Command;
        QVariantMap Parameters;
        QString Expected;
    };
    // The variant has to hold the exact type TInstantObject*; a pointer to the item class would be
    // another type to QVariant.
    QVariantMap ByObject{{u"Link"_s, QVariant::fromValue<TInstantObject*>(Kept[0].get())}};
    // FROM with a class alone leaves out its subclasses, and ANY takes them in. So the first case
    // gives 1 to 5 without F, while Link = "1" over ANY gives F with price 15 before item 2 with
    // price 20. A reference can be compared with an Id, an object or, through LinkId, with NULL.
    const TCase Cases[] = {
        {u"SELECT * FROM TTestItem ORDER BY Id"_s, {}, u"1,2,3,4,5"_s},
        {u"select * from TTestItem order by ID desc"_s, {}, u"5,4,3,2,1"_s},
        {u"SELECT * FROM TTestItem WHERE Name = \"ÆRØ KABEL\""_s, {}, u"1"_s},
        {u"SELECT * FROM TTestItem WHERE Name LIKE \"æRø%\" ORDER BY Name"_s, {}, u"1,2"_s},
        {u"SELECT * FROM TTestItem WHERE Name LIKE \"_l\""_s, {}, u"3"_s},
        {u"SELECT * FROM TTestItem WHERE Price > 15 AND Price < 45 ORDER BY Price"_s, {}, u"2,3,4"_s},
        {u"SELECT * FROM TTestItem WHERE Price <> 10 AND NOT Active ORDER BY Id"_s, {}, u"2,5"_s},
        {u"SELECT * FROM TTestItem WHERE Active ORDER BY Id"_s, {}, u"1,3,4"_s},
        {u"SELECT * FROM TTestItem WHERE (Price = 10 OR Price = 30) AND Active = True ORDER BY Id"_s,
         {},
         u"1,3"_s},
        {u"SELECT * FROM TTestItem WHERE False"_s, {}, QString()},
        {u"SELECT * FROM TTestItem WHERE Link = \"1\""_s, {}, u"2"_s},
        {u"SELECT * FROM TTestItem WHERE Link = :Link"_s, ByObject, u"2"_s},
        {u"SELECT * FROM TTestItem WHERE LinkId IS NOT NULL"_s, {}, u"2"_s},
        {u"SELECT * FROM TTestItem WHERE Price >= :Low ORDER BY Price"_s, {{u"Low"_s, 40}}, u"4,5"_s},
        {u"SELECT TOP 2 * FROM TTestItem ORDER BY Price DESC"_s, {}, u"5,4"_s},
        {u"SELECT TOP 0 * FROM TTestItem"_s, {}, QString()},
        {u"SELECT * FROM TTestFolder"_s, {}, u"F"_s},
        {u"SELECT * FROM ANY TTestItem WHERE Link = \"1\" ORDER BY Price"_s, {}, u"F,2"_s},
        {u"SELECT * FROM ANY TTestItem WHERE (Class = \"TTestFolder\")"_s, {}, u"F"_s},
        {u"SELECT * FROM ANY TTestItem WHERE (Id LIKE \"f%\") OR (Name LIKE \"ØL%\") ORDER BY Id"_s,
         {},
         u"3,F"_s},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Ids(Case.Command, Case.Parameters), Case.Expected) << Case.Command.toStdString();
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem ORDER BY Id"_s, {}, 3), u"1,2,3"_s);
}

TEST_F(InstantQueryTest, AKeptTranslationTakesEachRunsOwnParametersAndLimit)
{
    // The same text is run again and again so that a translation kept from one run is used by the
    // next. With Low 0 both item 2 at 20 and F at 15 match; with Low 16 the folder drops out.
    const QString Command = u"SELECT * FROM ANY TTestItem WHERE Price > :Low AND Link = :Link ORDER BY Id"_s;
    const QVariant First = QVariant::fromValue<TInstantObject*>(Kept[0].get());
    EXPECT_EQ(Ids(Command, {{u"Low"_s, 0}, {u"Link"_s, First}}), u"2,F"_s);
    EXPECT_EQ(Ids(Command, {{u"low"_s, 16}, {u"Link"_s, First}}), u"2"_s) << "names without case";
    EXPECT_EQ(Ids(Command, {{u"Low"_s, 0}, {u"Link"_s, u"2"_s}}), QString());
    EXPECT_EQ(Ids(Command, {{u"Low"_s, 0}, {u"Link"_s, First}}, 1), u"2"_s);
    // Repeats the first run after one with a limit of 1: the limit must not stick to the kept
    // translation.
    EXPECT_EQ(Ids(Command, {{u"Low"_s, 0}, {u"Link"_s, First}}), u"2,F"_s);
    // Link was given in the runs before, but an old value must not fill in for a missing one.
    EXPECT_EQ(ErrorMessage([&] { Ids(Command, {{u"Low"_s, 0}}); }), u"Parameter Link not given"_s);
}

TEST_F(InstantQueryTest, DateParametersCompareWithTheStoredForm)
{
    const QDate Day(2026, 12, 15);
    // Item 3 gets 08:30 and item 4 midnight on the same day. The other items have no date and must
    // not match any comparison, not even a "less than".
    Kept[2]->FWhen.SetValue(Kept[2].get(), QDateTime(Day, QTime(8, 30)));
    Kept[2]->Store();
    Kept[3]->FWhen.SetValue(Kept[3].get(), QDateTime(Day, QTime(0, 0)));
    Kept[3]->Store();
    struct TCase
    {
        const char16_t* Command;
        QVariant When;
        QString Expected;
    };
    // The clock reading counts: 08:30 local and 08:30 UTC both find item 3, without conversion. A
    // date without a time stands for its midnight, so equality finds item 4 and "greater than"
    // finds item 3.
    const TCase Cases[] = {
        {u"SELECT * FROM TTestItem WHERE When = :When", QDateTime(Day, QTime(8, 30)), u"3"_s},
        {u"SELECT * FROM TTestItem WHERE When > :When", QDateTime(Day, QTime(8, 30)), QString()},
        {u"SELECT * FROM TTestItem WHERE When >= :When", QDateTime(Day, QTime(8, 30)), u"3"_s},
        {u"SELECT * FROM TTestItem WHERE When < :When ORDER BY Id",
         QDateTime(Day, QTime(8, 30), QTimeZone(3600)), u"4"_s},
        {u"SELECT * FROM TTestItem WHERE When = :When", QDateTime(Day, QTime(8, 30), Qt::UTC), u"3"_s},
        {u"SELECT * FROM TTestItem WHERE When = :When", Day, u"4"_s},
        {u"SELECT * FROM TTestItem WHERE When > :When", Day, u"3"_s},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Ids(QString::fromUtf16(Case.Command), {{u"When"_s, Case.When}}), Case.Expected)
            << QString::fromUtf16(Case.Command).toStdString() << " " << Case.When.toString().toStdString();
    // Appending an empty text makes an expression of the Id, which no longer carries the column's
    // collation, so this connection can compare it.
    EXPECT_EQ(Rows(u"SELECT \"When\" FROM TestItem WHERE Id || '' = '3'"_s),
              QStringList{u"2026-12-15T08:30:00.000Z"_s});
    // Checks the connector's own formatting against Qt's for dates at the ends of the range. The
    // expected value is rebuilt as UTC from the same date and time, because the text keeps the
    // clock reading of the input.
    for (const QDateTime& When :
         {QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(Day, QTime(23, 59, 59, 999)),
          QDateTime(QDate(9999, 12, 31), QTime(7, 8, 9, 10), Qt::UTC),
          QDateTime(QDate(10000, 1, 1), QTime(1, 2))})
        EXPECT_EQ(TInstantSqlDialect::DateTimeText(When),
                  QDateTime(When.date(), When.time(), Qt::UTC).toString(Qt::ISODateWithMs));
}

TEST_F(InstantQueryTest, TextsSortInDanishOrder)
{
    // The position in the list gives the Id, d0 to d5. The catalogue rows are in the same table,
    // and the queries leave them out by the first letter of the Id.
    const QStringList Names{u"Zebra"_s, u"åben"_s, u"Øre"_s, u"æg"_s, u"Ål"_s, u"AA"_s};
    for (int I = 0; I < Names.size(); ++I) {
        TInstantPtr<TTestItem> Item = InstantCreate<TTestItem>(Connector.get());
        Item->SetId(u"d%1"_s.arg(I));
        Item->SetName(Names[I]);
        Item->Store();
    }
    QStringList Sorted;
    // Turns each Id back into its name, d3 into æg, so that the expected list can be read as
    // words.
    for (const QString& Id :
         Ids(u"SELECT * FROM TTestItem WHERE Id LIKE \"d%\" ORDER BY Name"_s).split(u','))
        Sorted << Names[Id.mid(1).toInt()];
    EXPECT_EQ(Sorted, (QStringList{u"AA"_s, u"Zebra"_s, u"æg"_s, u"Øre"_s, u"åben"_s, u"Ål"_s}));
    // AA sorts before Z, and åben and Ål do not come before Å, so Zebra, æg and Øre are left: d0,
    // d3 and d2.
    EXPECT_EQ(
        Ids(u"SELECT * FROM TTestItem WHERE Id LIKE \"d%\" AND Name > \"Z\" AND Name < \"Å\" ORDER BY Name"_s),
        u"d0,d3,d2"_s)
        << "the unique index on Name is searched in the same order";
    // Danish sorting rules often treat aa as å. This collation does not, so the name is matched
    // letter by letter.
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem WHERE Name = \"aa\""_s), u"d5"_s) << "aa is not å";
}

TEST_F(InstantQueryTest, QuotesAndKeywordsInValuesAreFoundLiterallyAndChangeNothing)
{
    const QString Hostile = u"Say \"hi\"' OR 1=1 --"_s;
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem WHERE Name = :Name"_s, {{u"Name"_s, Hostile}}), u"4"_s);
    // Within a quoted text the same quote written twice stands for one, so this literal is the
    // name of item 4. In the next command the first quote opens the text and the two after it give
    // the single quote that the name of item 5 begins with.
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem WHERE Name = \"Say \"\"hi\"\"' OR 1=1 --\""_s), u"4"_s);
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem WHERE Name = '''; DROP TABLE TestItem; --'"_s), u"5"_s);
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem WHERE Name = :Name"_s, {{u"Name"_s, u"x' OR '1'='1"_s}}),
              QString());
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem ORDER BY Id"_s), u"1,2,3,4,5"_s) << "the table is untouched";

    // Looks at the SQL itself: values from the command must have become bound parameters, so no
    // text or number from it may turn up there.
    const QString Sql =
        Connector->TranslateQuery(u"SELECT * FROM TTestItem WHERE Name = \"x\" AND Price = 3"_s);
    EXPECT_FALSE(Sql.contains(u"\"x\""_s)) << Sql.toStdString();
    EXPECT_FALSE(Sql.contains(u'3')) << "numbers are bound too: " << Sql.toStdString();
}

TEST_F(InstantQueryTest, CommandsItCannotTranslateAreErrors)
{
    // Each command must end in an error rather than an empty result, whether the fault is an
    // unknown name, a parameter not given, an open quote or bracket, an attribute that can't be
    // compared, or text left over after the command.
    const QString Bad[] = {
        u"SELECT * FROM TNoSuchClass"_s,
        u"SELECT * FROM TTestNote"_s,
        u"SELECT * FROM TTestItem WHERE Nope = 1"_s,
        u"SELECT * FROM TTestItem WHERE Name = :Missing"_s,
        u"SELECT * FROM TTestItem WHERE Name = \"open"_s,
        u"SELECT * FROM TTestItem WHERE Items = 1"_s,
        u"SELECT * FROM TTestItem WHERE Link.Name = \"x\""_s,
        u"SELECT * FROM TTestItem WHERE Price > 1; DELETE FROM TestItem"_s,
        u"SELECT * FROM TTestItem ORDER BY Price garbage"_s,
        u"DELETE FROM TTestItem"_s,
        u"SELECT * FROM TTestItem WHERE (Price = 1"_s,
        u"SELECT * FROM TTestItem WHERE Name"_s,
        // Commands that end early: nothing is read past their end.
        u"SELECT"_s,
        u"SELECT TOP"_s,
        u"SELECT * FROM"_s,
        u"SELECT * FROM ANY"_s,
        u"SELECT * FROM TTestItem WHERE"_s,
        u"SELECT * FROM TTestItem WHERE Price ="_s,
        u"SELECT * FROM TTestItem WHERE NOT"_s,
        u"SELECT * FROM TTestItem ORDER BY"_s,
        u"SELECT * FROM TTestItem ORDER BY Id,"_s,
    };
    for (const QString& Command : Bad)
        EXPECT_THROW(Ids(Command), EInstantError) << Command.toStdString();
    // Two of the commands ask for a deletion, so the rows are counted again at the end.
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem ORDER BY Id"_s), u"1,2,3,4,5"_s);
}

TEST_F(InstantQueryTest, LongFlatConditionsRunAndDeepNestingIsRefusedPlainly)
{
    QStringList Terms;
    // The values run 10, 1010, 2010 and so on, and the catalogue's prices lie between 10 and 50.
    // Joined by OR they match item 1 alone; joined by AND they can't all be true. A flat chain of
    // 900 terms must not count as nesting.
    for (int I = 0; I < 900; ++I)
        Terms << u"Price = %1"_s.arg(I * 1000 + 10);
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem WHERE "_s + Terms.join(u" OR "_s)), u"1"_s);
    EXPECT_EQ(Ids(u"SELECT * FROM TTestItem WHERE Price > 0 AND "_s + Terms.join(u" AND "_s)), QString());

    // Each pair of levels is "NOT (": 32 pairs are the deepest nesting taken.
    const auto Nested = [](int Pairs) -> QString {
        // Nested(2) gives "NOT (NOT (Price = 10))". An even number of NOTs cancels out, so 32
        // pairs, which are 64 levels, still find item 1.
        return u"SELECT * FROM TTestItem WHERE "_s + u"NOT ("_s.repeated(Pairs) + u"Price = 10"_s +
               QString(Pairs, u')');
    };
    EXPECT_EQ(Ids(Nested(32)), u"1"_s);
    const QString Where = u"SELECT * FROM TTestItem WHERE "_s;
    // The first has one bracket around 32 pairs and so 65 levels, the second has 66. The last two
    // are long enough to exhaust the stack of a recursive parser that does not count its depth, so
    // the refusal has to come on the way down.
    const QStringList Deep = {Nested(32).replace(Where, Where + u'(') + u')', Nested(33),
                              Where + QString(30000, u'('),
                              Where + u"NOT "_s.repeated(100000) + u"Active"_s};
    for (const QString& Command : Deep)
        EXPECT_TRUE(
            ErrorMessage([&] { Ids(Command); }).endsWith(u"conditions nested deeper than 64 levels"_s))
            << Command.left(60).toStdString();
}

} // namespace

// A crafted file's view under a table's name would run its endless query at the first read: it
// is refused at connect, and a statement that runs too long is stopped by the time limit or by
// the caller's cancel, each with its reason.
TEST_F(InstantSQLiteTest, AViewInPlaceOfATableIsRefusedAndEndlessStatementsAreStopped)
{
    // The recursion has no end condition, so the count never finishes by itself and only an
    // interruption can end it.
    const QString Endless =
        u"WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N) SELECT count(*) FROM N"_s;
    // The limit is in milliseconds: 200 appears in the message as 0.2 seconds.
    Connector->SetStatementTimeLimit(200);
    EXPECT_TRUE(ErrorMessage([&] {
                    Connector->SelectValue(Endless);
                }).startsWith(u"Databasen \"%1\" har ikke svaret i 0.2 sekunder"_s.arg(FileName)));
    // Zero switches the limit off, so the next stop can only come from the cancel check.
    Connector->SetStatementTimeLimit(0);
    int Asked = 0;
    // The connector asks repeatedly while the statement runs. The third answer is yes, which shows
    // that the first two let it go on.
    Connector->SetCancelCheck([&] { return ++Asked == 3; });
    EXPECT_TRUE(ErrorMessage([&] { Connector->SelectValue(Endless); }).startsWith(u"Afbrudt af brugeren"_s));
    // An empty function removes the check, which refers to a local variable of this test.
    Connector->SetCancelCheck({});
    EXPECT_EQ(Connector->SelectValue(u"SELECT count(*) FROM TestItem"_s).toInt(), 0)
        << "the next statement runs";

    // The view takes the name in lower case, as SQLite finds tables without regard to case; the
    // check at connect must do the same.
    Connector->ExecSQL(u"DROP TABLE TestItem"_s);
    Connector->ExecSQL(
        u"CREATE VIEW testitem AS WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N) "
        u"SELECT 'TTestItem' AS Class, X AS Id, '' AS Name FROM N"_s);
    Connector->Disconnect();
    EXPECT_EQ(ErrorMessage([&] { Connector->Connect(); }),
              u"testitem in %1 is a view, not a table"_s.arg(FileName));
    // A refused connect must not leave the connector half open.
    EXPECT_FALSE(Connector->IsConnected());
}

// Only a file that is damaged or no database says so: a caller may put such a file aside, and
// must not for a file it merely cannot open.
TEST_F(InstantSQLiteTest, ADamagedFileIsToldApartFromOneThatCannotBeOpened)
{
    // The 2000 rows spread over many pages, so that the middle of the file lies well behind the
    // first page.
    Connector->ExecSQL(
        u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000) "
        u"INSERT INTO TestItem (Class, Id, Name, Price) SELECT 'TTestItem', I, 'n' || I, I FROM N"_s);
    EXPECT_NO_THROW(Connector->CheckIntegrity());
    Connector->Disconnect();
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // The undamaged bytes are kept, so each damaged version starts from a whole file and not from
    // the damage before it.
    const QByteArray Whole = File.readAll();
    File.close();
    const auto Write = [&](const QByteArray& Bytes) {
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Bytes);
        File.close();
    };

    // Overwrites the first 4096 bytes, which include the header that SQLite needs to recognise a
    // database at all.
    Write(QByteArray(4096, '\xa5') + Whole.mid(4096));
    EXPECT_THROW(Connector->Connect(), EInstantDamagedDatabase) << "garbage in the first page";
    EXPECT_FALSE(Connector->IsConnected());

    // The first page is whole this time, so connecting succeeds, and the damage shows only when
    // something reads the page in the middle.
    Write(QByteArray(Whole).replace(Whole.size() / 2, 4096, QByteArray(4096, '\xff')));
    Connector->Connect();
    EXPECT_TRUE(
        ErrorMessage([&] { Connector->CheckIntegrity(); }).startsWith(FileName + u" is damaged:\r"_s));
    EXPECT_THROW(Connector->CheckIntegrity(), EInstantDamagedDatabase);
    // The sum has to visit every row, so the read is bound to reach the damaged page.
    EXPECT_THROW(Connector->SelectValue(u"SELECT sum(Price) FROM TestItem"_s), EInstantDamagedDatabase)
        << "a read that reaches the page";
    Connector->Disconnect();

    ASSERT_TRUE(QFile::remove(FileName));
    // A folder under the database's name exists but can't be opened as a file: an error that says
    // nothing about damage.
    ASSERT_TRUE(QDir().mkdir(FileName));
    // EXPECT_THROW can't ask for one error type and rule out a narrower one, so the handlers do
    // it. C++ takes the first handler that fits, and so the damaged kind must stand before the
    // general one.
    try {
        Connector->Connect();
        ADD_FAILURE() << "a folder opened as a database";
    } catch (const EInstantDamagedDatabase&) {
        ADD_FAILURE() << "a folder counts as a damaged database";
    } catch (const EInstantError&) {
    }
}

// A file's schema runs only what is innocuous: a view over the program's own LIKE keeps working,
// one over a full-text table, whose module is not marked innocuous, does not. No statement writes the schema
// as data or turns the journal off.
TEST_F(InstantSQLiteTest, AFilesSchemaRunsOnlyInnocuousCodeAndNoStatementWritesTheSchema)
{
    NewItem(u"1"_s, u"Æble"_s)->Store();
    NewItem(u"2"_s, u"pære"_s)->Store();
    // The pattern has a small æ and the name a capital one. SQLite's built-in LIKE folds ASCII
    // letters only, so finding item 1 also shows that the view runs the connector's own LIKE.
    Connector->ExecSQL(u"CREATE VIEW Named AS SELECT Id FROM TestItem WHERE Name LIKE 'æ%'"_s);
    Connector->ExecSQL(u"CREATE VIRTUAL TABLE Words USING fts4(Text)"_s);
    Connector->ExecSQL(u"CREATE VIEW Found AS SELECT * FROM Words"_s);
    // Opens the file anew, so that the views are read from its schema as they would be in any file
    // that already holds them.
    Connector->Disconnect();
    Connector->Connect();
    EXPECT_EQ(Connector->SelectValue(u"SELECT Id FROM Named"_s).toString(), u"1"_s);
    EXPECT_TRUE(ErrorMessage([&] {
                    Connector->SelectValue(u"SELECT * FROM Found"_s);
                }).contains(u"unsafe use of virtual table \"Words\""_s));

    Connector->ExecSQL(u"PRAGMA writable_schema = ON"_s);
    EXPECT_THROW(Connector->ExecSQL(u"UPDATE sqlite_master SET sql = 'CREATE VIEW Named AS SELECT 1' "
                                    u"WHERE name = 'Named'"_s),
                 EInstantError);
    EXPECT_EQ(Connector->SelectValue(u"PRAGMA journal_mode = OFF"_s).toString(), u"delete"_s);
}
