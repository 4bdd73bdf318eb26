/*
 * Tests how a summary is shown as a tree of rows and how its page controller answers keys and
 * draws cells. The fixture adds two lines to Sub, makes a supplier summary of it and keeps the
 * summary's first entry. A test then puts a cell in the controller's Focused, sends a key and
 * checks three places: the factors of the entry or of Sub, the calls the test controller recorded,
 * and the questions the scripted user was asked. Rows, levels and formats are checked straight
 * from the summary, the columns and the controller, without a key press.
 */
#include "Common/Summaries/SummaryTreeNode.h"
#include "Common/Summaries/SummaryViewController.h"
#include "Common/Summaries/SummaryWorld.h"
#include "Common/Summaries/SupplierSummary.h"
#include "support/ScriptedInteraction.h"

#include <QLocale>

namespace {

// A page whose focused cell and factor editor the test sets.
class TTestController : public TSummaryViewController
{
public:
    TSummaryCell GetFocusedCell() override { return Focused; }
    // Stands in for the factor form: it records the factor it was given and returns Confirm at
    // once. With Confirm false, the default, each edit ends as a cancel.
    bool OpenFactorForm(TAbacusFactor* Factor) override
    {
        Opened.push_back(Factor);
        return Confirm;
    }
    void RefreshTree() override { ++Refreshes; }

    // The cell holds the address of its column, so the column must live until the last key press
    // that uses it. That is why the shared columns are members of the fixture.
    TSummaryCell Focused;
    bool Confirm = false;
    std::vector<TAbacusFactor*> Opened;
    int Refreshes = 0;
};

// Sub with one of P1 and one of P2 (supplier A, groups "12" and "1234"), summarised by supplier.
class SummaryViewTest : public SummaryWorld
{
protected:
    // The base must run first, since it makes P2 and registers the summary classes. Sub gets its
    // lines before the summary is made from it, so that Entry(0) is there to take.
    void SetUp() override
    {
        SummaryWorld::SetUp();
        AddLine(Sub.get(), P1.get(), 1);
        AddLine(Sub.get(), P2.get(), 1);
        Summary = TAbacusSummary::Create<TSupplierSummary>(Sub.get());
        Supplier = static_cast<TScopeSummaryEntry*>(Summary->Entry(0));
    }
    void TearDown() override
    {
        // The summary goes before the world it was made from. Supplier is a bare pointer into it
        // and must not be used after this.
        Summary = nullptr;
        SummaryWorld::TearDown();
    }
    // A cell of the supplier's row, which the test shows without its child rows.
    TSummaryCell Cell(const TSummaryColumn& Column) const { return {Supplier, false, &Column}; }
    void Focus(const TSummaryColumn& Column) { Controller.Focused = Cell(Column); }

    TInstantPtr<TSupplierSummary> Summary;
    TScopeSummaryEntry* Supplier = nullptr;
    TTestController Controller;
    TScriptedInteraction User;
    const TSummaryColumn Discount{u"Discount"_s, -2};
    const TSummaryColumn CostFactor{u"CostFactor"_s, -1};
    const TSummaryColumn GrossFactor{u"GrossFactor"_s, -1};
};

} // namespace

TEST_F(SummaryViewTest, RowsDownToTheAskedDepth)
{
    std::vector<std::unique_ptr<TSummaryTreeNode>> Rows;
    FillTreeNodes(*Summary, Rows, 1);
    // Depth 1 stops at the suppliers. Depth 2 below adds the two discount groups, which makes 1 +
    // 2 = 3 rows.
    ASSERT_EQ(Rows.size(), 1u) << "one row per supplier, none for its groups";
    EXPECT_EQ(Rows[0]->ParentId(), SummaryEntryId(Summary->Root())) << "the hidden root";
    EXPECT_EQ(Rows[0]->Quantity(), 0) << "a row shows no quantity";
    // One P1 at net 65 and one P2 at net 90 give 155.
    EXPECT_EQ(Rows[0]->NetPrice(), 155);
    Rows.clear();
    FillTreeNodes(*Summary, Rows, 2);
    ASSERT_EQ(Rows.size(), 3u);
    EXPECT_EQ(Rows[1]->ParentId(), Rows[0]->Id());
    EXPECT_EQ(Rows[2]->ParentId(), Rows[0]->Id());
}

TEST_F(SummaryViewTest, AFactorColumnsLevelComesFromItsFieldName)
{
    // Cost and gross columns carry the same number, -1, so only the name can tell them apart, in
    // whatever mix of cases it is written. Names that stand for no factor, such as Text, come out
    // as lvList.
    const struct
    {
        TSummaryColumn Column;
        TAbacusLevel Level;
    } Cases[] = {
        {{u"CostFactor"_s, -1}, lvCost},   {{u"grossfactor"_s, -1}, lvGross},
        {{u"GROSSFactor"_s, -1}, lvGross}, {{u"Discount"_s, -2}, lvNet},
        {{u"NetPrice"_s, 2}, lvList},      {{u"Text"_s, 0}, lvList},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Case.Column.Level(), Case.Level) << Case.Column.FieldName.toStdString();
}

TEST_F(SummaryViewTest, EnterEditsTheFactorAndACancelLeavesNoneBehind)
{
    // Counted before the first key press, so that both outcomes compare with the same start: a
    // cancel comes back to this number, a confirmed edit ends one above it.
    const int Factors = Sub->FactorCount();
    Focus(CostFactor);
    Controller.KeyPressed(TSummaryViewController::KeyEnter, Qt::NoModifier);
    ASSERT_EQ(Controller.Opened.size(), 1u);
    EXPECT_EQ(Sub->FactorCount(), Factors) << "the factor made for the edit went again";
    EXPECT_EQ(Controller.Refreshes, 0);

    Controller.Confirm = true;
    Controller.KeyPressed(TSummaryViewController::KeyEnter, Qt::NoModifier);
    EXPECT_EQ(Sub->FactorCount(), Factors + 1);
    EXPECT_TRUE(Supplier->HasOwnFactor(lvCost));
    EXPECT_EQ(Controller.Refreshes, 1);
    EXPECT_TRUE(Controller.IsCellCustomized(Cell(CostFactor)));
    // The same customised cell is drawn twice. Only the second argument differs, and it alone
    // turns the text from blue to aqua.
    EXPECT_EQ(Controller.DrawCell(Cell(CostFactor), false).Text, TSummaryCellStyle::txBlue);
    EXPECT_EQ(Controller.DrawCell(Cell(CostFactor), true).Text, TSummaryCellStyle::txAqua);

    Controller.SetReadOnly(true);
    // Cleared after the two earlier edits, so that an empty list proves this key press opened
    // nothing.
    Controller.Opened.clear();
    Controller.KeyPressed(TSummaryViewController::KeyEnter, Qt::NoModifier);
    EXPECT_TRUE(Controller.Opened.empty()) << "read-only";
}

TEST_F(SummaryViewTest, DeleteRemovesTheOwnFactorAskingFirstAboveNet)
{
    // Called for their effect: the supplier has no factor of its own at either level until it is
    // asked for one, and the assertion below makes sure there is something to delete.
    Supplier->GetScopeFactor(lvNet);
    Supplier->GetScopeFactor(lvGross);
    ASSERT_TRUE(Supplier->HasOwnFactor(lvNet) && Supplier->HasOwnFactor(lvGross));

    // The scripted user fails the test on a question nobody expected.
    for (Qt::KeyboardModifiers Held : {Qt::ShiftModifier, Qt::ControlModifier}) {
        Focus(GrossFactor);
        Controller.KeyPressed(TSummaryViewController::KeyDelete, Held);
    }
    EXPECT_TRUE(Supplier->HasOwnFactor(lvGross)) << "nothing with a modifier held";

    // No answer is scripted here, so a question about the discount would fail the test.
    Focus(Discount);
    Controller.KeyPressed(TSummaryViewController::KeyDelete, Qt::NoModifier);
    EXPECT_FALSE(Supplier->HasOwnFactor(lvNet)) << "the discount goes without a question";

    Focus(GrossFactor);
    // Refused first and accepted second, on the same factor: a No has to leave it in place for the
    // second key press to remove.
    User.AnswerConfirm(false);
    Controller.KeyPressed(TSummaryViewController::KeyDelete, Qt::NoModifier);
    EXPECT_TRUE(Supplier->HasOwnFactor(lvGross));
    User.AnswerConfirm(true);
    Controller.KeyPressed(TSummaryViewController::KeyDelete, Qt::NoModifier);
    EXPECT_FALSE(Supplier->HasOwnFactor(lvGross));
    EXPECT_TRUE(User.Log.join(u'\n').contains(u"Fjern faktor?"_s));
    // One refresh for the discount and one for the confirmed gross factor. The refused delete and
    // the key presses with a modifier add none.
    EXPECT_EQ(Controller.Refreshes, 2);
}

TEST_F(SummaryViewTest, DeleteClearsTheSpecialDiscountOfAProjectSummary)
{
    // This summary is made from the project instead of Sub, so the fixture's Supplier does not
    // belong to it and the entry is taken anew.
    TInstantPtr<TSupplierSummary> OfProject = TAbacusSummary::Create<TSupplierSummary>(Project.get());
    auto* Entry = static_cast<TScopeSummaryEntry*>(OfProject->Entry(0));
    Entry->SetDiscountExtra(5);
    const TSummaryColumn Extra{u"DiscountExtra"_s, 0};
    // The cell is marked as having child rows, and Delete still clears its special discount from 5
    // to 0.
    Controller.Focused = {Entry, true, &Extra};
    Controller.KeyPressed(TSummaryViewController::KeyDelete, Qt::NoModifier);
    EXPECT_EQ(Entry->GetDiscountExtra(), 0);
}

TEST_F(SummaryViewTest, ParentRowsAndFormats)
{
    const TSummaryColumn Net{u"NetPrice"_s, 2};
    const TSummaryColumn Text{u"Text"_s, 0};
    const TSummaryCell Parent{Supplier, true, &Net};
    TSummaryCellStyle Style = Controller.DrawCell(Parent, false);
    EXPECT_EQ(Style.Background, TSummaryCellStyle::bgLevel);
    // The level is the column's own number, 2 for NetPrice. The Text column has 0 and gets the
    // light grey background instead.
    EXPECT_EQ(Style.Level, 2);
    EXPECT_EQ(Controller.DrawCell({Supplier, true, &Text}, false).Background,
              TSummaryCellStyle::bgLightGrey);
    EXPECT_FALSE(Controller.CanEditEntry({Supplier, true, &CostFactor})) << "a row with child rows";
    EXPECT_TRUE(Controller.CanEditEntry(Cell(CostFactor)));
    EXPECT_FALSE(Controller.CanEditEntry(Cell(Discount))) << "the discount column is no editable factor";

    // The C locale fixes the separators, so the expected texts do not depend on the machine's
    // language.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TSummaryViewController::DisplayText(Discount, 12.5, false), u"12.50%"_s);
    EXPECT_EQ(TSummaryViewController::DisplayText(Net, 1234.5, false), u"1,234.50"_s);
    // With the last argument true the number comes without group separator or padding: 1234.5
    // where the line above gives 1,234.50.
    EXPECT_EQ(TSummaryViewController::DisplayText(Net, 1234.5, true), u"1234.5"_s);
}
