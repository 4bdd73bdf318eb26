/*
 * Checks what the content page shows and how it takes keys under its mode switches. The first test
 * runs a table of modes, building a new page for each row and comparing columns, captions, actions
 * and drawing with the expected values. The other two drive the keyboard, in quantity mode and in
 * browse only. In each test the lines go into Folder first, Show then puts up the page, and the
 * mode is set on that page before anything is read or typed.
 */
#include "ui/project/views/ContentFixture.h"

#include <QFrame>
#include <QHeaderView>

namespace {

// What a host's mode changes on the page, one row per mode against the page as created.
struct TModeCase
{
    const char* Name;
    // Empty for the page as created. The loop tests it before the call, because calling an empty
    // std::function throws.
    std::function<void(TNodeContentViewForm&)> Set;
    // Shown columns among number, quantity, unit, article list, labour list, the two times.
    QStringList Columns;
    // Both captions are compared even when their column is hidden, as the labour list price is in
    // Start.
    QString ArticleCaption;
    QString LabourCaption;
    bool Footer;
    // Whether the text cell of the row can be edited; only quantity mode turns this off.
    bool TextEditor;
    bool Popup;
    // The delete, move and convert actions are shown.
    bool Navigation;
    // Independent of Navigation: hiding the navigation actions leaves the convert action shown,
    // while hiding the node actions removes it together with the level colours.
    bool Convert;
    bool LevelColours;
    bool Tools;
    // The text as drawn in the grid, not as stored: simple mode shows the caret in Typed as a
    // space, which gives Blank.
    QString Text;
};

TEST_F(ContentViewTest, EachModeShowsAndHidesItsPartsOfThePage)
{
    const QStringList Start{u"Number"_s,
                            u"DisplayQuantity"_s,
                            u"DisplayUnitName"_s,
                            u"DisplayArticleListPrice"_s,
                            u"DisplayLabourTimeLevel0Text"_s,
                            u"DisplayLabourTimeLevel1Text"_s};
    const QStringList NoQuantity{u"Number"_s, u"DisplayArticleListPrice"_s, u"DisplayLabourTimeLevel0Text"_s,
                                 u"DisplayLabourTimeLevel1Text"_s};
    const QStringList Quantities{u"DisplayQuantity"_s, u"DisplayUnitName"_s,
                                 u"DisplayLabourTimeLevel0Text"_s, u"DisplayLabourTimeLevel1Text"_s};
    // Going into quantity mode and back does not return to Start: the labour list price is now
    // shown and the two time columns are hidden.
    const QStringList BackFromQuantities{u"Number"_s, u"DisplayQuantity"_s, u"DisplayUnitName"_s,
                                         u"DisplayArticleListPrice"_s, u"DisplayLabourListPrice"_s};
    const QString Typed = u"Stikkontakt^2 polet"_s;
    const QString Blank = u"Stikkontakt 2 polet"_s;
    const TModeCase Cases[] = {
        {"as created",
         {},
         Start,
         u"Mat.liste"_s,
         u"Arb.liste"_s,
         true,
         true,
         true,
         true,
         true,
         true,
         true,
         Typed},
        {"quantity mode", [](auto& P) { P.SetQuantityMode(true); }, Quantities, u"Mat.liste"_s,
         u"Arb.liste"_s, true, false, true, true, true, true, true, Typed},
        {"quantity mode and back",
         [](auto& P) {
             P.SetQuantityMode(true);
             P.SetQuantityMode(false);
         },
         BackFromQuantities, u"Mat.liste"_s, u"Arb.liste"_s, true, true, true, true, true, true, true,
         Typed},
        {"simple mode", [](auto& P) { P.SetSimpleMode(true); }, NoQuantity, u"Materialepris"_s,
         u"Arbejdstid"_s, false, true, true, true, true, true, true, Blank},
        {"browse only", [](auto& P) { P.SetBrowseOnly(true); }, Start, u"Mat.liste"_s, u"Arb.liste"_s, true,
         true, false, true, true, true, true, Typed},
        {"navigation hidden", [](auto& P) { P.SetHideNavigationActions(true); }, Start, u"Mat.liste"_s,
         u"Arb.liste"_s, true, true, true, false, true, true, true, Typed},
        {"node actions hidden", [](auto& P) { P.SetShowNodeActions(false); }, Start, u"Mat.liste"_s,
         u"Arb.liste"_s, true, true, true, true, false, false, true, Typed},
        {"layout tools hidden", [](auto& P) { P.SetLayoutToolsVisible(false); }, Start, u"Mat.liste"_s,
         u"Arb.liste"_s, true, true, true, true, true, true, false, Typed},
    };
    // The shown columns are collected in this order and the lists are compared in order, so each
    // expected list must follow it too.
    const QStringList Watched{u"Number"_s,
                              u"DisplayQuantity"_s,
                              u"DisplayUnitName"_s,
                              u"DisplayArticleListPrice"_s,
                              u"DisplayLabourListPrice"_s,
                              u"DisplayLabourTimeLevel0Text"_s,
                              u"DisplayLabourTimeLevel1Text"_s};
    // One line serves all the cases, as none of them edits it.
    AddLine(Folder.get(), MountedProduct + u"01"_s)->SetText(Typed);
    for (const TModeCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The old page goes first, so a mode set by one case cannot carry over into the next.
        Page.reset();
        Show(Folder.get());
        if (Case.Set)
            Case.Set(*Page);
        Focus(0, u"DisplayQuantity"_s);
        Page->UpdateActions();
        QStringList Columns;
        for (const QString& Field : Watched)
            if (!Grid()->header()->isSectionHidden(Section(Field)))
                Columns << Field;
        EXPECT_EQ(Columns, Case.Columns);
        EXPECT_EQ(Page->Column(u"DisplayArticleListPrice"_s)->Caption(), Case.ArticleCaption);
        EXPECT_EQ(Page->Column(u"DisplayLabourListPrice"_s)->Caption(), Case.LabourCaption);
        EXPECT_EQ(Grid()->ShowFooter(), Case.Footer);
        EXPECT_EQ(Grid()->CanEditCell(Cell(0, u"Text"_s)), Case.TextEditor);
        EXPECT_EQ(Grid()->PopupMenu() != nullptr, Case.Popup);
        EXPECT_EQ(Page->EditDeleteAction()->isVisible(), Case.Navigation);
        EXPECT_EQ(Page->NodeMoveDownAction()->isVisible(), Case.Navigation);
        EXPECT_EQ(Page->ConvertToFolderAction()->isVisible(), Case.Convert);
        EXPECT_EQ(Grid()->CellDraw(Cell(0, u"Price.Sum.Net"_s), false, false).Background == LevelColor(2, 1),
                  Case.LevelColours);
        EXPECT_EQ(Page->TopPanel()->isVisible(), Case.Tools);
        EXPECT_EQ(Page->GridFieldChooserAction()->isVisible(), Case.Tools);
        EXPECT_EQ(Shown(0, u"Text"_s), Case.Text);
    }
}

// Each Return stores the quantity and moves down: 4 typed in row 0 leaves the focus in row 1 with
// its editor open, ready for the 7.
TEST_F(ContentViewTest, InQuantityModeEnterGoesDownTheQuantitiesWithTheEditorOpen)
{
    AddLine(Folder.get(), LabourNumber);
    AddLine(Folder.get(), LabourNumber);
    Show(Folder.get());
    // No cell is focused by hand here; the mode itself must move the focus to the quantity column.
    Page->SetQuantityMode(true);
    EXPECT_EQ(Grid()->FocusedColumn(), Page->Column(u"DisplayQuantity"_s));
    // Pending events run first so that the editor can open, and again after Return so that the
    // move is done before the checks. A failed assertion leaves only this lambda, not the test.
    const auto TypeIntoOpenEditor = [&](const QString& Text) {
        QApplication::processEvents();
        auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
        ASSERT_NE(Editor, nullptr) << "the editor opens with the focus";
        Editor->selectAll();
        QTest::keyClicks(Editor, Text);
        QTest::keyClick(Editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    TypeIntoOpenEditor(u"4"_s);
    EXPECT_EQ(LineAt(0)->GetQuantity(), 4);
    EXPECT_EQ(Grid()->currentIndex().row(), 1);
    EXPECT_EQ(Grid()->FocusedColumn(), Page->Column(u"DisplayQuantity"_s));
    TypeIntoOpenEditor(u"7"_s);
    EXPECT_EQ(LineAt(1)->GetQuantity(), 7);
    // Moving on from the last row starts no new row.
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Browse);
    EXPECT_EQ(Folder->GetNodeCount(), 2);
}

// With a single row, Down is pressed on the last row, where moving on could otherwise start a new
// one.
TEST_F(ContentViewTest, BrowseOnlyAddsAndDeletesNoRows)
{
    AddLine(Folder.get(), LabourNumber);
    Show(Folder.get());
    Page->SetBrowseOnly(true);
    Focus(0, u"Number"_s);
    for (const auto& [Key, Modifiers] :
         {std::pair{Qt::Key_Insert, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::NoModifier},
          std::pair{Qt::Key_Delete, Qt::ControlModifier}}) {
        // The loop variable Key hides the fixture's method of that name, hence the explicit this.
        this->Key(Key, Modifiers);
        // The state would reveal a row begun but not posted, the count a row added or deleted.
        EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Browse) << Key;
        EXPECT_EQ(Folder->GetNodeCount(), 1) << Key;
    }
    // The row itself may still be edited.
    Type(LabourNumber);
    EXPECT_EQ(LineAt(0)->GetNumber(), LabourNumber);
}

} // namespace
