/*
 * Writes a small price book to disk, opens it in the subject price book form, and checks how the
 * book is shown, what a basket receives from it and that the explorer's width outlives the form.
 * The fixture saves the book before a test body runs, so the forms are made after SetUp.
 * OpenFolder then brings a form to the state where its content page can be read. The book and the
 * view settings are reached through the program's global objects, which is how one form's width
 * can reach the next.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SubjectPricebookForm.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/project/dialogs/CatalogueProject.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "exchange/projects/ProjectFilers.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"

#include <QAction>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString MountedProduct = u"1002010000541"_s;
const QString CableProduct = u"1001010000107"_s;

// A price book of one folder with two priced lines beside the program, read by the program's
// own project format.
class PricebookViewTest : public ::testing::Test
{
protected:
    // The filers are registered before the save, which asks for the default project filer.
    // GoogleTest leaves out the test body after a fatal failure here, so a missing price book
    // stops the test early.
    void SetUp() override
    {
        InstallCatalogueForms();
        RegisterProjectFilers();
        TCatalogueProject Book;
        TFolder* Folder = Book.AddFolder(u"Standardposter"_s);
        // The quantity 2 and the text are there so that the copy test can tell a reset line from
        // one that never had values. The number is the product's with 01 appended:
        // 100201000054101.
        Book.AddLine(Folder, MountedProduct + u"01"_s, 2)->SetText(u"Stikkontakt, stue"_s);
        Book.AddLine(Folder, CableProduct, 12);
        Book.Project->SaveToFile(GlobalObjects().ProgramFileName(u".prb"_s), DefaultProjectFiler());
        ASSERT_TRUE(GlobalObjects().HasPriceBook());
        // The settings are shared through the global objects, so a width stored by an earlier test
        // is cleared; the width test puts in its own 150.
        Views().FPricebookExplorerWidth = 0;
    }
    static TViewSettings& Views() { return GlobalObjects().GetPreferences().GetViewSettings(); }
    // The view shown with the price book's folder open on its content page.
    static void OpenFolder(TSubjectPricebookForm& View)
    {
        // ASSERT macros need a function that returns void, so the helper hands nothing back and
        // the tests ask the form for its pages. The width 900 is also the sum of the 260 and 640
        // used in the splitter test.
        View.resize(900, 500);
        View.show();
        ASSERT_NE(View.ProjectView(), nullptr);
        ASSERT_TRUE(View.ProjectView()->SelectNode(GlobalObjects().GetPriceBook()->GetNodes(0)));
    }
    static TFolder* BookFolder()
    {
        return InstantCast<TFolder>(GlobalObjects().GetPriceBook()->GetNodes(0));
    }

    TDemoCatalogueState State;
};

TEST_F(PricebookViewTest, TheBookIsShownReadOnlyInBrowseMode)
{
    TSubjectPricebookForm View;
    EXPECT_EQ(View.windowTitle(), u"Prisbog"_s);
    EXPECT_TRUE(View.HasSubjects());
    EXPECT_TRUE(View.IsViewAvailable());
    OpenFolder(View);
    TProjectViewForm& Book = *View.ProjectView();
    EXPECT_TRUE(Book.ReadOnly());
    EXPECT_TRUE(Book.BrowseMode());
    EXPECT_TRUE(Book.HideNodeActions());
    EXPECT_EQ(Book.GetProject(), GlobalObjects().GetPriceBook());
    ASSERT_NE(View.ContentPage(), nullptr);
    EXPECT_EQ(View.ContentPage()->ContentGrid()->model()->rowCount(), 2);
    EXPECT_FALSE(View.HasSelection()) << "nothing selected yet";
    // The unit shows; the operation time of level 0 does not.
    TContentGrid& Grid = *View.ContentPage()->ContentGrid();
    for (const auto& [Field, Shown] :
         {std::pair(u"DisplayUnitName"_s, true), std::pair(u"DisplayLabourTimeLevel0Text"_s, false)}) {
        // The header counts in sections, so the field is turned into a column and then into a
        // section. A negative section stops the test before the header is asked about it.
        const int Section = Grid.SectionOf(Grid.ColumnByField(Field));
        ASSERT_GE(Section, 0) << Field.toStdString();
        EXPECT_EQ(Grid.header()->isSectionHidden(Section), !Shown) << Field.toStdString();
    }

    TSubjectShopperForm Shopper;
    EXPECT_TRUE(Shopper.HasPage(TSubjectShopper::spPricebook));
    EXPECT_TRUE(Shopper.LookupPageControl()->isTabVisible(TSubjectShopper::spPricebook));
}

// The lines taken from the book come with quantity 0 and no own text, and so do the lines the
// basket held before.
TEST_F(PricebookViewTest, AddedLinesAndTheBasketsEarlierLinesHaveQuantityZeroAndNoText)
{
    TSubjectPricebookForm View;
    OpenFolder(View);
    TInstantPtr<TFolder> Basket = InstantCreate<TFolder>();
    TCatalogueProject Earlier;
    // This line goes in first and so stays node 0; the line taken from the book is expected as
    // node 1.
    Earlier.AddLine(Basket.get(), CableProduct, 5)->SetText(u"Egen tekst"_s);
    TContentGrid& Grid = *View.ContentPage()->ContentGrid();
    Grid.setFocus();
    Grid.setCurrentIndex(Grid.model()->index(0, 0));
    // Rows widens the selection from the single cell to the whole row, and Select without a clear
    // adds to what is already selected.
    Grid.selectionModel()->select(Grid.model()->index(0, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(View.HasSelection());
    View.AddSelectionTo(Basket.get());
    ASSERT_EQ(Basket->GetNodeCount(), 2);
    auto* Copy = InstantCast<TLine>(Basket->GetNodes(1));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Subject(), InstantCast<TLine>(BookFolder()->GetNodes(0))->Subject());
    // Both nodes are checked: the earlier line must fall from 5 to 0 and lose its text, the copied
    // one from 2 to 0.
    for (int Index = 0; Index < Basket->GetNodeCount(); ++Index) {
        EXPECT_EQ(Basket->GetNodes(Index)->GetQuantity(), 0) << Index;
        EXPECT_EQ(InstantCast<TLine>(Basket->GetNodes(Index))->OwnText(), QString()) << Index;
    }
    EXPECT_EQ(BookFolder()->GetNodes(0)->GetQuantity(), 2) << "the book keeps its line";
    EXPECT_EQ(BookFolder()->GetNodes(0)->GetText(), u"Stikkontakt, stue"_s);
}

TEST_F(PricebookViewTest, TheExplorerWidthIsKeptForTheNextView)
{
    Views().FPricebookExplorerWidth = 150;
    {
        // The block destroys the form before the width is read back, so the 260 must come from the
        // stored settings and not from a live splitter.
        TSubjectPricebookForm View;
        OpenFolder(View);
        auto* Splitter = View.ProjectView()->findChild<QSplitter*>();
        ASSERT_NE(Splitter, nullptr);
        EXPECT_EQ(Splitter->sizes().front(), 150);
        // The user drags the splitter.
        Splitter->setSizes({260, 640});
        // QSplitter's setSizes does not send splitterMoved, so the signal is sent by hand:
        // position 260 for handle 1, the one between the first two panes.
        Q_EMIT Splitter->splitterMoved(260, 1);
    }
    EXPECT_EQ(Views().GetPricebookExplorerWidth(), 260);
    TSubjectPricebookForm Next;
    OpenFolder(Next);
    EXPECT_EQ(Next.ProjectView()->findChild<QSplitter*>()->sizes().front(), 260);
}

} // namespace
