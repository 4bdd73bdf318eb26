/*
 * Builds the fixed structure of the report: each Create method adds its section to the main detail
 * band, binds it to a pipeline and keeps pointers to the parts needed later. Nothing is printed
 * here. Fields name a column of their pipeline, while text or visibility that depends on the
 * current row comes from callbacks that run during printing. Those callbacks capture the form and
 * its controls by pointer, so both must live as long as the report can print.
 */
#include "ui/reports/print/ProjectReportForm.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Summaries/FactorTotalItems.h"
#include "Common/Summaries/PieceworkItem.h"
#include "Common/Summaries/ScopeSummary.h"
#include "platform/reporting/ReportFormat.h"
#include "platform/reporting/ReportTextMeasure.h"

#include <algorithm>

// The designed parts of the project report. Section columns are placed in millimetres on the
// A4 portrait width; the summary's price columns are placed per folder from the right edge.

namespace {

// Also the step between the header lines of the piecework section and between wrapped caption
// lines, so a change moves those too.
constexpr double RowHeight = 4.0;

TReportFont Font(double Size = 8, bool Bold = false)
{
    TReportFont Result;
    Result.Size = Size;
    Result.Bold = Bold;
    return Result;
}

// Gives every text the 8 point font; callers that want another size or alignment replace it on the
// returned object.
template <typename T>
T* AddText(TReportContainer& Band, double Left, double Top, double Width, TReportAlignment Alignment,
           bool Bold = false)
{
    T* Text = Band.Add<T>();
    Text->Left = Left;
    Text->Top = Top;
    Text->Width = Width;
    Text->Alignment = Alignment;
    Text->Font = Font(8, Bold);
    return Text;
}

TReportLabel* AddLabel(TReportContainer& Band, const QString& Caption, double Left, double Top, double Width,
                       TReportAlignment Alignment = TReportAlignment::Left, bool Bold = true)
{
    auto* Label = AddText<TReportLabel>(Band, Left, Top, Width, Alignment, Bold);
    Label->Caption = Caption;
    return Label;
}

// A column heading, right-aligned over its values: a caption too wide for the column goes on
// as many lines as it needs, so that none is cut at its start. The last line stands at Top,
// the others above it, where the section's title leaves room.
void AddColumnCaption(TReportBand& Band, const QString& Caption, double Left, double Top, double Width)
{
    TReportTextMeasure Measure;
    // The width is passed in thousandths of a millimetre, so a column of 18 becomes 18000.
    // Measuring uses the same bold 8 point font that AddLabel prints with; a different one would
    // break the lines in the wrong places.
    const QStringList Lines = Measure.WrapLines(Font(8, true), Caption, qint32(Width * 1000));
    // With Top 6, two lines stand at 2 and 6. Three lines would start at -2, so they are held at 0
    // and run downwards to 0, 4 and 8, the last one then below Top.
    const double First = std::max(0.0, Top - (Lines.size() - 1) * RowHeight);
    for (int Line = 0; Line < Lines.size(); ++Line)
        AddLabel(Band, Lines[Line], Left, First + Line * RowHeight, Width, TReportAlignment::Right);
    // The band only ever grows, so the caption with the most lines decides. One or two lines at
    // Top 6 need 11, the height AddSection has already set; three lines need 13.
    Band.Height = std::max(Band.Height, First + Lines.size() * RowHeight + 1);
}

// An empty pattern means text and aligns left, while a pattern means a number and aligns right.
// Unformatted fields that should stand on the right must have their alignment changed afterwards.
// The pipeline is kept by address and has to outlive the field.
TReportDataText* AddField(TReportContainer& Band, TReportPipeline& Pipeline, const QString& Field,
                          const QString& Pattern, double Left, double Width)
{
    auto* Text = AddText<TReportDataText>(
        Band, Left, 0, Width, Pattern.isEmpty() ? TReportAlignment::Left : TReportAlignment::Right);
    Text->Pipeline = &Pipeline;
    Text->FieldName = Field;
    Text->DisplayFormat = Pattern;
    return Text;
}

// Sets up what titled sections share: a title in 10 point bold at the top of a band 11 high, and
// detail rows of RowHeight. The column headings go into the same title band, below the title.
TReportSubReport* AddSection(TReportBand& Band, const QString& Title)
{
    auto* Section = Band.Add<TReportSubReport>();
    Section->Top = 3;
    TReportBand& TitleBand = Section->Report().TitleBand;
    TitleBand.Height = 11;
    auto* Label = AddLabel(TitleBand, Title, 0, 0, 100);
    Label->Font = Font(10, true);
    Section->Report().DetailBand.Height = RowHeight;
    return Section;
}

// An otherwise empty sub-report that carries the page break, kept apart from its section so that
// it can be controlled through its own pointer.
TReportSubReport* AddPageBreaker(TReportBand& Band)
{
    auto* Breaker = Band.Add<TReportSubReport>();
    Breaker->NewPage = true;
    return Breaker;
}

} // namespace

void TProjectReportForm::CreateCaptionRegion()
{
    NodeCaptionRegion = MainDetailBand().Add<TReportRegion>();
    NodeCaptionRegion->ShiftBelowPrevious = true;
    NodeCaptionRegion->Height = 10.5;
    NodeCaptionBox = NodeCaptionRegion->Add<TReportShape>();
    NodeCaptionBox->Height = 6;
    NodeCaptionBox->Brush = QColor(0xC0, 0xC0, 0xC0);
    NodeCaptionBox->PenWeight = 0;
    NodeCaptionLabel = AddLabel(*NodeCaptionRegion, QString(), 1, 0, 120);
    NodeCaptionLabel->Font = Font(10, true);
    NodeCaptionCommentLabel = AddLabel(*NodeCaptionRegion, QString(), 0, 0, 70, TReportAlignment::Right);
    NodeCaptionCommentLabel->Font = Font(10, true);
}

void TProjectReportForm::CreateNoteReport()
{
    NoteReport = AddSection(MainDetailBand(), QStringLiteral("Noter"));
    TReportChildReport& Report = NoteReport->Report();
    Report.Pipeline = &NoteNodePipeline;
    auto* Location = AddText<TReportDataText>(Report.DetailBand, 0, 0, 190, TReportAlignment::Left, true);
    Location->Pipeline = &NoteNodePipeline;
    Location->FieldName = QStringLiteral("Location");
    auto* Memo = Report.DetailBand.Add<TReportMemo>();
    // The note stands in the same band as the location line, and shifting keeps it below that line
    // instead of on top of it.
    Memo->ShiftBelowPrevious = true;
    Memo->Left = 4;
    Memo->Width = 186;
    Memo->Font = Font();
    // Fetched for each row, as the pipeline's current object changes. The static_cast is
    // unchecked, so NoteNodePipeline may deliver nothing but TAbacusNode objects; without a
    // current object the text is empty.
    Memo->OnBeforePrint = [this, Memo] {
        auto* Node = static_cast<TAbacusNode*>(NoteNodePipeline.CurrentObject());
        Memo->Text = Node ? Node->GetNoteText() : QString();
    };
}

void TProjectReportForm::CreateTotalReport()
{
    TotalReport = AddSection(MainDetailBand(), QStringLiteral("Grundlag"));
    TReportChildReport& Report = TotalReport->Report();
    Report.Pipeline = &TotalPipeline;
    struct TColumn
    {
        const char* Caption;
        const char* Field;
        const char* Pattern;
    };
    static constexpr TColumn Columns[] = {
        {"Mat. sats", "ArticleRate", "0.00%"},         {"Mat. faktor", "ArticleFactor", "0.000"},
        {"Materiale beløb", "ArticleAmount", ",0.00"}, {"Arb. sats", "LabourRate", "0.00%"},
        {"Arb. faktor", "LabourFactor", "0.000"},      {"Arbejdsløn beløb", "LabourAmount", ",0.00"},
        {"Samlet beløb", "SumAmount", ",0.00"}};
    auto* Frame = Report.DetailBand.Add<TReportShape>();
    Frame->Width = 198;
    Frame->Height = RowHeight;
    // The frame is part of every row but shows only on level totals. Its visibility is set both
    // ways each time, otherwise it would carry over from one row to the next.
    Frame->OnBeforePrint = [this, Frame] {
        const auto* Item = static_cast<const TFactorTotalItem*>(TotalPipeline.CurrentRecord());
        Frame->Visible = Item && Item->Kind() == TFactorTotalItem::ikLevelTotal;
    };
    AddLabel(Report.TitleBand, QStringLiteral("Tekst"), 0, 6, 50);
    AddField(Report.DetailBand, TotalPipeline, QStringLiteral("Text"), QString(), 1, 50);
    // Seven columns, each 18 wide with a gap of 2: they start at 54, 74, 94 and so on to 174, and
    // the last ends at 192, inside the frame of 198. An eighth would end at 212, beyond it.
    double Left = 54;
    for (const TColumn& Column : Columns) {
        AddColumnCaption(Report.TitleBand, QString::fromUtf8(Column.Caption), Left, 6, 18);
        AddField(Report.DetailBand, TotalPipeline, QLatin1String(Column.Field),
                 QLatin1String(Column.Pattern), Left, 18);
        Left += 20;
    }
    TotalPageBreaker = AddPageBreaker(MainDetailBand());
}

void TProjectReportForm::CreatePieceworkReport()
{
    PieceworkReport = AddSection(MainDetailBand(), QStringLiteral("Akkordberegning"));
    TReportChildReport& Report = PieceworkReport->Report();
    Report.Pipeline = &PieceworkPipeline;
    static constexpr const char* HeaderCaptions[] = {"Byggeritype", "Indd. tid", "Pers. tid",
                                                     "Arb.pl. tid", "Tillæg",    "Bet.faktor"};
    // Room for the title, six header lines and the column headings: 6 + 24 + 8 = 38. AddLabel does
    // not enlarge the band as AddColumnCaption does, so this has to be right from the start.
    Report.TitleBand.Height = 6 + 6 * RowHeight + 8;
    // The 6 has to agree with HeaderCaptions, with FPieceworkHeader and with the 6 * RowHeight in
    // the band height and HeadingTop. The lines stand at 6, 10 and so on to 26.
    for (int I = 0; I < 6; ++I) {
        AddLabel(Report.TitleBand, QString::fromUtf8(HeaderCaptions[I]), 0, 6 + I * RowHeight, 30,
                 TReportAlignment::Left, false);
        auto* Value =
            AddText<TReportVariable>(Report.TitleBand, 32, 6 + I * RowHeight, 60, TReportAlignment::Left);
        Value->OnGetText = [this, I] {
            return FPieceworkHeader[I];
        };
    }
    // Works out at 33, which is 3 below the end of the last header line at 30.
    const double HeadingTop = 6 + 6 * RowHeight + 3;
    AddLabel(Report.TitleBand, QStringLiteral("Omkostning"), 0, HeadingTop, 60);
    AddField(Report.DetailBand, PieceworkPipeline, QStringLiteral("Name"), QString(), 0, 60);
    struct TColumn
    {
        const char* Caption;
        double Left;
    };
    // The positions are repeated in the detail fields, the check mark and the rules below, so a
    // column has to be moved in all of them together.
    static constexpr TColumn Columns[] = {{"Tillæg", 62}, {"Tid", 84}, {"Timer", 96}, {"Beløb", 118}};
    for (const TColumn& Column : Columns)
        AddLabel(Report.TitleBand, QString::fromUtf8(Column.Caption), Column.Left, HeadingTop, 20,
                 TReportAlignment::Right);
    AddField(Report.DetailBand, PieceworkPipeline, QStringLiteral("Factor"), QStringLiteral(",0.00%"), 62,
             20);
    auto* Check =
        AddLabel(Report.DetailBand, QStringLiteral("√"), 84, 0, 20, TReportAlignment::Right, false);
    // The mark is a constant label; the row only decides whether it shows, which it does for time
    // adjustments.
    Check->OnBeforePrint = [this, Check] {
        const auto* Item = static_cast<const TPieceworkItem*>(PieceworkPipeline.CurrentRecord());
        Check->Visible = Item && Item->IsTimeAdjustment();
    };
    AddField(Report.DetailBand, PieceworkPipeline, QStringLiteral("Hours"), QStringLiteral(",0.00"), 96, 20);
    AddField(Report.DetailBand, PieceworkPipeline, QStringLiteral("Price"), QStringLiteral(",0.00"), 118,
             20);
    // One rule for the hours column and one for the price column, at the same left edge and width
    // as their fields, shown only on subtotals and totals.
    for (double Left : {96.0, 118.0}) {
        auto* Rule = Report.DetailBand.Add<TReportLine>();
        Rule->Left = Left;
        Rule->Width = 20;
        Rule->Weight = 0.5;
        Rule->OnBeforePrint = [this, Rule] {
            const auto* Item = static_cast<const TPieceworkItem*>(PieceworkPipeline.CurrentRecord());
            Rule->Visible = Item && (Item->IsSubtotal() || Item->IsTotal());
        };
    }
    PieceworkPageBreaker = AddPageBreaker(MainDetailBand());
}

void TProjectReportForm::CreateSummaryReport()
{
    SummaryReport = AddSection(MainDetailBand(), QStringLiteral("Sammenstilling"));
    SummaryPageBreaker = AddPageBreaker(MainDetailBand());
    // The columns are placed per folder (ConfigureNode): they start from the right edge.
    TReportChildReport& Report = SummaryReport->Report();
    Report.Pipeline = &SummaryPipeline;
    Report.SummaryBand.Height = 6;
}

// Built without AddSection, as this list has column headings but no section title, so the row
// height is set here. Labels and fields start at Left 0 and the caption parts with width 0; they
// have to be placed through the member pointers before printing.
void TProjectReportForm::CreateSubNodeReport()
{
    SubNodeReport = MainDetailBand().Add<TReportSubReport>();
    SubNodeReport->Top = 2;
    TReportChildReport& Report = SubNodeReport->Report();
    Report.Pipeline = &SubNodePipeline;
    TReportBand& Heading = Report.TitleBand;
    SubNodeNumberLabel = AddLabel(Heading, QStringLiteral("Nummer"), 0, 0, 29.898, TReportAlignment::Right);
    SubNodeCaptionLabel = AddLabel(Heading, QStringLiteral("Tekst"), 0, 0, 50);
    SubNodeQuantityLabel = AddLabel(Heading, QStringLiteral("Antal"), 0, 0, 14.023, TReportAlignment::Right);
    SubNodeUnitLabel = AddLabel(Heading, QStringLiteral("Enhed"), 0, 0, 14.023);

    TReportBand& Line = Report.DetailBand;
    Line.Height = RowHeight;
    Line.OnBeforePrint = [this] {
        SubNodeDetailBandBeforePrint();
    };
    SubNodeNumberText =
        AddField(Line, SubNodePipeline, QStringLiteral("DisplayNumber"), QString(), 0, 29.898);
    // AddField aligned it left for want of a pattern; the number belongs right-aligned under its
    // heading.
    SubNodeNumberText->Alignment = TReportAlignment::Right;
    SubNodeBarCode = Line.Add<TReportBarcode>();
    SubNodeBarCode->Top = 0.529;
    SubNodeBarCode->Width = 22;
    SubNodeBarCode->Height = 3;
    // Only a subject node whose subject is a TSubject has a barcode number. Any other row fails
    // one of the casts, which also accept null, and returns an empty string.
    SubNodeBarCode->OnGetData = [this] {
        auto* Node = dynamic_cast<TAbacusSubjectNode*>(SubNodePipeline.CurrentObject());
        TAbacusSubject* Subject = Node ? Node->GetSubject() : nullptr;
        auto* Catalogued = dynamic_cast<TSubject*>(Subject);
        return Catalogued ? Catalogued->GetBarcodeNumber() : QString();
    };
    // Three texts side by side in one row, each showing its own entry of FParts. The entries must
    // belong to the current row by the time the texts are fetched.
    for (int Part = 0; Part < 3; ++Part) {
        SubNodeCaptionText[Part] = AddText<TReportVariable>(Line, 0, 0, 0, TReportAlignment::Left);
        SubNodeCaptionText[Part]->OnGetText = [this, Part] {
            return FParts[Part];
        };
    }
    // Blanks a value only if its text is exactly 0 apart from surrounding spaces, or empty. A text
    // such as 0,00 is not recognised as zero and prints as it is.
    const auto BlankWhenZero = [](const QVariant& Value) {
        return Value.toString().trimmed() == QLatin1String("0") || Value.toString().isEmpty()
                   ? QString()
                   : Value.toString();
    };
    SubNodeQuantityText =
        AddField(Line, SubNodePipeline, QStringLiteral("DisplayQuantity"), QString(), 0, 14.023);
    SubNodeQuantityText->Alignment = TReportAlignment::Right;
    SubNodeQuantityText->OnFormat = BlankWhenZero;
    SubNodeUnitText = AddField(Line, SubNodePipeline, QStringLiteral("UnitName"), QString(), 0, 14.023);
    SubNodeUnitText->OnFormat = BlankWhenZero;
    Report.SummaryBand.Height = 0;
}
