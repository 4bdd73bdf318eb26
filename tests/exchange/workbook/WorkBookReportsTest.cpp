/*
 * Checks what is made from a project folder: the export to xls, the summary of materials, and the
 * fixed-width NSC and LP order files. WorkBookReports sets up the folder "Hal"; OrderFiles builds
 * on it and swaps its sub-folders for lines with other products. ProductEntries supplies the
 * summary entries that the reports take, and Write carries them through report, filter and file.
 * Many expected rows and texts are computed from the model, so they follow changes in the sample
 * data.
 */
#include "exchange/workbook/WorkBookReports.h"
#include "exchange/workbook/OrderReports.h"
#include "exchange/workbook/WorkBookExport.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/FactorTotalItems.h"
#include "Common/Summaries/FolderDiscountGroups.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryWorld.h"
#include "exchange/workbook/SpreadsheetReaders.h"
#include "support/ErrorMessage.h"

#include <QFile>

#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Finds a cell by row and column, both from 0, and gives its value as text. Numbers go through
// QString::number, which turns 2.0 into "2" and keeps six significant digits, so expected numbers
// must be formatted the same way. A missing cell gives "(none)".
QString Cell(const QJsonArray& Cells, int Row, int Col)
{
    for (const QJsonValue& C : Cells)
        if (C[0].toInt() == Row && C[1].toInt() == Col)
            return C[3].isString() ? C[3].toString() : QString::number(C[3].toDouble());
    return u"(none)"_s;
}

// The folder "Hal" with a cost factor, two lines of products in discount groups, and two
// sub-folders "Tavle" of one line each.
class WorkBookReports : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        Sub->SetText(u"Hal"_s);
        AddFactor(Sub.get(), lvCost, 1.25);
        AddLine(Sub.get(), P1.get(), 2);
        AddLine(Sub.get(), P2.get(), 3);
        // The boards share a name and a product; only the quantities 4 and 5 tell them apart in
        // the export.
        for (double Quantity : {4.0, 5.0}) {
            TFolder* Board = AddFolder(Sub.get(), 1, 1);
            Board->SetText(u"Tavle"_s);
            AddLine(Board, P1.get(), Quantity);
        }
    }

    // The first call fetches the summary and later calls read the same one. The member keeps it
    // alive for the raw pointers returned here, which must not be used after TearDown.
    std::vector<TSummaryEntry*> ProductEntries()
    {
        if (!Summary)
            Summary = Sub->GetSummary(&TProductSummary::staticMetaObject);
        std::vector<TSummaryEntry*> Entries;
        for (int Index = 0; Index < Summary->Count(); ++Index)
            Entries.push_back(static_cast<TSummaryEntry*>(Summary->Entry(Index)));
        return Entries;
    }

    void TearDown() override
    {
        // Let go before the base class takes down the project that the summary was made from.
        Summary = nullptr;
        SummaryWorld::TearDown();
    }

    TInstantPtr<TAbacusSummary> Summary;
    QTemporaryDir Folder;
};

TEST_F(WorkBookReports, FolderExportPutsEachSectionBelowTheLast)
{
    InstallWorkbookExport();
    const QString File = Folder.filePath(u"hal.xls"_s);
    Sub->ExportToXls(File);
    const int Totals = TFactorTotalItems(Sub.get()).Count();
    const int Groups = int(CreateDiscountGroupList(Sub.get())->Entries.size());
    // Nodes 0 and 1 are the two product lines, so the boards are nodes 2 and 3.
    auto* FirstBoard = static_cast<TFolder*>(Sub->GetNodes(2));
    const int BoardTotals = TFactorTotalItems(FirstBoard).Count();
    const int BoardGroups = int(CreateDiscountGroupList(FirstBoard)->Entries.size());
    ASSERT_GT(Totals, 0);
    ASSERT_EQ(Groups, 2);

    const QJsonArray Sheets = SpreadsheetReaders::ReadWithXlrd({File})[0].toArray();
    ASSERT_EQ(Sheets.size(), 2) << "the two folders of equal caption share a sheet";
    EXPECT_EQ(Sheets[0][u"Name"_s].toString(), u"Hal"_s);
    EXPECT_EQ(Sheets[1][u"Name"_s].toString(), u"Tavle"_s);
    const QJsonArray Hal = Sheets[0][u"Cells"_s].toArray();
    // The totals fill rows 1 to Totals, the heading of the discount groups is at Totals + 3, the
    // groups follow it, and two more rows separate them from the heading of the lines. With 4
    // totals and 2 groups the headings are at rows 7 and 12.
    const int Lines = Totals + Groups + 6;
    const std::tuple<int, int, QString> Expected[] = {
        {0, 1, u"Tekst"_s},
        {0, 8, u"Samlet Beløb"_s},
        {1, 1, TFactorTotalItems(Sub.get()).Item(0)->Text()},
        {Totals + 3, 0, u"Rabatgruppe"_s},
        {Totals + 3, 8, u"Brutto"_s},
        {Totals + 4, 0, CreateDiscountGroupList(Sub.get())->Entries[0]->GetDisplayNumber()},
        {Lines, 0, u"Nummer"_s},
        {Lines, 26, u"Samlet S/B"_s},
        {Lines + 1, 0, Sub->GetNodes(0)->GetDisplayNumber()},
        {Lines + 1, 2, u"2"_s},
        {Lines + 1, 3, QString::number(Sub->GetNodes(0)->Price().Article().List())},
        {Lines + 1, 26, QString::number(Sub->GetNodes(0)->Total().Sum().Gross())},
        {Lines + 3, 1, u"Tavle"_s},
        {Lines + 4, 1, u"Tavle"_s},
    };
    for (const auto& [Row, Col, Text] : Expected)
        EXPECT_EQ(Cell(Hal, Row, Col).toStdString(), Text.toStdString()) << Row << "," << Col;
    // The two product lines and the two boards take the four rows after the heading; nothing may
    // follow them.
    EXPECT_EQ(Cell(Hal, Lines + 5, 1), u"(none)"_s);
    EXPECT_EQ(Sheets[0][u"Widths"_s][u"1"_s].toInt(), 50 * 256);
    EXPECT_EQ(Sheets[0][u"Widths"_s][u"26"_s].toInt(), 12 * 256);
    // The second folder of the sheet below the first.
    const QJsonArray Board = Sheets[1][u"Cells"_s].toArray();
    const int FirstLines = BoardTotals + BoardGroups + 6;
    // The first board has a single line, at FirstLines + 1, and the second board's sections
    // continue below it. With 4 totals and 1 group, the first heading of lines is at row 11, its
    // line at 12 and the second heading at 23. Both boards hold the same product, so the counts of
    // the first serve for the second.
    const int Second = FirstLines + 1 + BoardTotals + BoardGroups + 6;
    EXPECT_EQ(Cell(Board, FirstLines, 0), u"Nummer"_s);
    EXPECT_EQ(Cell(Board, FirstLines + 1, 2), u"4"_s);
    EXPECT_EQ(Cell(Board, Second, 0), u"Nummer"_s);
    EXPECT_EQ(Cell(Board, Second + 1, 2), u"5"_s);
}

TEST_F(WorkBookReports, SubjectSummaryOnTheSheetMaterialer)
{
    // A line without a product has no number to order by, so it must not add a row to those of P1
    // and P2.
    TLine* Free = AddLine(Sub.get(), nullptr, 1);
    Free->SetText(u"Stige"_s);
    Free->SetArticleValue(50);
    TSubjectSummaryReport Report;
    Report.AssignEntries(ProductEntries());
    Report.Generate();
    ASSERT_EQ(Report.SheetCount(), 1);
    TWorkBookSheet& Sheet = *Report.SheetByIndex(0);
    EXPECT_EQ(Sheet.Name, u"Materialer"_s);
    EXPECT_EQ(Sheet.GetColumnFieldName(8), u"GrosPrice"_s);
    EXPECT_EQ(Sheet.GetColumnCaption(3), u"Mængde"_s);
    EXPECT_EQ(Sheet.GetColumnWidth(2), 40);
    ASSERT_EQ(Sheet.RowCount(), 2) << "the miscellaneous product has no number";
    auto* First = static_cast<TSubjectSummaryEntry*>(Report.Entries()[0]);
    const TWorkBookRow& Row = *Sheet.FindRow(1);
    EXPECT_EQ(Row.FindCell(1)->AsString(), First->GetSubjectId());
    EXPECT_EQ(Row.FindCell(3)->AsFloat(), First->Quantity());
    EXPECT_EQ(Row.FindCell(8)->AsFloat(), First->GrossPrice());
    EXPECT_EQ(Row.FindCell(4)->Format, QString());
    EXPECT_EQ(Row.FindCell(5)->Format, u"#,##0.00"_s);

    // Without entries Generate makes no sheet at all, not one with captions only.
    TSubjectSummaryReport Empty;
    Empty.Generate();
    EXPECT_EQ(Empty.SheetCount(), 0);
    EXPECT_EQ(ErrorMessage([] { TSubjectSummaryEntryProcessor(nullptr); }),
              u"Unassigned report for processor"_s);
}

TEST_F(WorkBookReports, FolderExportToXlsNamesAFolderWithoutTextAndOffersXlsxForOneTooLarge)
{
    InstallWorkbookExport();
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    const QString File = Folder.filePath(u"hal.xls"_s);
    const auto Earlier = [&File] {
        QFile Old(File);
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
        Old.write("earlier");
    };
    const auto Content = [&File] {
        QFile Kept(File);
        return Kept.open(QIODevice::ReadOnly) ? Kept.readAll() : QByteArray("(missing)");
    };
    // The message counts the folder among all nodes from 1, lines included: node 3 is number 4,
    // although it is only the second sub-folder.
    auto* Nameless = static_cast<TFolder*>(Sub->GetNodes(3));
    Nameless->SetText(QString());
    Earlier();
    EXPECT_EQ(
        ErrorMessage([&] { Sub->ExportToXls(File); }),
        u"Mappe nr. 4 i \"%1\" har ingen tekst, og et ark i en xls-fil skal have et navn. Giv mappen en "
        u"tekst, og gem igen."_s.arg(Sub->GetPathText()));
    EXPECT_EQ(Content(), "earlier");
    // The name goes back so that the next export fails on its size and not on the missing text.
    Nameless->SetText(u"Tavle"_s);

    // These lines alone equal the limit of 16384 rows, and the captions and other sections push
    // the sheet past it. The exact row count is left out of the checks, which look only at the
    // start and the end of the message.
    for (int Line = 0; Line < 16384; ++Line)
        AddLine(Sub.get(), nullptr, 1);
    const QString Message = ErrorMessage([&] { Sub->ExportToXls(File); });
    EXPECT_TRUE(Message.startsWith(u"Arket \"Hal\" har "_s)) << Message.toStdString();
    EXPECT_TRUE(
        Message.endsWith(u"kan højst have 16.384 rækker og 256 kolonner. Filen \"%1\" er ikke gemt. Gem i "
                         u"stedet som Excel (xlsx), der rummer over en million rækker."_s.arg(File)))
        << Message.toStdString();
    EXPECT_EQ(Content(), "earlier");
    QLocale::setDefault(QLocale::c());
}

TEST(OrderPackages, RoundUpWithoutFloatNoise)
{
    // Quantity, package size and expected count. 10 / 4 = 2.5 gives 3, while -2.5 goes up to -2.
    // 1.1 / 0.1 must stay 11 and not reach 12 through a rounding error. A package size of 0 counts
    // single units, so 0.5 gives 1.
    const std::tuple<double, double, double> Cases[] = {
        {10, 4, 3}, {8, 4, 2}, {1.1, 0.1, 11}, {-10, 4, -2}, {3, 0, 3}, {0.5, 0, 1}, {0, 4, 0}};
    for (const auto& [Quantity, Package, Expected] : Cases)
        EXPECT_EQ(TOrderProcessor::PackageCount(Quantity, Package), Expected) << Quantity << "/" << Package;
}

// Records built from the scheme lines: each field padded to its length at its position.
QByteArray Record(int Length, const std::vector<std::tuple<int, int, QString, bool>>& Fields)
{
    QByteArray Line(Length, ' ');
    for (const auto& [Position, Size, Value, Right] : Fields) {
        // Positions count from 1. Left-aligned text is cut to Size, but a right-aligned value is
        // not: one that is too long would lengthen the whole record and move the fields after it.
        const QString Text = Right ? Value.rightJustified(Size) : Value.leftJustified(Size, u' ', true);
        Line.replace(Position - 1, Size, Text.toLatin1());
    }
    return Line + "\r\n";
}

class OrderFiles : public WorkBookReports
{
protected:
    void SetUp() override
    {
        WorkBookReports::SetUp();
        StoredSupplier(u"5705150"_s);
        Wholesale = StoredProduct(u"5700000000005"_s, {A->Id()});
        // Packages of 4, so that the 10 units ordered below do not divide evenly.
        Wholesale->AddArticle(NewArticle(u"5705150"_s, 80, 4));
        Wholesale->Store();
        Bare = StoredProduct(u"5700000000006"_s, {});
        // The braces fetch all three nodes before the first Remove, so the removals cannot shift
        // the indexes. Only the line of P1 is left.
        for (TAbacusNode* Node : {Sub->GetNodes(3), Sub->GetNodes(2), Sub->GetNodes(1)})
            Sub->Remove(Node);
        AddLine(Sub.get(), Wholesale.get(), 10);
        AddLine(Sub.get(), Bare.get(), 2);
        // P1 holds 3 units: 2 packages of A's 2.
        Sub->GetNodes(0)->SetQuantity(3);
    }
    void TearDown() override
    {
        // Both products are released before the base classes take down the world they were stored
        // in.
        Wholesale = nullptr;
        Bare = nullptr;
        WorkBookReports::TearDown();
    }

    template <typename TReport, typename TFilter>
    QByteArray Write(const QString& Name, const std::vector<TSummaryEntry*>& Entries,
                     const std::function<void(TFilter&)>& Prepare = {})
    {
        TReport Report;
        Report.Name = Name;
        Report.AssignEntries(Entries);
        Report.Generate();
        const QString File = Folder.filePath(u"order.txt"_s);
        TFilter Filter(File);
        // Prepare runs between creating the filter and writing, which is where a test can still
        // replace the clock.
        if (Prepare)
            Prepare(Filter);
        Report.WriteTo(Filter);
        // The file is read back while the filter still exists, so Finish must have completed it.
        // Each call uses the same file name and replaces the order before it.
        Filter.Finish();
        QFile Written(File);
        EXPECT_TRUE(Written.open(QIODevice::ReadOnly));
        return Written.readAll();
    }

    // Number, text, packages of each entry as the order gives them.
    std::vector<std::tuple<QString, QString, QString>> Lines(const QString& Wholesaler)
    {
        std::vector<std::tuple<QString, QString, QString>> Result;
        for (TSummaryEntry* Entry : ProductEntries()) {
            auto* Subject = static_cast<TProductSummaryEntry*>(Entry);
            TProduct* Product = Subject->Product();
            // This product was stored without articles, so there is no package size to divide by:
            // the caption stands in for the article text and the 2 units count as 2 packages.
            if (Product == Bare.get()) {
                Result.emplace_back(Product->Id(), Subject->GetSubjectCaption(), u"2"_s);
                continue;
            }
            // The wholesaler's own article decides text and package size; a product it does not
            // carry falls back to its current article.
            TArticle* Article = Product->FindArticle(Wholesaler) ? Product->FindArticle(Wholesaler)
                                                                 : Product->GetCurrentArticle();
            // Worked out apart from PackageCount, so the order is not checked against its own
            // arithmetic: 10 units in fours give 3, and 3 units in twos give 2.
            const double Packages = std::ceil(Subject->Quantity() / Article->EffectivePackageQuantity());
            Result.emplace_back(Product->Id(), Article->Text(), QString::number(Packages));
        }
        return Result;
    }

    TInstantPtr<TProduct> Wholesale;
    TInstantPtr<TProduct> Bare;
};

TEST_F(OrderFiles, NscRecordsByteForByte)
{
    const std::vector<TSummaryEntry*> Entries = ProductEntries();
    ASSERT_EQ(Entries.size(), 3u);
    // Two head records come before the lines: a fixed one of 6 characters and one with the order's
    // name. Each line then has 1 + 13 + 9 = 23 characters: a type, the number to the left and the
    // packages to the right.
    QByteArray Expected = Record(6, {{1, 1, u"5"_s, false}, {2, 5, u"07.00"_s, false}}) +
                          Record(26, {{1, 1, u"8"_s, false}, {2, 25, u"Hal 2024/17"_s, false}});
    for (const auto& [Number, Text, Packages] : Lines(u"5705150"_s))
        Expected += Record(23, {{1, 1, u"3"_s, false}, {2, 13, Number, false}, {15, 9, Packages, true}});
    // Kept in a variable because the comma between the template arguments would split the macro's
    // arguments.
    const std::string Written = Write<TOrderNSC, TOrderNSCFilter>(u"Hal 2024/17"_s, Entries).toStdString();
    EXPECT_EQ(Written, Expected.toStdString());
    EXPECT_TRUE(Expected.contains("5700000000005        3")) << "10 over 4 gives 3 packages";
    // An order without entries still gets both head records, the second with its name left blank.
    const QByteArray Empty =
        Record(6, {{1, 1, u"5"_s, false}, {2, 5, u"07.00"_s, false}}) + Record(26, {{1, 1, u"8"_s, false}});
    const std::string WrittenEmpty = Write<TOrderNSC, TOrderNSCFilter>(QString(), {}).toStdString();
    EXPECT_EQ(WrittenEmpty, Empty.toStdString());
}

TEST_F(OrderFiles, LpRecordsByteForByte)
{
    const auto Clock = [](TOrderLPFilter& Filter) {
        // A fixed time makes the header predictable: 5 March 2024 at 8:07 becomes 240305 and 0807.
        Filter.Clock = [] {
            return QDateTime(QDate(2024, 3, 5), QTime(8, 7));
        };
    };
    const QByteArray Head =
        Record(15, {{1, 3, u"1"_s, true}, {4, 2, u"01"_s, false}, {15, 1, u"P"_s, false}});
    const auto Header = [](const QString& Reference) {
        return Record(75, {{1, 3, u"1"_s, true},
                           {4, 2, u"06"_s, false},
                           {9, 20, Reference, false},
                           {36, 6, u"240305"_s, false},
                           {42, 4, u"0807"_s, false},
                           {46, 1, u"C"_s, false}});
    };
    const std::string Written =
        Write<TOrderLP, TOrderLPFilter>(u"Hal"_s, ProductEntries(), Clock).toStdString();
    QByteArray Expected = Head + Header(u"Hal"_s);
    // Both head records carry row number 1, so the first order line is number 2.
    int RowNo = 2;
    for (const auto& [Number, Text, Packages] : Lines(u"5709728"_s))
        Expected += Record(82, {{1, 3, QString::number(RowNo++), true},
                                {4, 2, u"15"_s, false},
                                {16, 13, Number, false},
                                {29, 5, Packages, true},
                                {34, 33, Text, false}});
    EXPECT_EQ(Written, Expected.toStdString());
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((Write<TOrderLP, TOrderLPFilter>(QString(), {}, Clock).toStdString()),
              QByteArray(Head + Header(QString())).toStdString());
}

TEST_F(OrderFiles, TooLongANumberOrTooManyLinesStopTheOrder)
{
    // 14 digits, one more than the number field of the order file holds. Cutting it would order
    // another product, so the whole order has to stop.
    TInstantPtr<TProduct> Long = StoredProduct(u"57000000000123"_s, {A->Id()});
    AddLine(Sub.get(), Long.get(), 1);
    const QString Target = Folder.filePath(u"order.txt"_s);
    TOrderNSC Report;
    Report.AssignEntries(ProductEntries());
    Report.Generate();
    {
        TOrderNSCFilter Filter(Target);
        EXPECT_EQ(
            ErrorMessage([&] { Report.WriteTo(Filter); }),
            u"Varenummeret \"57000000000123\" er længere end ordrefilens 13 tegn; ordren er ikke skrevet."_s);
    }
    EXPECT_FALSE(QFile::exists(Target));

    TOrderLP Many;
    TWorkBookSheet& Sheet = *Many.GetSheet(u"Materialer"_s);
    Sheet.SetColumnFieldName(1, u"Number"_s);
    for (int Row = 1; Row <= 1000; ++Row)
        Sheet.SetCell(1, Row, QString())->Value = u"5700000000001"_s;
    TOrderLPFilter Filter(Target);
    EXPECT_TRUE(ErrorMessage([&] { Many.WriteTo(Filter); }).contains(u"15.RowNo"_s));
}

} // namespace
