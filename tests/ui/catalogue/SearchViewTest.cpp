/*
 * Drives the catalogue search from the typed text to the stored object: the query built from the
 * text, the browse form that runs it, and the commands that make, copy, delete or restatus what it
 * shows. The query test needs no form; the others share a fixture that installs the catalogue
 * forms and holds the demo catalogue's state. Their usual path is to set the search text, execute
 * the search action, and then read the data set, the grid or the reported status text. Where a
 * command opens a dialog, its answer must be arranged with WhenModal before the command is
 * triggered, because the command waits for the dialog. Tests that write to the catalogue either
 * run in the derived fixture or put the old value back themselves.
 */
#include "ui/catalogue/CatalogueFields.h"
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/CatalogueImages.h"
#include "ui/catalogue/ElementStatusPicker.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectGroupTree.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/EditForms.h"
#include "ui/project/dialogs/ElementEditForm.h"
#include "ui/project/dialogs/SubjectFinderForm.h"
#include "ui/project/dialogs/SubjectSearchView.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/utils/Utility.h"

#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ScriptedInteraction.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Statement and parameters are compared whole, so even a changed space or bracket in the SQL fails
// here. Without the text search, the cases beginning with a digit sort by Id and those beginning
// with a letter by Alias; the text search sorts by Id.
TEST(SubjectSearchQueryTest, ThePartsExamplesAndTheirTransformations)
{
    // The cases fix the rules by contrast. Six digits look up ShortNumber exactly, while seven
    // become a prefix, 1234567%. Single dots are dropped, so 10.02020.000737 becomes
    // 1002020000737%, but two dots in a row become the wildcard itself, and 12..34 gives 12%34
    // with no wildcard at the end. A double quote turns into a single one.
    struct TCase
    {
        QString Text;
        // True splits the text at blanks and looks for each word in Keywords; false takes the text
        // as an alias or a number. The dotted number is listed with both values: with true it
        // keeps its dots and stays one word.
        bool TextSearch;
        QString Command;
        // Wildcards belong to the bound value, not to the statement. Two blanks between a and b
        // leave an empty word in the middle, bound as %%, so the words are numbered Word0 to
        // Word2.
        QVariantMap Parameters;
    } Cases[] = {
        {u"kabel 3x1,5"_s,
         true,
         u"SELECT * FROM ANY TElement WHERE ((Keywords LIKE :Word0 AND Keywords LIKE :Word1)) ORDER BY Id"_s,
         {{u"Word0"_s, u"%kabel%"_s}, {u"Word1"_s, u"%3x1,5%"_s}}},
        {u"123456"_s,
         false,
         u"SELECT * FROM TProduct WHERE ShortNumber = :Number ORDER BY Id"_s,
         {{u"Number"_s, u"123456"_s}}},
        {u"1234567"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Id"_s,
         {{u"Pattern"_s, u"1234567%"_s}}},
        {u"12..34"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Id"_s,
         {{u"Pattern"_s, u"12%34"_s}}},
        {u"10.02020.000737"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Id"_s,
         {{u"Pattern"_s, u"1002020000737%"_s}}},
        {u"10.02020.000737"_s,
         true,
         u"SELECT * FROM ANY TElement WHERE ((Keywords LIKE :Word0)) ORDER BY Id"_s,
         {{u"Word0"_s, u"%10.02020.000737%"_s}}},
        {u"abc"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Alias"_s,
         {{u"Pattern"_s, u"abc%"_s}}},
        {u"12+3"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Id"_s,
         {{u"Pattern"_s, u"12+3%"_s}}},
        {u"a\"b"_s,
         false,
         u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY Alias"_s,
         {{u"Pattern"_s, u"a'b%"_s}}},
        {u"a  b"_s,
         true,
         u"SELECT * FROM ANY TElement WHERE ((Keywords LIKE :Word0 AND Keywords LIKE :Word1 AND Keywords LIKE :Word2)) ORDER BY Id"_s,
         {{u"Word0"_s, u"%a%"_s}, {u"Word1"_s, u"%%"_s}, {u"Word2"_s, u"%b%"_s}}},
    };
    // Each expectation prints the typed text, which is how a failing row of the table is told from
    // the others.
    for (const TCase& Case : Cases) {
        const TSubjectQuery Query = BuildSubjectSearchQuery(Case.Text, Case.TextSearch);
        EXPECT_EQ(Query.Command, Case.Command) << Case.Text.toStdString();
        EXPECT_EQ(Query.Parameters, Case.Parameters) << Case.Text.toStdString();
    }
    // The bound number is compared with the Status stored for the elements, so renumbering the
    // constants would make the query list the wrong ones.
    EXPECT_EQ(BuildStatusQuery(esExamine).Parameters.value(u"Status"_s), 5) << "4 is a candidate";
    // 2000 one-letter words joined by 1999 blanks would need 2000 LIKE conditions. The builder has
    // to refuse such a text with an EBusinessError instead of returning a statement.
    EXPECT_THROW(BuildSubjectSearchQuery(QStringList(2000, u"a"_s).join(u' '), true), EBusinessError);
}

// Base for the tests that need a browse form. Google Test makes a new fixture for each test, so no
// test sees the members of another.
class SearchViewTest : public ::testing::Test
{
protected:
    // Runs after State has been constructed. A derived fixture that overrides it must call it
    // first, as SubjectChangesTest does.
    void SetUp() override { InstallCatalogueForms(); }
    // Being a member, it outlives the forms that a test body declares, which are gone before the
    // fixture is destroyed.
    TDemoCatalogueState State;
};

// The search button follows the difference between the text and the last search: enabled with a
// new text, disabled once that has been searched, enabled again after one more character.
TEST_F(SearchViewTest, SearchReportsItsCountAndTheButtonWaitsForAChange)
{
    TSubjectSearchBrowseForm View;
    // Checks rows, parents and indexes whenever the model signals a change. It has to exist before
    // the search to see the rows arrive.
    QAbstractItemModelTester Tester(&View.DataSet().Exposer());
    QStringList Status;
    View.OnShowStatus = [&Status](TSubjectViewForm&, const QString& Text) {
        Status << Text;
    };
    // Without the text search this is bound as pvik3g15% and compared with both Alias and Id.
    View.SetSearchText(u"pvik3g15"_s);
    View.UpdateActions();
    EXPECT_TRUE(View.SearchButton()->isEnabled());
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 3) << "the alias, whatever its case";
    ASSERT_EQ(Status.size(), 1);
    // Just the beginning is compared, since the text goes on after the bracket.
    EXPECT_TRUE(Status.front().startsWith(u"3 emner fundet ("_s)) << Status.front().toStdString();
    View.UpdateActions();
    EXPECT_FALSE(View.SearchButton()->isEnabled());
    // The edit's own change signal is enough here: the button is enabled again without a call of
    // UpdateActions.
    View.SearchEdit()->setText(u"pvik3g15-"_s);
    EXPECT_TRUE(View.SearchButton()->isEnabled());
    // Keywords: every word somewhere in the text.
    View.SearchTextCheckBox()->setChecked(true);
    // Becomes the two conditions %KABEL% and %hvid%, which must both hold, in whatever order the
    // words stand.
    View.SetSearchText(u"KABEL hvid"_s);
    View.SearchActionExecute();
    EXPECT_GT(View.DataSet().ObjectCount(), 0);
    // SQLite's own LIKE ignores case for ASCII letters alone, so a search for ø needs more than
    // the default comparison.
    View.SetSearchText(u"rør ø16"_s);
    View.SearchActionExecute();
    EXPECT_GT(View.DataSet().ObjectCount(), 0) << "the Danish letters without regard to case";
    TInstantPtr<TFolder> Basket = InstantCreate<TFolder>();
    View.AddSelectionTo(Basket.get());
    EXPECT_EQ(Basket->GetNodeCount(), 1) << "the focused row, nothing being selected";
}

TEST_F(SearchViewTest, NothingFoundKeepsTheTextSelectedAndTheGridAsItWas)
{
    TSubjectSearchBrowseForm View;
    QStringList Status;
    View.OnShowStatus = [&Status](TSubjectViewForm&, const QString& Text) {
        Status << Text;
    };
    // A search with one hit comes first, so that the zero counts below prove the old row has been
    // removed and was not merely never there.
    View.SetSearchText(u"1001010000107"_s);
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 1);
    // One text holds quotes and an OR, the other LIKE's wildcards % and _. Both must be treated as
    // a text to look for: if the first became part of the condition, it would match rows.
    for (const QString& Text : {u"zz\" OR \"1\"=\"1"_s, u"%_ingen_"_s}) {
        View.SetSearchText(Text);
        View.SearchActionExecute();
        EXPECT_EQ(View.DataSet().ObjectCount(), 0) << Text.toStdString();
        // The selection lets the next key typed replace the text that found nothing.
        EXPECT_EQ(View.SearchEdit()->selectedText(), Text);
        // Each search appends its message, so the last entry belongs to the text just searched.
        EXPECT_EQ(Status.back(), u"Ingen emner matcher \"%1\""_s.arg(Text));
    }
    // The message quotes the three blanks as typed, without trimming them.
    View.SetSearchText(u"   "_s);
    View.SearchActionExecute();
    EXPECT_EQ(Status.back(), u"Ingen emner matcher \"   \""_s) << "blanks run no query";
}

TEST_F(SearchViewTest, StatusListsAndTheCommonStatus)
{
    TSubjectSearchBrowseForm View;
    // Listing a status switches the mode by itself; no separate call of SetSearchMode is needed.
    View.ShowStatus(esExamine);
    EXPECT_EQ(View.SearchMode(), TSubjectSearchBrowseForm::smStatus);
    // With no objects there is no status to share, and the result is 0 and not an error.
    QList<TInstantObject*> None;
    EXPECT_EQ(TSubjectBrowseForm::CommonStatus(None), 0);
    // Eleven digits of a longer number, bound as 10010100001%. Numbers such as 1001010000107 and
    // 1001010000114 both begin with it, which gives the two objects needed below.
    View.SetSearchText(u"10010100001"_s);
    View.SearchActionExecute();
    ASSERT_GE(View.DataSet().ObjectCount(), 2);
    QList<TInstantObject*> Two = {View.DataSet().Objects(0), View.DataSet().Objects(1)};
    EXPECT_EQ(TSubjectBrowseForm::CommonStatus(Two), 0);
    QList<TInstantObject*> Nothing;
    // The search leaves no row selected, so the list is filled from the focus instead of coming
    // back empty.
    View.GetSelectedObjects(Nothing);
    ASSERT_EQ(Nothing.size(), 1) << "the focused row";
    EXPECT_EQ(Nothing.front(), View.FocusedObject());
}

// Demo catalogue numbers: a product with the assemblies 01, 02 and 03, and one without.
const QString MountedProduct = u"1002010000541"_s;
// The full number is still searched as a prefix, 1001010000107%, but finds one catalogue row, so
// tests may take object 0 without looking further.
const QString CableProduct = u"1001010000107"_s;

// The steps build on each other: the row must be open before its assemblies can be read or
// focused, and Child may be used just as long as it stays open.
TEST_F(SearchViewTest, AssembliesAreChildRowsMadeWhenTheRowOpens)
{
    TSubjectSearchBrowseForm View;
    TSubjectGrid& Grid = *View.Grid();
    // Fatal mode aborts at the first inconsistency, including one in the child rows that are
    // inserted while the row opens.
    QAbstractItemModelTester Tester(Grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    int Chosen = 0;
    View.OnChoose = [&Chosen](TSubjectViewForm&) {
        ++Chosen;
    };
    View.SetSearchText(MountedProduct);
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 1);
    const QModelIndex Row = Grid.model()->index(0, 0);
    EXPECT_TRUE(Grid.model()->hasChildren(Row)) << "the mark before the assemblies are read";
    Grid.setFocus();
    Grid.setCurrentIndex(Row);
    // The key is sent to the grid and acts on its current row, hence the focus and the current
    // index set just before.
    QTest::keyClick(&Grid, Qt::Key_Space);
    ASSERT_TRUE(Grid.isExpanded(Row));
    auto* Product = InstantCast<TProduct>(View.DataSet().Objects(0));
    ASSERT_EQ(Grid.model()->rowCount(Row), Product->GetAssemblyCount());
    TAssembly* First = Product->GetAssembly(0);
    // Reads a cell of the first assembly. The field name gives the column, the column its section
    // in the model, and the section the index under Row.
    const auto Cell = [&](const QString& Field) {
        return Grid.CellText(Grid.model()->index(0, Grid.SectionOf(Grid.ColumnByField(Field)), Row));
    };
    EXPECT_EQ(Cell(u"DisplayNumber"_s), First->AssemblyCode());
    EXPECT_EQ(Cell(u"Caption"_s), First->AssemblyType()->Caption());
    EXPECT_EQ(Cell(u"DisplayArticleValue"_s), FormatAmount(First->GetArticlePriceValue()));
    EXPECT_EQ(Cell(u"ElementStatus"_s), QString());
    // A double click on a row with assemblies opens it; on an assembly it chooses.
    Q_EMIT Grid.doubleClicked(Row);
    EXPECT_EQ(Chosen, 0);
    const QModelIndex Child = Grid.model()->index(0, 0, Row);
    // The signal is emitted directly, without a mouse position. Chosen was still 0 after the
    // element's row and rises to 1 for the assembly.
    Q_EMIT Grid.doubleClicked(Child);
    EXPECT_EQ(Chosen, 1);
    // Nothing selected, the focused assembly is what goes into a folder.
    Grid.clearSelection();
    // NoUpdate moves the focus without selecting, which leaves the selection empty as the fallback
    // requires.
    Grid.selectionModel()->setCurrentIndex(Child, QItemSelectionModel::NoUpdate);
    QList<TInstantObject*> Selected;
    View.GetSelectedObjects(Selected);
    ASSERT_EQ(Selected.size(), 1);
    // The same object is expected, not an equal copy.
    EXPECT_EQ(Selected.front(), First);
    View.UpdateActions();
    EXPECT_FALSE(View.EditSubjectAction()->isEnabled()) << "an assembly is edited in its element";
    EXPECT_TRUE(View.ChangeStatusAction()->isEnabled());
    EXPECT_TRUE(View.ShowDataSheetsAction()->isEnabled()) << "its product's data sheets";
    // Ctrl+Left on an assembly closes its element's row.
    QTest::keyClick(&Grid, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FALSE(Grid.isExpanded(Row));
    // An invalid parent means a top-level row: the focus has moved from the assembly up to its
    // element, since its own row is no longer shown.
    EXPECT_EQ(Grid.currentIndex().parent(), QModelIndex());
    // Every row shows its kind before the number: the product's and its assemblies'.
    const auto Picture = [&Grid](const QModelIndex& Node) {
        // Copies of one pixmap share their cache key, so equal keys prove that the cell shows that
        // very picture.
        return Grid.model()->data(Node, Qt::DecorationRole).value<QPixmap>().cacheKey();
    };
    const int NumberSection = Grid.SectionOf(Grid.ColumnByField(u"DisplayNumber"_s));
    EXPECT_EQ(Picture(Row.siblingAtColumn(NumberSection)), SubjectTypeImage(stProduct).cacheKey());
    EXPECT_EQ(Picture(Grid.model()->index(0, NumberSection, Row)), SubjectTypeImage(stAssembly).cacheKey());
    // The element's own row shows its status as a picture named by its tip, 0 as well; the
    // statuses without a picture show none.
    const QModelIndex StatusCell =
        Grid.model()->index(0, Grid.SectionOf(Grid.ColumnByField(u"ElementStatus"_s)));
    EXPECT_FALSE(
        Grid.model()->data(Grid.model()->index(0, StatusCell.column(), Row), Qt::DecorationRole).isValid())
        << "an assembly has no status";
    // The loop overwrites the status of the live product, so the old value is remembered and set
    // again afterwards.
    const int Kept = ElementStatusOf(Product);
    // Indexed by the status value, so the order must follow the constants from esUndefined to
    // esCandidate.
    const QString Names[] = {u"(Ingen)"_s, u"Udvalgt"_s, u"Igangværende"_s, u"Færdig"_s, u"Kandidat"_s};
    for (int Status = esUndefined; Status <= esCandidate; ++Status) {
        // Nothing refreshes the grid between this call and the checks: the cell has to read the
        // status from the object each time it is asked.
        SetElementStatus(Product, Status);
        EXPECT_EQ(Grid.CellText(StatusCell), QString()) << Status;
        EXPECT_EQ(Grid.model()->data(StatusCell, Qt::ToolTipRole).toString(), Names[Status]);
        if (Status == esCandidate)
            EXPECT_FALSE(Grid.model()->data(StatusCell, Qt::DecorationRole).isValid());
        else
            EXPECT_EQ(Picture(StatusCell), ElementStatusImage(Status).cacheKey()) << Status;
    }
    SetElementStatus(Product, Kept);
    // Neighbouring statuses are compared by their pixels. Cache keys would not do, as two pixmaps
    // made separately have different keys even when they look alike.
    for (int Status = esUndefined; Status < esComplete; ++Status)
        EXPECT_NE(ElementStatusImage(Status).toImage(), ElementStatusImage(Status + 1).toImage()) << Status;
}

TEST_F(SearchViewTest, ModesShowTheirTreeAndHostsOfferOnlySome)
{
    TSubjectSearchBrowseForm View;
    View.resize(800, 500);
    // isVisible is false for a child of a hidden window, so the panels can be checked only after
    // the form is shown.
    View.show();
    EXPECT_TRUE(View.SearchPanel()->isVisible());
    EXPECT_FALSE(View.NavigationPanel()->isVisible());
    EXPECT_EQ(View.ProductGroupTreeView(), nullptr) << "the trees are made on first use";
    // Setting the mode creates the tree, swaps the panels and checks the mode's action in one
    // call.
    View.SetSearchMode(TSubjectSearchBrowseForm::smProductGroups);
    ASSERT_NE(View.ProductGroupTreeView(), nullptr);
    EXPECT_TRUE(View.NavigationPanel()->isVisible());
    EXPECT_TRUE(View.ProductGroupTreeView()->isVisible());
    EXPECT_FALSE(View.SearchPanel()->isVisible());
    EXPECT_TRUE(View.ModeAction(TSubjectSearchBrowseForm::smProductGroups)->isChecked());
    View.SetSearchMode(TSubjectSearchBrowseForm::smTradeGroups);
    ASSERT_NE(View.TradeGroupTreeView(), nullptr);
    // The earlier tree is hidden, not destroyed, so both pointers remain usable.
    EXPECT_FALSE(View.ProductGroupTreeView()->isVisible());
    // Asserted and not merely expected, because the next check dereferences item 0.
    ASSERT_GT(View.TradeGroupTreeView()->topLevelItemCount(), 0);
    EXPECT_GT(View.TradeGroupTreeView()->topLevelItem(0)->childCount(), 0)
        << "sub-groups under their hundred";
    View.SetSearchMode(TSubjectSearchBrowseForm::smFind);
    EXPECT_FALSE(View.NavigationPanel()->isVisible());
    EXPECT_TRUE(View.SearchPanel()->isVisible());
    // A host offering the search alone, without status filters.
    View.SetOfferedModes(1);
    // Both settings take effect on the actions at once, without UpdateActions. The value 1 leaves
    // mode 0 on offer and removes modes 1, 2 and 3.
    View.SetShowStatusFilters(false);
    for (int Mode : {1, 2, 3})
        EXPECT_FALSE(View.ModeAction(Mode)->isVisible()) << Mode;
    EXPECT_TRUE(View.ModeAction(0)->isVisible());
    EXPECT_FALSE(View.StatusAction(0)->isVisible());
}

// The project's local subjects whose number begins with the text join the catalogue's hits.
TEST_F(SearchViewTest, TheCountIncludesTheProjectsLocalSubjects)
{
    // Project and Local are declared before the view, so they are released after it and the
    // pointers given to it stay valid.
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
    // Gives 1001010000107-lokal, which begins with the text searched for but is not stored in the
    // catalogue.
    Local->SetNumber(CableProduct + u"-lokal"_s);
    Project->AddSubject(Local.get());
    TSubjectSearchBrowseForm View;
    QString Status;
    View.OnShowStatus = [&Status](TSubjectViewForm&, const QString& Text) {
        Status = Text;
    };
    View.SetSearchText(CableProduct);
    View.SearchActionExecute();
    // The count without a project, against which the local subject shows.
    ASSERT_EQ(View.DataSet().ObjectCount(), 1);
    View.SetProject(Project.get());
    // The search is run again once the project is set: one catalogue hit and one local subject
    // make 2.
    View.SetSearchText(CableProduct);
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 2);
    EXPECT_TRUE(Status.startsWith(u"2 emner fundet ("_s)) << Status.toStdString();
    EXPECT_TRUE(View.DataSet().Locate(Local.get()));
}

// For tests that create or delete stored subjects. It adds a writable catalogue, the edit forms
// and a scripted user to the base fixture.
class SubjectChangesTest : public SearchViewTest
{
protected:
    void SetUp() override
    {
        SearchViewTest::SetUp();
        RegisterEditForms();
        // The catalogue of this copy may be changed.
        QFile Ini(GlobalObjects().ProgramFileName(u".ini"_s));
        // Opening for writing alone empties an existing file, so the settings are exactly the
        // lines written here.
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
        Ini.write("[Connection]\r\nDatabasePath=.\\Quorva.qdb\r\nReadOnly=0\r\n");
        Ini.close();
        // The running preferences are changed as well as the file, so both say that writing is
        // allowed.
        GlobalObjects().GetPreferences().SetDatabaseReadOnly(false);
    }
    // Answers the edit form that a command opens: Number typed and OK, or Cancel without one.
    static void AnswerEditForm(const QString& Number, QString* Shown = nullptr)
    {
        // The lambda runs when the dialog opens, after this method has returned, so its captures
        // are copies. What Shown points to must still exist then.
        WhenModal([Number, Shown](QWidget& Modal) {
            auto* Form = qobject_cast<TElementEditForm*>(&Modal);
            ASSERT_NE(Form, nullptr) << Modal.metaObject()->className();
            // Read before anything is typed, so it holds what the form opened with, as
            // number|text.
            if (Shown)
                *Shown = Form->NumberEdit->text() + u'|' + Form->TextEdit->text();
            if (Number.isEmpty()) {
                Form->CancelButton()->click();
                return;
            }
            // Selecting first makes the typed number replace the one already there.
            Form->NumberEdit->selectAll();
            QTest::keyClicks(Form->NumberEdit, Number);
            // The OK button is brought up to date before the click, since clicking a disabled
            // button does nothing.
            Form->UpdateActions();
            Form->OkButton()->click();
            // A refused OK would leave the command waiting for ever. Cancelling ends the dialog,
            // and the failure is still recorded.
            if (Form->isVisible()) {
                ADD_FAILURE() << "OK left the form open";
                Form->CancelButton()->click();
            }
        });
    }
    // Asks the catalogue's connector and not the view, so it tells what was stored. The result is
    // empty when there is no object with that Id.
    static TInstantPtr<TInstantObject> Stored(const QString& Class, const QString& Id)
    {
        return GlobalObjects().GetPublicDataContext().Connector()->RetrieveObject(Class, Id);
    }
    // Gives the prepared answers and keeps a log of what was asked, which some checks print when
    // they fail.
    TScriptedInteraction User;
};

// Each answer is armed just before its command and serves one dialog. The third has an empty
// number and therefore cancels.
TEST_F(SubjectChangesTest, NewSubjectsAndCopiesAreStoredOnOkAndShownAndCancelLeavesNothing)
{
    TSubjectSearchBrowseForm View;
    View.SetSearchText(CableProduct);
    View.SearchActionExecute();
    View.UpdateActions();
    ASSERT_TRUE(View.NewAction(1)->isEnabled());
    EXPECT_FALSE(View.NewCloneAction()->isVisible()) << "the catalogue search offers no copies";
    auto* Original = InstantCast<TProduct>(View.DataSet().Objects(0));
    QString Shown;
    AnswerEditForm(u"1001019999991"_s, &Shown);
    // Called directly, because the action is hidden in this view although the command itself
    // works.
    View.NewCloneActionExecute();
    EXPECT_EQ(Shown, u"|"_s + Original->GetText()) << "the copy comes without number";
    // After OK the new subject is the current one, so it can be read without a new search.
    auto* Copy = InstantCast<TProduct>(View.CurrentSubject());
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Original);
    EXPECT_EQ(Copy->Id(), u"1001019999991"_s) << User.Log.join(u'\n').toStdString();
    EXPECT_TRUE(Stored(u"TProduct"_s, u"1001019999991"_s));
    EXPECT_EQ(Stored(u"TProduct"_s, CableProduct)->Id(), CableProduct) << "the original stays";

    AnswerEditForm(u"LAB-NY-1"_s);
    View.NewAction(1)->trigger();
    ASSERT_TRUE(InstantCast<TLabour>(View.CurrentSubject()));
    EXPECT_EQ(View.CurrentSubject()->Id(), u"LAB-NY-1"_s);
    EXPECT_TRUE(Stored(u"TLabour"_s, u"LAB-NY-1"_s));
    // Taken after the copy and the labour have been added, as the count that a cancelled form must
    // not change.
    const int Shown2 = View.DataSet().ObjectCount();

    AnswerEditForm(QString());
    View.NewAction(0)->trigger();
    EXPECT_EQ(View.DataSet().ObjectCount(), Shown2) << "a cancelled new subject is not shown";
    EXPECT_TRUE(InstantCast<TLabour>(View.CurrentSubject()));
}

TEST_F(SubjectChangesTest, DeleteAsksFirstAndNothingIsAskedWithoutASubject)
{
    TSubjectSearchBrowseForm View;
    // No search has been run yet, so the command has to return before it asks.
    View.DeleteSubjectActionExecute();
    EXPECT_TRUE(User.Log.isEmpty()) << "no current subject";
    View.SetSearchText(CableProduct);
    View.SearchActionExecute();
    // Read before the deletion, while the subject is still current; the expected question needs
    // it.
    const QString Caption = View.CurrentSubject()->Caption();
    User.AnswerConfirm(false);
    View.DeleteSubjectActionExecute();
    EXPECT_EQ(View.DataSet().ObjectCount(), 1);
    User.AnswerConfirm(true);
    View.DeleteSubjectActionExecute();
    // Two attempts must give two identical questions. The filter leaves other log entries out of
    // the comparison.
    EXPECT_EQ(User.Log.filter(u"confirm: "_s), QStringList(2, u"confirm: Slet \"%1\"?"_s.arg(Caption)));
    EXPECT_EQ(View.DataSet().ObjectCount(), 0);
    EXPECT_FALSE(Stored(u"TProduct"_s, CableProduct));
}

// The finder over the catalogue's own view: an assembly is taken, its element is not.
TEST_F(SearchViewTest, TheFinderWithTheCatalogueSearchAcceptsAnAssemblyNotItsElement)
{
    ASSERT_TRUE(HasSubjectSearchView());
    auto Finder = CreateForm<TSubjectFinderForm>();
    Finder->SetAcceptedKinds(TSubjectFinderForm::akAssembly);
    // The finder knows its view through a general interface. The cast proves that the catalogue's
    // own form was put in.
    auto* View = qobject_cast<TSubjectSearchBrowseForm*>(Finder->SearchView()->Widget());
    ASSERT_NE(View, nullptr);
    EXPECT_FALSE(View->CanCreate()) << "the finder neither makes nor deletes subjects";
    EXPECT_FALSE(View->StatusAction(0)->isVisible());
    View->SetSearchText(MountedProduct);
    View->SearchActionExecute();
    // The OK button is judged anew from the focus here and again after the focus has moved.
    Finder->UpdateActions();
    EXPECT_FALSE(Finder->OkButton()->isEnabled()) << "the element is focused";
    TSubjectGrid& Grid = *View->Grid();
    const QModelIndex Row = Grid.model()->index(0, 0);
    Grid.expand(Row);
    // The second assembly is taken, so a finder that returned the first one regardless would fail.
    Grid.setCurrentIndex(Grid.model()->index(1, 0, Row));
    Finder->UpdateActions();
    EXPECT_TRUE(Finder->OkButton()->isEnabled());
    auto* Product = InstantCast<TProduct>(View->DataSet().Objects(0));
    EXPECT_EQ(Finder->SelectedResult(), Product->GetAssembly(1));
    // Both are available from one choice: the assembly as the result and the product it belongs to
    // as the element.
    EXPECT_EQ(Finder->SelectedElement(), Product);
}

// "Skift status..." over an element and one of its assemblies: the element takes the status and
// is stored, the assembly (which has no status) is left as it was and stored nowhere.
TEST_F(SearchViewTest, ChangeStatusStoresTheElementsAndLeavesTheirAssemblies)
{
    TScriptedInteraction User;
    TSubjectSearchBrowseForm View;
    View.SetSearchText(MountedProduct);
    View.SearchActionExecute();
    TSubjectGrid& Grid = *View.Grid();
    const QModelIndex Row = Grid.model()->index(0, 0);
    // The assembly's row exists only once the element's row is open, so this comes before Child is
    // made.
    Grid.expand(Row);
    const QModelIndex Child = Grid.model()->index(0, 0, Row);
    Grid.setCurrentIndex(Row);
    for (const QModelIndex& Selected : {Row, Child})
        Grid.selectionModel()->select(Selected, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(Grid.SelectedRowObjects().size(), 2);
    auto* Product = InstantCast<TProduct>(View.DataSet().Objects(0));
    const int Kept = ElementStatusOf(Product);
    // Always differs from the present status, or the checks below would pass without a change: a
    // draft becomes complete, anything else becomes a draft.
    const int Chosen = Kept == esDraft ? esComplete : esDraft;
    // Casting to a reference throws if another dialog opens, so a wrong form cannot be answered by
    // mistake.
    WhenModal([Chosen](QWidget& Modal) {
        auto& Picker = dynamic_cast<TElementStatusPickerForm&>(Modal);
        Picker.SetStatus(Chosen);
        Picker.done(mrOk);
    });
    View.UpdateActions();
    ASSERT_TRUE(View.ChangeStatusAction()->isEnabled());
    View.ChangeStatusAction()->trigger();
    EXPECT_TRUE(User.Log.filter(u"error"_s).isEmpty()) << User.Log.join(u'\n').toStdString();
    EXPECT_EQ(ElementStatusOf(Product), Chosen);
    EXPECT_FALSE(Product->IsChanged()) << "stored";
    auto* Catalogue =
        static_cast<TInstantSQLiteConnector*>(GlobalObjects().GetPublicDataContext().Connector());
    // Reads the column from the table itself, so the value in memory cannot hide a missing store.
    EXPECT_EQ(Catalogue->SelectValue(u"SELECT Status FROM Product WHERE Id = ?"_s, {Product->Id()}).toInt(),
              Chosen);
    // sqlite_master lists the tables of the database. A count of 0 shows that storing the
    // selection made no table for assemblies.
    EXPECT_FALSE(
        Catalogue->SelectValue(u"SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'Assembly'"_s).toInt())
        << "an assembly is stored with its element, never by itself";
    // The change went into the catalogue, so the old status has to be stored again and not just
    // set.
    SetElementStatus(Product, Kept);
    Product->Store();
}

} // namespace
