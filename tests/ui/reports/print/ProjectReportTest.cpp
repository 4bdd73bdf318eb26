/*
 * Generates the project report in memory and checks its draw items, their texts, boxes and pages,
 * without a printer. Tests set switches on the fixture's layout, print a node with Print and look
 * the result up through Find or AllTexts. The layout starts with no switches on, so a test gets
 * the columns and sections it turns on itself. The last two tests use a second form over the
 * shipped layout file instead. Lookups go by the exact Danish wording, so a changed heading breaks
 * them.
 */
#include "Common/Model/LineBuilder.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Summaries/SummaryWorld.h"
#include "platform/reporting/ReportDrawList.h"
#include "platform/rtl/Format.h"
#include "support/ErrorMessage.h"
#include "ui/reports/print/ProjectReportForm.h"

#include <QTemporaryDir>

namespace {

// The project report over the pricing world's project: its sub-folder holds a line of P1 and
// a line of P2, the layouts live in a file of their own.
class ProjectReport : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        AddLine(Sub.get(), P1.get(), 2);
        AddLine(Sub.get(), P2.get(), 1);
        Sub->SetText(u"Stue"_s);
        Form = std::make_unique<TProjectReportForm>(Folder.filePath(u"Quorva.rep"_s));
        // Points into the form's own collection, so it is valid only until TearDown resets Form.
        Layout = &Form->Layouts().Add();
        Layout->Name = u"Test"_s;
        Form->SetActiveLayout(Layout);
    }
    void TearDown() override
    {
        Form.reset();
        SummaryWorld::TearDown();
    }

    // Sets the node anew each time, so a test can change the layout or the project and print
    // again. The caller owns the document.
    std::unique_ptr<TReportDocument> Print(TAbacusNode* Node)
    {
        Form->SetNode(Node);
        return Form->Generate();
    }
    // Returns the first item in page order whose whole text equals Text, or null, in which case
    // Page is left untouched. The pointer leads into Document, so the document has to be kept in a
    // variable while the item is used.
    static const TReportDrawItem* Find(const TReportDocument& Document, const QString& Text,
                                       int* Page = nullptr)
    {
        for (int Index = 0; Index < Document.PageCount(); ++Index)
            for (const TReportDrawItem& Item : Document.Pages[Index].Items)
                if (Item.Kind == TReportDrawItem::TextItem && Item.Text == Text) {
                    if (Page)
                        *Page = Index;
                    return &Item;
                }
        return nullptr;
    }
    static QStringList AllTexts(const TReportDocument& Document)
    {
        QStringList Texts;
        for (const TReportPage& Page : Document.Pages)
            Texts << Page.Texts();
        return Texts;
    }

    QTemporaryDir Folder;
    std::unique_ptr<TProjectReportForm> Form;
    TProjectReportLayout* Layout = nullptr;
};

} // namespace

TEST_F(ProjectReport, SwitchColumnsEndAtThePrintableWidth)
{
    // Three switch columns of 20 mm on 198 mm start at 134 mm (140 mm from the paper's edge).
    Layout->SetSwitch(pkLocalFolder, 0, 1, 0, true);
    Layout->SetSwitch(pkLocalFolder, 0, 1, 1, true);
    Layout->SetSwitch(pkLocalFolder, 3, 0, 1, true);
    const auto Document = Print(Sub.get());
    const TReportDrawItem* First = Find(*Document, u"enhedspris"_s);
    ASSERT_TRUE(First);
    // Boxes are in micrometres from the paper's edge: 134 mm plus the 6 mm margin is 140000. The
    // last column has to end at 6 + 198 = 204 mm.
    EXPECT_EQ(First->Box.left(), 140000);
    EXPECT_EQ(First->Box.width(), 20000);
    const TReportDrawItem* Time = Find(*Document, u"operation"_s);
    ASSERT_TRUE(Time);
    EXPECT_EQ(Time->Box.left() + Time->Box.width(), 204000);
    // The three heading lines of a column stand over one another, bottom-aligned.
    const TReportDrawItem* Scope = Find(*Document, u"Materiale"_s);
    const TReportDrawItem* Number = Find(*Document, u"Nummer"_s);
    ASSERT_TRUE(Scope && Number);
    EXPECT_LT(Scope->Box.top(), First->Box.top());
    // The lowest of the three heading lines stands level with the single-line heading Nummer,
    // which is what bottom-aligned means here.
    EXPECT_EQ(Find(*Document, u"netto"_s)->Box.top(), Number->Box.top());
    EXPECT_TRUE(AllTexts(*Document).contains(u"Side 1 af 1"_s));
}

// Two folders with totals and lines are printed both ways. On separate pages each takes two,
// totals first and lines next, so there are 4 pages and the second folder starts 2 after the
// first. Continuous, all of it fits on one page, with Grundlag once per folder.
TEST_F(ProjectReport, ContinuousOrAPagePerFolder)
{
    TFolder* Second = AddFolder(Project.get(), 1, 1);
    Second->SetText(u"Køkken"_s);
    AddLine(Second, P1.get(), 1);
    Layout->SetSwitch(pkLocalFolder, 0, 1, 1, true);
    Layout->SetKindSection(pkLocalFolder, rsTotal, true);
    for (bool Continuous : {false, true}) {
        Layout->SetOption(roContinuous, Continuous);
        const auto Document = Print(Project.get());
        int SubPage = -1, SecondPage = -1;
        // The header names the folder of the page; the caption bars only when continuous.
        ASSERT_TRUE(Find(*Document, Sub->GetPathText(), &SubPage));
        ASSERT_TRUE(Find(*Document, Second->GetPathText(), &SecondPage));
        if (Continuous) {
            EXPECT_EQ(Document->PageCount(), 1);
            EXPECT_EQ(AllTexts(*Document).count(u"Grundlag"_s), 2);
        } else {
            // Each folder starts a page; a page break follows its totals.
            EXPECT_EQ(Document->PageCount(), 4);
            EXPECT_EQ(SecondPage, SubPage + 2);
            EXPECT_EQ(Document->Pages[SubPage].Texts().count(u"Grundlag"_s), 1);
            EXPECT_FALSE(Document->Pages[SubPage].Texts().contains(u"Nummer"_s));
            EXPECT_TRUE(Document->Pages[SubPage + 1].Texts().contains(u"Nummer"_s));
        }
    }
}

// Sum and Enhedspris explain a total for several units, so they appear at 4 units and not at 1.
TEST_F(ProjectReport, FolderUnitsShowSumAndUnitPriceUnderTotals)
{
    Layout->SetSwitch(pkLocalFolder, 0, 1, 1, true);
    for (double Units : {1.0, 4.0}) {
        Sub->SetUnits(Units);
        const auto Document = Print(Sub.get());
        const QStringList Texts = AllTexts(*Document);
        EXPECT_EQ(Texts.contains(u"Sum"_s), Units != 1);
        EXPECT_EQ(Texts.contains(u"Enhedspris"_s), Units != 1);
        // The folder's unit price is there in either case.
        EXPECT_TRUE(Texts.contains(FormatFloat(u",0.00", Sub->Price().Article().Net())));
    }
}

// The character ^ splits a caption into parts that line up as columns within a group. The line
// holding just ^ ends the first group, so Midte and To start at the same place, while Anden
// follows the longer first part of its own group.
TEST_F(ProjectReport, CaptionPartsShareWidthsWithinTheirGroup)
{
    Layout->SetSwitch(pkLocalFolder, 0, 1, 1, true);
    // Hides the fixture's temporary folder of the same name for the rest of this test.
    TFolder* Folder = AddFolder(Project.get(), 1, 1);
    const QString Captions[] = {u"Lang første del^Midte^Slut"_s, u"Kort^To"_s, u"^"_s,
                                u"Ny gruppe, lang^Anden"_s};
    for (const QString& Caption : Captions)
        AddLine(Folder, nullptr, 0)->SetText(Caption);
    const auto Document = Print(Folder);
    const TReportDrawItem* Middle = Find(*Document, u"Midte"_s);
    const TReportDrawItem* Two = Find(*Document, u"To"_s);
    const TReportDrawItem* Other = Find(*Document, u"Anden"_s);
    ASSERT_TRUE(Middle && Two && Other);
    EXPECT_EQ(Middle->Box.left(), Two->Box.left());
    EXPECT_NE(Other->Box.left(), Middle->Box.left());
    // A text-only line shows no zero in a price column.
    EXPECT_FALSE(AllTexts(*Document).contains(u"0,00"_s));
}

// One section switch and no column switches, so the summary is printed without totals or a line
// list.
TEST_F(ProjectReport, ASectionOnlyForLocalFoldersAndAnEmptyCompanyName)
{
    Layout->SetKindSection(pkLocalFolder, rsSummary, true);
    const auto Document = Print(Sub.get());
    const QStringList Texts = AllTexts(*Document);
    EXPECT_TRUE(Texts.contains(u"Sammenstilling"_s));
    EXPECT_TRUE(Texts.contains(u"Rabatgruppe"_s));
    EXPECT_FALSE(Texts.contains(u"Grundlag"_s));
    // No line list without columns, and a blank footer where the company name goes.
    EXPECT_FALSE(Texts.contains(u"Nummer"_s));
    EXPECT_TRUE(Texts.contains(QString()));

    // The folder is no longer a local one, so the switch set for pkLocalFolder stops applying to
    // it.
    Sub->SetFolderKind(1);
    EXPECT_FALSE(AllTexts(*Print(Sub.get())).contains(u"Sammenstilling"_s));
}

// Gives the module row and the local folder row different columns, so the headings tell which row
// was used: mængdepris for pkModule and operation for pkLocalFolder. The line that holds the
// module has to pick the first, the plain folder the second.
TEST_F(ProjectReport, AModuleLineAsTheNodeUsesTheModuleRow)
{
    auto Module = InstantCreate<TModule>();
    Module->SetNumber(u"M1"_s);
    Module->SetText(u"Tavle"_s);
    Project->AddSubject(Module.get());
    AddLine(Module->GetContent(), P1.get(), 2);
    TLine* Line = AddLine(Project.get(), Module.get(), 1);
    Layout->SetSwitch(pkModule, 0, 1, 1, true);
    Layout->SetKindSection(pkModule, rsTotal, true);
    Layout->SetSwitch(pkLocalFolder, 3, 0, 1, true);
    struct TCase
    {
        TAbacusNode* Node;
        bool Module;
    };
    for (const TCase& Case : {TCase{Line, true}, TCase{Sub.get(), false}}) {
        SCOPED_TRACE(Case.Module);
        const QStringList Texts = AllTexts(*Print(Case.Node));
        EXPECT_EQ(Texts.contains(u"Grundlag"_s), Case.Module);
        EXPECT_EQ(Texts.contains(u"mængdepris"_s), Case.Module);
        EXPECT_EQ(Texts.contains(u"operation"_s), !Case.Module);
    }
}

// Generate raises with this message when no layout is active, instead of returning an empty
// document.
TEST_F(ProjectReport, NoActiveLayoutPrintsNothing)
{
    Form->SetActiveLayout(nullptr);
    Form->SetNode(Sub.get());
    EXPECT_EQ(ErrorMessage([&] { Form->Generate(); }), u"TProjectReportAgent: Layout unassigned"_s);
}

TEST_F(ProjectReport, TheShippedLayoutsPrintAtOnce)
{
    // The form has to have its layouts and an active one as soon as it is constructed, since
    // nothing is loaded or chosen here.
    TProjectReportForm Shipped(QStringLiteral(TEST_BIN_DIR "/Quorva.rep"));
    ASSERT_TRUE(Shipped.ActiveLayout());
    EXPECT_EQ(Shipped.ActiveLayout()->Name, u"Standard"_s);
    EXPECT_TRUE(Shipped.ActiveLayout()->IsProtected);
    Shipped.SetNode(Sub.get());
    const auto Document = Shipped.Generate();
    EXPECT_TRUE(AllTexts(*Document).contains(u"Nummer"_s));
}

// Prints the whole project with each layout and compares the measured width of every text with its
// box. The added layout has all switches on, which covers columns that no shipped layout may use.
TEST_F(ProjectReport, NoHeadingOrValueIsCutInAnyShippedLayout)
{
    TProjectReportForm Shipped(QStringLiteral(TEST_BIN_DIR "/Quorva.rep"));
    // Every section and column the layouts can print, beside the shipped ones.
    TProjectReportLayout& All = Shipped.Layouts().Add();
    All.Name = u"Alt"_s;
    for (bool* Switch : All.SwitchRun())
        *Switch = true;
    // A large quantity makes the sums long, so the value columns are tested with wide numbers and
    // not just their headings.
    Sub->SetQuantity(1000);
    // Count includes the layout added above, so it is printed as well.
    for (int Index = 0; Index < Shipped.Layouts().Count(); ++Index) {
        TProjectReportLayout& Layout = Shipped.Layouts().Items(Index);
        SCOPED_TRACE(Layout.Name.toStdString());
        Shipped.SetActiveLayout(&Layout);
        Shipped.SetNode(Project.get());
        const auto Document = Shipped.Generate();
        for (const TReportPage& Page : Document->Pages)
            for (const TReportDrawItem& Item : Page.Items)
                if (Item.Kind == TReportDrawItem::TextItem && Item.Box.width() > 0)
                    EXPECT_LE(Item.TextWidth, Item.Box.width()) << Item.Text.toStdString();
    }
}
