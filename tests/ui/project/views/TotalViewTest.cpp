#include "ui/project/views/DemoFolderFixture.h"

#include "support/ScriptedInteraction.h"
#include "ui/project/views/TotalModel.h"
#include "ui/project/views/TotalView.h"

#include "Common/AbacusFactor.h"
#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/project/Line.h"
#include "Common/Summaries/SummaryClasses.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "foundation/Preferences.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QBrush>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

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
        Labour->SetQuantity(2);
        Free = AddLine(Folder.get());
        Free->SetArticlePrice(250);
        Page = CreateForm<TNodeTotalViewForm>();
        Page->resize(900, 600);
        Page->show();
    }
    void TearDown() override
    {
        Page.reset();
        DemoFolderTest::TearDown();
    }
    static TLine* AddLine(TAbacusNode* Parent)
    {
        auto Line = InstantCreate<TLine>();
        Parent->Add(Line.get());
        return Line.get();
    }
    void Show(TAbacusNode* Node)
    {
        Page->SetNode(Node);
        Page->Refresh();
    }
    TFactorTotalModel& Rows() const { return Page->Totals(); }
    int RowOf(const QString& Text) const
    {
        for (int Row = 0; Row < Rows().rowCount(); ++Row)
            if (Rows().ItemAt(Row)->Text() == Text)
                return Row;
        return -1;
    }
    // The first row of Kind at Level.
    int RowAt(TFactorTotalItem::TKind Kind, TAbacusLevel Level) const
    {
        for (int Row = 0; Row < Rows().rowCount(); ++Row)
            if (Rows().ItemAt(Row)->Kind() == Kind && Rows().ItemAt(Row)->Level() == Level)
                return Row;
        return -1;
    }
    QString Cell(int Row, int Column) const { return Rows().index(Row, Column).data().toString(); }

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
    AddLine(Bare.get())->SetArticlePrice(99.99);
    for (const TCase& Case : {TCase{Folder.get(), true}, TCase{Bare.get(), false}}) {
        SCOPED_TRACE(Case.WithTime);
        TFactorTotalItems Items(Case.Node);
        for (int Index = 0; Index < Items.Count(); ++Index)
            Items.Item(Index)->SetIsContribution(false);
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
        TFactorTotalModel::AddContributionRows(Items, Case.Node);
        ASSERT_EQ(Items.Count(), First + 3);
        const TAbacusPrice& P = Case.Node->Price();
        const double Hours = P.Time().GetLevelValue(lvNet) / 60;
        EXPECT_EQ(Hours > 0, Case.WithTime);
        const TFactorTotalItem& Margin = *Items.Item(First);
        EXPECT_EQ(Margin.Text(), u"Dækningsbidrag"_s);
        EXPECT_DOUBLE_EQ(Margin.ArticleAmount(), 130.5);
        EXPECT_DOUBLE_EQ(Margin.LabourAmount(), 35);
        EXPECT_DOUBLE_EQ(Margin.SumAmount(), 165.5);
        const TFactorTotalItem& PerHour = *Items.Item(First + 1);
        EXPECT_EQ(PerHour.Text(), u"Dækningsbidrag pr. arbejdstime"_s);
        EXPECT_DOUBLE_EQ(PerHour.ArticleAmount(), Case.WithTime ? 130.5 / Hours : 0);
        EXPECT_DOUBLE_EQ(PerHour.LabourAmount(), Case.WithTime ? 35 / Hours : 0);
        EXPECT_DOUBLE_EQ(PerHour.SumAmount(), PerHour.ArticleAmount() + PerHour.LabourAmount());
        const TFactorTotalItem& Rate = *Items.Item(First + 2);
        EXPECT_EQ(Rate.Text(), u"Dækningsgrad"_s);
        const double ArticleGross = P.Article().GetLevelValue(lvGross);
        const double LabourGross = P.Labour().GetLevelValue(lvGross);
        EXPECT_DOUBLE_EQ(Rate.ArticleAmount(), ArticleGross == 0 ? 0 : 130.5 / ArticleGross * 100);
        EXPECT_DOUBLE_EQ(Rate.LabourAmount(), LabourGross == 0 ? 0 : 35 / LabourGross * 100);
        const double SumGross = P.Sum().GetLevelValue(lvGross);
        EXPECT_DOUBLE_EQ(Rate.SumAmount(), SumGross == 0 ? 0 : 165.5 / SumGross * 100);
        EXPECT_EQ(Rate.Kind(), TFactorTotalItem::ikExplicitSum);
        EXPECT_EQ(Rate.Level(), lvGross);
    }
}

TEST_F(TotalViewTest, ALineIsShownReadOnlyAndAFolderEditsInEditModeOnly)
{
    QAbstractItemModelTester Tester(&Rows());
    Show(Labour);
    EXPECT_TRUE(Page->GetReadOnly());
    EXPECT_EQ(Rows().rowCount(), 0);
    Page->UpdateActions();
    EXPECT_FALSE(Page->EditToggleAction()->isEnabled());

    Show(Folder.get());
    EXPECT_FALSE(Page->GetReadOnly());
    ASSERT_GT(Rows().rowCount(), 3);
    const int Margin = RowOf(u"Dækningsbidrag"_s);
    ASSERT_GE(Margin, 0);
    EXPECT_EQ(RowOf(u"Dækningsgrad"_s), Margin + 2);
    EXPECT_TRUE(Cell(Margin, TFactorTotalModel::coArticleFactor).isEmpty());
    EXPECT_TRUE(Cell(Margin + 2, TFactorTotalModel::coSumAmount).endsWith(u'%'));
    const int GrossTotal = RowAt(TFactorTotalItem::ikLevelTotal, lvGross);
    ASSERT_GE(GrossTotal, 0);
    const QModelIndex Sum = Rows().index(GrossTotal, TFactorTotalModel::coSumAmount);
    EXPECT_FALSE(Rows().flags(Sum).testFlag(Qt::ItemIsEditable)) << "outside edit mode";
    EXPECT_EQ(Sum.data(Qt::BackgroundRole).value<QColor>(), LevelColor(lvGross, 1));
    Page->SetEditMode(true);
    EXPECT_TRUE(Rows().flags(Sum).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(
        Rows().flags(Rows().index(Margin, TFactorTotalModel::coArticleAmount)).testFlag(Qt::ItemIsEditable));
    // What is no number is refused; the row stays as it was.
    const QString Before = Cell(GrossTotal, TFactorTotalModel::coSumAmount);
    EXPECT_FALSE(Rows().setData(Sum, u"mange"_s));
    EXPECT_EQ(Cell(GrossTotal, TFactorTotalModel::coSumAmount), Before);
}

TEST_F(TotalViewTest, ASumTypedOnALevelTotalAsksWhichAmountAndCancelLeavesTheRow)
{
    Show(Folder.get());
    Page->SetEditMode(true);
    const int GrossTotal = RowAt(TFactorTotalItem::ikLevelTotal, lvGross);
    const QModelIndex Sum = Rows().index(GrossTotal, TFactorTotalModel::coSumAmount);
    const QString Before = Sum.data().toString();
    User.AnswerText(std::nullopt);
    EXPECT_FALSE(Rows().setData(Sum, u"5000"_s));
    EXPECT_EQ(User.Log.filter(u"Tilpas beløb"_s).size(), 1) << User.Log.join(u'\n').toStdString();
    EXPECT_EQ(Rows().index(GrossTotal, TFactorTotalModel::coSumAmount).data().toString(), Before);
    EXPECT_FALSE(Page->Modified());
}

TEST_F(TotalViewTest, TheContributionBoxIsOfferedOnCostAndGrossDetailsOfTheProjectOnly)
{
    Show(Project.get());
    int GrossDetail = -1;
    int NetRow = -1;
    for (int Row = 0; Row < Rows().rowCount(); ++Row) {
        const TFactorTotalItem* Item = Rows().ItemAt(Row);
        if (Item->Kind() == TFactorTotalItem::ikDetail && Item->Level() == lvGross && GrossDetail < 0)
            GrossDetail = Row;
        if (Item->Level() == lvNet && NetRow < 0)
            NetRow = Row;
    }
    ASSERT_GE(GrossDetail, 0);
    ASSERT_GE(NetRow, 0);
    const auto Box = [this](int Row) {
        return Rows().index(Row, TFactorTotalModel::coIsContribution).data(Qt::CheckStateRole);
    };
    EXPECT_FALSE(Box(NetRow).isValid());
    EXPECT_TRUE(Box(GrossDetail).isValid());
    Page->TotalGridCellClick(Rows().index(GrossDetail, TFactorTotalModel::coIsContribution));
    EXPECT_FALSE(Page->Modified()) << "outside edit mode";

    Page->SetEditMode(true);
    EXPECT_EQ(
        Rows().index(NetRow, TFactorTotalModel::coIsContribution).data(Qt::BackgroundRole).value<QColor>(),
        QColor(0xE0, 0xE0, 0xE0));
    Page->TotalGridCellClick(Rows().index(NetRow, TFactorTotalModel::coIsContribution));
    EXPECT_FALSE(Page->Modified());
    Page->TotalGridCellClick(Rows().index(GrossDetail, TFactorTotalModel::coIsContribution));
    EXPECT_TRUE(Page->Modified());
}

TEST_F(TotalViewTest, AddingARateMakesAnOwnDetailAndRemovingItTakesItAway)
{
    Show(Folder.get());
    Page->SetEditMode(true);
    const int Cost = RowAt(TFactorTotalItem::ikDetail, lvCost);
    ASSERT_GE(Cost, 0);
    Page->TotalGrid()->setCurrentIndex(Rows().index(Cost, TFactorTotalModel::coText));
    Page->UpdateActions();
    ASSERT_TRUE(Page->TotalAddAction()->isEnabled());
    Page->TotalAddActionExecute();
    const int Added = Cost + 1;
    EXPECT_TRUE(Rows().Inserting());
    ASSERT_TRUE(Rows().setData(Rows().index(Added, TFactorTotalModel::coText), u"Kørsel"_s));
    EXPECT_FALSE(Rows().Inserting());
    ASSERT_TRUE(Rows().setData(Rows().index(Added, TFactorTotalModel::coArticleRate), u"12,5"_s));
    EXPECT_EQ(Cell(Added, TFactorTotalModel::coArticleRate), u"12,50%"_s);
    EXPECT_TRUE(Rows().ItemAt(Added)->IsArticleOverridden());
    EXPECT_EQ(Rows().index(Added, TFactorTotalModel::coArticleRate).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    Page->TotalGrid()->setCurrentIndex(Rows().index(Added, TFactorTotalModel::coArticleRate));
    Page->UpdateActions();
    ASSERT_TRUE(Page->TotalRemoveAction()->isEnabled());
    Page->TotalRemoveActionExecute();
    EXPECT_FALSE(Rows().ItemAt(Added)->IsArticleOverridden());
}

} // namespace
