/*
 * Ties together what one printed project report needs: the node and project, a layout collection
 * the form owns, public pipelines and report parts, and private methods that build and fill them.
 * The choice of what to print lives in the active layout, which the form asks FLayouts for on each
 * call and does not cache. The part creators set up the fixed design, while the column methods
 * work per node with positions passed in as X and Width. Working results such as the summary list,
 * totals and sheet belong to the form too.
 */
#pragma once

#include "platform/reporting/ReportPipeline.h"
#include "platform/reporting/ReportTextMeasure.h"
#include "ui/reports/print/CustomReportForm.h"
#include "ui/reports/print/ProjectReportLayouts.h"

#include <array>
#include <memory>
#include <vector>

class TAbacusNode;
class TFactorTotalItems;
class TFolder;
class TPieceworkSheet;
class TProject;
struct TDiscountGroupList;

// The project report: for the printed node and each folder below it that the active layout
// prints, a caption bar, notes, factor totals, piecework sheet, supplier summary, description
// and the lines with the price and time columns of the layout, built per folder.
class TProjectReportForm : public TCustomReportForm
{
public:
    // Layouts of the given file; the default file beside the program when none is named.
    explicit TProjectReportForm(const QString& LayoutFileName = QString());
    // Must be defined where TDiscountGroupList, TFactorTotalItems and TPieceworkSheet are complete
    // types, because the unique_ptr members delete them and this header only forward-declares
    // them.
    ~TProjectReportForm() override;

    TAbacusNode* Node() const { return FNode; }
    void SetNode(TAbacusNode* Node);
    TProject* Project() const { return FProject; }
    TProjectReportLayouts& Layouts() { return *FLayouts; }
    TProjectReportLayout* ActiveLayout() const { return FLayouts->ActiveLayout(); }
    // Only forwards to the collection. Nothing in the form itself is refreshed by this call.
    void SetActiveLayout(TProjectReportLayout* Layout) { FLayouts->SetActiveLayout(Layout); }

    bool Execute(QWidget* Parent = nullptr) override;
    void GetMargins(double& Left, double& Top, double& Right, double& Bottom) override;
    void AlignComponents() override;
    void Prepare() override;
    virtual void NodeChanged();

    TReportObjectPipeline NodePipeline;
    TReportObjectPipeline SubNodePipeline;
    TReportObjectPipeline NoteNodePipeline;
    TReportGadgetPipeline TotalPipeline;
    TReportGadgetPipeline PieceworkPipeline;
    TReportObjectPipeline SummaryPipeline;

    // These pointers have no initialiser, so none of them may be read before the code that builds
    // the design has assigned it.
    TReportLabel* ProjectCaptionLabel;
    TReportRegion* NodeCaptionRegion;
    TReportShape* NodeCaptionBox;
    TReportLabel* NodeCaptionLabel;
    TReportLabel* NodeCaptionCommentLabel;
    TReportSubReport* NoteReport;
    TReportSubReport* TotalReport;
    TReportSubReport* TotalPageBreaker;
    TReportSubReport* PieceworkReport;
    TReportSubReport* PieceworkPageBreaker;
    TReportSubReport* SummaryReport;
    TReportSubReport* SummaryPageBreaker;
    TReportRegion* NodeDescriptionRegion;
    TReportMemo* NodeDescriptionMemo;
    TReportSubReport* SubNodeReport;
    TReportLabel* SubNodeNumberLabel;
    TReportLabel* SubNodeCaptionLabel;
    TReportLabel* SubNodeQuantityLabel;
    TReportLabel* SubNodeUnitLabel;
    TReportDataText* SubNodeNumberText;
    TReportBarcode* SubNodeBarCode;
    std::array<TReportVariable*, 3> SubNodeCaptionText;
    TReportDataText* SubNodeQuantityText;
    TReportDataText* SubNodeUnitText;

private:
    // Design of the parts (ProjectReportSections.cpp).
    void CreateCaptionRegion();
    void CreateNoteReport();
    void CreateTotalReport();
    void CreatePieceworkReport();
    void CreateSummaryReport();
    void CreateSubNodeReport();
    // Per record of the node pipeline.
    void NodePipelineTraversal();
    void PrepareSectionData(TAbacusNode* Node, const std::array<bool, 3>& Shown);
    // The line columns of one node (ProjectReportColumns.cpp).
    void ConfigureNode(TAbacusNode* Node);
    void PlaceLineColumns(double X, bool Compact);
    // Takes price kind before level, while TProjectReportLayout::GetSwitch takes level before
    // price kind. All are plain ints, so a swapped pair compiles without a warning.
    void AddSwitchColumn(int Scope, int PriceKind, int Level, double X, double Width);
    void AddCustomColumn(TProjectReportCustomColumn& Column, double X, double Width);
    void AddTotalRows(const QString& Field, double X, double Width, bool Time);
    void AddTotalCaptions();
    void PlaceSummaryColumns(double Right);
    void FreeCreatedComponents();
    void SubNodeDetailBandBeforePrint();
    void MeasureCaptionParts();

    template <typename T>
    T* Create(TReportContainer& Container);

    // Starts as null, so Node() can return null before SetNode is called.
    TAbacusNode* FNode = nullptr;
    TProject* FProject = nullptr;
    std::unique_ptr<TProjectReportLayouts> FLayouts;
    std::unique_ptr<TDiscountGroupList> FSummaryList;
    std::unique_ptr<TFactorTotalItems> FTotals;
    std::unique_ptr<TPieceworkSheet> FSheet;
    // Pairs a component with a container through raw pointers. Clearing the vector therefore
    // deletes nothing by itself.
    std::vector<std::pair<TReportContainer*, TReportComponent*>> FCreated;
    std::array<QString, 6> FPieceworkHeader;
    std::array<double, 3> FPartWidths{};
    std::array<QString, 3> FParts;
    bool FSplitTotals = false;
    double FTextLeft = 0;
    double FTextWidth = 0;
    TReportTextMeasure FMeasure;
};
