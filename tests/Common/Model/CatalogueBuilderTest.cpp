/*
 * Builds a catalogue file and a user file from the demo text and checks that what comes back from
 * them agrees with that text. The fixture runs the build in its set-up, so a test starts with both
 * files finished and closed over by nothing but their paths. Row counts are taken with plain SQL,
 * while parts, references and content lines are read through data contexts, first as named
 * attributes and at the end as typed model objects. Many expected values are literals from the
 * demo text, so editing that text can call for changes here.
 */
#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Goes through a Qt connection of its own rather than the persistence layer, so the count does not
// depend on the classes under test.
int RowCount(const QString& DatabaseFile, const QString& Table)
{
    // Stays -1 when the query gives no row, which no real count can equal.
    int Count = -1;
    {
        // The inner block ends the lives of the query and the database handle before
        // removeDatabase; Qt wants no handle left on a connection that is removed.
        QSqlDatabase Database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"count"_s);
        Database.setDatabaseName(DatabaseFile);
        EXPECT_TRUE(Database.open());
        // Without the program's collation no index may be used.
        QSqlQuery Query(u"SELECT COUNT(*) FROM "_s + Table + u" NOT INDEXED", Database);
        if (Query.next())
            Count = Query.value(0).toInt();
        else
            ADD_FAILURE() << Query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(u"count"_s);
    return Count;
}

// Takes parts as well as whole objects, since a part is a TInstantObject too.
QVariant ValueOf(TInstantObject& Object, const QString& Name)
{
    return Object.AttributeByName(Name).AsVariant();
}

// The caller names the attribute's kind, such as TInstantParts for a list or TInstantReference for
// a link. The result refers into Object, so Object must outlive it.
template <class A>
A& AttributeOf(TInstantObject& Object, const QString& Name)
{
    return Object.AttributeByName(Name).As<A>();
}

// FSource is loaded while the fixture is constructed, before SetUp runs, so the build and the
// tests use the same loaded text.
class CatalogueBuilder : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        BuildCatalogueDatabases(FSource, PathOf(u"Quorva.qdb"_s), PathOf(u"Quorva.prvdb"_s));
    }

    const TCatalogueSource FSource = TCatalogueSource::Load(QStringLiteral(DEMO_DATA_DIR "/catalogue"),
                                                            QStringLiteral(DEMO_DATA_DIR "/user"));
};

// The two loops follow the split of tables between the catalogue and the user file. Articles,
// assemblies and content lines are not counted here: they are read back as parts of their owners
// in the tests further down.
TEST_F(CatalogueBuilder, EveryRowOfTheTextIsStored)
{
    for (const QString& Table :
         {u"System"_s, u"DataProvider"_s, u"WebLink"_s, u"TradeGroup"_s, u"ProductGroup"_s, u"LabourGroup"_s,
          u"AssemblyType"_s, u"EnvironmentType"_s, u"Product"_s, u"Labour"_s, u"Addition"_s, u"Module"_s})
        EXPECT_EQ(RowCount(PathOf(u"Quorva.qdb"_s), Table), FSource.Table(Table).Count())
            << Table.toStdString();
    for (const QString& Table : {u"Supplier"_s, u"DiscountGroup"_s, u"ArticlePricing"_s})
        EXPECT_EQ(RowCount(PathOf(u"Quorva.prvdb"_s), Table), FSource.Table(Table).Count())
            << Table.toStdString();
}

TEST_F(CatalogueBuilder, ObjectsReadBackWithTheirPartsAndReferences)
{
    TPublicDataContext Public(nullptr, PathOf(u"Quorva.qdb"_s), true, false);
    Public.Connect();
    TInstantConnector& Catalogue = *Public.Connector();

    // The pointer keeps the object alive while its attributes and parts are looked at through
    // plain references.
    TInstantPtr<TInstantObject> Cable = Catalogue.RetrieveObject(u"TProduct"_s, u"1001010000107"_s);
    ASSERT_TRUE(Cable);
    EXPECT_EQ(ValueOf(*Cable, u"UnitName"_s), u"m"_s);
    // The last six characters of the thirteen in the number: 1001010000107 gives 000107.
    EXPECT_EQ(ValueOf(*Cable, u"ShortNumber"_s), u"000107"_s);
    EXPECT_EQ(ValueOf(*Cable, u"Keywords"_s), u"pvc installationskabel 3g1,5 mm² hvid, ring 50 m"_s);
    EXPECT_EQ(AttributeOf<TInstantReference>(*Cable, u"ProductGroup"_s).ObjectId(), u"1010"_s);
    auto& Articles = AttributeOf<TInstantParts>(*Cable, u"Articles"_s);
    ASSERT_EQ(Articles.Count(), 2);
    EXPECT_EQ(Articles.Items(0)->Id(), u"1100017"_s) << "articles are sorted by supplier";
    EXPECT_EQ(ValueOf(*Articles.Items(0), u"DiscountCode"_s), u"110100"_s);
    EXPECT_EQ(ValueOf(*Articles.Items(1), u"PackageQuantity"_s), 50.0);
    EXPECT_EQ(ValueOf(*Articles.Items(0), u"UpdateTime"_s).toDateTime(),
              QDateTime(QDate(2026, 10, 1), QTime(20, 0)))
        << "the text's time, not the build's";

    TInstantPtr<TInstantObject> Spot = Catalogue.RetrieveObject(u"TProduct"_s, u"1004010001381"_s);
    ASSERT_TRUE(Spot);
    EXPECT_EQ(ValueOf(*AttributeOf<TInstantPart>(*Spot, u"Taxes"_s).Value(), u"Tax2"_s), 0.85);
    auto& Assemblies = AttributeOf<TInstantParts>(*Spot, u"Assemblies"_s);
    ASSERT_EQ(Assemblies.Count(), 1);
    EXPECT_EQ(Assemblies.Items(0)->Id(), u"04"_s);

    TInstantPtr<TInstantObject> Provider = Catalogue.RetrieveObject(u"TDataProvider"_s, u"1200024"_s);
    ASSERT_TRUE(Provider);
    // A street of two lines comes back with a line feed between them.
    EXPECT_EQ(ValueOf(*AttributeOf<TInstantPart>(*Provider, u"Address"_s).Value(), u"Street"_s),
              u"Havnegade 3\nIndgang B"_s);
    EXPECT_EQ(AttributeOf<TInstantParts>(*Provider, u"DiscountGroups"_s).Count(), 7);
    EXPECT_EQ(AttributeOf<TInstantReference>(*Provider, u"ProductLink"_s).ObjectId(), u"1200024"_s);

    TInstantPtr<TInstantObject> Module = Catalogue.RetrieveObject(u"TModule"_s, u"860000000001"_s);
    ASSERT_TRUE(Module);
    EXPECT_EQ(ValueOf(*AttributeOf<TInstantPart>(*Module, u"Content"_s).Value(), u"UnitName"_s), u"stk"_s);

    TUserDataContext User(nullptr, PathOf(u"Quorva.prvdb"_s), false);
    User.Connect();
    EXPECT_TRUE(User.FindSupplier(u"0000001"_s)) << "without it the start-up rebuilds the user database";
    // The Id joins the supplier's Id and the group number with a hyphen: 1100017 and 1101 make
    // 1100017-1101.
    TInstantPtr<TInstantObject> Group =
        User.Connector()->RetrieveObject(u"TDiscountGroup"_s, u"1100017-1101"_s);
    ASSERT_TRUE(Group);
    EXPECT_EQ(ValueOf(*Group, u"Discount"_s), 41.5);
    EXPECT_EQ(AttributeOf<TInstantReference>(*Group, u"Supplier"_s).ObjectId(), u"1100017"_s);
}

// SetUp has already made Quorva.qdb, so a second build meets a taken path. The user path given
// here is free, and the last check makes sure that a refused build leaves no user file there.
TEST_F(CatalogueBuilder, ExistingDatabasesAreNotOverwritten)
{
    EXPECT_EQ(ErrorMessage([&] {
                  BuildCatalogueDatabases(FSource, PathOf(u"Quorva.qdb"_s), PathOf(u"Other.prvdb"_s));
              }),
              u"The database \"" + PathOf(u"Quorva.qdb"_s) + u"\" exists already");
    EXPECT_FALSE(QFile::exists(PathOf(u"Other.prvdb"_s)));
}

} // namespace

namespace {

// The class, Id, assembly code and quantity of a content line, as one text.
QString LineText(TInstantObject* Line)
{
    // Class and Id are taken from the reference itself, so the text shows what was stored and not
    // what the subject says once found.
    const auto& Subject = AttributeOf<TInstantReference>(*Line, u"Subject"_s);
    // An empty assembly code leaves two spaces in a row: labour 101400000051 with quantity 1 reads
    // "TLabour 101400000051  1". The four values go in at one pass, so a percent sign in one of
    // them is not taken for a place marker.
    return u"%1 %2 %3 %4"_s.arg(Subject.ObjectClassName(), Subject.ObjectId(),
                                ValueOf(*Line, u"AssemblyCode"_s).toString(),
                                ValueOf(*Line, u"Quantity"_s).toString());
}

TEST_F(CatalogueBuilder, ContentLinesAreStoredInTheirAssembliesAndModules)
{
    TPublicDataContext Public(nullptr, PathOf(u"Quorva.qdb"_s), true, false);
    Public.Connect();
    TInstantConnector& Catalogue = *Public.Connector();

    TInstantPtr<TInstantObject> Spot = Catalogue.RetrieveObject(u"TProduct"_s, u"1004010001381"_s);
    ASSERT_TRUE(Spot);
    // A plain pointer to a part that Spot holds; it is good only while Spot is in scope.
    TInstantObject* Assembly = AttributeOf<TInstantParts>(*Spot, u"Assemblies"_s).Items(0);
    // The way down is assembly, its Content part, then the Nodes list of that part. Modules are
    // read in the same way below.
    auto& Lines =
        AttributeOf<TInstantParts>(*AttributeOf<TInstantPart>(*Assembly, u"Content"_s).Value(), u"Nodes"_s);
    ASSERT_EQ(Lines.Count(), 1);
    EXPECT_EQ(LineText(Lines.Items(0)), u"TLabour 101400000051  1"_s);

    TInstantPtr<TInstantObject> Module = Catalogue.RetrieveObject(u"TModule"_s, u"860000000001"_s);
    ASSERT_TRUE(Module);
    auto& Nodes =
        AttributeOf<TInstantParts>(*AttributeOf<TInstantPart>(*Module, u"Content"_s).Value(), u"Nodes"_s);
    ASSERT_EQ(Nodes.Count(), 3) << "two folders and a line, in the order of the text";
    EXPECT_EQ(ValueOf(*Nodes.Items(0), u"Text"_s), u"Materiel"_s);
    EXPECT_EQ(ValueOf(*Nodes.Items(1), u"Text"_s), u"Kabel"_s);
    // A folder keeps its children under the same attribute name, Nodes, so nested folders are read
    // one step at a time with the same call.
    auto& Materials = AttributeOf<TInstantParts>(*Nodes.Items(0), u"Nodes"_s);
    ASSERT_EQ(Materials.Count(), 3);
    // The line stores the element's number 1002010000541 and the code 01 apart, not the joined
    // assembly number 100201000054101.
    EXPECT_EQ(LineText(Materials.Items(0)), u"TProduct 1002010000541 01 1"_s)
        << "an assembly by its element";
    EXPECT_EQ(LineText(Materials.Items(1)), u"TProduct 1002020000765 01 2"_s);
    EXPECT_EQ(LineText(Materials.Items(2)), u"TProduct 1002030000933  1"_s);
    EXPECT_EQ(AttributeOf<TInstantParts>(*Nodes.Items(1), u"Nodes"_s).Count(), 3);
    EXPECT_EQ(LineText(Nodes.Items(2)), u"TAddition 850000000002  1"_s);
}

} // namespace

namespace {

// The stored content lines reach their subjects again: an assembly through its element and
// code, the others by number.
TEST_F(CatalogueBuilder, StoredContentLinesFindTheirSubjects)
{
    TPublicDataContext Public(nullptr, PathOf(u"Quorva.qdb"_s), true, false);
    Public.Connect();
    // Stored owns the module. The typed pointers taken from it below depend on it staying in
    // scope.
    TInstantPtr<TInstantObject> Stored = Public.Connector()->RetrieveObject(u"TModule"_s, u"860000000001"_s);
    auto* Module = InstantCast<TModule>(Stored.get());
    ASSERT_TRUE(Module);
    TAbacusNode* Materials = Module->GetContent()->GetNodes(0);
    // Positions 0, 1 and 2 are the two folders and the addition line, in the order the previous
    // test establishes. A change to that order in the demo text breaks both tests.
    auto* Socket = InstantCast<TLine>(Materials->GetNodes(0));
    ASSERT_TRUE(Socket);
    auto* Assembly = InstantCast<TAssembly>(Socket->GetSubject());
    ASSERT_TRUE(Assembly);
    // The number is put together from the element's number and the code: 1002010000541 followed by
    // 01.
    EXPECT_EQ(Assembly->GetNumber(), u"100201000054101"_s);
    EXPECT_EQ(Assembly->Caption(), u"Afbryder 1-pol, hvid, 1 modul Planforsænket"_s);
    EXPECT_EQ(Assembly->GetContent()->GetNodeCount(), 2);
    auto* Addition = InstantCast<TLine>(Module->GetContent()->GetNodes(2));
    ASSERT_TRUE(Addition);
    EXPECT_TRUE(InstantCast<TAddition>(Addition->GetSubject()));
    EXPECT_EQ(Module->GetUnitName(), u"stk"_s);
    // Each sub-folder counts once.
    const double Cables = Module->GetContent()->GetNodes(1)->Price().Article().Base();
    // Without this, the sum below could still agree if the cables had lost their prices and
    // counted as 0 on both sides.
    EXPECT_GT(Cables, 0);
    // The module's price must be the sum of its three top nodes: both folders and the total of the
    // addition line. A folder counted twice, or left out, would break the equality.
    EXPECT_DOUBLE_EQ(Module->ArticlePrice(),
                     Materials->Price().Article().Base() + Cables + Addition->Total().Article().Base());
}

} // namespace
