/*
 * Tests the project window: the order and visibility of its tabs, the explorer beside them, and
 * the overview and description pages. A selection in the explorer sets the node of the pages,
 * while a page reports back through its callbacks, which update an explorer entry or move the
 * selection. Some tests attach the full set of pages with AttachProjectPages, others a single page
 * to watch it alone. The fixture sets a Danish default locale, on which the expected price texts
 * rest.
 */
#include "ui/project/views/ViewFixture.h"

#include "ui/project/views/ContentView.h"
#include "ui/project/views/DescriptionView.h"
#include "ui/project/views/NoteListModel.h"
#include "ui/project/views/OverviewView.h"
#include "ui/project/views/ProjectPages.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// A page without content of its own, for tests where only the tab or the callbacks matter.
class TPlainPage : public TNodeViewForm
{
};

// A project "Tilbud" with the folder "A" holding a line and the folder "A1".
class ProjectPagesTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Gives prices like "1.234,50". The default locale is global, so TearDown sets it back to
        // C.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        Project->SetText(u"Tilbud"_s);
        Folder->SetText(u"A"_s);
        Line = InstantCreate<TLine>();
        Line->SetText(u"Kabel"_s);
        Folder->Add(Line.get());
        A1 = InstantCreate<TFolder>();
        A1->SetText(u"A1"_s);
        Folder->Add(A1.get());
        View = std::make_unique<TProjectViewForm>();
        View->SetProject(Project);
    }
    void TearDown() override
    {
        // The window goes first, while the project and the nodes it shows still exist.
        View.reset();
        QLocale::setDefault(QLocale::c());
        ViewFixture::TearDown();
    }
    // The captions from left to right; with VisibleOnly the hidden tabs are left out, though they
    // still count in the tab widget.
    QStringList Tabs(bool VisibleOnly = false) const
    {
        QStringList Captions;
        for (int Index = 0; Index < View->DetailPages()->count(); ++Index)
            if (!VisibleOnly || View->DetailPages()->isTabVisible(Index))
                Captions << View->DetailPages()->tabText(Index);
        return Captions;
    }
    QString ActiveTab() const { return View->DetailPages()->tabText(View->DetailPages()->currentIndex()); }
    // Goes through the explorer's current item, so the pages get their node the same way as when a
    // user selects it.
    void Select(TAbacusNode* Node) { View->Explorer()->setCurrentItem(View->TreeNodeOf(Node)); }
    template <class TPage>
    TPage* Page() const
    {
        // Takes the first attached view of the wanted type, or null when no such page was
        // attached.
        for (TNodeViewForm* Each : View->Views())
            if (auto* Found = qobject_cast<TPage*>(Each))
                return Found;
        return nullptr;
    }

    TInstantPtr<TLine> Line;
    TInstantPtr<TFolder> A1;
    std::unique_ptr<TProjectViewForm> View;
};

TEST_F(ProjectPagesTest, TabsKeepTheirFixedOrderWhateverOrderThePagesComeIn)
{
    const QStringList Fixed = {u"Overblik"_s, u"Indhold"_s,        u"Akkordberegning"_s,
                               u"Grundlag"_s, u"Sammenstilling"_s, u"Beskrivelse"_s};
    // The third list shows the rule for a caption outside the fixed order: attached as Indhold,
    // Andet, Grundlag, Overblik, the tabs read Overblik, Indhold, Grundlag, Andet.
    const QList<QStringList> Orders = {
        Fixed,
        {u"Beskrivelse"_s, u"Sammenstilling"_s, u"Overblik"_s, u"Indhold"_s},
        {u"Indhold"_s, u"Andet"_s, u"Grundlag"_s, u"Overblik"_s},
        {u"Sammenstilling"_s},
    };
    for (const QStringList& Order : Orders) {
        View = std::make_unique<TProjectViewForm>();
        View->SetProject(Project);
        std::vector<TNodeViewForm*> Attached;
        for (const QString& Caption : Order) {
            Attached.push_back(new TPlainPage);
            View->AttachView(Attached.back(), Caption);
        }
        QStringList Expected;
        // The expected tabs are the fixed captions filtered by what was attached, with the unknown
        // caption placed last.
        for (const QString& Caption : Fixed)
            if (Order.contains(Caption))
                Expected << Caption;
        if (Order.contains(u"Andet"_s))
            Expected << u"Andet"_s;
        EXPECT_EQ(Tabs(), Expected) << Order.join(u',').toStdString();
        // Views are found by their page; the list keeps the order they came in.
        EXPECT_EQ(View->Views(), Attached);
        // Position in the list and position among the tabs differ, so PageOf has to translate: the
        // tab found for each view must carry the caption it was attached with.
        for (std::size_t Index = 0; Index < Attached.size(); ++Index)
            EXPECT_EQ(View->DetailPages()->tabText(View->PageOf(Attached[Index])), Order[qsizetype(Index)]);
        // The leftmost tab is the active one at the end, even if its page came later. In the
        // second list Beskrivelse is attached first but ends up last, and Overblik is active.
        EXPECT_EQ(View->DetailPages()->currentIndex(), 0);
        EXPECT_EQ(View->ActiveView(), View->ViewOnPage(0));
    }
}

TEST_F(ProjectPagesTest, TheOverviewOpensAndBrowseModeShowsTheContentAndTheDescription)
{
    AttachProjectPages(*View);
    // One action with the active tab and the visible tabs expected after it. The steps share one
    // window, so each starts from the state the previous one left and their order matters.
    struct TStep
    {
        std::function<void()> Do;
        QString Active;
        QStringList Visible;
    };
    const QStringList All = {u"Overblik"_s, u"Indhold"_s, u"Akkordberegning"_s, u"Grundlag"_s,
                             u"Beskrivelse"_s};
    // Browse mode hides all but two tabs, and since Overblik is among the hidden ones the window
    // moves to Indhold. Leaving the mode returns to Overblik even though Beskrivelse was active
    // and stays visible. Selecting the line then switches to Indhold, the page that lists it.
    const std::vector<TStep> Steps = {
        {[] {}, u"Overblik"_s, All},
        {[this] { View->SetBrowseMode(true); }, u"Indhold"_s, {u"Indhold"_s, u"Beskrivelse"_s}},
        {[this] { View->DetailPages()->setCurrentIndex(View->PageOf(Page<TNodeDescriptionViewForm>())); },
         u"Beskrivelse"_s,
         {u"Indhold"_s, u"Beskrivelse"_s}},
        {[this] { View->SetBrowseMode(false); }, u"Overblik"_s, All},
        {[this] { View->SelectNode(Line.get()); }, u"Indhold"_s, All},
    };
    for (std::size_t Index = 0; Index < Steps.size(); ++Index) {
        Steps[Index].Do();
        EXPECT_EQ(ActiveTab(), Steps[Index].Active) << Index;
        EXPECT_EQ(Tabs(true), Steps[Index].Visible) << Index;
    }
    EXPECT_EQ(View->ActiveView(), Page<TNodeContentViewForm>());
}

TEST_F(ProjectPagesTest, APageThatUpdatedItsNodeRefreshesTheExplorerEntryAlone)
{
    auto* Page = new TPlainPage;
    View->AttachView(Page, u"Grundlag"_s);
    Select(Folder.get());
    // Both captions change in the model without the window being told. The notification that
    // follows concerns only the page's node, A, so the entry for A1 must keep its old text.
    Folder->SetText(u"Andet"_s);
    A1->SetText(u"A2"_s);
    Page->RaiseNodeUpdated();
    EXPECT_EQ(View->TreeNodeOf(Folder.get())->text(0), u"Andet"_s);
    EXPECT_EQ(View->TreeNodeOf(A1.get())->text(0), u"A1"_s);
}

TEST_F(ProjectPagesTest, TheOverviewShowsTheNodesPricesAndItsNotesWhichLeadToTheirNodes)
{
    AttachProjectPages(*View);
    auto* Overview = Page<TNodeOverviewViewForm>();
    QAbstractItemModelTester Tester(&Overview->Notes());
    // The texts of one row of the price table; column 0 holds the row's caption, the others the
    // price levels.
    const auto Row = [&](int Index) {
        QStringList Texts;
        for (const TPriceCell& Cell : Overview->PriceRows()[std::size_t(Index)])
            Texts << Cell.Text;
        return Texts;
    };
    // Sets the node on the page directly, so the explorer's selection plays no part until the
    // clicks at the end.
    const auto Refresh = [&](TAbacusNode* Node) {
        Overview->SetNode(Node);
        Overview->Refresh();
    };

    Refresh(nullptr);
    // Without a node the table keeps its full shape, a header and three rows of prices, and shows
    // zeros instead of blanks.
    ASSERT_EQ(Overview->PriceRows().size(), 4u);
    EXPECT_EQ(Row(0), (QStringList{{}, u"Liste"_s, u"Netto"_s, u"Kost"_s, u"Brutto"_s}));
    EXPECT_EQ(Row(1), (QStringList{u"Materialepris"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s}));
    EXPECT_EQ(Row(3)[0], u"Total"_s);
    EXPECT_TRUE(Overview->PriceRows()[3][4].Bold);
    EXPECT_FALSE(Overview->PriceRows()[1][4].Bold);
    EXPECT_EQ(Overview->PriceRows()[1][4].Color, LevelColor(lvGross, 1));
    EXPECT_EQ(Overview->PriceGrid()->rowCount(), 4);
    EXPECT_EQ(Overview->PriceGrid()->columnCount(), 5);
    EXPECT_EQ(Overview->Notes().rowCount(), 0);

    Folder->SetFolderKind(TFolder::fkOffer);
    Folder->SetDescription(u"Stikkontakter"_s);
    Line->SetArticlePrice(1234.5);
    // The carriage return splits the text in two lines; the list of notes shows just the first,
    // "Husk låg".
    Line->Note()->SetText(u"Husk låg\rog skruer"_s);
    Line->Note()->SetSeverity(seWarning);
    A1->Note()->SetText(u"Spørg kunden"_s);
    Refresh(Line.get());
    // A line has neither a folder kind nor a description of its own, and the values set on its
    // folder must not show through.
    EXPECT_TRUE(Overview->FolderKindLabel()->text().isEmpty());
    EXPECT_TRUE(Overview->DescriptionEdit()->toPlainText().isEmpty());
    // 1234.5 appears with a thousands point and two decimals. It belongs to the first price row;
    // the second stays at zero.
    EXPECT_EQ(Row(1)[1], u"1.234,50"_s);
    EXPECT_EQ(Row(2)[1], u"0,00"_s);
    // On the line only its own note is listed.
    EXPECT_EQ(Overview->Notes().rowCount(), 1);

    Refresh(Folder.get());
    EXPECT_EQ(Overview->FolderKindLabel()->text(), Folder->GetFolderKindName());
    EXPECT_FALSE(Overview->FolderKindLabel()->text().isEmpty());
    EXPECT_EQ(Overview->DescriptionEdit()->toPlainText(), u"Stikkontakter"_s);
    // On the folder the notes of the nodes below it are gathered: the line's first, then that of
    // A1, in the order they were added to the folder.
    ASSERT_EQ(Overview->Notes().rowCount(), 2);
    EXPECT_EQ(Overview->Notes().index(0).data().toString(), u"Husk låg"_s);
    EXPECT_EQ(Overview->Notes().NodeAt(1), A1.get());

    // A click on a note shows its node: a line on the content page, a folder in the explorer.
    View->show();
    Overview->MessageViewClick(Overview->Notes().index(0));
    // The line lies in folder A, so the explorer goes to that folder and the content page makes
    // the line current.
    EXPECT_EQ(View->SelectedNode(), Folder.get());
    EXPECT_EQ(Page<TNodeContentViewForm>()->CurrentNode(), Line.get());
    Overview->MessageViewClick(Overview->Notes().index(1));
    // A1 is a folder with an explorer entry of its own, so the selection moves straight to it.
    EXPECT_EQ(View->SelectedNode(), A1.get());
}

TEST_F(ProjectPagesTest, TheOverviewsLevelColumnsWidenForALargeTotal)
{
    AttachProjectPages(*View);
    auto* Overview = Page<TNodeOverviewViewForm>();
    // Large enough to strain the columns: formatted it has 13 characters, "98.765.432,10".
    Line->SetArticlePrice(98765432.1);
    Overview->SetNode(Line.get());
    Overview->Refresh();
    QTableWidget& Grid = *Overview->PriceGrid();
    // Starts at 1 because column 0 holds the captions, not a price level.
    for (int Column = 1; Column < Grid.columnCount(); ++Column) {
        EXPECT_GE(Grid.columnWidth(Column), 90) << "the designed width at least";
        for (int Row = 0; Row < Grid.rowCount(); ++Row) {
            const QTableWidgetItem* Item = Grid.item(Row, Column);
            // Measured with each cell's own font, since the total row is bold and so needs more
            // room than the rows above; 4 pixels are kept free for the cell's margin.
            EXPECT_LT(QFontMetrics(Item->font()).horizontalAdvance(Item->text()),
                      Grid.columnWidth(Column) - 4)
                << Item->text().toStdString();
        }
    }
    EXPECT_EQ(Grid.item(3, 1)->text(), u"98.765.432,10"_s) << "the whole total";
}

TEST_F(ProjectPagesTest, TheOverviewsLinkOpensTheFoldersProperties)
{
    auto* Overview = new TNodeOverviewViewForm;
    int Edits = 0;
    // The page is created by hand here so that this handler can be put in place before it is
    // attached.
    Overview->OnEdit = [&](TNodeOverviewViewForm&) {
        ++Edits;
    };
    View->AttachView(Overview, u"Overblik"_s);
    View->show();
    // A real mouse click on the label, not a call of the handler, so the connection from the label
    // to OnEdit is tested too.
    QTest::mouseClick(Overview->PropertiesLabel(), Qt::LeftButton);
    EXPECT_EQ(Edits, 1);
}

TEST_F(ProjectPagesTest, TheDescriptionPageShowsTheDescriptionThatApplies)
{
    auto* Description = new TNodeDescriptionViewForm;
    View->AttachView(Description, u"Beskrivelse"_s);
    Folder->SetDescription(u"Køkken"_s);
    Select(A1.get());
    // A1 has no description yet, so the page shows the one of the folder above it.
    EXPECT_EQ(Description->DescriptionEdit()->toPlainText(), u"Køkken"_s);
    A1->SetDescription(u"Bryggers"_s);
    // Selecting A1 while it is already current would change nothing; the detour over A makes the
    // page load A1 again and find its own description, which now goes before the inherited one.
    Select(Folder.get());
    Select(A1.get());
    EXPECT_EQ(Description->DescriptionEdit()->toPlainText(), u"Bryggers"_s);
    // Inheritance is for folders: the line lies in A, which has a description, yet the page stays
    // empty.
    Description->SetNode(Line.get());
    EXPECT_TRUE(Description->DescriptionEdit()->toPlainText().isEmpty());
    EXPECT_EQ(Description->DescriptionEdit()->font().family(), u"Liberation Mono"_s);
}

} // namespace
