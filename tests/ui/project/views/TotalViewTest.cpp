/*
 * Exercises the totals page of a project or folder: the contribution rows, editing in the grid,
 * the saved layouts and the list of factor overrides. The fixture puts two lines into a demo
 * folder and opens the page, and the tests pick a node with Show and find rows by text or by kind
 * and level. Edits go through the grid's model and take effect in a queued update, so Settle has
 * to run before the result is read. Row numbers found before an edit may no longer fit after it,
 * because the rows can be rebuilt.
 */
#include "ui/project/views/DemoFolderFixture.h"

#include "support/ScriptedInteraction.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/TotalView.h"

#include "Common/AbacusFactor.h"
#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/project/Line.h"
#include "Common/Summaries/FactorSummary.h"
#include "Common/Summaries/SummaryClasses.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"
#include "platform/binding/InstantExposer.h"
#include "platform/registry/Registry.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString LabourNumber = u"101100000003"_s;

// The totals page over a project of the demo catalogue, whose folder holds a labour line and a
// line of a free article price.
class TotalViewTest : public DemoFolderTest
{
protected:
    void SetUp() override
    {
        DemoFolderTest::SetUp();
        Labour = AddLine(Folder.get());
        Labour->SetNumber(LabourNumber);
        // The labour line is what gives the folder working time, which the contribution per hour
        // divides by. The free line adds an article price and no time.
        Labour->SetQuantity(2);
        Free = AddLine(Folder.get());
        Free->SetArticlePrice(250);
        Page = CreateForm<TNodeTotalViewForm>();
        Page->resize(900, 600);
        Page->show();
    }
    void TearDown() override
    {
        // The page closes before its saved layouts are deleted from the registry. Layouts left
        // behind would show up in the next test, which counts the entries of the view list.
        Page.reset();
        TRegistry Registry;
        Registry.DeleteKey(ProgramRegistryKey() + u"\\Layouts"_s);
        Registry.Flush();
        DemoFolderTest::TearDown();
    }
    // The returned pointer owns nothing; it stays valid as long as Parent holds the line.
    static TLine* AddLine(TAbacusNode* Parent)
    {
        auto Line = InstantCreate<TLine>();
        Parent->Add(Line.get());
        return Line.get();
    }
    // Setting the node and refreshing belong together here: the tests read the rows directly
    // afterwards, without waiting for the page to update itself.
    void Show(TAbacusNode* Node)
    {
        Page->SetNode(Node);
        Page->Refresh();
    }
    // Rows and Grid ask Page at every call and keep nothing, so they stay right after a test has
    // replaced the page.
    TInstantExposer& Rows() const { return Page->TotalExposer(); }
    TTrenqoDBGrid& Grid() const { return *Page->TotalGrid(); }
    // Gives the first row with this text, or -1 when there is none; -1 must not be passed on as a
    // record number.
    int RowOf(const QString& Text) const
    {
        for (int Row = 0; Row < Rows().RecordCount(); ++Row)
            if (Page->ItemAt(Row)->Text() == Text)
                return Row;
        return -1;
    }
    // The first row of Kind at Level.
    int RowAt(TFactorTotalItem::TKind Kind, TAbacusLevel Level) const
    {
        for (int Row = 0; Row < Rows().RecordCount(); ++Row)
            if (Page->ItemAt(Row)->Kind() == Kind && Page->ItemAt(Row)->Level() == Level)
                return Row;
        return -1;
    }
    // Goes from the field to its column, on to the column's section and then to the cell of that
    // record, so the tests do not depend on the order of the columns.
    QModelIndex Node(int Row, const QString& Field) const
    {
        return Grid().NodeOfRecord(Row, Grid().SectionOf(Grid().ColumnByField(Field)));
    }
    // What the cell shows.
    QString Cell(int Row, const QString& Field) const { return Grid().CellText(Node(Row, Field)); }
    TTrenqoCellDraw Drawn(int Row, const QString& Field) const
    {
        return Grid().CellDraw(Node(Row, Field), false, false);
    }
    // Lets the edits the grid queued run.
    static void Settle() { QCoreApplication::processEvents(); }

    // Both lines belong to the folder and are only borrowed here.
    TLine* Labour = nullptr;
    TLine* Free = nullptr;
    std::unique_ptr<TNodeTotalViewForm> Page;
};

TEST_F(TotalViewTest, TheContributionRowsFollowTheirFormulasToTheOere)
{
    struct TCase
    {
        TAbacusNode* Node;
        bool WithTime;
    };
    auto Bare = InstantCreate<TFolder>();
    Project->Add(Bare.get());
    // The bare folder has a price but no time, which leads the formulas into their zero case.
    AddLine(Bare.get())->SetArticlePrice(99.99);
    for (const TCase& Case : {TCase{Folder.get(), true}, TCase{Bare.get(), false}}) {
        SCOPED_TRACE(Case.WithTime);
        TFactorTotalItems Items(Case.Node);
        // Takes the node's own rows out of the contribution, so that only the rows added below
        // count and the expected sums can be worked out by hand.
        for (int Index = 0; Index < Items.Count(); ++Index)
            Items.Item(Index)->SetIsContribution(false);
        // The two counting rows give 120.5 + 10 = 130.5 for articles and 30.25 + 4.75 = 35 for
        // labour, 165.5 together. The row of 999 does not count and would show at once in the sums
        // if it were included.
        for (const auto& [Article, Labour, Counts] :
             {std::tuple{120.5, 30.25, true}, std::tuple{10.0, 4.75, true},
              std::tuple{999.0, 999.0, false}}) {
            auto Row =
                std::make_unique<TFactorTotalItem>(&Items, TFactorTotalItem::ikDetail, u"Test"_s, lvGross);
            Row->Assign(Article, 0, Labour, 0);
            Row->SetIsContribution(Counts);
            Items.Add(std::move(Row));
        }
        const int First = Items.Count();
        TFactorTotalRows::AddContributionRows(Items, Case.Node);
        // The three new rows are appended after those already there, in the order contribution,
        // contribution per hour, rate; the indexes from First on rely on that.
        ASSERT_EQ(Items.Count(), First + 3);
        const TAbacusPrice& P = Case.Node->Price();
        // The level value of the time is divided by 60 to get hours, so a net time of 90 counts as
        // 1.5.
        const double Hours = P.Time().GetLevelValue(lvNet) / 60;
        EXPECT_EQ(Hours > 0, Case.WithTime);
        const TFactorTotalItem& Margin = *Items.Item(First);
        EXPECT_EQ(Margin.Text(), u"Dækningsbidrag"_s);
        EXPECT_DOUBLE_EQ(Margin.ArticleAmount(), 130.5);
        EXPECT_DOUBLE_EQ(Margin.LabourAmount(), 35);
        EXPECT_DOUBLE_EQ(Margin.SumAmount(), 165.5);
        const TFactorTotalItem& PerHour = *Items.Item(First + 1);
        EXPECT_EQ(PerHour.Text(), u"Dækningsbidrag pr. arbejdstime"_s);
        // Without time the row shows 0, as there is nothing to divide by.
        EXPECT_DOUBLE_EQ(PerHour.ArticleAmount(), Case.WithTime ? 130.5 / Hours : 0);
        EXPECT_DOUBLE_EQ(PerHour.LabourAmount(), Case.WithTime ? 35 / Hours : 0);
        EXPECT_DOUBLE_EQ(PerHour.SumAmount(), PerHour.ArticleAmount() + PerHour.LabourAmount());
        const TFactorTotalItem& Rate = *Items.Item(First + 2);
        EXPECT_EQ(Rate.Text(), u"Dækningsgrad"_s);
        const double ArticleGross = P.Article().GetLevelValue(lvGross);
        const double LabourGross = P.Labour().GetLevelValue(lvGross);
        // The rate is the contribution as a percentage of the gross price: 130.5 on a gross of 261
        // would give 50. A gross of 0 gives 0.
        EXPECT_DOUBLE_EQ(Rate.ArticleAmount(), ArticleGross == 0 ? 0 : 130.5 / ArticleGross * 100);
        EXPECT_DOUBLE_EQ(Rate.LabourAmount(), LabourGross == 0 ? 0 : 35 / LabourGross * 100);
        const double SumGross = P.Sum().GetLevelValue(lvGross);
        // Unlike the row per hour, the sum here is not article plus labour but is worked out from
        // the sums. Contributions of 130.5 on 261 and 35 on 70 are 50% each, and 165.5 on 331 is
        // again 50%, not 100%.
        EXPECT_DOUBLE_EQ(Rate.SumAmount(), SumGross == 0 ? 0 : 165.5 / SumGross * 100);
        // The kind ikExplicitSum marks a row whose sum is set on its own and must not be added up
        // from its parts.
        EXPECT_EQ(Rate.Kind(), TFactorTotalItem::ikExplicitSum);
        EXPECT_EQ(Rate.Level(), lvGross);
    }
}

TEST_F(TotalViewTest, ALineIsShownReadOnlyAndAFolderEditsInEditModeOnly)
{
    // Qt's model tester watches the rows for as long as the test runs, so a wrong signal or index
    // fails here even when the values shown are right.
    QAbstractItemModelTester Tester(&Rows());
    Show(Labour);
    EXPECT_TRUE(Page->GetReadOnly());
    // A line has no totals of its own on this page, so the grid is empty and there is nothing to
    // switch into edit mode for.
    EXPECT_EQ(Rows().RecordCount(), 0);
    Page->UpdateActions();
    EXPECT_FALSE(Page->EditToggleAction()->isEnabled());

    Show(Folder.get());
    EXPECT_FALSE(Page->GetReadOnly());
    ASSERT_GT(Rows().RecordCount(), 3);
    const int Margin = RowOf(u"Dækningsbidrag"_s);
    ASSERT_GE(Margin, 0);
    // The row per hour stands between the contribution and its rate, hence the distance of two.
    EXPECT_EQ(RowOf(u"Dækningsgrad"_s), Margin + 2);
    EXPECT_TRUE(Cell(Margin, u"ArticleFactor"_s).isEmpty());
    EXPECT_TRUE(Cell(Margin + 2, u"SumAmount"_s).endsWith(u'%'));
    const int GrossTotal = RowAt(TFactorTotalItem::ikLevelTotal, lvGross);
    ASSERT_GE(GrossTotal, 0);
    const double Gross = Folder->Price().Sum().GetLevelValue(lvGross);
    // A gross of 0 would let the comparison below pass with little to prove.
    ASSERT_GT(Gross, 0);
    EXPECT_EQ(Cell(GrossTotal, u"SumAmount"_s), QLocale().toString(Gross, 'f', 2));
    EXPECT_EQ(Cell(GrossTotal, u"ArticleFactor"_s),
              QLocale().toString(Page->ItemAt(GrossTotal)->ArticleFactor(), 'f', 3))
        << "a factor has three decimals";
    EXPECT_FALSE(Grid().CanEditCell(Node(GrossTotal, u"SumAmount"_s))) << "outside edit mode";
    EXPECT_EQ(Drawn(GrossTotal, u"SumAmount"_s).Background, LevelColor(lvGross, 1));
    EXPECT_TRUE(Drawn(GrossTotal, u"SumAmount"_s).Font.bold());
    Page->SetEditMode(true);
    EXPECT_TRUE(Grid().CanEditCell(Node(GrossTotal, u"SumAmount"_s)));
    // The contribution rows are calculated from other rows, so edit mode does not open them.
    EXPECT_FALSE(Grid().CanEditCell(Node(Margin, u"ArticleAmount"_s)));
    // What is no number is refused with the number parser's message; the row stays as it was.
    const QString Before = Cell(GrossTotal, u"SumAmount"_s);
    EXPECT_FALSE(Rows().setData(Node(GrossTotal, u"SumAmount"_s), u"mange"_s));
    // An accepted edit would only show after its queued update, so the queue is emptied before the
    // row is compared.
    Settle();
    EXPECT_EQ(Cell(GrossTotal, u"SumAmount"_s), Before);
    EXPECT_FALSE(Page->Modified());
}

TEST_F(TotalViewTest, ASumTypedOnALevelTotalAsksWhichAmountAndCancelLeavesTheRow)
{
    Show(Folder.get());
    Page->SetEditMode(true);
    const int GrossTotal = RowAt(TFactorTotalItem::ikLevelTotal, lvGross);
    const QString Before = Cell(GrossTotal, u"SumAmount"_s);
    // No text stands for a cancelled question. The edit is then refused as a whole: setData
    // returns false and the page counts as unchanged.
    User.AnswerText(std::nullopt);
    EXPECT_FALSE(Rows().setData(Node(GrossTotal, u"SumAmount"_s), u"5000"_s));
    Settle();
    EXPECT_EQ(User.Log.filter(u"Tilpas beløb"_s).size(), 1) << User.Log.join(u'\n').toStdString();
    EXPECT_EQ(Cell(GrossTotal, u"SumAmount"_s), Before);
    EXPECT_FALSE(Page->Modified());

    // Chosen, the sum goes into the labour part and the folder takes it at once.
    const double Article = Page->ItemAt(GrossTotal)->ArticleAmount();
    // The sum alone does not say which part should change, so the answer decides. With
    // "Arbejdsløn" the article amount has to stay as it was and labour takes the whole difference.
    User.AnswerText(u"Arbejdsløn"_s);
    // The dot groups thousands in the Danish format, so "5.000" is five thousand and not five.
    EXPECT_TRUE(Rows().setData(Node(GrossTotal, u"SumAmount"_s), u"5.000"_s));
    Settle();
    EXPECT_TRUE(Page->EditMode()) << "edit mode begins again";
    // The edit makes the folder calculate, so the row is looked up again instead of using the old
    // number.
    const int Total = RowAt(TFactorTotalItem::ikLevelTotal, lvGross);
    EXPECT_NEAR(Page->ItemAt(Total)->SumAmount(), 5000, 0.05);
    EXPECT_NEAR(Page->ItemAt(Total)->ArticleAmount(), Article, 0.005);
    // The cell rounds to two decimals, so this asks for more than the tolerance of 0.05 above:
    // 4999.96 would pass there but show as 4.999,96.
    EXPECT_EQ(Cell(Total, u"SumAmount"_s), u"5.000,00"_s);
}

TEST_F(TotalViewTest, TheContributionBoxIsOfferedOnCostAndGrossDetailsOfTheProjectOnly)
{
    Show(Project.get());
    int GrossDetail = -1;
    int NetRow = -1;
    for (int Row = 0; Row < Rows().RecordCount(); ++Row) {
        const TFactorTotalItem* Item = Page->ItemAt(Row);
        // The level test keeps to gross details, and the check for a negative number keeps the
        // first match. A net row of any kind will do for the counterexample.
        if (Item->Kind() == TFactorTotalItem::ikDetail && Item->Level() == lvGross && GrossDetail < 0)
            GrossDetail = Row;
        if (Item->Level() == lvNet && NetRow < 0)
            NetRow = Row;
    }
    ASSERT_GE(GrossDetail, 0);
    ASSERT_GE(NetRow, 0);
    EXPECT_FALSE(Drawn(NetRow, u"IsContribution"_s).ContentShown) << "no box, only the background";
    EXPECT_TRUE(Drawn(GrossDetail, u"IsContribution"_s).ContentShown);
    // The click handler is called directly here, to show that it refuses a permitted row when edit
    // mode is off. Further down it refuses a net row even in edit mode.
    EXPECT_FALSE(Page->TotalGridCellClick(Node(GrossDetail, u"IsContribution"_s)));
    EXPECT_FALSE(Page->Modified()) << "outside edit mode";

    Page->SetEditMode(true);
    EXPECT_EQ(Drawn(NetRow, u"IsContribution"_s).Background, QColor(0xE0, 0xE0, 0xE0));
    EXPECT_FALSE(Page->TotalGridCellClick(Node(NetRow, u"IsContribution"_s)));
    EXPECT_FALSE(Page->Modified());
    // The starting value is remembered and not assumed, so the test only asks that the click turns
    // it over.
    const bool Was = Page->ItemAt(GrossDetail)->IsContribution();
    // A real click turns the box over, and the hand shows over it.
    const QRect Box = Grid().visualRect(Node(GrossDetail, u"IsContribution"_s));
    // The mouse is moved first because the cursor follows the movement, not the click.
    QTest::mouseMove(Grid().viewport(), Box.center());
    EXPECT_EQ(Grid().viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Box.center());
    EXPECT_TRUE(Page->Modified());
    EXPECT_NE(Page->ItemAt(GrossDetail)->IsContribution(), Was);
    // The item and the check state the model hands out are tested separately: the item could
    // change while the grid went on showing the old box.
    EXPECT_EQ(Node(GrossDetail, u"IsContribution"_s).data(Qt::CheckStateRole).toInt(),
              Was ? Qt::Unchecked : Qt::Checked);
    // The pointer has to change back over a cell without a box, or the hand would promise a click
    // that does nothing.
    QTest::mouseMove(Grid().viewport(), Grid().visualRect(Node(NetRow, u"IsContribution"_s)).center());
    EXPECT_EQ(Grid().viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TotalViewTest, AddingARateMakesAnOwnDetailAndRemovingItTakesItAway)
{
    Show(Folder.get());
    Page->SetEditMode(true);
    const int Cost = RowAt(TFactorTotalItem::ikDetail, lvCost);
    ASSERT_GE(Cost, 0);
    const int Count = Rows().RecordCount();
    // Adding starts from the current row, so a cost detail is chosen and the actions are refreshed
    // before the state of the button is read.
    Grid().setCurrentIndex(Node(Cost, u"Text"_s));
    Page->UpdateActions();
    ASSERT_TRUE(Page->TotalAddAction()->isEnabled());
    Page->TotalAddActionExecute();
    ASSERT_EQ(Rows().State(), TInstantDataSetState::Insert);
    // During the insert the new row is the current record, and its number is kept for the edits
    // that follow.
    const int Added = Rows().RecNo();
    EXPECT_TRUE(Grid().IsEditorOpen()) << "the new row's text is typed first";
    // The text is what completes the new row: once the queued edit has run, the data set is back
    // in Browse and the row counts.
    ASSERT_TRUE(Rows().setData(Node(Added, u"Text"_s), u"Kørsel"_s));
    Settle();
    EXPECT_EQ(Rows().State(), TInstantDataSetState::Browse);
    EXPECT_EQ(Rows().RecordCount(), Count + 1);
    // The comma is the decimal sign, so "12,5" is stored as twelve and a half and shown as
    // "12,50%". Typing it also marks the article part as overridden, which the blue text shows.
    ASSERT_TRUE(Rows().setData(Node(Added, u"ArticleRate"_s), u"12,5"_s));
    Settle();
    EXPECT_EQ(Cell(Added, u"Text"_s), u"Kørsel"_s);
    EXPECT_EQ(Cell(Added, u"ArticleRate"_s), u"12,50%"_s);
    EXPECT_TRUE(Page->ItemAt(Added)->IsArticleOverridden());
    EXPECT_EQ(Drawn(Added, u"ArticleRate"_s).TextColor, QColor(Qt::blue));
    Grid().setCurrentIndex(Node(Added, u"ArticleRate"_s));
    Page->UpdateActions();
    ASSERT_TRUE(Page->TotalRemoveAction()->isEnabled());
    Page->TotalRemoveActionExecute();
    // On a rate cell, removing takes back the override and leaves the row in place; the count at
    // the end of the test relies on that.
    EXPECT_FALSE(Page->ItemAt(Added)->IsArticleOverridden());

    // A new row left without text is not kept.
    Grid().setCurrentIndex(Node(Cost, u"Text"_s));
    Page->TotalAddActionExecute();
    ASSERT_EQ(Rows().State(), TInstantDataSetState::Insert);
    // The key goes to whatever has the focus inside the grid, normally the open editor, and to the
    // grid itself when nothing has.
    QTest::keyClick(Grid().focusWidget() ? Grid().focusWidget() : &Grid(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Rows().State(), TInstantDataSetState::Browse);
    // The one extra row is "Kørsel" from the first half; the row given up with Escape adds
    // nothing.
    EXPECT_EQ(Rows().RecordCount(), Count + 1);
}

// An edit whose update comes once the page has left edit mode rebuilds the rows only while the
// node calculates; otherwise the rows shown are bound again as they are.
TEST_F(TotalViewTest, AnEditAfterEditModeKeepsTheRowsWhileTheNodeDoesNotCalculate)
{
    Show(Folder.get());
    for (bool Calculates : {false, true}) {
        // The setting on the project applies to the folder shown as well.
        Project->SetAutoCalc(Calculates);
        Page->SetEditMode(true);
        const int Cost = RowAt(TFactorTotalItem::ikDetail, lvCost);
        ASSERT_GE(Cost, 0);
        // The two passes type different rates, because the folder still has 12,5 from the first
        // one and typing the same again might change nothing.
        ASSERT_TRUE(Rows().setData(Node(Cost, u"ArticleRate"_s), Calculates ? u"7"_s : u"12,5"_s));
        // The update of the edit is queued; the page leaves edit mode first.
        Page->SetEditMode(false);
        // Holding a reference keeps the old row object alive during the rebuild. Otherwise a new
        // row could be placed at the freed address and the comparison of pointers would wrongly
        // call it the same.
        const TInstantPtr<TInstantObject> Shown(Rows().ObjectAt(Cost));
        Settle();
        EXPECT_EQ(Rows().ObjectAt(Cost) == Shown.get(), !Calculates) << Calculates;
    }
}

TEST_F(TotalViewTest, TheLayoutsAreThePagesOwnAndTheHeaderMenuWorksOnItsGrid)
{
    Show(Folder.get());
    EXPECT_EQ(Grid().HeaderMenu(), Page->GridHeaderMenu());
    EXPECT_TRUE(Grid().AutoWidth()) << "\"Fast bredde\" is checked at start";
    Page->GridAutoWidthAction()->trigger();
    EXPECT_FALSE(Grid().AutoWidth());
    TTrenqoGridColumn* Factor = Grid().ColumnByField(u"ArticleFactor"_s);
    // A width of 30 is too narrow for the heading, so the best fit has to widen the column again
    // to pass.
    Factor->SetWidth(30);
    Page->GridBestFitAction()->trigger();
    EXPECT_GE(Factor->Width(), Grid().fontMetrics().horizontalAdvance(u"Mat.faktor"_s));
    // The hidden column is the mark by which the saved layout is recognised when it is loaded
    // later.
    Factor->SetVisible(false);
    User.AnswerText(u"Uden faktorer"_s);
    Page->SaveViewButton()->click();
    EXPECT_EQ(Page->ViewComboBox()->currentText(), u"Uden faktorer"_s);

    auto Content = CreateForm<TNodeContentViewForm>();
    EXPECT_EQ(Content->ViewComboBox()->count(), 0) << "the content page keeps its own list";
    // The first page is destroyed before a new one is made, so the layout can only come back from
    // what was stored.
    Page.reset();
    Page = CreateForm<TNodeTotalViewForm>();
    Show(Folder.get());
    EXPECT_TRUE(Grid().ColumnByField(u"ArticleFactor"_s)->Visible()) << "a new page starts designed";
    ASSERT_EQ(Page->ViewComboBox()->count(), 1);
    Page->ViewComboBox()->setCurrentIndex(0);
    // Setting the index in code does not send the signal Qt keeps for a choice by the user, so the
    // handler is called by hand.
    Page->ViewComboBoxClick();
    EXPECT_FALSE(Grid().ColumnByField(u"ArticleFactor"_s)->Visible());
    // The text column was visible when the layout was saved, so loading it may hide only the
    // factor column.
    EXPECT_FALSE(Grid().header()->isSectionHidden(Grid().SectionOf(Grid().ColumnByField(u"Text"_s))));
}

TEST_F(TotalViewTest, TheOverridesListTheFoldersFactorsWithTheirContextAsAPicture)
{
    Show(Project.get());
    // The demo project may already have factors, so the later counts are measured against this
    // number.
    const int Before = Page->FactorExposer().RecordCount();
    Show(Folder.get());
    Page->SetEditMode(true);
    // Typing a rate in the folder's cost row creates the override that the project's list has to
    // show afterwards.
    ASSERT_TRUE(Rows().setData(Node(RowAt(TFactorTotalItem::ikDetail, lvCost), u"ArticleRate"_s), u"7"_s));
    Settle();
    Page->SetEditMode(false);
    // The project lists the factors of the folders below it.
    Show(Project.get());
    TInstantExposer& Entries = Page->FactorExposer();
    ASSERT_EQ(Entries.RecordCount(), Before + 1) << "the folder's own cost factor";
    TTrenqoDBGrid& Factors = *Page->FactorGrid();
    int Own = 0;
    // The entries can stand in any order, so the one wanted is found by the owner of its factor.
    // Own reaches RecordCount when there is none, which the assertion after the loop catches.
    while (Own < Entries.RecordCount() &&
           static_cast<TFactorSummaryEntry*>(Entries.ObjectAt(Own))->Factor()->Owner() != Folder.get())
        ++Own;
    ASSERT_LT(Own, Entries.RecordCount());
    // This hides the fixture's Cell on purpose of place: it gives an index in the factor grid, not
    // the text of a totals cell.
    const auto Cell = [&Factors, Own](const QString& Field) {
        return Factors.NodeOfRecord(Own, Factors.SectionOf(Factors.ColumnByField(Field)));
    };
    const QModelIndex Picture = Cell(u"FactorContextType"_s);
    EXPECT_EQ(Picture.data(TInstantExposer::ValueRole).toInt(), 0) << "a folder's factor";
    EXPECT_TRUE(Factors.CellText(Picture).isEmpty()) << "a picture, not a number";
    // The cell is painted into an image and searched for a clearly coloured pixel. Black, white
    // and grey have a saturation of 0, so a plain number or an empty cell would not pass.
    const QImage Drawn = Factors.viewport()->grab(Factors.visualRect(Picture)).toImage();
    bool Coloured = false;
    for (int Y = 0; Y < Drawn.height() && !Coloured; ++Y)
        for (int X = 0; X < Drawn.width() && !Coloured; ++X)
            Coloured = Drawn.pixelColor(X, Y).hsvSaturation() > 100;
    EXPECT_TRUE(Coloured) << "the folder's picture is drawn";
    const QModelIndex Value = Cell(u"FactorValue"_s);
    EXPECT_EQ(Factors.CellText(Value),
              QLocale().toString(Value.data(TInstantExposer::ValueRole).toDouble(), 'f', 3))
        << "\"0.000\"";

    // The delete action works on the current record, so the folder's entry is made current before
    // the actions are refreshed.
    Entries.SetRecNo(Own);
    Page->UpdateActions();
    ASSERT_TRUE(Page->DeleteFactorAction()->isEnabled());
    User.AnswerConfirm(false);
    Page->DeleteFactorActionExecute();
    // After a "no" the entry must still be there; the same action is then run again with a "yes".
    EXPECT_EQ(Entries.RecordCount(), Before + 1);
    User.AnswerConfirm(true);
    Page->DeleteFactorActionExecute();
    EXPECT_EQ(Entries.RecordCount(), Before);
}

} // namespace
