/*
 * Lays out and fills the printed list of a summary's products. The constructor builds a sub-report
 * from one table of columns that drives both titles and values, and ties it to ProductPipeline.
 * Prepare() fills that pipeline from the entries of SummaryPipeline, so it has to run before the
 * product lines can print. While printing, each value asks the pipeline for its current object and
 * formats that.
 */
#include "ui/project/summaries/SummaryReportForms.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/Summary.h"
#include "platform/rtl/Format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

TProductSummaryEntry* EntryOf(TInstantObject* Object)
{
    return InstantCast<TProductSummaryEntry>(Object);
}

QString NumberOf(TInstantObject* Object)
{
    // An object of another type and an entry without a product both give an empty number, which
    // sorts before the others.
    TProductSummaryEntry* Entry = EntryOf(Object);
    return Entry && Entry->Product() ? Entry->Product()->GetDisplayNumber() : QString();
}

} // namespace

TProductSummaryReportForm::TProductSummaryReportForm()
{
    MainReport.PageSetup.PaperWidth = 210.0;
    MainReport.PageSetup.PaperHeight = 297.0;
    auto* Sub = MainDetailBand().Add<TReportSubReport>();
    Sub->Report().Pipeline = &ProductPipeline;
    // Title, left edge and width in millimetres, right-aligned, and the text of the current entry.
    struct TColumn
    {
        QString Title;
        double Left, Width;
        bool Right;
        std::function<QString(TProductSummaryEntry&)> Text;
    };
    const auto Amount = [](double Value) {
        return FormatFloat(u",0.00"_s, Value);
    };
    // Each column starts 1 or 2 mm after the previous one ends: Tekst runs from 31 to 31 + 80 =
    // 111 and Mængde begins at 112.
    const TColumn Columns[] = {
        {u"Nummer"_s, 0, 30, false,
         [](TProductSummaryEntry& E) {
             return NumberOf(&E);
         }},
        {u"Tekst"_s, 31, 80, false,
         [](TProductSummaryEntry& E) {
             return E.Product() ? E.Product()->Caption() : QString();
         }},
        {u"Mængde"_s, 112, 18, true,
         [Amount](TProductSummaryEntry& E) {
             return Amount(E.Quantity());
         }},
        {u"Enhedspris"_s, 131, 22, true,
         [Amount](TProductSummaryEntry& E) {
             return Amount(E.Product() ? E.Product()->ArticlePrice() : 0);
         }},
        {u"Enhed"_s, 155, 14, false,
         [](TProductSummaryEntry& E) {
             return E.Product() ? E.Product()->GetUnitName() : QString();
         }},
        {u"Samlet pris"_s, 170, 26, true,
         [Amount](TProductSummaryEntry& E) {
             return Amount(E.ListPrice());
         }},
    };
    for (const TColumn& Column : Columns) {
        auto* Title = Sub->Report().TitleBand.Add<TReportLabel>();
        Title->Caption = Column.Title;
        Title->Font.Bold = true;
        auto* Value = Sub->Report().DetailBand.Add<TReportVariable>();
        // Text is copied into the handler, since Columns is gone once the constructor returns and
        // the handler outlives it.
        Value->OnGetText = [this, Text = Column.Text] {
            TProductSummaryEntry* Entry = EntryOf(ProductPipeline.CurrentObject());
            return Entry ? Text(*Entry) : QString();
        };
        for (TReportTextComponent* Each :
             {static_cast<TReportTextComponent*>(Title), static_cast<TReportTextComponent*>(Value)}) {
            Each->Left = Column.Left;
            Each->Width = Column.Width;
            Each->Height = 4.5;
            Each->Alignment = Column.Right ? TReportAlignment::Right : TReportAlignment::Left;
        }
    }
}

int TProductSummaryReportForm::SummaryExposerCompare(TInstantObject* Left, TInstantObject* Right)
{
    // Compares as text, not as figures: "10" comes before "9".
    return NumberOf(Left).compare(NumberOf(Right), Qt::CaseInsensitive);
}

void TProductSummaryReportForm::Prepare()
{
    // The base class prepares first; the products are picked from SummaryPipeline as it stands
    // afterwards.
    TSubjectSummaryReportForm::Prepare();
    std::vector<TInstantObject*> Products;
    for (TInstantObject* Each : SummaryPipeline.Objects())
        if (EntryOf(Each))
            Products.push_back(Each);
    // Stable, so entries with the same number keep their order from SummaryPipeline.
    std::stable_sort(Products.begin(), Products.end(), [](TInstantObject* Left, TInstantObject* Right) {
        return SummaryExposerCompare(Left, Right) < 0;
    });
    ProductPipeline.SetObjects(std::move(Products));
}
