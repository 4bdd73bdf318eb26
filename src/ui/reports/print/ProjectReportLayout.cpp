/*
 * Holds the rules by which a report layout decides what is printed for a node. A node is first
 * reduced to a folder kind and a set of flag bits; these index the section and column switches,
 * and PrintsFolder combines the answers. Copying goes through the stream code, and SwitchRun lays
 * the same switch arrays out as one flat sequence. Index arguments are not range-checked, so
 * callers must stay within the array bounds.
 */
#include "ui/reports/print/ProjectReportLayout.h"

#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "ui/reports/print/ProjectReportLayoutStream.h"

TProjectReportLayout::~TProjectReportLayout() = default;

// Creates the list on first call. Code that only wants to look uses PeekCustomColumns, which
// leaves a layout without a list as it is.
TProjectReportCustomColumns& TProjectReportLayout::CustomColumns()
{
    if (!FCustomColumns)
        FCustomColumns = std::make_unique<TProjectReportCustomColumns>();
    return *FCustomColumns;
}

void TProjectReportLayout::Assign(const TProjectReportLayout& Source)
{
    if (&Source == this)
        return;
    // Through the stream, so that a copy holds exactly what a file would.
    TComponentValueWriter Writer;
    WriteProjectReportLayoutProperties(Writer, Source);
    Writer.WriteEndMarker();
    // Reading into a separate layout means that an exception while streaming leaves this one
    // unchanged. FLayouts is not copied, so the target stays with its own collection.
    TProjectReportLayout Fresh;
    TComponentValueReader Reader(Writer.Data());
    ReadProjectReportLayoutProperties(Reader, Fresh);
    Name = Fresh.Name;
    IsProtected = Fresh.IsProtected;
    MarginBottom = Fresh.MarginBottom;
    MarginLeft = Fresh.MarginLeft;
    MarginRight = Fresh.MarginRight;
    MarginTop = Fresh.MarginTop;
    Options = Fresh.Options;
    Orientation = Fresh.Orientation;
    Title = Fresh.Title;
    // The arrays are copied as flat runs of 3*3 = 9, 2*3 = 6 and 3*4*2*4 = 96 flags, together the
    // 111 of ProjectReportSwitchCount. A changed dimension needs its count changed here too.
    std::copy(&Fresh.FKindSections[0][0], &Fresh.FKindSections[0][0] + 9, &FKindSections[0][0]);
    std::copy(&Fresh.FFlagSections[0][0], &Fresh.FFlagSections[0][0] + 6, &FFlagSections[0][0]);
    std::copy(&Fresh.FColumnSwitches[0][0][0][0], &Fresh.FColumnSwitches[0][0][0][0] + 96,
              &FColumnSwitches[0][0][0][0]);
    // Drops the old list, also when the source has none, so references obtained earlier from
    // CustomColumns() are no longer valid.
    FCustomColumns = std::move(Fresh.FCustomColumns);
}

void TProjectReportLayout::SetOption(TProjectReportOption Option, bool Value)
{
    if (Value)
        Options |= 1 << Option;
    else
        Options &= ~(1 << Option);
}

bool TProjectReportLayout::GetSwitch(int Kind, int Scope, int Level, int PriceKind) const
{
    // The array is indexed by price kind before level, the reverse of the parameter order.
    return FColumnSwitches[Kind][Scope][PriceKind][Level];
}

void TProjectReportLayout::SetSwitch(int Kind, int Scope, int Level, int PriceKind, bool Value)
{
    FColumnSwitches[Kind][Scope][PriceKind][Level] = Value;
}

std::array<bool*, ProjectReportSwitchCount> TProjectReportLayout::SwitchRun()
{
    // Flag sections take 0 to 5, then each kind takes 3 + 32 = 35 places, starting at 6, 41 and
    // 76. Reordering the loops would change which switch a stored position means. The pointers
    // lead into this object and must not outlive it.
    std::array<bool*, ProjectReportSwitchCount> Run{};
    int Index = 0;
    for (auto& Flag : FFlagSections)
        for (bool& Section : Flag)
            Run[Index++] = &Section;
    for (int Kind = 0; Kind < 3; ++Kind) {
        for (bool& Section : FKindSections[Kind])
            Run[Index++] = &Section;
        for (auto& Scope : FColumnSwitches[Kind])
            for (auto& PriceKind : Scope)
                for (bool& Level : PriceKind)
                    Run[Index++] = &Level;
    }
    return Run;
}

bool TProjectReportLayout::IsExtended() const
{
    return !Title.isEmpty() || HasOption(roBarcodes) || HasCustomColumns();
}

int TProjectReportLayout::ColumnCount(int Kind) const
{
    // Custom columns count for whichever kind is asked: 2 of them plus 3 switches set for the kind
    // give 5.
    int Count = FCustomColumns ? FCustomColumns->Count() : 0;
    for (const auto& Scope : FColumnSwitches[Kind])
        for (const auto& PriceKind : Scope)
            for (bool Level : PriceKind)
                Count += Level;
    return Count;
}

bool TProjectReportLayout::IsSectionShown(int Section, int Kind, int Flags) const
{
    if (FKindSections[Kind][Section])
        return true;
    // Flags can only add a section to those of the kind, never hide one.
    return ((Flags & pfOverridden) && FFlagSections[0][Section]) ||
           ((Flags & pfOfferPoint) && FFlagSections[1][Section]);
}

bool TProjectReportLayout::PrintsFolder(TAbacusNode* Node) const
{
    if (HasCustomColumns())
        return true;
    const int Kind = FolderKindOf(Node);
    const int Flags = FolderFlagsOf(Node);
    for (int Section = rsTotal; Section <= rsSummary; ++Section)
        if (IsSectionShown(Section, Kind, Flags))
            return true;
    return ColumnCount(Kind) > 0;
}

int TProjectReportLayout::FolderKindOf(TAbacusNode* Node)
{
    // A FolderKind() of 1 becomes pkOfferFolder, which is 0, so the model's number cannot index
    // the switch arrays directly. Whatever is neither a folder nor a module line, null included,
    // counts as a local folder.
    if (auto* Folder = dynamic_cast<TFolder*>(Node))
        return Folder->FolderKind() == 1 ? pkOfferFolder : pkLocalFolder;
    if (auto* Line = dynamic_cast<TLine*>(Node))
        if (dynamic_cast<TModule*>(Line->GetSubject()))
            return pkModule;
    return pkLocalFolder;
}

int TProjectReportLayout::FolderFlagsOf(TAbacusNode* Node)
{
    auto* Folder = dynamic_cast<TFolder*>(Node);
    if (!Folder)
        return 0;
    // Only the direct parent is examined. A folder with its own factors directly inside an offer
    // folder gets 1 | 2 = 3, and a module line gets 0.
    int Flags = Folder->HasFactors() ? pfOverridden : 0;
    if (auto* Parent = dynamic_cast<TFolder*>(Folder->GetParent()); Parent && Parent->FolderKind() == 1)
        Flags |= pfOfferPoint;
    return Flags;
}
