/*
 * Drives a real QTreeView over one supplier summary and reads the results back from the model, the
 * painted widget and the folder's factor count. Show builds view, model and controller for a given
 * depth; a test then inspects the model or sends keys to the first row through Press. Column
 * numbers follow the list in Show: 0 DisplayText, 1 NetPrice, 2 Discount, 3 CostFactor.
 */
#include "ui/project/summaries/SummaryTreeList.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Summaries/SummaryWorld.h"
#include "Common/Summaries/SupplierSummary.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/ModalHelper.h"
#include "ui/project/summaries/SummaryMarkDelegate.h"
#include "ui/project/summaries/SummaryTreeModel.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

// Stands in for the factor editor of the catalogue forms.
class TStandInFactorForm : public TCustomEditForm
{
    Q_OBJECT

public:
    static const QMetaObject* EditedClass() { return &TFactor::staticMetaObject; }
};

// The supplier summary of Sub (one of P1, one of P2, both supplier A's) in a tree list.
class SummaryTreeListTest : public SummaryWorld
{
protected:
    void SetUp() override
    {
        // The base part comes first, since the lines below use Sub, P1 and P2, which this class
        // does not create itself.
        SummaryWorld::SetUp();
        TCustomEditForm::RegisterEditForm<TStandInFactorForm>();
        AddLine(Sub.get(), P1.get(), 1);
        AddLine(Sub.get(), P2.get(), 1);
        Summary = TAbacusSummary::Create<TSupplierSummary>(Sub.get());
    }
    void TearDown() override
    {
        // Takes things down in reverse: the tree goes with the model parented to it while the
        // summary that model was given is still held, and the summary is released before the world
        // under it.
        Tree.reset();
        Summary = nullptr;
        SummaryWorld::TearDown();
    }
    // Replacing Tree destroys the previous one, so Model and Controller hold good only until the
    // next Show or TearDown.
    void Show(int Depth)
    {
        Tree = std::make_unique<QTreeView>();
        Model = new TSummaryTreeModel(
            {{u"DisplayText"_s, 0}, {u"NetPrice"_s, 2}, {u"Discount"_s, -2}, {u"CostFactor"_s, -1}},
            Tree.get());
        Controller = new TSummaryTreeListController(Tree.get(), Model);
        Controller->SetEditable(true);
        Model->SetSummary(Summary.get(), Depth);
        Tree->setModel(Model);
        Tree->show();
    }
    void Press(int Column, Qt::Key Key, Qt::KeyboardModifiers Held = Qt::NoModifier)
    {
        Tree->setCurrentIndex(Model->index(0, Column));
        QTest::keyClick(Tree.get(), Key, Held);
    }
    // Any name other than "OK" presses Cancel.
    static void Click(QWidget& Form, const char* Button)
    {
        auto* Edit = qobject_cast<TCustomEditForm*>(&Form);
        ASSERT_NE(Edit, nullptr);
        QTest::mouseClick(qstrcmp(Button, "OK") == 0 ? Edit->OkButton() : Edit->CancelButton(),
                          Qt::LeftButton);
    }

    TInstantPtr<TSupplierSummary> Summary;
    std::unique_ptr<QTreeView> Tree;
    TSummaryTreeModel* Model = nullptr;
    TSummaryTreeListController* Controller = nullptr;
};

} // namespace

TEST_F(SummaryTreeListTest, TheTreeShowsEntriesAndTheirSubEntries)
{
    Show(2);
    QAbstractItemModelTester Tester(Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(Model->rowCount(), 1);
    EXPECT_EQ(Model->rowCount(Model->index(0, 0)), 2) << "the supplier's two discount groups";
    // The expected text has a decimal point, so the locale is fixed before the price is read.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Model->index(0, 1).data().toString(), u"155.00"_s) << "the net price as ,0.00";
    EXPECT_TRUE(Model->index(0, 1).data(Qt::BackgroundRole).isValid())
        << "a parent row's price column has its colour";
}

TEST_F(SummaryTreeListTest, EnterOpensTheFactorEditorAndCancelLeavesNoFactor)
{
    Show(1);
    const int Factors = Sub->FactorCount();
    // The answer is set up before the key press, because a modal form keeps the key handler from
    // returning until it is closed.
    WhenModal([](QWidget& Form) { Click(Form, "Cancel"); });
    Press(3, Qt::Key_Return);
    EXPECT_EQ(Sub->FactorCount(), Factors) << "cancelled: no new factor in the folder";

    WhenModal([](QWidget& Form) { Click(Form, "OK"); });
    Press(3, Qt::Key_Return);
    EXPECT_EQ(Sub->FactorCount(), Factors + 1) << "confirmed: the own factor stays";

    Press(3, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Sub->FactorCount(), Factors + 1) << "Shift+Delete does nothing";
}

// Group "1234" has another discount than the supplier's other group: the supplier's Net level
// is flagged, and marked where the row shows no child rows.
TEST_F(SummaryTreeListTest, AFlaggedLevelIsMarkedOnARowWithoutChildRows)
{
    struct TCase
    {
        int Depth;
        int Column;
        bool Marked;
    };
    // At depth 1 the supplier's row has no child rows, so its Discount cell carries the mark;
    // CostFactor and DisplayText are not flagged. At depth 2 the groups have rows of their own and
    // the same Discount cell stays unmarked.
    for (const TCase Case :
         {TCase{1, 2, true}, TCase{1, 3, false}, TCase{1, 0, false}, TCase{2, 2, false}}) {
        Show(Case.Depth);
        EXPECT_EQ(Model->index(0, Case.Column).data(TSummaryTreeModel::LevelMarkRole).toBool(), Case.Marked)
            << "depth " << Case.Depth << ", column " << Case.Column;
    }
    Show(1);
    EXPECT_NE(qobject_cast<TSummaryMarkDelegate*>(Tree->itemDelegate()), nullptr);
    EXPECT_FALSE(Tree->grab().isNull()) << "the marked row paints";
    // The left edge is 100 - 13 = 87; ten pixels of width leave 3 free on the right, and (20 - 10)
    // / 2 = 5 centres the mark vertically.
    EXPECT_EQ(TSummaryMarkDelegate::MarkRect(QRect(0, 0, 100, 20)), QRect(87, 5, 10, 10))
        << "13 pixels in from the right edge";
}

#include "SummaryTreeListTest.moc"
