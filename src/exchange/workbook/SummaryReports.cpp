/*
 * Generates a report by handing its entries, nulls skipped, to one processor, which asks the
 * report for the entry's sheet and appends a row to it. The processor and the sheet name come from
 * virtual methods, so a derived report can change the rows or their grouping and keep the loop.
 */
#include "exchange/workbook/WorkBookReports.h"

#include "Common/Summaries/SubjectSummary.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TSummaryEntryProcessor::TSummaryEntryProcessor(TSummaryReport* Report)
    : FReport(Report)
{
    if (!Report)
        throw Exception(u"Unassigned report for processor"_s);
}

void TSummaryEntryProcessor::Process(TSummaryEntry&) {}

TSummaryEntryProcessor& TSummaryReport::Processor()
{
    // Made at first use, since a virtual call from the base constructor would not reach the
    // derived GetProcessorClass.
    if (!FProcessor)
        FProcessor = GetProcessorClass();
    return *FProcessor;
}

TWorkBookSheet& TSummaryReport::GetSheet(TSummaryEntry& Entry)
{
    QString Name;
    GetSheetName(Entry, Name);
    TWorkBookSheet& Sheet = *TWorkBookReport::GetSheet(Name);
    // Header cells mark a sheet as set up; an InitSheet that adds none runs again for each entry.
    if (!Sheet.HasHeader())
        InitSheet(Sheet);
    return Sheet;
}

void TSummaryReport::InitSheet(TWorkBookSheet&) {}

void TSummaryReport::GetSheetName(TSummaryEntry&, QString& Name)
{
    Name.clear();
}

void TSummaryReport::DoGenerate()
{
    for (TSummaryEntry* Entry : FEntries)
        if (Entry)
            Processor().Process(*Entry);
}

void TSubjectSummaryReport::InitSheet(TWorkBookSheet& Sheet)
{
    const std::pair<const char16_t*, const char16_t*> Columns[] = {
        {u"Number", u"Nummer"},      {u"Text", u"Tekst"},          {u"Quantity", u"Mængde"},
        {u"Unit", u"Enhed"},         {u"ListPrice", u"Listepris"}, {u"NetPrice", u"Nettopris"},
        {u"CostPrice", u"Kostpris"}, {u"GrosPrice", u"Bruttopris"}};
    // Columns count from 1 and the table from 0; the bound must follow the number of pairs.
    for (int Column = 1; Column <= 8; ++Column) {
        Sheet.SetColumnWidth(Column, Column == 1 ? 20 : Column == 2 ? 40 : 10);
        // The order filters match their record fields by these names, so renaming one can drop its
        // column from an order.
        Sheet.SetColumnFieldName(Column, QString::fromUtf16(Columns[Column - 1].first));
        Sheet.SetColumnCaption(Column, QString::fromUtf16(Columns[Column - 1].second));
    }
}

void TSubjectSummaryReport::GetSheetName(TSummaryEntry&, QString& Name)
{
    Name = u"Materialer"_s;
}

std::unique_ptr<TSummaryEntryProcessor> TSubjectSummaryReport::GetProcessorClass()
{
    return std::make_unique<TSubjectSummaryEntryProcessor>(this);
}

void TSubjectSummaryEntryProcessor::Process(TSummaryEntry& Entry)
{
    auto* Subject = dynamic_cast<TSubjectSummaryEntry*>(&Entry);
    // Tested before GetSheet, so that skipped entries alone create no sheet.
    if (!Subject || !Subject->GetSubject() || Subject->GetSubject()->GetNumber().isEmpty())
        return;
    TWorkBookSheet& Sheet = Report().GetSheet(Entry);
    // Read once, because the first SetCell creates the row and raises MaxRow. The header is kept
    // apart from the rows, so the first entry gets row 1.
    const int Row = Sheet.MaxRow() + 1;
    Sheet.SetCell(1, Row, QString())->Value = Subject->GetSubjectId();
    Sheet.SetCell(2, Row, QString())->Value = Subject->GetSubjectCaption();
    Sheet.SetNumberCell(3, Row)->Value = Subject->Quantity();
    Sheet.SetCell(4, Row, QString())->Value = Subject->GetSubjectUnitName();
    Sheet.SetNumberCell(5, Row)->Value = Subject->ListPrice();
    Sheet.SetNumberCell(6, Row)->Value = Subject->NetPrice();
    Sheet.SetNumberCell(7, Row)->Value = Subject->CostPrice();
    Sheet.SetNumberCell(8, Row)->Value = Subject->GrossPrice();
}
