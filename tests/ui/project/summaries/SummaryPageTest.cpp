/*
 * Drives the summary page over the fixture's folder as a user would and compares what it shows
 * with figures calculated from the entries behind it. Show(Tag) clicks one of the four view
 * buttons and returns the current view: 1 and 3 put a tree above the materials or labours, 2 and 4
 * are plain grids. Edits go in through the model behind the grid and need edit mode; Settle then
 * runs what the grid has queued, which can rebuild the summary. Entries are therefore fetched
 * again after an edit, while numbers and prices to compare are copied beforehand. Tests that
 * change process-wide settings put them back at the end.
 */
#include "ui/project/summaries/SummaryPageFixture.h"

#include "ui/project/summaries/ProductSummaryView.h"
#include "ui/project/summaries/SubjectSummaryViews.h"
#include "ui/project/summaries/SummaryTreeView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryTreeNode.h"
#include "Common/Summaries/SupplierSummary.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoFooterView.h"
#include "Common/Trenqo/Controls/TrenqoGridFooter.h"
#include "foundation/NetUtils.h"
#include "foundation/utils/DateTimeUtils.h"
#include "platform/rtl/Format.h"
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/views/ProductInformation.h"
#include "ui/project/views/ProjectPages.h"
#include "ui/project/views/ProjectView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>

#include <cmath>

namespace {

// Goes from field name to column object to grid section, so that the tests do not depend on the
// order of the columns.
int ColumnOf(TSummaryGridViewForm& View, const QString& Field)
{
    return View.GetGrid()->SectionOf(View.Column(Field));
}

// Row counts from 0 in the order the grid currently shows. An index belongs to the rows of the
// moment, so the tests ask for a new one for each edit.
QModelIndex CellOf(TSummaryGridViewForm& View, int Row, const QString& Field)
{
    return View.Exposer().index(Row, ColumnOf(View, Field));
}

// Adds the unrounded values of the entries, not the cell texts; a view without entries gives 0.
// The cast is unchecked, so the view must hold scope entries.
double Sum(TSummaryGridViewForm& View, const std::function<double(TScopeSummaryEntry&)>& Value)
{
    std::vector<TSummaryEntry*> Entries;
    View.CollectEntries(Entries);
    double Total = 0;
    for (TSummaryEntry* Entry : Entries)
        Total += Value(*static_cast<TScopeSummaryEntry*>(Entry));
    return Total;
}

} // namespace

// Runs without the fixture and so holds the catalogue state itself, declared first so that it
// outlives the project and the views. The fifth page has index 4, and indexOf gives -1 when the
// tab is missing.
TEST(SummaryPageFactory, TheProjectViewPlacesThePageFifthOnlyWithTheFactory)
{
    const TDemoCatalogueState Catalogue;
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    // Both rounds set the factory explicitly, so the result does not depend on what an earlier
    // test left installed.
    for (const bool Installed : {false, true}) {
        SCOPED_TRACE(Installed);
        if (Installed)
            InstallSummaryPage();
        else
            SetSummaryPageFactory({});
        // The view is new in each round and gets its pages after the factory is set, so no tab is
        // left over from the round before.
        TProjectViewForm View;
        AttachProjectPages(View);
        View.SetProject(Project);
        QStringList Tabs;
        for (int Index = 0; Index < View.DetailPages()->count(); ++Index)
            Tabs << View.DetailPages()->tabText(Index);
        EXPECT_EQ(Tabs.indexOf(u"Sammenstilling"_s), Installed ? 4 : -1) << Tabs.join(u',').toStdString();
    }
    // The factory is shared by the whole process and would otherwise still be installed for the
    // tests that follow.
    SetSummaryPageFactory({});
}

TEST_F(SummaryPageTest, TheGroupedTreesHoldSuppliersWithGroupsAndProvidersAlone)
{
    auto& Materials = static_cast<TSubjectSummaryGroupViewForm&>(Show(1));
    TSummaryTreeViewForm& Tree = *Materials.GroupView();
    TSummaryTreeEditModel& Model = Tree.Model();
    ASSERT_EQ(Model.rowCount(), 2) << "Ravnsborg and Kattegat";
    EXPECT_TRUE(Tree.TreeView()->rootIsDecorated()) << "depth 2 shows the root lines";
    int Groups = 0;
    double Net = 0;
    for (int Row = 0; Row < Model.rowCount(); ++Row) {
        const QModelIndex Supplier = Model.index(Row, 0);
        Groups += Model.rowCount(Supplier);
        // Each supplier is rounded to two decimals before it is added, because the footer is
        // expected to agree with the rows as shown: 10.004 and 10.004 make 20.00 this way, but
        // 20.01 if the sum is rounded last.
        Net += std::round(TSummaryTreeNode(Model.CellAt(Supplier).Entry).NetPrice() * 100) / 100;
        // A supplier row shows the materials of all its groups, a group row its own only.
        Tree.TreeView()->setCurrentIndex(Supplier);
        // Counted from the group entries in the tree, so the grid is held against a figure that it
        // did not supply.
        int Products = 0;
        for (int Group = 0; Group < Model.rowCount(Supplier); ++Group)
            Products += Model.CellAt(Model.index(Group, 0, Supplier)).Entry->Count();
        EXPECT_EQ(Materials.Exposer().RecordCount(), Products);
        // Moving from the supplier to its first group must narrow the same grid to that group's
        // materials.
        Tree.TreeView()->setCurrentIndex(Model.index(0, 0, Supplier));
        EXPECT_EQ(Materials.Exposer().RecordCount(),
                  Model.CellAt(Model.index(0, 0, Supplier)).Entry->Count());
        // The cast gives null for an entry of another class and for no focused entry; the latter
        // is accepted when the grid is empty.
        EXPECT_TRUE(InstantCast<TProductSummaryEntry>(Materials.FocusedEntry()) ||
                    Materials.Exposer().RecordCount() == 0);
    }
    EXPECT_GE(Groups, 3) << "Ravnsborg's two groups and Kattegat's";
    EXPECT_EQ(Tree.FooterText(u"NetPrice"_s), FormatFloat(u",0.00"_s, Net))
        << "groups are not counted twice";
    // isVisibleTo asks about the panel in relation to its view, whether or not the window itself
    // is on the screen. The grid's own footer is off here, as the sums stand under the tree.
    EXPECT_TRUE(Materials.GridHeaderPanel()->isVisibleTo(&Materials));
    EXPECT_FALSE(Materials.GetGrid()->ShowFooter());

    auto& Labour = static_cast<TSubjectSummaryGroupViewForm&>(Show(3));
    TSummaryTreeEditModel& Providers = Labour.GroupView()->Model();
    ASSERT_GE(Providers.rowCount(), 1);
    EXPECT_FALSE(Labour.GroupView()->TreeView()->rootIsDecorated()) << "depth 1 hides the root lines";
    for (int Row = 0; Row < Providers.rowCount(); ++Row)
        EXPECT_EQ(Providers.rowCount(Providers.index(Row, 0)), 0);
    // A provider has no rows below it, so the count of its own entry is what the grid must show.
    for (int Row = 0; Row < Providers.rowCount(); ++Row) {
        Labour.GroupView()->TreeView()->setCurrentIndex(Providers.index(Row, 0));
        EXPECT_EQ(Labour.Exposer().RecordCount(), Providers.CellAt(Providers.index(Row, 0)).Entry->Count())
            << "the provider's labours";
    }
}

// A grouped view in a window of its own, closed by its destruction before its tree was laid out
// again since its rows last came: the tree lays itself out as the window goes, and may read only
// rows that are still there.
TEST_F(SummaryPageTest, AGroupedViewInAWindowOfItsOwnGoesCleanly)
{
    // The test owns this view directly, outside the fixture's page, so that it can decide the
    // moment of destruction below.
    std::unique_ptr<TProductSummaryViewForm> View(CreateSummaryView<TProductSummaryViewForm>(true));
    View->resize(1000, 700);
    View->show();
    View->SetNode(Folder.get());
    View->Refresh();
    QTreeView& Tree = *View->GroupView()->TreeView();
    ASSERT_TRUE(Tree.isVisible());
    // Without rows the late layout would have nothing to read and the test would pass without
    // proving anything.
    ASSERT_GT(Tree.model()->rowCount(), 0);
    // As after a refresh that no paint has followed yet.
    Tree.reset();
    View.reset();
}

TEST_F(SummaryPageTest, TheTreesFootersStandUnderTheirPriceColumns)
{
    for (const int Tag : {1, 3}) {
        SCOPED_TRACE(Tag);
        TSummaryTreeViewForm& Tree = *static_cast<TSubjectSummaryGroupViewForm&>(Show(Tag)).GroupView();
        TTrenqoFooterView& View = *Tree.TreeView();
        // Lets pending layout run first, as the geometry read below is not settled until then.
        QApplication::processEvents();
        ASSERT_TRUE(View.ShowFooter());
        EXPECT_TRUE(View.Footer()->isVisible());
        // QRect's bottom is top plus height minus one, so the footer starts one further down: a
        // viewport from 24 with height 100 ends at 123, and the footer begins at 124.
        EXPECT_EQ(View.Footer()->geometry().top(), View.viewport()->geometry().bottom() + 1)
            << "between the rows and the scroll bar";
        QStringList Shown;
        // Collects the fields of the visible sections that have a footer text, in model order,
        // which is also the order of the expected list.
        for (int Section = 0; Section < Tree.Model().columnCount(); ++Section) {
            const QString Field = Tree.Model().Column(Section).FieldName;
            const QString Text = View.FooterTextAt(Section);
            if (Text.isEmpty() || View.isColumnHidden(Section))
                continue;
            Shown << Field;
            EXPECT_EQ(Text, Tree.FooterText(Field)) << Field.toStdString();
        }
        // The labours have no sum for Increase; otherwise the two trees sum the same columns.
        const QStringList Expected =
            Tag == 1
                ? QStringList{u"ListPrice"_s, u"Increase"_s, u"NetPrice"_s, u"CostPrice"_s, u"GrossPrice"_s}
                : QStringList{u"ListPrice"_s, u"NetPrice"_s, u"CostPrice"_s, u"GrossPrice"_s};
        EXPECT_EQ(Shown, Expected);
        // The sum is drawn inside the cell of its column.
        const int Net = 9;
        // Ties the section number to its field, so that a changed column order stops the test here
        // instead of measuring another column.
        ASSERT_EQ(Tree.Model().Column(Net).FieldName, u"NetPrice"_s);
        EXPECT_TRUE(Tree.Model().index(0, Net).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
            << "the figures stand over their sum";
        // The footer is rendered to an image and searched for dark pixels, since a correct text
        // alone does not show where it was drawn.
        const QImage Drawn = View.Footer()->grab().toImage();
        const int Left = View.header()->sectionViewportPosition(Net);
        const int Right = Left + View.header()->sectionSize(Net);
        // Counts pixels with a lightness below 80, each adding 1. The margins of 3 pixels at the
        // sides and 2 above and below keep the edges of the cell out, so that a border is not
        // taken for a figure.
        int Inked = 0;
        for (int X = Left + 3; X < Right - 3; ++X)
            for (int Y = 2; Y < Drawn.height() - 2; ++Y)
                Inked += Drawn.pixelColor(X, Y).lightness() < 80;
        EXPECT_GT(Inked, 0);
    }
}

TEST_F(SummaryPageTest, TheFootersSumTheirColumnsAndTheTimeIsADuration)
{
    TSummaryGridViewForm& Materials = Show(2);
    // The fixture adds number 1001010000114 twice, with quantities 10 and 5, and it counts as one
    // row here.
    ASSERT_EQ(Materials.Exposer().RecordCount(), 5) << "the two lines of one product share an entry";
    TTrenqoDBGrid& Grid = *Materials.GetGrid();
    EXPECT_TRUE(Grid.ShowFooter());
    // Pairs a field with the getter that its footer must sum, so that a footer summing the wrong
    // value fails under its field's name.
    const std::pair<QString, std::function<double(TScopeSummaryEntry&)>> Columns[] = {
        {u"ListPrice"_s,
         [](TScopeSummaryEntry& E) {
             return E.ListPrice();
         }},
        {u"NetPrice"_s,
         [](TScopeSummaryEntry& E) {
             return E.NetPrice();
         }},
        {u"CostPrice"_s,
         [](TScopeSummaryEntry& E) {
             return E.CostPrice();
         }},
        {u"GrossPrice"_s,
         [](TScopeSummaryEntry& E) {
             return E.GrossPrice();
         }},
        {u"Increase"_s, [](TScopeSummaryEntry& E) {
             return E.Increase();
         }}};
    for (const auto& [Field, Value] : Columns) {
        SCOPED_TRACE(Field.toStdString());
        // The comparison counts as 1 for Increase and 0 otherwise, so that column must exceed -1
        // and the others 0. An increase of 0 is thus allowed, while a price column without any
        // amount stops the test before two zeros can agree.
        ASSERT_GT(Sum(Materials, Value), 0.0 - (Field == u"Increase"_s));
        // The sum is rounded once, at the end, unlike the tree's footer, which is compared with a
        // sum of rounded suppliers.
        EXPECT_EQ(Grid.FooterText(*Materials.Column(Field)), FormatFloat(u",0.00"_s, Sum(Materials, Value)));
    }
    TSummaryGridViewForm& Labour = Show(4);
    EXPECT_TRUE(Labour.Column(u"OperationTimeText"_s)->Visible());
    // For labours the base price is read as minutes, which is why its sum is formatted as a
    // duration.
    const double Minutes = Sum(Labour, [](TScopeSummaryEntry& E) { return E.BasePrice(); });
    ASSERT_GT(Minutes, 0);
    EXPECT_EQ(Labour.GetGrid()->FooterText(*Labour.Column(u"OperationTimeText"_s)), FormatMinutes(Minutes));
    // Minus 90 minutes is one hour and thirty minutes with the sign in front of the whole, not on
    // one of its parts.
    EXPECT_EQ(FormatMinutes(-90), u"-01:30:00"_s);
}

TEST_F(SummaryPageTest, OnlyThePlainMaterialsOfferOperationsAndOnlyMaterialsEdit)
{
    struct TCase
    {
        int Tag;
        int Operations;
        bool Editable;
    };
    for (const TCase& Case :
         {TCase{1, 0, true}, TCase{2, 15, true}, TCase{3, 0, false}, TCase{4, 0, false}}) {
        SCOPED_TRACE(Case.Tag);
        TSummaryGridViewForm& View = Show(Case.Tag);
        // Called after each switch so that the states read below belong to the view just shown.
        Page->UpdateActions();
        EXPECT_EQ(View.GetOperations(), Case.Operations);
        EXPECT_EQ(Page->CopyToFolderAction()->isEnabled(), Case.Operations != 0);
        EXPECT_EQ(Page->SaveAction()->isEnabled(), Case.Operations != 0);
        EXPECT_EQ(Page->PrintAction()->isEnabled(), Case.Operations != 0);
        // Editing does not follow the operations: the grouped materials can be edited although
        // they offer none.
        EXPECT_EQ(Page->EditToggleAction()->isEnabled(), Case.Editable);
        for (int Tag = 1; Tag <= 4; ++Tag)
            EXPECT_EQ(Page->ViewButton(Tag)->isChecked(), Tag == Case.Tag);
    }
    // The first node of the folder is one of the lines the fixture added.
    Page->SetNode(Folder->GetNodes(0));
    EXPECT_TRUE(Page->GetReadOnly()) << "a line is shown read-only";
    Page->UpdateActions();
    EXPECT_FALSE(Page->EditToggleAction()->isEnabled());
}

TEST_F(SummaryPageTest, SwitchingViewsEndsEditModeAndARefreshKeepsTheFocusedRow)
{
    // This reference is read again after Show(4), so the page must keep a view alive when another
    // one takes its place.
    TSummaryGridViewForm& Materials = Show(2);
    Page->SetEditMode(true);
    ASSERT_TRUE(Materials.Editing());
    Show(4);
    EXPECT_FALSE(Page->EditMode());
    EXPECT_FALSE(Materials.Editing());

    // Low enough that the grid scrolls; an edit of the focused row rebuilds the summary and
    // keeps that row and the top row.
    Show(2);
    Materials.GetGrid()->setMaximumHeight(90);
    Settle();
    QScrollBar& Scroll = *Materials.GetGrid()->verticalScrollBar();
    ASSERT_GT(Scroll.maximum(), 0);
    // Record numbers count from 0, so this is the fourth of the five rows.
    Materials.Exposer().SetRecNo(3);
    // Set after the record, because moving the focus can scroll the grid by itself.
    Scroll.setValue(1);
    const QString Number = Materials.FocusedEntry()->GetNumber();
    // Read back instead of assumed to be 1, since a scroll bar limits a value to its range.
    const int Top = Scroll.value();
    // Held, so that a new summary cannot take the old one's address.
    const TInstantPtr<TAbacusSummary> Before(Materials.GetSummary());
    // Switching to the labours ended edit mode, so it has to be turned on again before the cell
    // can be changed.
    Page->SetEditMode(true);
    const int Row = Materials.GetGrid()->currentIndex().row();
    ASSERT_TRUE(Materials.Exposer().setData(CellOf(Materials, Row, u"Discount"_s), u"40"_s));
    Settle();
    EXPECT_NE(Materials.GetSummary(), Before.get()) << "the edit rebuilt the summary";
    EXPECT_EQ(Materials.Exposer().RecNo(), 3);
    EXPECT_EQ(Materials.FocusedEntry()->GetNumber(), Number);
    EXPECT_EQ(Scroll.value(), Top);
    Page->SetEditMode(false);

    // Painting and scrolling read the entries already built.
    const TInstantPtr<TAbacusSummary> Built(Materials.GetSummary());
    Materials.GetGrid()->grab();
    Materials.GetGrid()->verticalScrollBar()->setValue(1);
    Materials.GetGrid()->grab();
    // The same address as before means that neither painting nor scrolling made a new summary.
    EXPECT_EQ(Materials.GetSummary(), Built.get());
}

TEST_F(SummaryPageTest, ATypedDiscountAndATypedPriceChangeTheFolderOnceApplied)
{
    TSummaryGridViewForm& Materials = Show(2);
    // Taken before the first edit, as the folder's own total is compared with it at the end.
    const double NetBefore = Folder->Price().Article().Net();
    Page->SetEditMode(true);
    ASSERT_TRUE(Materials.Exposer().setData(CellOf(Materials, 0, u"Discount"_s), u"55"_s));
    Settle();
    EXPECT_TRUE(Materials.Modified());
    EXPECT_NEAR(Materials.FocusedEntry()->GetDiscount(), 55, 0.01);

    // A price typed in gives its factor back: the entry then shows that price.
    auto* Entry =
        static_cast<TScopeSummaryEntry*>(InstantCast<TSummaryEntry>(Materials.Exposer().ObjectAt(1)));
    // Number and price are copied because the edit may replace the entry; the pointer is not used
    // after Settle.
    const QString Number = Entry->GetNumber();
    const double Net = Entry->NetPrice();
    // The factor is the cost price divided by the net price, so a net price of 0 would leave
    // nothing to calculate it from. With 100 net, 150 typed gives 1.5.
    ASSERT_GT(Net, 0);
    // The price is written with the default locale, so its decimal sign follows the application's
    // locale and not a fixed one.
    ASSERT_TRUE(
        Materials.Exposer().setData(CellOf(Materials, 1, u"CostPrice"_s), QLocale().toString(Net * 1.5)));
    Settle();
    Materials.Exposer().SetRecNo(1);
    auto* Priced = static_cast<TScopeSummaryEntry*>(Materials.FocusedEntry());
    // Makes sure that row 1 still holds the same material after the rebuild, before its price is
    // judged.
    ASSERT_EQ(Priced->GetNumber(), Number);
    EXPECT_NEAR(Priced->CostPrice(), Net * 1.5, 0.01);
    EXPECT_NEAR(Priced->GetEffectiveFactor(lvCost), 1.5, 0.001);

    // What is no number leaves the entry as it was, with the model's message.
    const double Discount = Priced->GetDiscount();
    // The result of setData is not checked here; what counts is the logged error and the unchanged
    // discount.
    Materials.Exposer().setData(CellOf(Materials, 1, u"Discount"_s), u"tyve"_s);
    Settle();
    EXPECT_FALSE(User.Log.filter(u"error:"_s).isEmpty()) << User.Log.join(u'|').toStdString();
    EXPECT_EQ(static_cast<TScopeSummaryEntry*>(Materials.FocusedEntry())->GetDiscount(), Discount);

    // The total is read after edit mode has ended, by which time the edits must have reached the
    // folder.
    Page->SetEditMode(false);
    EXPECT_LT(Folder->Price().Article().Net(), NetBefore) << "the higher discount lowers the net total";
}

TEST_F(SummaryPageTest, ADiscountShowsAsThePercentageTypedAndPricesInKroner)
{
    TSummaryGridViewForm& Materials = Show(2);
    Page->SetEditMode(true);
    const QString Number = static_cast<TSummaryEntry*>(Materials.Exposer().ObjectAt(0))->GetNumber();
    ASSERT_TRUE(Materials.Exposer().setData(CellOf(Materials, 0, u"Discount"_s), u"55"_s));
    Settle();
    // The rebuild could have moved the rows, so the material is identified again before its texts
    // are read.
    ASSERT_EQ(static_cast<TSummaryEntry*>(Materials.Exposer().ObjectAt(0))->GetNumber(), Number);
    const TTrenqoDBGrid& Grid = *Materials.GetGrid();
    // The typed number is the percentage itself: 55 shows as 55,00% and is not multiplied by 100.
    EXPECT_EQ(Grid.CellText(CellOf(Materials, 0, u"Discount"_s)), u"55,00%"_s);
    // A material has no special discount of its own; it shows in the same form.
    EXPECT_EQ(Grid.CellText(CellOf(Materials, 0, u"DiscountExtra"_s)), u"0,00%"_s);
    auto* Entry = static_cast<TScopeSummaryEntry*>(Materials.Exposer().ObjectAt(0));
    EXPECT_EQ(Grid.CellText(CellOf(Materials, 0, u"NetPrice"_s)),
              QLocale(QLocale::Danish).toString(Entry->NetPrice(), 'f', 2));
    EXPECT_EQ(Grid.CellText(CellOf(Materials, 0, u"GrossFactor"_s)),
              QLocale(QLocale::Danish).toString(Entry->GetGrossFactor(), 'f', 3));
    // In a maximised window the columns share its width out and the discount shows whole.
    Page->resize(1400, 700);
    // The new size reaches the grid's columns through events, which must run before the widths are
    // read.
    QApplication::processEvents();
    EXPECT_TRUE(Grid.AutoWidth());
    // The 6 pixels leave room beside the text, so that a column just as wide as the text does not
    // pass.
    EXPECT_GT(Grid.columnWidth(ColumnOf(Materials, u"Discount"_s)),
              Grid.fontMetrics().horizontalAdvance(u"55,00%"_s) + 6);

    // The tree above the grouped materials shows its figures in the same forms.
    TSummaryTreeViewForm& Tree = *static_cast<TSubjectSummaryGroupViewForm&>(Show(1)).GroupView();
    // Reads the first root row by field name. An unknown field gives an empty text, which fails
    // each of the three checks below.
    const auto TreeCell = [&Tree](const QString& Field) {
        for (int Section = 0; Section < Tree.Model().columnCount(); ++Section)
            if (Tree.Model().Column(Section).FieldName == Field)
                return Tree.Model().index(0, Section).data().toString();
        return QString();
    };
    EXPECT_TRUE(TreeCell(u"Discount"_s).endsWith(u'%'));
    // No cost price was typed in this test, so the factor is still 1, shown with three decimals.
    EXPECT_EQ(TreeCell(u"CostFactor"_s), u"1,000"_s);
    EXPECT_TRUE(QRegularExpression(u"^[0-9.]+,[0-9]{2}$"_s).match(TreeCell(u"NetPrice"_s)).hasMatch())
        << TreeCell(u"NetPrice"_s).toStdString();
}

// Every formatted column of the materials and the labours, each cell read as the grid shows it
// in a Danish locale: amounts in kroner with thousands, factors with three decimals, rates with
// "%" after the rate itself.
TEST_F(SummaryPageTest, EveryFormattedColumnShowsItsCellsInItsPattern)
{
    // Two locales that differ in grouping alone: 1234.5 with two decimals is 1234,50 in Plain and
    // 1.234,50 in Grouped.
    QLocale Plain(QLocale::Danish, QLocale::Denmark);
    Plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QLocale Grouped(QLocale::Danish, QLocale::Denmark);
    const auto Amount = [Grouped](double Value) -> QString { return Grouped.toString(Value, 'f', 2); };
    const auto Factor = [Plain](double Value) -> QString { return Plain.toString(Value, 'f', 3); };
    // The stated return type makes the joined text a QString of its own. With Qt's string builder
    // turned on, a deduced type could refer to a temporary that is gone by then.
    const auto Rate = [Plain](double Value) -> QString { return Plain.toString(Value, 'f', 2) + u'%'; };
    const std::pair<QString, std::function<QString(double)>> Columns[] = {
        {u"Quantity"_s, [Plain](double Value) -> QString { return Plain.toString(Value, 'f', 2); }},
        {u"Discount"_s, Rate},
        {u"DiscountExtra"_s, Rate},
        {u"CostFactor"_s, Factor},
        {u"GrossFactor"_s, Factor},
        {u"ListPrice"_s, Amount},
        {u"ListUnitPrice"_s, Amount},
        {u"Increase"_s, Amount},
        {u"NetPrice"_s, Amount},
        {u"NetUnitPrice"_s, Amount},
        {u"CostPrice"_s, Amount},
        {u"CostUnitPrice"_s, Amount},
        {u"GrossPrice"_s, Amount},
        {u"GrossUnitPrice"_s, Amount},
    };
    TSummaryGridViewForm& Materials = Show(2);
    Page->SetEditMode(true);
    ASSERT_TRUE(Materials.Exposer().setData(CellOf(Materials, 0, u"Discount"_s), u"55"_s));
    Settle();
    // A price over a thousand shows its thousands separator.
    ASSERT_TRUE(Materials.Exposer().setData(CellOf(Materials, 1, u"CostPrice"_s), u"1234,5"_s));
    Settle();
    Page->SetEditMode(false);
    // Records whether a grouped amount was met at all. Without it the test could pass on small
    // amounts, where a missing separator does not show.
    bool Thousands = false;
    for (const int Tag : {2, 4}) {
        TSummaryGridViewForm& View = Show(Tag);
        const TTrenqoDBGrid& Grid = *View.GetGrid();
        ASSERT_GT(View.Exposer().RecordCount(), 0) << Tag;
        for (int Row = 0; Row < View.Exposer().RecordCount(); ++Row)
            for (const auto& [Field, Expected] : Columns) {
                const QModelIndex Cell = CellOf(View, Row, Field);
                // The raw number behind the cell, so that the check concerns the format and not
                // the calculation.
                const double Value = Cell.data(TInstantExposer::ValueRole).toDouble();
                const QString Text = Grid.CellText(Cell);
                EXPECT_EQ(Text.toStdString(), Expected(Value).toStdString())
                    << Tag << " " << Field.toStdString() << " row " << Row;
                // A point can only be a thousands separator here, as the Danish decimal sign is
                // the comma.
                Thousands = Thousands || Text.contains(u'.');
            }
    }
    EXPECT_TRUE(Thousands);
    // The discount typed earlier must still be there after edit mode ended and the labours were
    // shown.
    EXPECT_EQ(Show(2).GetGrid()->CellText(CellOf(Show(2), 0, u"Discount"_s)), u"55,00%"_s);
}

TEST_F(SummaryPageTest, ProductPagesAskForTheInternetAsTheContentPageDoes)
{
    auto& Materials = static_cast<TProductSummaryViewForm&>(Show(2));
    // A handler that does nothing is enough, since the action's state is read but the action is
    // not triggered.
    InstallProductPageView([](TProduct*, bool) {});
    const TInternetSwitches Saved = InternetSwitches();
    // Restores the switches and removes the handler even when an ASSERT leaves the test early. The
    // saved switches are captured by value.
    const auto Restore = qScopeGuard([Saved] {
        InternetSwitches() = Saved;
        InstallProductPageView({});
    });
    // Puts the focus on a material before the action's state is asked for.
    Materials.Exposer().First();
    ASSERT_TRUE(Materials.FocusedEntry());
    for (const bool Online : {true, false}) {
        SCOPED_TRACE(Online);
        // Both switches are set in each round, in opposite ways, so that nothing carries over from
        // the round before.
        InternetSwitches().IgnoreInternetConnection = Online;
        InternetSwitches().AvoidInternetConnection = !Online;
        Materials.UpdateActions();
        EXPECT_EQ(Materials.ProductPagesAction()->isEnabled(), Online);
    }
}

TEST_F(SummaryPageTest, ReadOnlyCellsAreGreyOnlyWhileEditing)
{
    TSummaryGridViewForm& Materials = Show(2);
    // The three indexes are used both before and after edit mode begins, which holds as long as
    // entering it leaves the rows in place.
    const QModelIndex Time = CellOf(Materials, 0, u"OperationTimeText"_s);
    const QModelIndex Net = CellOf(Materials, 0, u"NetPrice"_s);
    const QModelIndex Quantity = CellOf(Materials, 0, u"Quantity"_s);
    EXPECT_EQ(Materials.GetGrid()->CellDraw(Time, false, false).Background, QColor(Qt::white));
    Page->SetEditMode(true);
    // The three colour bytes are equal, so their order does not matter for this grey.
    EXPECT_EQ(Materials.GetGrid()->CellDraw(Time, false, false).Background, ColorFromBgr(0xE0E0E0));
    EXPECT_EQ(Materials.GetGrid()->CellDraw(Quantity, false, false).Background, QColor(Qt::white));
    EXPECT_EQ(Materials.GetGrid()->CellDraw(Net, false, false).Background, LevelColor(2, 1))
        << "a level column keeps its colour";
    EXPECT_FALSE(Materials.Column(u"NetPrice"_s)->ReadOnly()) << "the materials' prices can be typed";
    EXPECT_TRUE(Materials.Column(u"ListPrice"_s)->ReadOnly());
}

TEST_F(SummaryPageTest, TheNotionFlagTurnsOverForItsOwnMaterialOnly)
{
    TSummaryGridViewForm& Materials = Show(2);
    Page->SetEditMode(true);
    std::vector<TSummaryEntry*> Before;
    Materials.CollectEntries(Before);
    // The flags are copied as values, as the old entries may no longer be valid or unchanged after
    // the edit.
    std::vector<bool> Flags;
    for (TSummaryEntry* Entry : Before)
        Flags.push_back(static_cast<TProductSummaryEntry*>(Entry)->IncludeNotion());
    // The flag shows as its box alone.
    EXPECT_TRUE(Materials.GetGrid()->CellText(CellOf(Materials, 2, u"IncludeNotion"_s)).isEmpty());
    EXPECT_TRUE(CellOf(Materials, 2, u"IncludeNotion"_s).data(Qt::CheckStateRole).isValid());
    Materials.GetGrid()->setCurrentIndex(CellOf(Materials, 2, u"IncludeNotion"_s));
    // Acts on the current cell, so the index must be set first. The result is read without Settle
    // and must be in place when the call returns.
    Materials.Controller().EditFocusedCell();
    EXPECT_TRUE(Materials.Modified());
    std::vector<TSummaryEntry*> After;
    Materials.CollectEntries(After);
    ASSERT_EQ(After.size(), Before.size());
    // The comparison with Row == 2 turns the expected flag over for that row and leaves it as it
    // was for the others: a set flag in row 2 is expected cleared, one in row 1 still set.
    for (std::size_t Row = 0; Row < After.size(); ++Row)
        EXPECT_EQ(static_cast<TProductSummaryEntry*>(After[Row])->IncludeNotion(), Flags[Row] != (Row == 2))
            << Row;
}

TEST_F(SummaryPageTest, CollectEntriesFollowsTheGridsSortOrder)
{
    TSummaryGridViewForm& Materials = Show(2);
    const int Text = ColumnOf(Materials, u"DisplayText"_s);
    // Sets the header's indicator as well as the model's order, so that the two agree when Refresh
    // brings the rows anew.
    Materials.GetGrid()->header()->setSortIndicator(Text, Qt::DescendingOrder);
    Materials.Exposer().sort(Text, Qt::DescendingOrder);
    Materials.Refresh();
    std::vector<TSummaryEntry*> Entries;
    Materials.CollectEntries(Entries);
    ASSERT_EQ(Entries.size(), 5u);
    // Starts at 1 because each entry is compared with the one before it; equal texts are allowed.
    for (std::size_t Row = 1; Row < Entries.size(); ++Row)
        EXPECT_GE(Entries[Row - 1]->GetText(), Entries[Row]->GetText()) << "still sorted after a rebuild";
}

TEST_F(SummaryPageTest, TheTreesInspectShowsOnlyInDebugModeAndInspectsTheFocusedEntry)
{
    QStringList Inspected;
    const TCatalogueDoors Before = CatalogueDoors();
    // Replaces the inspector with one that notes title and class name, so no window opens.
    CatalogueDoors().ShowObjectInspector = [&](const QString& Title, TInstantObject* Object) {
        Inspected << Title + u':' + Object->ClassName();
    };
    // Declared after the list that the replaced door writes to, so the door is put back before the
    // list goes.
    const auto Restore = qScopeGuard([&] {
        CatalogueDoors() = Before;
        GlobalObjects().Debug = false;
    });
    for (const bool Debug : {false, true}) {
        SCOPED_TRACE(Debug);
        // Set before MakePage, so that the new page is built with the flag already in force.
        GlobalObjects().Debug = Debug;
        MakePage();
        TSummaryTreeViewForm& Tree = *static_cast<TSubjectSummaryGroupViewForm&>(Show(1)).GroupView();
        EXPECT_EQ(Tree.DebugInspectAction()->isVisible(), Debug);
        // The entry needs the focus before the actions are updated, as it is the one to be
        // inspected.
        Tree.TreeView()->setCurrentIndex(Tree.Model().index(0, 0));
        Tree.UpdateActions();
        // Qt disables a hidden action too.
        EXPECT_EQ(Tree.DebugInspectAction()->isEnabled(), Debug);
        if (Debug)
            Tree.DebugInspectAction()->trigger();
    }
    // Stops here if nothing was noted, since front() needs a list that is not empty. One entry is
    // expected because the action is triggered in the debug round alone.
    ASSERT_EQ(Inspected.size(), 1);
    EXPECT_TRUE(Inspected.front().startsWith(u"Post:"_s)) << Inspected.front().toStdString();
}
