/*
 * Sends article lines of a CSV file through the local article import and checks what they leave in
 * the project. The fixture points the application state at a copied user database, makes an empty
 * project and maps six input columns. A run writes the lines to a file, reads it through the
 * mapped columns and changes the project, which stays in place so that a second run meets the
 * products of the first. The last test needs no file: it compares the run's number index with the
 * project's own search while subjects are removed and renumbered.
 */
#include "exchange/import/ImportFixture.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "exchange/import/SubjectLocalImport.h"
#include "exchange/import/SubjectLocalImportRun.h"
#include "exchange/import/TabularReaders.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"
#include "platform/rtl/Exceptions.h"
#include "support/ErrorMessage.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class LocalArticleRun : public ImportTest
{
protected:
    void SetUp() override
    {
        // Must come first: the copy below takes Quorva.prvdb from the test folder that the base
        // class prepares.
        ImportTest::SetUp();
        // The run finds suppliers through the application state's user database, which lies
        // beside its catalogue: this test's copy, never the build's demo files that other test
        // programs copy at the same time.
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath = PathOf(u"Quorva.qdb"_s);
        const QString UserDatabase = PathOf(AppFileNamePart(u".prvdb"_s));
        // Guards the Connect below: if the path were derived otherwise, the test would open a
        // database outside its own folder.
        ASSERT_EQ(GlobalObjects().GetUserDatabasePath(), UserDatabase);
        ASSERT_TRUE(QFile::copy(PathOf(u"Quorva.prvdb"_s), UserDatabase));
        GlobalObjects().GetUserDataContext().Connect();
        ASSERT_TRUE(GlobalObjects().FindSupplier(u"1100017"_s));
        Project = InstantCreate<TProject>();
        // Number;Text;Unit;Price;Supplier;Group
        const char* Fields[] = {"Number", "Text", "Unit", "Price", "SupplierId", "DiscountCode"};
        // Input columns count from 1, so Number becomes column 1 and DiscountCode column 6.
        for (int I = 0; I < 6; ++I)
            Profile.Mappings().AddMapping(I + 1, QString::fromLatin1(Fields[I]));
    }
    void TearDown() override
    {
        // Lets go of the project and its subjects before the base class tears down.
        Project = nullptr;
        ImportTest::TearDown();
    }
    // Runs the import of the lines; the run for its counts.
    std::unique_ptr<TSubjectLocalImportRun> Run(const QByteArray& Lines, int StopAfter = 0)
    {
        const QString File = WriteFile(u"articles.csv"_s, Lines);
        TTabularCsvFileReader Reader(Profile, TTabularReader::JoinMappedColumns, File, u';', false);
        // The callbacks below hold this call's locals by reference, so the run may execute only in
        // here; the caller gets it back to read its results.
        auto Import = std::make_unique<TSubjectLocalImportRun>(*Project, Importer);
        int Rows = 0;
        Import->OnProgress = [&](const QString& Text, int) {
            Progress << Text;
            ++Rows;
        };
        Import->Stopped = [&] {
            // Zero never stops. With 2 the answer turns true once two progress texts have come in.
            return StopAfter > 0 && Rows >= StopAfter;
        };
        Import->Execute(Reader);
        return Import;
    }
    TProduct* Product(const QString& Number) const
    {
        return InstantCast<TProduct>(Project->FindLocalSubject(Number));
    }

    TSubjectLocalTabularProfile Profile;
    // Must stay declared after Profile, which its initialiser takes. The fixed time lets a test
    // compare the products' update time exactly.
    TSubjectLocalImporter Importer{Profile, QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    TInstantPtr<TProject> Project;
    QStringList Progress;
};

TEST_F(LocalArticleRun, RowsBecomeProductsWithAnArticleAtTheirSupplier)
{
    // An article file in the office's ANSI code page.
    const auto Import = Run(u"A-1;Kabel;m;12,50;1100017;110\r\n"
                            ";Uden nummer;;1;1100017;\r\n"
                            "A-2;Ukendt leverandør;stk;3;9999999;110\r\n"
                            "A-3;Uden leverandør;stk;4;;\r\n"
                            "A-4;Ukendt gruppe;stk;5;1100017;777\r\n"_s.toLatin1());
    // Five rows go in, but the one without a number makes no product.
    EXPECT_EQ(Import->ImportedCount(), 4);
    EXPECT_TRUE(Import->UsedCatchAll());
    // The first figure counts imported rows, not rows read: the row without a number reports 1/5 a
    // second time.
    EXPECT_EQ(Progress, QStringList({u"1/5"_s, u"1/5"_s, u"2/5"_s, u"3/5"_s, u"4/5"_s}));
    ASSERT_EQ(Project->GetSubjectCount(), 4);
    struct TExpected
    {
        QString Number, Text, Unit, Supplier, Group;
        double Price;
    };
    // An unknown supplier with a group code ends at 0000001 in group 200900; with neither supplier
    // nor code the group is 000000. A known supplier is kept when its group 777 is unknown, and
    // the article gets 000000.
    const TExpected Expected[] = {
        {u"A-1"_s, u"Kabel"_s, u"m"_s, u"1100017"_s, u"110"_s, 12.5},
        {u"A-2"_s, u"Ukendt leverandør"_s, u"stk"_s, u"0000001"_s, u"200900"_s, 3},
        {u"A-3"_s, u"Uden leverandør"_s, u"stk"_s, u"0000001"_s, u"000000"_s, 4},
        {u"A-4"_s, u"Ukendt gruppe"_s, u"stk"_s, u"1100017"_s, u"000000"_s, 5},
    };
    for (const TExpected& Row : Expected) {
        SCOPED_TRACE(Row.Number.toStdString());
        TProduct* Found = Product(Row.Number);
        ASSERT_NE(Found, nullptr);
        EXPECT_EQ(Found->GetText(), Row.Text);
        EXPECT_EQ(Found->GetUnitName(), Row.Unit);
        EXPECT_EQ(Found->UpdateTime(), Importer.ImportTime());
        ASSERT_EQ(Found->GetArticleCount(), 1);
        TArticle* Article = Found->GetArticle(0);
        EXPECT_EQ(Article->Id(), Row.Supplier);
        EXPECT_DOUBLE_EQ(Article->Price(), Row.Price);
        TDiscountGroup* Group = Article->DiscountGroup();
        // A missing group compares as an empty number, so it fails the check instead of crashing
        // the test.
        EXPECT_EQ(Group ? Group->GroupNumber() : QString(), Row.Group);
    }
    TInstantPtr<TDiscountGroup> CatchAll =
        GlobalObjects().FindSupplier(u"0000001"_s)->FindDiscountGroup(u"200900"_s);
    ASSERT_TRUE(CatchAll);
    EXPECT_EQ(CatchAll->Text(), u"Quorva Øvrigt Diverse"_s);
}

TEST_F(LocalArticleRun, ASecondRunUpdatesTheSameProductsAndReplacesOtherSubjects)
{
    TInstantPtr<TLabour> Labour = InstantCreate<TLabour>();
    Labour->SetNumber(u"B-1"_s);
    Project->AddSubject(Labour.get());
    // The lower-case b-1 must meet the labour B-1, as numbers are matched without regard to case.
    // Two subjects remain, not three.
    Run(u"A-1;Kabel;m;12,50;1100017;110\r\nb-1;Rør;m;2;1100017;110\r\n"_s.toLatin1());
    TProduct* First = Product(u"A-1"_s);
    ASSERT_NE(First, nullptr);
    ASSERT_NE(Product(u"B-1"_s), nullptr) << "a product takes the labour's place";
    EXPECT_EQ(Project->GetSubjectCount(), 2);

    // Both rows name A-1 in different case, so the later one wins: text 3x2,5, price 14 and
    // supplier 1200024.
    const auto Again = Run("a-1;Kabel 3x1,5;m;13;1100017;1101\r\nA-1;Kabel 3x2,5;m;14;1200024;\r\n");
    EXPECT_FALSE(Again->UsedCatchAll());
    EXPECT_EQ(Project->GetSubjectCount(), 2);
    // Compares pointers: the product is changed in place, so references to it survive a second
    // import.
    EXPECT_EQ(Product(u"A-1"_s), First);
    EXPECT_EQ(First->GetText(), u"Kabel 3x2,5"_s);
    ASSERT_EQ(First->GetArticleCount(), 1) << "the one article moves to the row's supplier";
    EXPECT_EQ(First->GetArticle(0)->Id(), u"1200024"_s);
    EXPECT_DOUBLE_EQ(First->GetArticle(0)->Price(), 14);
}

TEST_F(LocalArticleRun, AStopEndsAfterTheCurrentRowAndAFailingRowKeepsTheOnesBefore)
{
    // The stop is noticed after the second row, so A-3 is never imported.
    Run("A-1;a;m;1;1100017;\r\nA-2;b;m;1;1100017;\r\nA-3;c;m;1;1100017;\r\n", 2);
    EXPECT_EQ(Project->GetSubjectCount(), 2);

    // A fresh project, as the two products of the stopped run would spoil the count below.
    Project = InstantCreate<TProject>();
    const QString File = WriteFile(u"articles.csv"_s, "A-1;a;m;1;1100017;\r\nA-2;b;m;1;1100017;\r\n");
    TTabularCsvFileReader Reader(Profile, TTabularReader::JoinMappedColumns, File, u';', false);
    TSubjectLocalImportRun Import(*Project, Importer);
    Import.OnProgress = [](const QString& Text, int) {
        // The text 1/2 comes when the first row is already in the project. The exception leaves
        // Execute with its message unchanged and A-1 stays.
        if (Text == u"1/2"_s)
            throw Exception(u"Kan ikke gemme"_s);
    };
    EXPECT_EQ(ErrorMessage([&] { Import.Execute(Reader); }), u"Kan ikke gemme"_s);
    EXPECT_EQ(Project->GetSubjectCount(), 1);
}

// The run's index answers as the project's own search, also after the run changed subjects.
TEST_F(LocalArticleRun, TheNumberIndexFindsWhatTheProjectFinds)
{
    const auto Add = [&](auto Subject, const QString& Number, const QString& Alias) {
        Subject->SetNumber(Number);
        Subject->SetAlias(Alias);
        Project->AddSubject(Subject.get());
        return Subject;
    };
    // The names clash on purpose: "tavle" is the number of the first subject and the alias of the
    // second, "x1" the alias of the first and the number of the third. The index must settle such
    // ties as the project does.
    Add(InstantCreate<TLabour>(), u"Tavle"_s, u"X1"_s);
    TInstantPtr<TProduct> Product = Add(InstantCreate<TProduct>(), u"5701234567890"_s, u"tavle"_s);
    Add(InstantCreate<TProduct>(), u"x1"_s, QString());
    TLocalSubjectIndex Index(*Project);
    const QStringList Numbers = {u"TAVLE"_s,         u"x1"_s,     u"567890"_s,
                                 u"5701234567890"_s, u"ukendt"_s, QString()};
    const auto Same = [&] {
        for (const QString& Number : Numbers)
            EXPECT_EQ(Index.Find(Number), Project->FindLocalSubject(Number)) << Number.toStdString();
    };
    Same();
    TSubject* First = Project->GetSubjects(0);
    // The index goes first, while the project still holds the subject.
    Index.Remove(First);
    Project->RemoveSubject(First);
    Same();
    Product->SetNumber(u"5709999999990"_s);
    // The product is already indexed under its old number. Adding it again must also keep the old
    // number and its tail 567890 from giving answers the project no longer gives.
    Index.Add(Product.get());
    Same();
}

} // namespace
