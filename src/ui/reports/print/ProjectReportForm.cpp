/*
 * Feeds the project report with data, one record per printed folder. Prepare gathers the start
 * node and the folders below it that the layout prints; each step of NodePipeline then calls
 * NodePipelineTraversal, which loads the lines, captions and section rows and ends with
 * ConfigureNode. The section pipelines hold plain pointers into FSummaryList, FTotals and FSheet,
 * so a pipeline is emptied before the object behind it is replaced.
 */
#include "ui/reports/print/ProjectReportForm.h"

#include "Common/AbacusAgent.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/FactorTotalItems.h"
#include "Common/Summaries/FolderDiscountGroups.h"
#include "Common/Summaries/PieceworkItem.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "foundation/Preferences.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "ui/reports/print/ProjectPrintForm.h"

namespace {

// The folders below the printed node that the active layout prints.
class TProjectReportAgent : public TAbacusNodeAgent
{
public:
    TProjectReportAgent(TAbacusNode* Root, const TProjectReportLayout* Layout)
        : TAbacusNodeAgent(Root)
        , FLayout(Layout)
    {
        // Accept uses the layout unchecked. Prepare passes on whatever is active, so preparing a
        // node without an active layout ends with this exception.
        if (!FLayout)
            throw Exception(QStringLiteral("TProjectReportAgent: Layout unassigned"));
    }

protected:
    bool Accept(TAbacusNode* Node) override
    {
        // The root is left out because Prepare has already put it first; it is printed even if
        // PrintsFolder would refuse it.
        return Node != Root() && dynamic_cast<TFolder*>(Node) && FLayout->PrintsFolder(Node);
    }

private:
    const TProjectReportLayout* FLayout;
};

QString PercentText(double Value)
{
    return FormatFloat(u",0.00", Value) + QLatin1Char('%');
}

} // namespace

TProjectReportForm::TProjectReportForm(const QString& LayoutFileName)
    : TotalPipeline(&TFactorTotalItem::staticMetaObject)
    , PieceworkPipeline(&TPieceworkItem::staticMetaObject)
    , FLayouts(std::make_unique<TProjectReportLayouts>(
          LayoutFileName.isEmpty() ? TProjectReportLayouts::DefaultFileName() : LayoutFileName))
{
    // The layouts are loaded before the stored name is applied, so that there is a list to find it
    // in.
    FLayouts->Load();
    if (HasGlobalObjects())
        FLayouts->SetActiveLayoutName(GlobalObjects().GetPreferences().ProjectReportLayoutName());

    MainReport.Pipeline = &NodePipeline;
    NodePipeline.OnTraversal = [this] {
        NodePipelineTraversal();
    };
    ProjectCaptionLabel = MainHeaderBand().Add<TReportLabel>();
    ProjectCaptionLabel->Alignment = TReportAlignment::Right;
    ProjectCaptionLabel->Top = ReportTitleLabel->Top;
    ProjectCaptionLabel->Width = 100;
    CreateCaptionRegion();
    CreateNoteReport();
    CreateTotalReport();
    CreatePieceworkReport();
    CreateSummaryReport();
    NodeDescriptionRegion = MainDetailBand().Add<TReportRegion>();
    // The region moves down with what precedes it, so the order in which these parts are created
    // matters.
    NodeDescriptionRegion->ShiftBelowPrevious = true;
    NodeDescriptionRegion->Top = 2;
    NodeDescriptionMemo = NodeDescriptionRegion->Add<TReportMemo>();
    NodeDescriptionMemo->ShiftBelowPrevious = true;
    NodeDescriptionMemo->Left = 2;
    CreateSubNodeReport();
}

TProjectReportForm::~TProjectReportForm()
{
    // Comes first, while the bands holding the created components still exist.
    FreeCreatedComponents();
    if (HasGlobalObjects()) {
        TPreferences& Preferences = GlobalObjects().GetPreferences();
        Preferences.SetProjectReportLayoutName(FLayouts->ActiveLayoutName());
        // An exception that leaves a destructor ends the program, so a failed save is caught here.
        try {
            Preferences.Save();
        } catch (const Exception&) {
            // The settings' own store reports its failures when the program saves them next.
        }
    }
}

void TProjectReportForm::SetNode(TAbacusNode* Node)
{
    if (Node == FNode)
        return;
    FNode = Node;
    auto* Folder = dynamic_cast<TFolder*>(Node);
    // Stays null for a node that is not a folder; without a layout title the project caption is
    // then empty.
    FProject = Folder ? Folder->GetProject() : nullptr;
    NodeChanged();
}

void TProjectReportForm::NodeChanged()
{
    // Drops the pointers to the former node's folders. Prepare fills the pipeline again.
    NodePipeline.SetObjects({});
}

bool TProjectReportForm::Execute(QWidget* Parent)
{
    TProjectPrintForm Dialog(Parent);
    Dialog.SetReportForm(this);
    return Dialog.Execute();
}

void TProjectReportForm::GetMargins(double& Left, double& Top, double& Right, double& Bottom)
{
    TCustomReportForm::GetMargins(Left, Top, Right, Bottom);
    if (const TProjectReportLayout* Layout = ActiveLayout()) {
        // The layout's margins are added to the general ones: 10 on the left and a MarginLeft of 5
        // give 15.
        Left += Layout->MarginLeft;
        Top += Layout->MarginTop;
        Right += Layout->MarginRight;
        Bottom += Layout->MarginBottom;
    }
}

void TProjectReportForm::AlignComponents()
{
    TCustomReportForm::AlignComponents();
    const double Width = GetPrintableWidth();
    ProjectCaptionLabel->Left = Width - ProjectCaptionLabel->Width;
    NodeCaptionCommentLabel->Left = Width - NodeCaptionCommentLabel->Width - 2;
    NodeCaptionRegion->Width = Width;
    NodeCaptionBox->Width = Width;
}

void TProjectReportForm::Prepare()
{
    // Set before the inherited preparation, so that it already works with the layout's
    // orientation.
    if (const TProjectReportLayout* Layout = ActiveLayout())
        SetOrientation(Layout->Orientation);
    TCustomReportForm::Prepare();

    std::vector<TInstantObject*> Nodes;
    if (FNode) {
        Nodes.push_back(FNode);
        TProjectReportAgent Agent(FNode, ActiveLayout());
        Agent.Execute();
        for (int I = 0; I < Agent.ResultCount(); ++I)
            Nodes.push_back(Agent.Result(I));
    }
    NodePipeline.SetObjects(std::move(Nodes));

    std::vector<TInstantObject*> Notes;
    if (FNode) {
        TAbacusMessageAgent Agent(FNode, AbacusNoteTypes::seReminder);
        Agent.Execute();
        for (int I = 0; I < Agent.ResultCount(); ++I)
            Notes.push_back(Agent.Result(I));
    }
    NoteNodePipeline.SetObjects(std::move(Notes));
}

void TProjectReportForm::NodePipelineTraversal()
{
    auto* Node = static_cast<TAbacusNode*>(NodePipeline.CurrentObject());
    // Done before the null check, so that the last folder's columns also go when there is no
    // current node.
    FreeCreatedComponents();
    if (!Node) {
        SubNodePipeline.SetObjects({});
        return;
    }
    std::vector<TInstantObject*> Children;
    for (int I = 0; I < Node->GetNodeCount(); ++I)
        Children.push_back(Node->GetNodes(I));
    SubNodePipeline.SetObjects(std::move(Children));

    const QString Number = Node->GetDisplayNumber();
    const QString Path = Node->GetPathText();
    ReportTitleLabel->Caption = Number.isEmpty() ? Path : Number + QLatin1Char(' ') + Path;
    // The page title shows the whole path, this caption only the node's own text. Number "1.2" and
    // text "Stue" give "1.2 Stue"; without a number the space is left out too.
    NodeCaptionLabel->Caption =
        Number.isEmpty() ? Node->GetText() : Number + QLatin1Char(' ') + Node->GetText();
    auto* Folder = dynamic_cast<TFolder*>(Node);
    NodeDescriptionMemo->Text = Folder ? Folder->Description() : QString();

    const TProjectReportLayout* Layout = ActiveLayout();
    if (!Layout)
        return;
    const int Kind = TProjectReportLayout::FolderKindOf(Node);
    const int Flags = TProjectReportLayout::FolderFlagsOf(Node);
    const std::array<bool, 3> Shown = {Layout->IsSectionShown(rsTotal, Kind, Flags),
                                       Layout->IsSectionShown(rsPiecework, Kind, Flags),
                                       Layout->IsSectionShown(rsSummary, Kind, Flags)};
    // The rows are loaded before ConfigureNode shows the sections, and both use the same test for
    // which sections are shown.
    PrepareSectionData(Node, Shown);
    ConfigureNode(Node);
}

// Loads rows only for the sections that will be shown. A hidden section keeps the rows of an
// earlier folder, whose owner is kept as well, so its pointers remain valid.
void TProjectReportForm::PrepareSectionData(TAbacusNode* Node, const std::array<bool, 3>& Shown)
{
    auto* Folder = dynamic_cast<TFolder*>(Node);
    if (Shown[rsSummary]) {
        // Emptied before the reset, since the pipeline would otherwise point to entries of a list
        // that has been freed.
        SummaryPipeline.SetObjects({});
        FSummaryList.reset();
        std::vector<TInstantObject*> Entries;
        // A node that is not a folder has no summary; its pipeline stays empty.
        if (Folder) {
            FSummaryList = CreateSupplierDiscountGroupList(Folder);
            for (auto* Entry : FSummaryList->Entries)
                Entries.push_back(Entry);
        }
        SummaryPipeline.SetObjects(std::move(Entries));
    }
    if (Shown[rsTotal]) {
        TotalPipeline.SetRecords({});
        FTotals.reset();
        std::vector<const void*> Rows;
        if (Folder) {
            // Kept in a member because the rows are read while the report prints, after this
            // method has returned.
            FTotals = std::make_unique<TFactorTotalItems>(Folder);
            for (int I = 0; I < FTotals->Count(); ++I)
                Rows.push_back(FTotals->Item(I));
        }
        TotalPipeline.SetRecords(std::move(Rows));
    }
    if (Shown[rsPiecework]) {
        if (Folder) {
            TEnvironmentType* Type = Folder->GetEnvironmentType();
            // Both branches supply the same six cells in the same order. The time factor is a
            // multiplier and is shown as the surcharge it makes: 1.25 becomes 25 percent.
            FPieceworkHeader = {Type ? Type->FullName() : QStringLiteral("(Uspecificeret)"),
                                PercentText(Folder->GetIndirectTimeFactor()),
                                PercentText(Folder->GetPersonalTimeFactor()),
                                PercentText(Folder->GetWorkplaceTimeFactor()),
                                PercentText((Folder->TimeFactor() - 1) * 100),
                                FormatFloat(u",0.00", Folder->GetLabourHourPrice())};
        } else {
            FPieceworkHeader = {QString(),      PercentText(0), PercentText(0),
                                PercentText(0), PercentText(0), FormatFloat(u",0.00", 0)};
        }
        // Follows the same order as the other sections: empty the pipeline, free the old sheet,
        // build the new one, then hand over its rows.
        PieceworkPipeline.SetRecords({});
        FSheet.reset();
        std::vector<const void*> Rows;
        if (Folder) {
            FSheet = std::make_unique<TPieceworkSheet>(Folder);
            for (int I = 0; I < FSheet->Count(); ++I)
                Rows.push_back(FSheet->GetItem(I));
        }
        PieceworkPipeline.SetRecords(std::move(Rows));
    }
}
