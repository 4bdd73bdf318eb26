/*
 * Drives a data-bound grid with simulated keys, clicks and direct calls, then compares three views
 * of the same data: the focused cell of the grid, the record number and state of the exposer, and
 * the lines of the folder beneath it. Grid, Exposer, Folder and the lookups Cell and Column come
 * from the shared fixture, which starts with three lines whose quantities are 1, 2 and 3. Rows and
 * record numbers count from 0, so the first appended row is number 3. An inserted row is counted
 * by the exposer at once but reaches the folder when it is posted, which is why the two counts can
 * differ by one.
 */
#include "Common/Trenqo/Controls/GridFixture.h"

#include "Common/Trenqo/Controls/TrenqoColumnChooser.h"
#include "Common/Trenqo/Controls/TrenqoGridFooter.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using GridTest = GridFixture;

TEST_F(GridTest, ExposesOnlyTheFieldsItUses)
{
    // The key field has no column, yet the grid must still report it as used.
    Grid->SetKeyFieldName(u"Self"_s);
    const struct
    {
        const char* Name;
        bool Used;
    } Cases[] = {{"Number", true},
                 {"number", true},
                 {"PRICE.ARTICLE.NET", true},
                 {"self", true},
                 {"Price.Article.Gross", false},
                 {"Nummer", false},
                 {"Númber", false}};
    for (const auto& Case : Cases)
        EXPECT_EQ(GridUsesField(*Grid, QString::fromUtf8(Case.Name)), Case.Used) << Case.Name;
    // Four is the number of columns the fixture's grid shows; the key name set above has not added
    // a fifth field.
    EXPECT_EQ(Exposer->FieldCount(), 4);
}

// The captions of the shown sections, in the order they show.
static QStringList ShownCaptions(const TTrenqoDBGrid& Grid)
{
    const QHeaderView* Header = Grid.header();
    QStringList Captions;
    // Walks the visual positions and maps each to its logical section, so a moved column is listed
    // where the user sees it. Hidden sections keep a visual position and must be skipped by hand.
    for (int Visual = 0; Visual < Header->count(); ++Visual) {
        const int Section = Header->logicalIndex(Visual);
        if (!Header->isSectionHidden(Section))
            Captions << Grid.model()->headerData(Section, Qt::Horizontal).toString();
    }
    return Captions;
}

TEST_F(GridTest, TheHeaderFollowsTheColumns)
{
    const QHeaderView* Header = Grid->header();
    EXPECT_EQ(ShownCaptions(*Grid), (QStringList{u"Nummer"_s, u"Tekst"_s, u"Antal"_s, u"Netto"_s}));
    // A data set with more fields than the grid has columns for, opened after the grid took it:
    // only the columns show, in their order.
    TTrenqoDBGrid Wide;
    Wide.AddColumn(u"Quantity"_s, u"Antal"_s);
    Wide.AddColumn(u"Number"_s, u"Nummer"_s);
    // This exposer has no include hook set, so what it exposes is not narrowed to the two columns
    // of the grid.
    TInstantExposer All;
    Wide.SetDataSet(&All);
    ShowLines(All, Folder.get());
    // Without this the next check could pass merely because the data set had two fields to show.
    ASSERT_GT(All.FieldCount(), 2);
    EXPECT_EQ(ShownCaptions(Wide), (QStringList{u"Antal"_s, u"Nummer"_s}));
    Column("Text")->SetVisible(false);
    Column("Quantity")->SetWidth(123);
    // SectionOf translates a column into its header section; the header knows nothing of column
    // objects.
    EXPECT_TRUE(Header->isSectionHidden(Grid->SectionOf(Column("Text"))));
    EXPECT_EQ(Header->sectionSize(Grid->SectionOf(Column("Quantity"))), 123);
}

TEST_F(GridTest, FocusAndCursorMoveTogether)
{
    // First direction: focusing a cell moves the record. The next step goes the other way, where
    // moving the record changes the row but leaves the focus in the same column.
    Grid->setCurrentIndex(Cell(2, "Text"));
    EXPECT_EQ(Exposer->RecNo(), 2);
    Exposer->SetRecNo(1);
    EXPECT_EQ(Grid->currentIndex().row(), 1);
    EXPECT_EQ(Grid->FocusedColumn(), Column("Text"));
    EXPECT_EQ(Grid->ObjectOf(Grid->currentIndex()), Folder->Lines(1));
}

TEST_F(GridTest, EnterOnTheLastNewRowAppendsAnother)
{
    // Both settings are in force here: one starts a new row after a new row is finished, the other
    // lets Enter move on through the cells.
    Grid->SetOptionsSpecial(goRepeatInsert);
    Grid->SetBehaviour(Grid->Behaviour() | TTrenqoCustomGrid::gbEnterThrough);
    Grid->setFocus();
    Exposer->Append();
    Exposer->FieldByName(u"Number"_s).SetAsString(u"4"_s);
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    EXPECT_EQ(Folder->LineCount(), 4);
    EXPECT_EQ(Folder->Lines(3)->Number(), u"4"_s);
    EXPECT_EQ(Exposer->State(), TInstantDataSetState::Insert);
    EXPECT_EQ(Exposer->RecNo(), 4);

    // Enter that closes an open editor only ends the edit of the cell.
    Grid->edit(Cell(4, "Number"));
    // The open editor holds the keyboard focus, which is how the test gets at it. The assertion
    // after the cast stops the test before a null pointer is used.
    auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Editor, nullptr);
    Editor->setText(u"5"_s);
    QTest::keyClick(Editor, Qt::Key_Return);
    // Lets queued work of the closing editor run before the state is checked.
    QApplication::processEvents();
    EXPECT_FALSE(Grid->IsEditorOpen());
    // Four posted lines and the row still being inserted make 5, while the folder keeps 4.
    EXPECT_EQ(Exposer->RecordCount(), 5);
    EXPECT_EQ(Exposer->FieldByName(u"Number"_s).AsString(), u"5"_s);
    EXPECT_EQ(Folder->LineCount(), 4) << "the new row is still being inserted";
}

// Tab in an editor goes on to the next cell and edits it, never back to the cell it left; from
// the last cell of a new row of a grid with repeated insertion it starts the next row.
TEST_F(GridTest, TabInAnEditorMovesOnToTheNextCell)
{
    // With the net price hidden, Quantity is the last cell of a row, which the steps below depend
    // on.
    Column("Price.Article.Net")->SetVisible(false);
    Grid->setFocus();
    // Opens an editor on the cell, replaces its text and sends Tab to the editor rather than to
    // the grid. A failed assertion in here leaves the lambda alone, so the test goes on with its
    // later steps.
    const auto TypeAndTab = [this](const QModelIndex& Cell, const QString& Text) {
        Grid->setCurrentIndex(Cell);
        Grid->edit(Cell);
        auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(Editor, nullptr) << "no editor opened";
        Editor->setText(Text);
        QTest::keyClick(Editor, Qt::Key_Tab);
        QApplication::processEvents();
    };
    TypeAndTab(Cell(1, "Text"), u"Kabel"_s);
    EXPECT_EQ(Grid->currentIndex(), Cell(1, "Quantity"));
    EXPECT_TRUE(Grid->IsEditorOpen());
    TypeAndTab(Cell(1, "Quantity"), u"3"_s);
    EXPECT_EQ(Grid->currentIndex(), Cell(2, "Number")) << "the next row's first cell";
    EXPECT_EQ(Folder->Lines(1)->Text(), u"Kabel"_s);
    EXPECT_EQ(Folder->Lines(1)->Quantity(), 3);
    // This is the last cell of the last row and repeated insertion is still off, so there is
    // nowhere to go: the value 6 is stored, the editor closes and no fourth record appears.
    TypeAndTab(Cell(2, "Quantity"), u"6"_s);
    EXPECT_EQ(Grid->currentIndex(), Cell(2, "Quantity"));
    EXPECT_FALSE(Grid->IsEditorOpen()) << "the last cell is not edited again";
    EXPECT_EQ(Folder->Lines(2)->Quantity(), 6);
    EXPECT_EQ(Exposer->RecordCount(), 3);

    // The same Tab with repeated insertion on, from the appended row 3: it posts the line with
    // number "4" and quantity 2, then starts row 4 with the focus back in its first cell.
    Grid->SetOptionsSpecial(goRepeatInsert);
    Exposer->Append();
    Exposer->FieldByName(u"Number"_s).SetAsString(u"4"_s);
    TypeAndTab(Cell(3, "Quantity"), u"2"_s);
    EXPECT_EQ(Folder->LineCount(), 4);
    EXPECT_EQ(Folder->Lines(3)->Quantity(), 2);
    EXPECT_EQ(Exposer->State(), TInstantDataSetState::Insert);
    EXPECT_EQ(Exposer->RecNo(), 4);
    EXPECT_EQ(Grid->FocusedColumn(), Column("Number"));
}

TEST_F(GridTest, ARowInTheMiddleIsFollowedByAnInsertedOne)
{
    Grid->SetOptionsSpecial(goRepeatInsert);
    Grid->setFocus();
    Grid->setCurrentIndex(Cell(1, "Quantity"));
    // The flag is raised by hand, so one Tab is enough to show its effect. Starting the insertion
    // must lower it again, or the next move would insert once more.
    Grid->RepeatInsertPending = true;
    QTest::keyClick(Grid.get(), Qt::Key_Tab);
    EXPECT_EQ(Exposer->State(), TInstantDataSetState::Insert);
    EXPECT_FALSE(Grid->RepeatInsertPending);
    // The record number stays at 1, where the focus had put it. The three existing rows and the
    // unposted one make 4.
    EXPECT_EQ(Exposer->RecNo(), 1);
    EXPECT_EQ(Exposer->RecordCount(), 4);
}

TEST_F(GridTest, AfterSearchMayChangeTheSearchText)
{
    Folder->Lines(0)->SetText(u"alfa"_s);
    Folder->Lines(1)->SetText(u"bravo"_s);
    Folder->Lines(2)->SetText(u"BRAVO 2"_s);
    // The texts were changed on the lines directly, behind the exposer's back, so it has to read
    // them again.
    Exposer->Refresh();
    Column("Text")->SetReadOnly(true);
    // The handler gets the search text by reference, and what it leaves there is what the grid
    // searches for and reports.
    Grid->AfterSearch = [](TTrenqoCustomGrid&, QString& Text) {
        Text = Text.toUpper();
    };
    Grid->setFocus();
    Grid->setCurrentIndex(Cell(0, "Text"));
    QTest::keyClicks(Grid.get(), u"br"_s);
    // "br" becomes "BR" and still finds "bravo" in row 1, so the search ignores case. After "avo "
    // the text is "BRAVO " with a trailing space, which "bravo" lacks, and the search moves on to
    // "BRAVO 2" in row 2.
    EXPECT_EQ(Grid->SearchText(), u"BR"_s);
    EXPECT_EQ(Grid->currentIndex().row(), 1);
    QTest::keyClicks(Grid.get(), u"avo "_s);
    EXPECT_EQ(Grid->currentIndex().row(), 2);
    QTest::keyClick(Grid.get(), Qt::Key_Escape);
    EXPECT_FALSE(Grid->SearchRunning());

    // All three events carry text, so text alone cannot decide. Control with a letter is a
    // shortcut, AltGr arrives as Control plus Alt but types a real character, and Enter carries a
    // control character.
    QKeyEvent Control(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, u"a"_s);
    QKeyEvent AltGr(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, u"@"_s);
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_FALSE(TTrenqoCustomGrid::IsSearchKey(Control));
    EXPECT_TRUE(TTrenqoCustomGrid::IsSearchKey(AltGr));
    EXPECT_FALSE(TTrenqoCustomGrid::IsSearchKey(Enter));
}

TEST_F(GridTest, ACellClickHandlerMayKeepTheFocus)
{
    // Captured by reference, so changing it between the two clicks changes the handler's answer.
    bool Continue = false;
    int Clicked = -1;
    Grid->OnCellClick = [&](TTrenqoDBGrid&, const QPoint&, const QModelIndex& Node, int, bool& Go) {
        Clicked = Node.row();
        Go = Continue;
    };
    const QPoint Point = Grid->visualRect(Cell(2, "Text")).center();
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Point);
    // The handler has seen row 2 although the record is still 0: it runs before the focus moves
    // and can hold it back. The second click, on the same point, is let through.
    EXPECT_EQ(Clicked, 2);
    EXPECT_EQ(Exposer->RecNo(), 0);
    Continue = true;
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Point);
    EXPECT_EQ(Exposer->RecNo(), 2);
}

TEST_F(GridTest, TheHeaderHasItsOwnMenu)
{
    // MenuAt takes a point in the grid's own coordinates, so points on the header and the viewport
    // are mapped there first.
    const QPoint OnHeader = Grid->header()->mapTo(Grid.get(), QPoint(5, 5));
    const QPoint OnRows = Grid->viewport()->mapTo(Grid.get(), QPoint(5, 5));
    EXPECT_EQ(Grid->MenuAt(OnHeader), nullptr);
    QMenu HeaderMenu, Popup;
    Grid->SetPopupMenu(&Popup);
    EXPECT_EQ(Grid->MenuAt(OnHeader), nullptr) << "no header menu: nothing over the header";
    EXPECT_EQ(Grid->MenuAt(OnRows), &Popup);
    Grid->SetHeaderMenu(&HeaderMenu);
    EXPECT_EQ(Grid->MenuAt(OnHeader), &HeaderMenu);
}

TEST_F(GridTest, DeletingTheSelection)
{
    Grid->SetBehaviour(Grid->Behaviour() | TTrenqoCustomGrid::gbMultiSelect);
    TBindLine* Kept = Folder->Lines(1);
    Grid->selectionModel()->select(Cell(0, "Number"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Grid->selectionModel()->select(Cell(2, "Number"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    int Replaced = 0;
    // A handler takes the place of the built-in deletion: it is called once and the three lines
    // remain.
    Grid->OnDeleteSelection = [&](TTrenqoDBGrid&) {
        ++Replaced;
    };
    Grid->DeleteSelection();
    EXPECT_EQ(Replaced, 1);
    EXPECT_EQ(Folder->LineCount(), 3);
    Grid->OnDeleteSelection = nullptr;
    // The selection has outlived the first call, so rows 0 and 2 are now deleted and one of three
    // lines is left.
    Grid->DeleteSelection();
    ASSERT_EQ(Folder->LineCount(), 1);
    EXPECT_EQ(Folder->Lines(0), Kept);
}

TEST_F(GridTest, WhatCellsAndFootersShow)
{
    TTrenqoGridColumn* Net = Column("Price.Article.Net");
    // The explicit return type matters where Qt is built to concatenate through string builders: a
    // deduced type would then be a proxy that refers to the temporary suffix after it is gone.
    Net->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString& Text) -> QString {
        return Text + u" kr"_s;
    };
    EXPECT_EQ(Grid->CellText(Cell(1, "Price.Article.Net")), u"20 kr"_s);
    Column("Quantity")->SetFooterKind(TTrenqoFooterKind::Sum);
    Column("Quantity")->SetDisplayFormat(u"0.00"_s);
    // 1 + 2 + 3 = 6, shown with the two decimals of the column's display format; the decimal sign
    // follows the default locale, as the Danish test below shows.
    EXPECT_EQ(Grid->FooterText(*Column("Quantity")), u"6.00"_s);
    Net->OnFooterText = [](TTrenqoGridColumn&, const QString& Text) -> QString {
        return u"[" + Text + u"]";
    };
    // The footer handler is called even when there is no sum, so the brackets close around an
    // empty text.
    EXPECT_EQ(Grid->FooterText(*Net), u"[]"_s) << "a column that does not sum has an empty footer";
    Grid->SetShowFooter(true);
    QApplication::processEvents();
    EXPECT_TRUE(Grid->Footer()->isVisible());
    // Below the rows and inside the grid, however often the grid is laid out again.
    for (const QSize Size : {Grid->size(), Grid->size() + QSize(40, 60), Grid->size() - QSize(20, 30)}) {
        // The three sizes were worked out before the loop began, so each is measured from the
        // original size and the changes do not add up.
        Grid->resize(Size);
        QApplication::processEvents();
        // QRect::bottom() is the last pixel row inside the rectangle, so the footer has to start
        // one below it.
        EXPECT_EQ(Grid->Footer()->geometry().top(), Grid->viewport()->geometry().bottom() + 1);
        EXPECT_TRUE(Grid->rect().contains(Grid->Footer()->geometry()));
    }
}

TEST_F(GridTest, ADisplayFormatShowsInTheCellsAsInTheFooter)
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    // The default locale belongs to the whole process. The guard puts the C locale back on every
    // way out, so later tests do not inherit the decimal comma.
    const auto Restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    TTrenqoGridColumn* Quantity = Column("Quantity");
    Quantity->SetFooterKind(TTrenqoFooterKind::Sum);
    // "%" stands for itself: a rate of 2 is "2,00%", not 200.
    Quantity->SetDisplayFormat(u"0.00%"_s);
    EXPECT_EQ(Grid->CellText(Cell(1, "Quantity")), u"2,00%"_s);
    EXPECT_EQ(Grid->FooterText(*Quantity), u"6,00%"_s);
    TTrenqoGridColumn* Net = Column("Price.Article.Net");
    Net->SetDisplayFormat(u",0.00;-,0.00"_s);
    Net->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString& Text) -> QString {
        return Text + u" kr"_s;
    };
    // 30 is formatted to "30,00" first and the handler then adds its suffix; in the opposite order
    // the format would meet a text instead of a number.
    EXPECT_EQ(Grid->CellText(Cell(2, "Price.Article.Net")), u"30,00 kr"_s) << "the handler gets the format";
    // A text keeps its own form under a format.
    Column("Text")->SetDisplayFormat(u"0.00"_s);
    EXPECT_EQ(Grid->CellText(Cell(0, "Text")), Cell(0, "Text").data().toString());
    // Fitting a column measures the text it shows.
    Quantity->SetDisplayFormat(u"0.00000000000%"_s);
    // Eleven decimals make the shown text far wider than the bare digit, so a fit that measured
    // the raw value 3 would fall short of the width below.
    Grid->BestFitColumns();
    EXPECT_GE(Quantity->Width(), Grid->fontMetrics().horizontalAdvance(u"3,00000000000%"_s));
}

TEST_F(GridTest, AFooterTooWideForItsCellIsDrawnSmallerNotCut)
{
    const TTrenqoGridFooter& Footer = *Grid->Footer();
    const QString Sum = u"1.234.567,89"_s;
    const int Full = Footer.fontMetrics().horizontalAdvance(Sum);
    EXPECT_EQ(Footer.FittingFont(Sum, Full), Footer.font()) << "a sum that fits keeps the font";
    // About 85 percent of the needed width, for example 170 of 200 pixels, is within reach of a
    // smaller font. The result is measured again in the font that was returned.
    const int Narrow = Full * 85 / 100;
    EXPECT_LE(QFontMetrics(Footer.FittingFont(Sum, Narrow)).horizontalAdvance(Sum), Narrow);
    // Much too narrow, the smallest font is taken and the drawing ends the text in an ellipsis.
    const QFont Smallest = Footer.FittingFont(Sum, Full / 4);
    // At a quarter of the width the font is not expected to fit, just to be clearly smaller.
    // QFontInfo gives the size really used, also for a font that was set in pixels.
    EXPECT_LT(QFontInfo(Smallest).pointSizeF(), QFontInfo(Footer.font()).pointSizeF() * 0.75);
}

TEST_F(GridTest, SelectedCellsOtherThanTheFocusedOneTakeTheSelectColours)
{
    Grid->SetSelectColor(Qt::lightGray);
    Grid->SetSelectTextColor(Qt::darkBlue);
    const QModelIndex Node = Cell(0, "Text");
    // The two flags are selected and focused. The focused cell keeps the palette's highlight,
    // another selected cell takes the grid's own colours, and a plain cell gets an invalid colour,
    // meaning no background of its own.
    const TTrenqoCellDraw Focused = Grid->CellDraw(Node, true, true);
    const TTrenqoCellDraw Other = Grid->CellDraw(Node, true, false);
    const TTrenqoCellDraw Plain = Grid->CellDraw(Node, false, false);
    EXPECT_EQ(Focused.Background, Grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(Other.Background, QColor(Qt::lightGray));
    EXPECT_EQ(Other.TextColor, QColor(Qt::darkBlue));
    EXPECT_FALSE(Plain.Background.isValid());
    // The handler works on the finished drawing data by reference, so its red replaces whatever
    // text colour was chosen before.
    Grid->OnCustomDrawCell = [](TTrenqoCustomGrid&, TTrenqoCellDraw& Draw) {
        if (Draw.Node.row() == 0)
            Draw.TextColor = Qt::red;
    };
    EXPECT_EQ(Grid->CellDraw(Node, false, false).TextColor, QColor(Qt::red));
}

TEST_F(GridTest, ColumnChooserBestFitAndAutoWidth)
{
    Folder->Lines(0)->SetText(QString(60, u'x'));
    Exposer->Refresh();
    Grid->BestFitColumns();
    EXPECT_GT(Column("Text")->Width(), 200);

    // A column of a fixed width keeps it while the others fill the grid.
    Column("Quantity")->SetSizable(false);
    Column("Quantity")->SetWidth(30);
    Grid->SetAutoWidth(true);
    // Adds up the sections as the header lays them out; they must fill the viewport exactly, with
    // no gap and no scrolling, while Quantity stays at 30.
    int Total = 0;
    for (TTrenqoGridColumn* Each : Grid->Columns())
        Total += Grid->header()->sectionSize(Grid->SectionOf(Each));
    EXPECT_EQ(Total, Grid->viewport()->width());
    EXPECT_EQ(Grid->header()->sectionSize(Grid->SectionOf(Column("Quantity"))), 30);

    TTrenqoColumnChooser* Chooser = Grid->ShowColumnChooser(QPoint(40, 60), u"Feltvælger"_s);
    EXPECT_EQ(Chooser->windowTitle(), u"Feltvælger"_s);
    EXPECT_EQ(Chooser->pos(), QPoint(40, 60));
    // Four columns less the one that may not be customized leave three entries after the reload.
    // Text has moved up to entry 0, so unchecking that entry hides Text.
    Column("Number")->SetCustomizable(false);
    Chooser->Reload();
    ASSERT_EQ(Chooser->List()->count(), 3);
    Chooser->List()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Column("Text")->Visible());
    EXPECT_TRUE(Grid->header()->isSectionHidden(Grid->SectionOf(Column("Text"))));
}

} // namespace
