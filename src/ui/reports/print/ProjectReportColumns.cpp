/*
 * Arranges the report anew for each folder. ConfigureNode reads the active layout, shows or hides
 * the sections and builds the columns; Create records each new component so that
 * FreeCreatedComponents can remove it before the next folder is arranged. PlaceLineColumns has to
 * run before columns are added, since it sets the heading position and the text area, FTextLeft
 * and FTextWidth, that the later steps use. While the lines print, SubNodeDetailBandBeforePrint
 * shares that text area among the caption parts.
 */
#include "ui/reports/print/ProjectReportForm.h"

#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "foundation/utils/DateTimeUtils.h"
#include "platform/reporting/ReportFormat.h"
#include "platform/rtl/Format.h"

// The parts of the project report that change with each printed folder: the arrangement, the
// line columns the layout switches on, the summary columns from the right edge, and the
// sharing out of the text column among the "^" parts of the captions.

namespace {

// These tables are indexed by the Scope, Level and PriceKind loops of ConfigureNode, so their
// order is also the order of the columns from left to right. ScopeTime must remain the position of
// "Time".
constexpr const char* ScopeNames[] = {"Article", "Labour", "Sum", "Time"};
constexpr const char* LevelNames[] = {"List", "Net", "Cost", "Gross"};
constexpr const char* TimeLevelNames[] = {"Base", "Net", "Cost", "Gross"};
constexpr const char* ScopeCaptions[] = {"Materiale", "Arbejdsløn", "Samlet", "Tid"};
constexpr const char* PriceKindCaptions[] = {"Enhedspris", "Mængdepris"};
constexpr const char* TimePriceKindCaptions[] = {"Enhed", "Mængde"};
constexpr const char* LevelCaptions[] = {"Liste", "Netto", "Kost", "Brutto"};
constexpr const char* TimeLevelCaptions[] = {"Operation", "Arbejde"};
constexpr int ScopeTime = 3;
constexpr double RowHeight = 4.0;

QString FieldOf(const char* Kind, int Scope, int Level)
{
    const char* LevelName = Scope == ScopeTime ? TimeLevelNames[Level] : LevelNames[Level];
    // FieldOf("Total", 0, 1) gives "Total.Article.Net", and a time of level 0 reads "Base" instead
    // of "List". The three arguments are replaced in one pass, so a Kind of "%1" survives as a
    // placeholder, as in "%1.Labour.Cost", which AddTotalRows fills in later.
    return QStringLiteral("%1.%2.%3")
        .arg(QLatin1String(Kind), QLatin1String(ScopeNames[Scope]), QLatin1String(LevelName));
}

// Prices with ",0.00", times as durations; a text-only line shows no zero.
QString ValueText(TReportPipeline& Pipeline, const QVariant& Value, bool Time)
{
    const double Number = Value.isValid() ? Value.toDouble() : 0.0;
    auto* Node = static_cast<TAbacusNode*>(static_cast<TReportObjectPipeline&>(Pipeline).CurrentObject());
    // Only the zero is left out: a subjectless line with a value of 12.5 still prints it, and an
    // ordinary line prints its zero.
    if (Number == 0 && Node && Node->GetIsSubjectless())
        return {};
    return Time ? FormatMinutes(Number) : FormatFloat(u",0.00", Number);
}

} // namespace

template <typename T>
T* TProjectReportForm::Create(TReportContainer& Container)
{
    T* Component = Container.Add<T>();
    // The container is stored along with the component, because removal goes through the container
    // that holds it.
    FCreated.emplace_back(&Container, Component);
    return Component;
}

// Needs the containers to be alive still, which is why the destructor calls it first. Clearing the
// list makes a second call harmless.
void TProjectReportForm::FreeCreatedComponents()
{
    for (auto [Container, Component] : FCreated)
        Container->Remove(Component);
    FCreated.clear();
}

// Needs an active layout, which NodePipelineTraversal checks before it calls. The components of
// the previous folder must be gone by then, or their columns would print on top of the new ones.
void TProjectReportForm::ConfigureNode(TAbacusNode* Node)
{
    TProjectReportLayout& Layout = *ActiveLayout();
    const bool Compact = Layout.IsExtended();
    const int Kind = TProjectReportLayout::FolderKindOf(Node);
    const int Flags = TProjectReportLayout::FolderFlagsOf(Node);

    ApplyMargins();
    ProjectCaptionLabel->Caption = !Layout.Title.isEmpty() ? Layout.Title
                                   : FProject              ? FProject->GetText()
                                                           : QString();
    SetOrientation(Layout.Orientation);
    // Read after the margins and the orientation are applied, as the column positions below are
    // worked out from it.
    const double P = GetPrintableWidth();
    const double W = Compact ? 18 : 20;
    MainHeaderBand().Visible = !Compact;
    MainFooterBand().Visible = !Compact;

    // Notes are collected for the start node in Prepare, so they are shown with that node and not
    // repeated for the folders below it.
    NoteReport->Visible = Layout.HasNotes() && Node == FNode && NoteNodePipeline.RecordCount() > 0;
    // The entries must stand in the order of rsTotal, rsPiecework and rsSummary, which index the
    // array below.
    const bool Sections[] = {Layout.IsSectionShown(rsTotal, Kind, Flags),
                             Layout.IsSectionShown(rsPiecework, Kind, Flags),
                             Layout.IsSectionShown(rsSummary, Kind, Flags)};
    TotalReport->Visible = Sections[rsTotal];
    PieceworkReport->Visible = Sections[rsPiecework];
    SummaryReport->Visible = Sections[rsSummary];
    // The same test decides in PrepareSectionData whether the summary rows are loaded, so columns
    // are built just where fresh rows exist.
    if (Sections[rsSummary])
        PlaceSummaryColumns(P);

    NodeCaptionRegion->Visible = Layout.IsContinuous() || Compact;
    NodeCaptionCommentLabel->Caption = Layout.Title;
    NodeCaptionBox->Brush = Compact ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0);
    NodeCaptionBox->Top = Compact ? 2.704 : 3.704;
    for (TReportLabel* Label : {NodeCaptionLabel, NodeCaptionCommentLabel}) {
        // The captions follow the box: their top is 3.504 in the compact arrangement and 4.504
        // otherwise.
        Label->Top = NodeCaptionBox->Top + 0.8;
        Label->Font.Bold = !Compact;
        Label->Font.Italic = Compact;
    }

    NodeDescriptionRegion->Width = P;
    NodeDescriptionMemo->Width = std::max(P - 2 * NodeDescriptionMemo->Left, 0.0);
    auto* Folder = dynamic_cast<TFolder*>(Node);
    NodeDescriptionRegion->Visible = Layout.HasDescriptions() && Folder && !Folder->Description().isEmpty();

    auto* CurrentFolder = dynamic_cast<TFolder*>(Node);
    // A folder whose Units() is not 1 gets two total rows, Total above Price; otherwise the Price
    // row stands alone.
    FSplitTotals = CurrentFolder && CurrentFolder->Units() != 1;
    // AddTotalRows only ever raises this height, so without the reset a folder with one total row
    // would keep the taller band of an earlier folder with two.
    SubNodeReport->Report().SummaryBand.Height = 0;
    const int N = Layout.ColumnCount(Kind);
    // N columns of width W with gaps of 2 end at the right edge. With P = 180, W = 20 and N = 3
    // they take 3 * 22 - 2 = 64, so X starts at 116 and the columns lie at 116, 138 and 160. N
    // must therefore match the number of columns the loops below add.
    double X = P - (N * (W + 2) - 2);
    TReportBand& Heading = SubNodeReport->Report().TitleBand;
    // The height has to be set before PlaceLineColumns, which measures the heading labels up from
    // the bottom of this band.
    Heading.Height = Compact ? 9 : 20;
    PlaceLineColumns(X, Compact);
    // PlaceLineColumns got its own copy of X and makes the same shift. The two shifts must stay
    // equal, or the gap between the unit and the first value column would change.
    if (Compact)
        X += 5;
    for (int Scope = 0; Scope < 4; ++Scope)
        for (int PriceKind = 0; PriceKind < 2; ++PriceKind)
            for (int Level = 0; Level < 4; ++Level)
                if (Layout.GetSwitch(Kind, Scope, Level, PriceKind)) {
                    AddSwitchColumn(Scope, PriceKind, Level, X, W);
                    X += W + 2;
                }
    if (Layout.PeekCustomColumns())
        for (int I = 0; I < Layout.PeekCustomColumns()->Count(); ++I) {
            AddCustomColumn(Layout.CustomColumns().Items(I), X, W);
            X += W + 2;
        }
    SubNodeReport->Visible = N > 0;
    // The summary band holds components only if a column of price kind 1 was added, so no captions
    // appear without totals beside them.
    if (FSplitTotals && SubNodeReport->Report().SummaryBand.ComponentCount() > 0)
        AddTotalCaptions();

    const bool Breaks = !Layout.IsContinuous();
    // A section breaks the page only if it is shown itself, so a hidden section brings no page
    // break.
    TotalPageBreaker->Visible = Breaks && Sections[rsTotal];
    PieceworkPageBreaker->Visible = Breaks && Sections[rsPiecework];
    SummaryPageBreaker->Visible = Breaks && Sections[rsSummary];
    MainReport.OneRecordPerPage = Breaks;
}

// Works leftwards from X, the left edge of the first value column, and leaves what remains to the
// text. With X = 116 and no bar code in the wide arrangement, the unit starts at 99.977, the
// quantity at 83.954, and the text runs from 31.898 to 81.954.
void TProjectReportForm::PlaceLineColumns(double X, bool Compact)
{
    const TProjectReportLayout& Layout = *ActiveLayout();
    TReportBand& Heading = SubNodeReport->Report().TitleBand;
    const double NumberWidth = Compact ? 27.398 : 29.898;
    // Puts the bottom of the heading text 1 above the bottom of the band; the measured font height
    // is divided by 1000 to get the units of the band.
    const double HeadingTop = Heading.Height - FMeasure.Height(SubNodeNumberLabel->Font) / 1000.0 - 1;
    for (TReportLabel* Label :
         {SubNodeNumberLabel, SubNodeCaptionLabel, SubNodeQuantityLabel, SubNodeUnitLabel})
        Label->Top = HeadingTop;
    if (Compact)
        X += 5;
    SubNodeNumberLabel->Width = SubNodeNumberText->Width = NumberWidth;
    SubNodeBarCode->Left = Compact ? 28.192 : 30.692;
    SubNodeBarCode->Visible = Layout.HasOption(roBarcodes);

    const double UnitWidth = Compact ? 8.5 : 14.023;
    SubNodeUnitLabel->Caption = Compact ? QStringLiteral("Enh") : QStringLiteral("Enhed");
    SubNodeUnitLabel->Width = SubNodeUnitText->Width = UnitWidth;
    SubNodeUnitLabel->Left = SubNodeUnitText->Left = X - 2 - UnitWidth;
    SubNodeQuantityLabel->Left = SubNodeQuantityText->Left = SubNodeUnitLabel->Left - 2 - 14.023;
    SubNodeQuantityLabel->Visible = SubNodeQuantityText->Visible = !Compact;

    FTextLeft = SubNodeBarCode->Visible ? SubNodeBarCode->Left + SubNodeBarCode->Width + 1 : NumberWidth + 2;
    // The compact arrangement hides the quantity, so the text may run on to the unit.
    const double TextEnd = (Compact ? SubNodeUnitLabel->Left : SubNodeQuantityLabel->Left) - 2;
    // Many value columns can push the end of the text left of its start; the width then stays 0
    // instead of going negative.
    FTextWidth = std::max(TextEnd - FTextLeft, 0.0);
    SubNodeCaptionLabel->Left = FTextLeft;
    SubNodeCaptionLabel->Width = FTextWidth;
    SubNodeCaptionText[0]->Left = FTextLeft;
    SubNodeCaptionText[0]->Width = FTextWidth;
    // The second and third parts are hidden until SubNodeDetailBandBeforePrint has worked out
    // their widths for a line.
    SubNodeCaptionText[1]->Visible = SubNodeCaptionText[2]->Visible = false;
}

void TProjectReportForm::AddSwitchColumn(int Scope, int PriceKind, int Level, double X, double Width)
{
    const bool Time = Scope == ScopeTime;
    TReportBand& Heading = SubNodeReport->Report().TitleBand;
    const double LineHeight = FMeasure.Height(SubNodeNumberLabel->Font) / 1000.0;
    // Times have just two level captions, so levels 1 to 3 share the second one.
    const QString Lines[] = {
        QString::fromUtf8(ScopeCaptions[Scope]),
        QString::fromUtf8(Time ? TimePriceKindCaptions[PriceKind] : PriceKindCaptions[PriceKind]).toLower(),
        QString::fromUtf8(Time ? TimeLevelCaptions[std::min(Level, 1)] : LevelCaptions[Level]).toLower()};
    // Three lines, bottom-aligned with the number heading.
    for (int Line = 0; Line < 3; ++Line) {
        auto* Label = Create<TReportLabel>(Heading);
        Label->Caption = Lines[Line];
        Label->Font = SubNodeNumberLabel->Font;
        Label->Alignment = TReportAlignment::Right;
        Label->Left = X;
        Label->Width = Width;
        // With a line height of 4 the three tops lie 8.4, 4.2 and 0 above the top of the number
        // heading.
        Label->Top = SubNodeNumberLabel->Top - (2 - Line) * (LineHeight + 0.2);
    }
    auto* Value = Create<TReportDataText>(SubNodeReport->Report().DetailBand);
    Value->Pipeline = &SubNodePipeline;
    Value->FieldName = FieldOf(PriceKind == 0 ? "Price" : "Total", Scope, Level);
    Value->Font = SubNodeNumberText->Font;
    Value->Alignment = TReportAlignment::Right;
    Value->Left = X;
    Value->Width = Width;
    // The handler runs while the report prints, long after this method has returned, so Time is
    // captured by value.
    Value->OnFormat = [this, Time](const QVariant& Value) {
        return ValueText(SubNodePipeline, Value, Time);
    };
    // Unit prices of different lines do not add up to anything useful, so only the quantity prices
    // get total rows. The "%1" stands for the kind, which differs from row to row.
    if (PriceKind == 1)
        AddTotalRows(FieldOf("%1", Scope, Level), X, Width, Time);
}

// Adds the totals below one column. They are fields of the folder itself, read from NodePipeline,
// and not a sum over the printed lines. With split totals, Total stands at 0.5, Price at 4.5 and
// the closing rule at 8.5, giving a band height of 9.5; otherwise Price stands at 0.5 and the rule
// at 4.5, giving 5.5.
void TProjectReportForm::AddTotalRows(const QString& Field, double X, double Width, bool Time)
{
    TReportBand& Summary = SubNodeReport->Report().SummaryBand;
    const auto AddRule = [&](double Top, double Height, TReportLine::TPosition Position) {
        auto* Rule = Create<TReportLine>(Summary);
        Rule->Left = X;
        Rule->Top = Top;
        Rule->Width = Width;
        Rule->Height = Height;
        // A line of 0.5 mm converted to points, about 1.42.
        Rule->Weight = 0.5 * 72 / 25.4;
        Rule->Position = Position;
    };
    const auto AddValue = [&](const char* Kind, double Top) {
        auto* Value = Create<TReportDataText>(Summary);
        Value->Pipeline = &NodePipeline;
        Value->FieldName = Field.arg(QLatin1String(Kind));
        Value->Left = X;
        Value->Top = Top;
        Value->Width = Width;
        Value->Alignment = TReportAlignment::Right;
        Value->OnFormat = [Time](const QVariant& V) {
            return Time ? FormatMinutes(V.toDouble()) : FormatFloat(u",0.00", V.toDouble());
        };
    };
    AddRule(0, 0.5, TReportLine::LineTop);
    double Top = 0.5;
    if (FSplitTotals) {
        AddValue("Total", Top);
        Top += RowHeight;
    }
    AddValue("Price", Top);
    Top += RowHeight;
    AddRule(Top, 1, TReportLine::LineBottom);
    Summary.Height = std::max(Summary.Height, Top + 1);
}

void TProjectReportForm::AddTotalCaptions()
{
    TReportBand& Summary = SubNodeReport->Report().SummaryBand;
    const QString Captions[] = {QStringLiteral("Sum"), QStringLiteral("Enhedspris")};
    for (int Row = 0; Row < 2; ++Row) {
        auto* Label = Create<TReportLabel>(Summary);
        Label->Caption = Captions[Row];
        Label->Font = SubNodeNumberText->Font;
        Label->Left = FTextLeft;
        // The rows lie at 0.5 and 4.5, the tops AddTotalRows uses for Total and Price when the
        // totals are split. A change to either place must be made in both.
        Label->Top = 0.5 + Row * RowHeight;
        Label->Width = FTextWidth;
    }
}

// Places the columns from the right edge inwards and gives the rest of the width to the text. With
// Right = 180 the price columns start at 160, 138, 116 and 94, the other three at 78, 62 and 46.
// Edge then ends at 44, which leaves 44 - 24 = 20 for the text.
void TProjectReportForm::PlaceSummaryColumns(double Right)
{
    struct TColumn
    {
        const char* Caption;
        const char* Field;
        const char* Pattern;
        double Width;
        TAbacusLevel Level;
        bool Price;
    };
    // Listed from right to left. Price decides whether a column gets a total below it or the marks
    // for factors and discounts.
    static constexpr TColumn Columns[] = {{"Brutto", "GrossPrice", ",0.00", 20, lvGross, true},
                                          {"Kost", "CostPrice", ",0.00", 20, lvCost, true},
                                          {"Netto", "NetPrice", ",0.00", 20, lvNet, true},
                                          {"Liste", "ListPrice", ",0.00", 20, lvList, true},
                                          {"B-faktor", "GrossFactor", "0.000", 14, lvGross, false},
                                          {"K-faktor", "CostFactor", "0.000", 14, lvCost, false},
                                          {"Rabat", "Discount", "0.00%", 14, lvNet, false}};
    TReportChildReport& Report = SummaryReport->Report();
    // Looks up the entry when a handler runs, not when the column is built, so each printed row
    // tests its own record. The handlers also cope with a null entry.
    const auto CurrentEntry = [this] {
        return static_cast<TScopeSummaryEntry*>(SummaryPipeline.CurrentObject());
    };
    const auto AddText = [&](TReportBand& Band, const QString& Caption, double Left, double Top,
                             double Width, bool Bold) {
        auto* Label = Create<TReportLabel>(Band);
        Label->Caption = Caption;
        Label->Font.Bold = Bold;
        Label->Alignment = TReportAlignment::Right;
        Label->Left = Left;
        Label->Top = Top;
        Label->Width = Width;
        return Label;
    };
    double Edge = Right;
    for (const TColumn& Column : Columns) {
        const double Left = Edge - Column.Width;
        AddText(Report.TitleBand, QString::fromUtf8(Column.Caption), Left, 6, Column.Width, true);
        const QString Field = QLatin1String(Column.Field);
        const QString Pattern = QLatin1String(Column.Pattern);
        if (!Column.Price) {
            // Bold where the folder has a factor of its own, silver where the entry's level is set.
            auto* Shade = Create<TReportShape>(Report.DetailBand);
            Shade->Left = Left;
            Shade->Width = Column.Width;
            Shade->Height = RowHeight;
            Shade->PenWeight = 0;
            Shade->Brush = QColor(0xC0, 0xC0, 0xC0);
            const TAbacusLevel Level = Column.Level;
            // The handler belongs to the component it points to, so the captured pointer lives as
            // long as the handler does.
            Shade->OnBeforePrint = [CurrentEntry, Shade, Level] {
                TScopeSummaryEntry* Entry = CurrentEntry();
                Shade->Visible = Entry && Entry->GetLevelFlag(Level);
            };
        }
        auto* Value = Create<TReportDataText>(Report.DetailBand);
        Value->Pipeline = &SummaryPipeline;
        Value->FieldName = Field;
        Value->DisplayFormat = Pattern;
        Value->Alignment = TReportAlignment::Right;
        Value->Left = Left;
        Value->Width = Column.Width;
        if (!Column.Price) {
            const TAbacusLevel Level = Column.Level;
            Value->OnBeforePrint = [CurrentEntry, Value, Level] {
                TScopeSummaryEntry* Entry = CurrentEntry();
                Value->Font.Bold = Entry && Entry->HasOwnFactor(Level);
            };
        } else {
            auto* Rule = Create<TReportLine>(Report.SummaryBand);
            Rule->Left = Left;
            Rule->Width = Column.Width;
            Rule->Weight = 0.5;
            auto* Total = Create<TReportVariable>(Report.SummaryBand);
            Total->Alignment = TReportAlignment::Right;
            Total->Left = Left;
            Total->Top = 1;
            Total->Width = Column.Width;
            // Adds up all the records whenever the text is asked for, whatever the current record
            // is. Missing values count as 0, and an empty pipeline gives 0.
            Total->OnGetText = [this, Field, Pattern] {
                double Sum = 0;
                for (int I = 0; I < SummaryPipeline.RecordCount(); ++I)
                    Sum += SummaryPipeline.FieldValue(I, Field).toDouble();
                return FormatReportValue(Pattern, Sum);
            };
        }
        Edge = Left - 2;
    }
    // AddText aligns to the right; the two text headings override that on the label it returns.
    AddText(Report.TitleBand, QStringLiteral("Rabatgruppe"), 0, 6, 22, true)->Alignment =
        TReportAlignment::Left;
    auto* Number = Create<TReportDataText>(Report.DetailBand);
    Number->Pipeline = &SummaryPipeline;
    Number->FieldName = QStringLiteral("DisplayNumber");
    Number->Width = 22;
    AddText(Report.TitleBand, QStringLiteral("Tekst"), 24, 6, std::max(Edge - 24, 0.0), true)->Alignment =
        TReportAlignment::Left;
    auto* Text = Create<TReportDataText>(Report.DetailBand);
    Text->Pipeline = &SummaryPipeline;
    Text->FieldName = QStringLiteral("DisplayText");
    Text->Left = 24;
    Text->Width = std::max(Edge - 24, 0.0);
}

void TProjectReportForm::AddCustomColumn(TProjectReportCustomColumn& Column, double X, double Width)
{
    TReportBand& Heading = SubNodeReport->Report().TitleBand;
    auto* Label = Create<TReportLabel>(Heading);
    Label->Caption = Column.Caption;
    Label->Font = SubNodeNumberLabel->Font;
    Label->Alignment = TReportAlignment::Right;
    Label->Left = X;
    Label->Top = SubNodeNumberLabel->Top;
    Label->Width = Width;
    auto* Value = Create<TReportVariable>(SubNodeReport->Report().DetailBand);
    Value->Font = SubNodeNumberText->Font;
    Value->Alignment = TReportAlignment::Right;
    Value->Left = X;
    Value->Width = Width;
    // The handler keeps a pointer into the layout's column list, so the column has to outlive the
    // component created here. Adding other columns does not move it, since the list holds each
    // column by pointer.
    const TProjectReportCustomColumn* Source = &Column;
    Value->OnGetText = [this, Source] {
        return Source->Text(static_cast<TAbacusNode*>(SubNodePipeline.CurrentObject()));
    };
}

namespace {

// The caption of a line in its up to three parts; a fourth "^" and what follows stay in part 3.
std::array<QString, 3> CaptionParts(TAbacusNode* Node)
{
    const QStringList Split = Node ? Node->GetText().split(QLatin1Char('^')) : QStringList();
    std::array<QString, 3> Parts;
    for (int I = 0; I < Split.size(); ++I) {
        // "A^B^C^D" gives "A", "B" and "C^D". A null node gives three empty parts.
        const int Part = std::min(I, 2);
        Parts[Part] += (I > 2 ? QStringLiteral("^") : QString()) + Split[I];
    }
    return Parts;
}

bool IsSeparator(TAbacusNode* Node)
{
    return Node && Node->GetText().trimmed() == QLatin1String("^");
}

} // namespace

// Finds the widest text of each part from the current line up to the next separator, so that the
// lines of one block align in common columns. With separators at records 4 and 9, the call at
// record 0 measures 0 to 3 and the call at record 4 measures 4 to 8.
void TProjectReportForm::MeasureCaptionParts()
{
    FPartWidths = {};
    const int First = SubNodePipeline.Current();
    for (int Record = First; Record < SubNodePipeline.RecordCount(); ++Record) {
        auto* Node = static_cast<TAbacusNode*>(SubNodePipeline.Objects()[Record]);
        // The first record may be the separator that opens the block, so only a later one ends it.
        if (Record > First && IsSeparator(Node))
            break;
        const std::array<QString, 3> Parts = CaptionParts(Node);
        for (int Part = 0; Part < 3; ++Part)
            FPartWidths[Part] = std::max(
                FPartWidths[Part], FMeasure.Width(SubNodeCaptionText[Part]->Font, Parts[Part]) / 1000.0);
    }
}

void TProjectReportForm::SubNodeDetailBandBeforePrint()
{
    auto* Node = static_cast<TAbacusNode*>(SubNodePipeline.CurrentObject());
    // Measured once per block; the lines that follow reuse FPartWidths, which relies on the lines
    // being printed in order.
    if (SubNodePipeline.Current() == 0 || IsSeparator(Node))
        MeasureCaptionParts();
    FParts = CaptionParts(Node);
    double Left = FTextLeft;
    double Rest = FTextWidth;
    for (int Part = 0; Part < 3; ++Part) {
        // Each part gets its measured width as far as room remains. For a text width of 50 and
        // parts of 20, 15 and 30, the first takes 20 and leaves 27, the second takes 15 and leaves
        // 9, and the third is cut to 9. Rest can drop below 0 through the gap of 3, hence the
        // inner limit.
        const double Width = std::min(FPartWidths[Part], std::max(Rest, 0.0));
        TReportVariable* Text = SubNodeCaptionText[Part];
        Text->Left = Left;
        Text->Width = Width;
        Text->Visible = Width > 0;
        Left += Width + 3;
        Rest -= Width + 3;
    }
}
