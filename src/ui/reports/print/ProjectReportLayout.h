#pragma once

#include "ui/reports/print/ProjectReportCustomColumns.h"

#include <QString>

#include <array>
#include <memory>

class TAbacusNode;
class TProjectReportLayouts;

enum TProjectReportOption { roBarcodes, roContinuous, roIncludeNotes, roIncludeDescriptions };
enum TPrinterOrientation { poPortrait, poLandscape };
// Folder kinds: offer folder, local folder, module line.
enum { pkOfferFolder = 0, pkLocalFolder = 1, pkModule = 2 };
// Folder flags as bits: the folder has factors of its own; it lies directly in an offer folder.
enum { pfOverridden = 1, pfOfferPoint = 2 };
enum TProjectReportSection { rsTotal, rsPiecework, rsSummary };

constexpr int ProjectReportSwitchCount = 111;

// What the project report prints: the sections per folder kind and flag, the price and time
// columns per folder kind, the custom columns, margins, orientation, title and options.
class TProjectReportLayout
{
public:
    explicit TProjectReportLayout(TProjectReportLayouts* Layouts = nullptr)
        : FLayouts(Layouts)
    {
    }
    ~TProjectReportLayout();

    QString Name;
    bool IsProtected = false;
    double MarginBottom = 0, MarginLeft = 0, MarginRight = 0, MarginTop = 0;
    int Options = 0; // bits of TProjectReportOption
    TPrinterOrientation Orientation = poPortrait;
    QString Title;

    TProjectReportLayouts* Layouts() const { return FLayouts; }
    void SetLayouts(TProjectReportLayouts* Layouts) { FLayouts = Layouts; }
    TProjectReportCustomColumns& CustomColumns();
    // The custom columns when they were made; none otherwise.
    const TProjectReportCustomColumns* PeekCustomColumns() const { return FCustomColumns.get(); }
    bool HasCustomColumns() const { return FCustomColumns && FCustomColumns->Count() > 0; }
    // Everything that is stored, custom columns included.
    void Assign(const TProjectReportLayout& Source);

    bool HasOption(TProjectReportOption Option) const { return Options & (1 << Option); }
    void SetOption(TProjectReportOption Option, bool Value);
    bool HasNotes() const { return HasOption(roIncludeNotes); }
    bool HasDescriptions() const { return HasOption(roIncludeDescriptions); }
    bool IsContinuous() const { return HasOption(roContinuous); }

    bool GetSwitch(int Kind, int Scope, int Level, int PriceKind) const;
    void SetSwitch(int Kind, int Scope, int Level, int PriceKind, bool Value);
    bool GetKindSection(int Kind, int Section) const { return FKindSections[Kind][Section]; }
    void SetKindSection(int Kind, int Section, bool Value) { FKindSections[Kind][Section] = Value; }
    bool GetFlagSection(int Flag, int Section) const { return FFlagSections[Flag][Section]; }
    void SetFlagSection(int Flag, int Section, bool Value) { FFlagSections[Flag][Section] = Value; }
    // The switches in their stored order: the flag sections, then per folder kind its sections
    // and its column switches by scope, price kind and level.
    std::array<bool*, ProjectReportSwitchCount> SwitchRun();

    bool IsExtended() const;
    int ColumnCount(int Kind) const;
    bool IsSectionShown(int Section, int Kind, int Flags) const;
    bool PrintsFolder(TAbacusNode* Node) const;

    // The folder kind and flags of a node.
    static int FolderKindOf(TAbacusNode* Node);
    static int FolderFlagsOf(TAbacusNode* Node);

private:
    TProjectReportLayouts* FLayouts;
    std::unique_ptr<TProjectReportCustomColumns> FCustomColumns;
    bool FKindSections[3][3] = {};
    bool FFlagSections[2][3] = {};
    bool FColumnSwitches[3][4][2][4] = {}; // kind, scope, price kind, level
};
