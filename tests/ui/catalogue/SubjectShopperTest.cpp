/*
 * Runs the subject shopper, a window where subjects are searched, gathered in a basket and handed
 * to a transfer handler. The tests act on the window from a callback, since the call that opens it
 * returns only when it closes. Tests that depend on the keyboard or the default button first make
 * the window active. The last two change shared global state, the preferences and the list of open
 * projects, and put it back themselves.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/binding/InstantExposer.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Holds the two ways to open the window: Run for tests that trigger actions directly, and
// RunActive for those that need real focus.
class SubjectShopperTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallCatalogueForms(); }
    // Opens the window on Text; User acts on it while it is shown.
    bool Run(TSubjectShopperForm& Form, const QString& Text, const std::function<void()>& User)
    {
        // Must be armed before the window is executed, as that call blocks until the window
        // closes.
        WhenModal([User, &Form](QWidget&) {
            User();
            // Closes the window if User has not, for instance through a transfer; otherwise the
            // call below would never return.
            if (Form.isVisible())
                Form.reject();
        });
        // True after a run that transferred something, false when the window was merely closed or
        // had nothing to take.
        return Form.ExecuteSubjectShopper(0, Text, nullptr, nullptr);
    }
    // Runs the window with a transfer handler that takes nothing, and activates it for User.
    void RunActive(TSubjectShopperForm& Form, const QString& Text, const std::function<void()>& User)
    {
        Run(Form, Text, [&Form, User] {
            Form.activateWindow();
            // Focus changes reach widgets only in an active window. If it never becomes active,
            // the assertion leaves this lambda and Run still closes the window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
            User();
        });
    }
    static void Focus(QWidget* Widget)
    {
        // The events are processed at once, so that whatever reacts to the new focus has run
        // before the test goes on.
        Widget->setFocus();
        QApplication::processEvents();
    }
    TDemoCatalogueState State;
};

const QString CableProduct = u"1001010000107"_s;

TEST_F(SubjectShopperTest, WithoutHandlerTheWindowOnlyShowsSubjects)
{
    TSubjectShopperForm Form;
    // The form has not been shown, so isVisible would be false in any case. isVisibleTo tells
    // whether the button would appear with the form.
    EXPECT_FALSE(Form.TransferButton()->isVisibleTo(&Form));
    EXPECT_FALSE(Form.TransferCopyButton()->isVisibleTo(&Form));
    EXPECT_FALSE(Run(Form, u"zzz-ingen"_s, [] {}));
    EXPECT_EQ(Form.SearchView()->SearchEdit()->selectedText(), u"zzz-ingen"_s)
        << "a text that finds nothing stays selected in the search edit";
}

TEST_F(SubjectShopperTest, TransferOfAnEmptyBasketTakesTheSelectedSubjectAndCopyKeepsTheBasket)
{
    TSubjectShopperForm Form;
    int Taken = 0;
    // Adds up the lines handed over, and reports the transfer as done whether or not it was
    // accepted.
    Form.SetTransferHandler([&Taken](TSubjectShopper& Sender) {
        if (Sender.Accepted())
            Taken += Sender.Basket()->GetNodeCount();
        Sender.TransferDone();
    });
    EXPECT_TRUE(Form.TransferButton()->isVisibleTo(&Form));
    // The basket is empty, so the action first puts the focused hit into it: the handler counts 1
    // line and the basket is then cleared.
    EXPECT_TRUE(Run(Form, u"1001010000107"_s, [&Form] { Form.TransferAction()->trigger(); }));
    EXPECT_EQ(Taken, 1);
    EXPECT_EQ(Form.Basket()->GetNodeCount(), 0) << "\"&Overfør\" empties the basket";

    EXPECT_TRUE(Run(Form, u"1001010000114"_s, [&Form] {
        // The line is added by hand this time. The copy hands over 1 more, so Taken goes from 1 to
        // 2.
        Form.BasketAddAction()->trigger();
        Form.TransferCopyAction()->trigger();
    }));
    EXPECT_EQ(Taken, 2);
    EXPECT_EQ(Form.Basket()->GetNodeCount(), 1) << "\"&Kopier\" keeps it for the next run";
    // An empty basket with nothing to add transfers nothing.
    Form.BasketClearAction()->trigger();
    // Neither the basket nor the search has anything to offer, so the run returns false and Taken
    // stays at 2.
    EXPECT_FALSE(Run(Form, u"zzz-ingen"_s, [&Form] { Form.TransferAction()->trigger(); }));
    EXPECT_EQ(Taken, 2);
}

TEST_F(SubjectShopperTest, AnEmptyPriceBookHidesItsTab)
{
    TSubjectShopperForm Form;
    EXPECT_FALSE(Form.HasPage(TSubjectShopper::spPricebook));
    // The tab is hidden but keeps its index, so the page constants can still be used as positions.
    EXPECT_FALSE(Form.LookupPageControl()->isTabVisible(TSubjectShopper::spPricebook));
}

// Return in the search text searches: it never reaches "Luk", which would close the window.
TEST_F(SubjectShopperTest, ReturnInTheSearchTextSearchesAndLeavesTheWindowOpen)
{
    TSubjectShopperForm Form;
    // These are noted while the window is open and checked afterwards, since Run closes it when
    // the callback ends.
    bool OpenAfterSearch = false;
    bool OpenAfterNothingFound = false;
    int Found = 0;
    RunActive(Form, QString(), [&] {
        QLineEdit* Edit = Form.SearchView()->SearchEdit();
        Focus(Edit);
        QTest::keyClicks(Edit, CableProduct);
        // Which button is the default is decided here, so it has to run between the typing and
        // Return.
        Form.UpdateActions();
        EXPECT_TRUE(Form.SearchView()->SearchButton()->isDefault()) << "the search is the default button";
        EXPECT_FALSE(Form.CloseButton()->isDefault());
        QTest::keyClick(Edit, Qt::Key_Return);
        Found = Form.SearchView()->DataSet().ObjectCount();
        OpenAfterSearch = Form.isVisible();
        // The focus is put back because a search that finds something moves it to the grid.
        Focus(Edit);
        Edit->setText(u"zzz-ingen"_s);
        QTest::keyClick(Edit, Qt::Key_Return);
        QTest::keyClick(Edit, Qt::Key_Return);
        OpenAfterNothingFound = Form.isVisible();
    });
    EXPECT_EQ(Found, 1);
    EXPECT_TRUE(OpenAfterSearch);
    EXPECT_TRUE(OpenAfterNothingFound) << "a second Return, with nothing left to search, closes nothing";
}

// "&Overfør" is the default button only where the focus shows what it would take.
TEST_F(SubjectShopperTest, TransferIsTheDefaultButtonWhereTheFocusShowsWhatItTakes)
{
    TSubjectShopperForm Form;
    Form.SetTransferHandler([](TSubjectShopper& Sender) { Sender.TransferDone(); });
    // One stage of a single session: each step starts from the focus, text and basket that the
    // step before it left, so their order matters.
    struct TStep
    {
        const char* Where;
        std::function<void()> Act;
        // The expected default button. Both false means that Return presses neither, as with an
        // empty basket.
        bool Search, Transfer;
    };
    TSubjectSearchBrowseForm& View = *Form.SearchView();
    const TStep Steps[] = {
        {"search text, changed",
         [&] {
             Focus(View.SearchEdit());
             // With the cursor at the end of 1001010000107, Backspace removes the 7 and the next
             // key puts it back. The text is the same again, yet it counts as changed.
             QTest::keyClick(View.SearchEdit(), Qt::Key_Backspace);
             QTest::keyClick(View.SearchEdit(), Qt::Key_7);
         },
         true, false},
        {"search grid with what Return found", [&] { QTest::keyClick(View.SearchEdit(), Qt::Key_Return); },
         false, true},
        {"empty basket", [&] { Focus(Form.BasketGrid()); }, false, false},
        {"basket with a line",
         [&] {
             // Adds the row found by the earlier step, which turns the basket from a place without
             // a default button into one with it.
             Form.BasketAddAction()->trigger();
             Focus(Form.BasketGrid());
         },
         false, true},
        {"search text, searched", [&] { Focus(View.SearchEdit()); }, false, false},
    };
    RunActive(Form, CableProduct, [&] {
        // The name of the step is printed on failure, as the same three checks serve them all.
        for (const TStep& Step : Steps) {
            Step.Act();
            Form.UpdateActions();
            EXPECT_EQ(View.SearchButton()->isDefault(), Step.Search) << Step.Where;
            EXPECT_EQ(Form.TransferButton()->isDefault(), Step.Transfer) << Step.Where;
            EXPECT_FALSE(Form.CloseButton()->isDefault()) << Step.Where;
        }
    });
}

TEST_F(SubjectShopperTest, TheBasketShowsTheSubjectsKindAndKeepsTheFocusOnTheQuantity)
{
    TSubjectShopperForm Form;
    Form.SetTransferHandler([](TSubjectShopper& Sender) { Sender.TransferDone(); });
    RunActive(Form, CableProduct, [&] {
        TTrenqoDBGrid* Basket = Form.BasketGrid();
        Form.UpdateActions();
        EXPECT_FALSE(Form.ShowSubjectAction()->isEnabled()) << "no line, no subject to show";
        Form.BasketAddAction()->trigger();
        ASSERT_EQ(Basket->model()->rowCount(), 1);
        const int Quantity = Basket->SectionOf(Basket->ColumnByField(u"Quantity"_s));
        // The first column holds the kind of the subject. Its value is read through ValueRole,
        // since the cell has no text.
        const QModelIndex Kind = Basket->model()->index(0, Basket->SectionOf(Basket->Columns().front()));
        EXPECT_EQ(Kind.data(TInstantExposer::ValueRole).toInt(), int(stProduct));
        EXPECT_TRUE(Basket->CellText(Kind).isEmpty()) << "a picture, not a number";
        EXPECT_FALSE(Kind.data(Qt::CheckStateRole).isValid());

        Focus(Form.SearchView()->Grid());
        Form.UpdateActions();
        EXPECT_FALSE(Form.BasketRemoveAction()->isEnabled()) << "\"&Fjern\" follows the focus";
        // Starts in column 1 on purpose: giving the grid the focus must move the current cell to
        // the quantity.
        Basket->setCurrentIndex(Basket->model()->index(0, 1));
        Focus(Basket);
        EXPECT_EQ(Basket->currentIndex().column(), Quantity) << "entering the grid";
        Form.UpdateActions();
        EXPECT_TRUE(Form.BasketRemoveAction()->isEnabled());
        EXPECT_TRUE(Form.ShowSubjectAction()->isEnabled());
        // The basket's menu open over the grid offers it too.
        QMenu* Menu = nullptr;
        // The menu is recognised by the action it contains, so the test does not depend on its
        // name or its place in the form.
        for (QMenu* Each : Form.findChildren<QMenu*>())
            if (Each->actions().contains(Form.BasketRemoveAction()))
                Menu = Each;
        ASSERT_NE(Menu, nullptr);
        // popup returns at once, unlike exec, so the actions can be checked while the menu is
        // open.
        Menu->popup(Basket->mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        Form.UpdateActions();
        EXPECT_TRUE(Form.BasketRemoveAction()->isEnabled()) << "while the basket's menu is open";
        Menu->close();
        QApplication::processEvents();
        // Setting the neighbouring column must lead straight back to the quantity.
        Basket->setCurrentIndex(Basket->model()->index(0, Quantity + 1));
        EXPECT_EQ(Basket->currentIndex().column(), Quantity) << "moving to another column";

        // Compares two cells of the focused row: the one beside the quantity is drawn black on
        // grey, the current one white on the highlight colour.
        const QModelIndex Other = Basket->model()->index(0, Quantity + 1);
        const TTrenqoCellDraw Row = Basket->CellDraw(Other, true, false);
        EXPECT_EQ(Row.Background, QColor(0xE0, 0xE0, 0xE0)) << "the focused row, another cell";
        EXPECT_EQ(Row.TextColor, QColor(Qt::black));
        const TTrenqoCellDraw Cell = Basket->CellDraw(Basket->currentIndex(), true, true);
        EXPECT_EQ(Cell.Background, Basket->palette().color(QPalette::Highlight));
        EXPECT_EQ(Cell.TextColor, QColor(Qt::white));
    });
}

TEST_F(SubjectShopperTest, AnOpenShopperFollowsTheResultLimitAndZeroMeansNoLimit)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    // The limit is shared by the whole program, so it is remembered here to be set back at the
    // end.
    const int Kept = Preferences.SearchResultMaxCount();
    TSubjectShopperForm Form;
    TSubjectSearchBrowseForm& View = *Form.SearchView();
    // Searches anew on each call, as a changed limit shows in the next search. The text 1 matches
    // so many numbers that the limit decides the count.
    const auto Found = [&View] {
        View.SetSearchText(u"1"_s);
        View.DoSearch();
        return View.DataSet().ObjectCount();
    };
    // Set after the form was made, so the window has to pick up the new value while it is open.
    Preferences.SetSearchResultMaxCount(2);
    EXPECT_EQ(Found(), 2);
    Preferences.SetSearchResultMaxCount(0);
    const int All = Found();
    EXPECT_GT(All, 100) << "0 is no limit, not the default of 100";
    // A view made now starts with no limit too.
    TSubjectSearchBrowseForm Fresh;
    // Fresh was made while the limit was 0 and must still have it after the preference is put
    // back; it is the shopper that passes changes on to its view.
    Preferences.SetSearchResultMaxCount(Kept);
    EXPECT_EQ(Fresh.ResultLimit(), 0);
}

TEST_F(SubjectShopperTest, AnOpenLabourOnlyProjectHidesTheMaterialPrices)
{
    // The ordinary project is the control: the same columns must be visible there.
    for (const bool LabourOnly : {false, true}) {
        TInstantPtr<TProject> Project = InstantCreate<TProject>();
        if (LabourOnly)
            Project->MarkLabourOnly();
        // The project must be open before the form is made, because the form decides about its
        // price columns then.
        GlobalObjects().AddOpenProject(Project.get());
        TSubjectShopperForm Form;
        // Removed while Project still holds it, so the list keeps no pointer past this round. The
        // columns do not change back.
        GlobalObjects().RemoveOpenProject(Project.get());
        EXPECT_EQ(Form.BasketGrid()->ColumnByField(u"Price.Article.List"_s)->Visible(), !LabourOnly);
        EXPECT_EQ(Form.SearchView()->Grid()->ColumnByField(u"DisplayArticleValue"_s)->Visible(),
                  !LabourOnly);
    }
}

} // namespace
