/*
 * Fills the sheets of a report from a list of nodes. DoGenerate hands the nodes to the processor,
 * which finds or creates the sheet by name, prepares it once and writes to it. For a folder that
 * means factor totals, discount groups and then a line for each of its nodes. The sections find
 * their start from the sheet's MaxRow, so the order of the calls is the layout, and folders with
 * the same caption follow one another on one sheet.
 */
#include "exchange/workbook/WorkBookReports.h"

#include "Common/AbacusClassTest.h"
#include "Common/Model/project/Folder.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/FactorTotalItems.h"
#include "Common/Summaries/FolderDiscountGroups.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// Number, text and quantity, then four price levels for each of article, labour and sum, first as
// price and then as total: 3 + 2 * 3 * 4 = 27.
constexpr int LineColumns = 27;

void SetText(TWorkBookSheet& Sheet, int Column, int Row, const QString& Text)
{
    Sheet.SetCell(Column, Row, QString())->Value = Text;
}

void SetNumber(TWorkBookSheet& Sheet, int Column, int Row, const QVariant& Value)
{
    // The variant keeps the type it was given, and the filters later choose their writer by it: a
    // double is written as a number, a caption as text.
    Sheet.SetNumberCell(Column, Row)->Value = Value;
}

// Captions in number format, as the column heads of a section.
void SetCaptions(TWorkBookSheet& Sheet, int Row, const QStringList& Captions)
{
    // Columns count from 1 and the list from 0. Column 2 holds the descriptions, so its head is
    // set as plain text.
    for (int Column = 1; Column <= Captions.size(); ++Column)
        if (Column == 2)
            SetText(Sheet, Column, Row, Captions[Column - 1]);
        else
            SetNumber(Sheet, Column, Row, Captions[Column - 1]);
}

void SetLevels(TWorkBookSheet& Sheet, int Column, int Row, const TAbacusValues& Values)
{
    // Fills four neighbouring columns, so callers step by 4; a start at 24 ends at 27.
    SetNumber(Sheet, Column, Row, Values.List());
    SetNumber(Sheet, Column + 1, Row, Values.Net());
    SetNumber(Sheet, Column + 2, Row, Values.Cost());
    SetNumber(Sheet, Column + 3, Row, Values.Gross());
}

void WriteFactorTotals(TWorkBookSheet& Sheet, TFolder& Folder)
{
    TFactorTotalItems Items(&Folder);
    // Starts right below the last used row and writes no captions, because the sheet header set by
    // InitSheet names these columns.
    int Row = Sheet.MaxRow() + 1;
    for (int Index = 0; Index < Items.Count(); ++Index, ++Row) {
        TFactorTotalItem& Item = *Items.Item(Index);
        SetText(Sheet, 2, Row, Item.Text());
        const double Values[] = {Item.ArticleRate(), Item.ArticleFactor(), Item.ArticleAmount(),
                                 Item.LabourRate(),  Item.LabourFactor(),  Item.LabourAmount(),
                                 Item.SumAmount()};
        // Columns 3 to 9 take Values 0 to 6, so the array must keep the order of the header
        // captions.
        for (int Column = 3; Column <= 9; ++Column)
            SetNumber(Sheet, Column, Row, Values[Column - 3]);
    }
}

void WriteDiscountGroups(TWorkBookSheet& Sheet, TFolder& Folder)
{
    // Without groups nothing is written, captions included, and the lines section moves up.
    const std::unique_ptr<TDiscountGroupList> Groups = CreateDiscountGroupList(&Folder);
    if (Groups->Entries.empty())
        return;
    // Leaves two blank rows: after a last row 10 the captions stand in row 13 and the first group
    // in row 14.
    int Row = Sheet.MaxRow() + 3;
    SetCaptions(Sheet, Row,
                {u"Rabatgruppe"_s, u"Tekst"_s, u"Rabat"_s, u"Kost Faktor"_s, u"Brutto Faktor"_s, u"Liste"_s,
                 u"Netto"_s, u"Kost"_s, u"Brutto"_s});
    for (TDiscountGroupSummaryEntry* Entry : Groups->Entries) {
        ++Row;
        SetText(Sheet, 1, Row, Entry->GetDisplayNumber());
        SetText(Sheet, 2, Row, Entry->GetDiscountGroupText());
        const double Values[] = {Entry->GetDiscount(), Entry->GetCostFactor(), Entry->GetGrossFactor(),
                                 Entry->ListPrice(),   Entry->NetPrice(),      Entry->CostPrice(),
                                 Entry->GrossPrice()};
        for (int Column = 3; Column <= 9; ++Column)
            SetNumber(Sheet, Column, Row, Values[Column - 3]);
    }
}

void WriteLines(TWorkBookSheet& Sheet, TFolder& Folder)
{
    int Row = Sheet.MaxRow() + 3;
    QStringList Captions = {u"Nummer"_s, u"Tekst"_s, u"Antal"_s};
    // Builds twelve captions from "Mat.liste" to "Sum brutto", and the next loops twelve more from
    // "Samlet M/L" to "Samlet S/B". Their order has to match the SetLevels calls below: article,
    // labour and sum outside, list, net, cost and gross inside.
    for (const QString& Part : {u"Mat."_s, u"Arb."_s, u"Sum "_s})
        for (const QString& Level : {u"liste"_s, u"netto"_s, u"kost"_s, u"brutto"_s})
            Captions << Part + Level;
    for (const QString& Part : {u"M"_s, u"A"_s, u"S"_s})
        for (const QString& Level : {u"L"_s, u"N"_s, u"K"_s, u"B"_s})
            Captions << u"Samlet "_s + Part + u'/' + Level;
    SetCaptions(Sheet, Row, Captions);
    // A folder without nodes still gets its caption row. There is no descent here: a sub-folder
    // among the nodes is one line.
    for (int Index = 0; Index < Folder.GetNodeCount(); ++Index) {
        TAbacusNode& Node = *Folder.GetNodes(Index);
        ++Row;
        SetText(Sheet, 1, Row, Node.GetDisplayNumber());
        SetText(Sheet, 2, Row, Node.Caption());
        SetNumber(Sheet, 3, Row, Node.GetQuantity());
        const TAbacusPrice Price = Node.Price();
        const TAbacusPrice Total = Node.Total();
        // The price of the node fills columns 4 to 15 and its total columns 16 to 27.
        SetLevels(Sheet, 4, Row, Price.Article());
        SetLevels(Sheet, 8, Row, Price.Labour());
        SetLevels(Sheet, 12, Row, Price.Sum());
        SetLevels(Sheet, 16, Row, Total.Article());
        SetLevels(Sheet, 20, Row, Total.Labour());
        SetLevels(Sheet, 24, Row, Total.Sum());
    }
}

} // namespace

TNodeProcessor::TNodeProcessor(TNodeBasedReport* Report)
    : FReport(Report)
{
    // Refused here because GetSheet uses the report without a test.
    if (!Report)
        throw Exception(u"Unassigned report for processor"_s);
}

void TNodeProcessor::InitSheet(TWorkBookSheet&) {}

void TNodeProcessor::GetSheetName(TAbacusNode&, QString& Name)
{
    Name.clear();
}

void TNodeProcessor::Process(TAbacusNode&) {}

TWorkBookSheet& TNodeProcessor::GetSheet(TAbacusNode& Node)
{
    QString Name;
    GetSheetName(Node, Name);
    TWorkBookSheet& Sheet = *Report().GetSheet(Name);
    // Setting a caption creates the header, so a sheet shared by several nodes is prepared for the
    // first of them. An InitSheet that sets no header would run again for the next node.
    if (!Sheet.HasHeader())
        InitSheet(Sheet);
    return Sheet;
}

void TNodeBasedReport::AssignNodes(const std::vector<TAbacusNode*>* List)
{
    // A null list leaves the current nodes in place.
    if (List)
        FNodes = *List;
}

TNodeProcessor& TNodeBasedReport::Processor()
{
    // Made at first use, since a virtual call in the base constructor would not reach the
    // GetProcessorClass of a descendant.
    if (!FProcessor)
        FProcessor = GetProcessorClass();
    return *FProcessor;
}

void TNodeBasedReport::DoGenerate()
{
    // Null entries are skipped; the others are processed in list order, which also decides the
    // order of new sheets.
    for (TAbacusNode* Node : FNodes)
        if (Node)
            Processor().Process(*Node);
}

std::unique_ptr<TNodeProcessor> TFolderReport::GetProcessorClass()
{
    return std::make_unique<TFolderNodeProcessor>(this);
}

void TFolderNodeProcessor::InitSheet(TWorkBookSheet& Sheet)
{
    const QStringList Captions = {QString(),       u"Tekst"_s,     u"Mat.Sats"_s,
                                  u"Mat.Faktor"_s, u"Mat.beløb"_s, u"Arb.Sats"_s,
                                  u"Arb.Faktor"_s, u"Arb.Beløb"_s, u"Samlet Beløb"_s};
    // Covers all columns of the lines section, though there are nine captions: columns 10 to 27
    // get an empty caption and width 12.
    for (int Column = 1; Column <= LineColumns; ++Column) {
        Sheet.SetColumnWidth(Column, Column == 1 ? 20 : Column == 2 ? 50 : Column == 3 ? 10 : 12);
        Sheet.SetColumnCaption(Column, Column <= Captions.size() ? Captions[Column - 1] : QString());
    }
}

void TFolderNodeProcessor::GetSheetName(TAbacusNode& Node, QString& Name)
{
    Name = Node.Caption();
}

void TFolderNodeProcessor::Process(TAbacusNode& Node)
{
    auto* Folder = AbacusCast<TFolder>(&Node);
    // Leaves before GetSheet, so a node that is not a folder does not create a sheet.
    if (!Folder)
        return;
    TWorkBookSheet& Sheet = GetSheet(Node);
    WriteFactorTotals(Sheet, *Folder);
    WriteDiscountGroups(Sheet, *Folder);
    WriteLines(Sheet, *Folder);
}
