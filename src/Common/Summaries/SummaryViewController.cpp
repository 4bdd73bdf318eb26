/*
 * Applies the editing and display rules of a summary tree list to one cell at a time. A key press
 * goes to the focused cell, then to EditCell or ResetField, and only a true result leads to
 * Changed and RefreshTree. The column's tag and field name select a price level, and the entry is
 * cast to the scope or line type that holds the factor or flag for it. Cells are tested with
 * IsValid before use, since the default GetFocusedCell returns an empty one.
 */
#include "Common/Summaries/SummaryViewController.h"

#include "Common/Summaries/ScopeSummary.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

namespace {

const QString DiscountExtraField = u"DiscountExtra"_s;

TScopeSummaryEntry* ScopeEntry(TSummaryEntry* Entry)
{
    return InstantCast<TScopeSummaryEntry>(Entry);
}

bool IsFactorLevel(TAbacusLevel Level)
{
    // Relies on the order of TAbacusLevel: lvNet and the levels ranked after it count as factor
    // levels.
    return Level >= lvNet;
}

} // namespace

TAbacusLevel TSummaryColumn::Level() const
{
    if (!IsFactorColumn())
        return lvList;
    static const std::array<std::pair<QString, TAbacusLevel>, 5> Names = {{{u"Base"_s, lvBase},
                                                                           {u"List"_s, lvList},
                                                                           {u"Net"_s, lvNet},
                                                                           {u"Cost"_s, lvCost},
                                                                           {u"Gross"_s, lvGross}}};
    // "CostFactor" gives lvCost by its start. "Discount" matches no name and falls through to
    // lvNet, so the discount column stands for the net factor.
    for (const auto& [Name, Level] : Names)
        if (FieldName.startsWith(Name, Qt::CaseInsensitive))
            return Level;
    return lvNet;
}

bool TSummaryViewController::IsLevelOverridden(const TSummaryCell& Cell)
{
    if (!Cell.IsValid() || !Cell.Column->IsFactorColumn())
        return false;
    TScopeSummaryEntry* Entry = ScopeEntry(Cell.Entry);
    return Entry && Entry->IsFactorOverridden(Cell.Column->Level());
}

bool TSummaryViewController::CanEditColumn(const TSummaryCell& Cell)
{
    // This goes by FEditable, while CanEditFocusedCell and EditCell go by FReadOnly; setting one
    // flag does not change the other.
    return Cell.IsValid() && Cell.Entry->CanEditField(Cell.Column->FieldName) && FEditable &&
           !Cell.Column->ReadOnly;
}

bool TSummaryViewController::CanEditEntry(const TSummaryCell& Cell)
{
    return Cell.IsValid() && !Cell.HasChildren && Cell.Column->Tag == -1;
}

bool TSummaryViewController::CanEditFocusedCell()
{
    const TSummaryCell Cell = GetFocusedCell();
    return !FReadOnly && Cell.IsValid() && !Cell.Column->ReadOnly &&
           Cell.Entry->CanEditField(Cell.Column->FieldName);
}

bool TSummaryViewController::EditCell(const TSummaryCell& Cell)
{
    return !FReadOnly && EditEntry(Cell);
}

bool TSummaryViewController::EditEntry(const TSummaryCell& Cell)
{
    // Tag -1 alone opens the factor form; the discount column with -2 is a factor column too but
    // is refused here.
    if (!Cell.IsValid() || Cell.Column->Tag != -1)
        return false;
    return EditFactor(Cell.Entry, Cell.Column->Level());
}

bool TSummaryViewController::EditFactor(TSummaryEntry* Entry, TAbacusLevel Level)
{
    TScopeSummaryEntry* Scope = ScopeEntry(Entry);
    if (!Scope)
        return false;
    // Must be read before GetScopeFactor, which may create the factor. Read afterwards, a factor
    // made just for this edit would pass for an older one and survive a cancel.
    const bool HadOwn = Scope->HasOwnFactor(Level);
    const bool Confirmed = OpenFactorForm(Scope->GetScopeFactor(Level));
    // A factor that existed before stays after a cancel, and a confirmed new one stays as well.
    if (!HadOwn && !Confirmed)
        Scope->RemoveOwnFactor(Level);
    return Confirmed;
}

bool TSummaryViewController::ResetField(const TSummaryCell& Cell)
{
    if (!Cell.IsValid())
        return false;
    // Handled before the levels, because a DiscountExtra column tagged as a factor column would
    // resolve to lvNet and the net factor would be removed instead.
    if (Cell.Column->FieldName == DiscountExtraField && Cell.Entry->IsFieldCustomized(DiscountExtraField)) {
        Cell.Entry->SetDiscountExtra(0);
        return true;
    }
    const TAbacusLevel Level = Cell.Column->Level();
    TScopeSummaryEntry* Scope = ScopeEntry(Cell.Entry);
    if (!IsFactorLevel(Level) || !Scope || !Scope->HasOwnFactor(Level))
        return false;
    // Removing a net factor needs no question; for the higher levels a refusal returns false, so
    // nothing is recalculated.
    if (Level != lvNet && !UserInteraction().Confirm(u"Fjern faktor?"_s, true))
        return false;
    Scope->RemoveOwnFactor(Level);
    return true;
}

void TSummaryViewController::ResetFocusedCell()
{
    if (ResetField(GetFocusedCell())) {
        // Changed recalculates first, so that the rebuilt tree shows the new values.
        Changed();
        RefreshTree();
    }
}

void TSummaryViewController::EditFocusedCell()
{
    if (EditCell(GetFocusedCell())) {
        Changed();
        RefreshTree();
    }
}

void TSummaryViewController::KeyPressed(int Key, Qt::KeyboardModifiers Shift)
{
    // The modifier set must be empty: Shift+Delete and Ctrl+Enter do nothing.
    if (Shift != Qt::NoModifier)
        return;
    if (Key == KeyEnter)
        EditFocusedCell();
    else if (Key == KeyDelete)
        ResetFocusedCell();
}

bool TSummaryViewController::IsCellCustomized(const TSummaryCell& Cell)
{
    if (!Cell.IsValid())
        return false;
    // Plain and price columns leave the answer to the entry; factor columns ask whether the entry
    // has its own factor at that level.
    if (!Cell.Column->IsFactorColumn())
        return Cell.Entry->IsFieldCustomized(Cell.Column->FieldName);
    const TAbacusLevel Level = Cell.Column->Level();
    TScopeSummaryEntry* Scope = ScopeEntry(Cell.Entry);
    return IsFactorLevel(Level) && Scope && Scope->HasOwnFactor(Level);
}

bool TSummaryViewController::IsLevelFlagged(const TSummaryCell& Cell)
{
    if (!Cell.IsValid())
        return false;
    const TAbacusLevel Level = Cell.Column->Level();
    auto* Entry = InstantCast<TLineSummaryEntry>(Cell.Entry);
    return IsFactorLevel(Level) && Entry && Entry->GetLevelFlag(Level);
}

TSummaryCellStyle TSummaryViewController::DrawCell(const TSummaryCell& Cell, bool Selected)
{
    TSummaryCellStyle Style;
    if (!Cell.IsValid())
        return Style;
    const bool Customized = IsCellCustomized(Cell);
    // Selection wins over every row colour, so aqua instead of white text is what still shows a
    // customized value.
    if (Selected) {
        Style.Background = TSummaryCellStyle::bgHighlight;
        Style.Text = Customized ? TSummaryCellStyle::txAqua : TSummaryCellStyle::txWhite;
        return Style;
    }
    // Only rows with children get a background of their own. The editable test comes first, so an
    // editable price column is white; otherwise a price column with tag 3 gets bgLevel with Level
    // 3.
    if (Cell.HasChildren) {
        if (CanEditColumn(Cell)) {
            Style.Background = TSummaryCellStyle::bgWhite;
        } else if (Cell.Column->IsPriceColumn()) {
            Style.Background = TSummaryCellStyle::bgLevel;
            Style.Level = Cell.Column->Tag;
        } else {
            Style.Background = TSummaryCellStyle::bgLightGrey;
        }
    }
    Style.Text = Customized ? TSummaryCellStyle::txBlue : TSummaryCellStyle::txBlack;
    return Style;
}

int TSummaryViewController::SeverityImage(const TSummaryCell& Cell)
{
    if (!Cell.IsValid() || Cell.Column->FieldName != u"DisplayText"_s)
        return -1;
    const int Image = Cell.Entry->GetImageIndex();
    // Entry images 3 and 4 become severity images 0 and 1; other images show none.
    return Image == 3 || Image == 4 ? Image - 3 : -1;
}

bool TSummaryViewController::HasLevelMark(const TSummaryCell& Cell)
{
    return Cell.IsValid() && !Cell.HasChildren && IsLevelFlagged(Cell);
}

QString TSummaryViewController::DisplayText(const TSummaryColumn& Column, double Value, bool ForEditing)
{
    // Fifteen significant digits hide binary rounding: a sum of 0.1 and 0.2 is offered for editing
    // as 0.3, written in the default locale.
    if (ForEditing)
        return QLocale().toString(Value, 'g', 15);
    // Discounts are recognized by name before the tag is looked at. The value is already a
    // percentage, so 12.5 gets two decimals and a percent sign without being multiplied.
    if (Column.FieldName.compare(u"DiscountExtra"_s, Qt::CaseInsensitive) == 0 ||
        Column.FieldName.compare(u"Discount"_s, Qt::CaseInsensitive) == 0)
        return FormatFloat(u"0.00", Value) + u'%';
    if (Column.IsPriceColumn())
        return FormatFloat(u",0.00", Value);
    return QLocale().toString(Value, 'g', 15);
}
