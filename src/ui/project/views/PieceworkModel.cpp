/*
 * Presents a piecework sheet as a table without copying it: each read asks the sheet's item anew.
 * An edit passes CanEditCell in setData, goes to the item's setter, is announced by RefreshRows
 * and reported through OnEdited. RefreshRows announces changed values, not added or removed rows;
 * SetSheet resets the model. Blanks, shades and colours are decided per cell by IsBlank,
 * Background and IsBlue.
 */
#include "ui/project/views/PieceworkModel.h"

#include "ui/project/dialogs/PercentText.h"

#include "Common/Model/project/Folder.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace {

// The two columns show one time, as text and as a number, and are blanked, shaded and coloured
// alike.
bool IsTimeColumn(int Column)
{
    return Column == TPieceworkModel::coTime || Column == TPieceworkModel::coHours;
}

} // namespace

TPieceworkModel::~TPieceworkModel() = default;

// Null is allowed and gives an empty table.
void TPieceworkModel::SetSheet(TPieceworkSheet* Sheet)
{
    beginResetModel();
    FSheet = Sheet;
    endResetModel();
}

// The whole table is announced, as an edit in one row can show in others. An empty table is
// skipped because it has no last cell: with five rows the range ends at row 4, with none it would
// end at -1.
void TPieceworkModel::RefreshRows()
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, coCount - 1));
}

TPieceworkItem* TPieceworkModel::ItemAt(int Row) const
{
    return FSheet && Row >= 0 && Row < FSheet->Count() ? FSheet->GetItem(Row) : nullptr;
}

int TPieceworkModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || !FSheet ? 0 : FSheet->Count();
}

int TPieceworkModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : coCount;
}

// The same test as for deleting: a row that cannot be deleted cannot be edited either.
bool TPieceworkModel::CanEditRow(const TPieceworkItem& Item) const
{
    return FEditable && Item.CanDelete();
}

// Only the factor of the payment-factor row is typed; an extra-work row takes every value.
bool TPieceworkModel::CanEditCell(const TPieceworkItem& Item, int Column) const
{
    // Neither column takes typed input: the first is a check box, and time is entered as a number
    // in coHours.
    if (!CanEditRow(Item) || Column == coIsTimeAdjustment || Column == coTime)
        return false;
    return Column == coFactor || Item.IsExtraWorkRow();
}

// Asked for the text, the check box and the blue colour, but not by CanEditCell: on an extra-work
// row that is no time adjustment the hours look empty and can still be typed.
bool TPieceworkModel::IsBlank(const TPieceworkItem& Item, int Column) const
{
    return (Column == coFactor && !Item.IsUserRow()) ||
           (Column == coIsTimeAdjustment && !Item.IsExtraWorkRow()) ||
           (IsTimeColumn(Column) && Item.IsUserRow() && !Item.IsTimeAdjustment());
}

QString TPieceworkModel::Text(const TPieceworkItem& Item, int Column) const
{
    if (IsBlank(Item, Column))
        return {};
    switch (Column) {
    case coName:
        return Item.Name();
    case coFactor:
        return PercentText(Item.Factor(), true);
    case coTime:
        return Item.TimeAsText();
    case coHours:
        return FormatFloat(u",0.00", Item.Hours());
    case coPrice:
        return FormatFloat(u",0.00", Item.Price());
    default:
        return {};
    }
}

// The first match wins: totals, then dark grey, light grey and white. On a deletable user row that
// is neither total, subtotal nor extra work, the name and check cells turn dark, time and price
// light, and only the factor stays white.
QColor TPieceworkModel::Background(const TPieceworkItem& Item, int Column) const
{
    if (Item.IsTotal())
        return ColorFromBgr(Item.TotalStyle() == TPieceworkItem::tsAdjustedTime ? 0xD6D6EB : 0xD6EBEB);
    const bool PaymentRow = Item.IsExtraWorkRow();
    if (Item.IsSubtotal() || (Column == coName && !PaymentRow) ||
        (Column == coFactor && !Item.IsUserRow()) || (Column == coIsTimeAdjustment && !PaymentRow))
        return ColorFromBgr(0xE0E0E0);
    if (!Item.CanDelete() || ((IsTimeColumn(Column) || Column == coPrice) && !PaymentRow))
        return ColorFromBgr(0xF0F0F0);
    return QColor(Qt::white);
}

// On an extra-work row blue marks the value that was edited last, unless it is zero. If that was
// the price and it is 500, only the price cell is blue; if it was the time, both time columns are.
bool TPieceworkModel::IsBlue(const TPieceworkItem& Item, int Column) const
{
    if (Item.IsPaymentFactorRow() && Column == coFactor) {
        TFolder* Folder = FSheet ? FSheet->Folder() : nullptr;
        return Folder &&
               Folder->AttributeByName(u"LabourHourPriceAdjustment"_s).As<TInstantFloat>().Value() != 0;
    }
    if (!Item.IsExtraWorkRow() || IsBlank(Item, Column))
        return false;
    switch (Item.LastEdited()) {
    case skFactor:
        return Column == coFactor && Item.Factor() != 0;
    case skTime:
        return IsTimeColumn(Column) && Item.Time() != 0;
    case skPrice:
        return Column == coPrice && Item.Price() != 0;
    }
    return false;
}

QVariant TPieceworkModel::data(const QModelIndex& Index, int Role) const
{
    const TPieceworkItem* Item = ItemAt(Index.row());
    const int Column = Index.column();
    if (!Item || Column < 0 || Column >= coCount)
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        return Text(*Item, Column);
    // The editor starts from the number with two decimals, not from the displayed text, which may
    // be blank. Columns that are never typed give nothing.
    case Qt::EditRole:
        if (Column == coName)
            return Item->Name();
        if (Column == coFactor)
            return QLocale().toString(Item->Factor(), 'f', 2);
        if (Column == coHours)
            return QLocale().toString(Item->Hours(), 'f', 2);
        if (Column == coPrice)
            return QLocale().toString(Item->Price(), 'f', 2);
        return {};
    case Qt::CheckStateRole:
        // Without a value here a view draws no box at all. The box only displays: flags does not
        // make it checkable, and setData takes no other role than EditRole.
        if (Column == coIsTimeAdjustment && !IsBlank(*Item, Column))
            return Item->IsTimeAdjustment() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return Background(*Item, Column);
    case Qt::ForegroundRole:
        return IsBlue(*Item, Column) ? QColor(Qt::blue) : QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return Column == coName               ? int(Qt::AlignLeft | Qt::AlignVCenter)
               : Column == coIsTimeAdjustment ? int(Qt::AlignCenter)
                                              : int(Qt::AlignRight | Qt::AlignVCenter);
    case TopRuleRole:
        return Item->IsSubtotal() && (Column == coHours || Column == coPrice);
    default:
        return {};
    }
}

bool TPieceworkModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    TPieceworkItem* Item = ItemAt(Index.row());
    const int Column = Index.column();
    if (!Item || Role != Qt::EditRole || !CanEditCell(*Item, Column))
        return false;
    if (Column == coName)
        Item->SetName(Value.toString().trimmed());
    else {
        // What is no number is refused, and the row keeps its values.
        double Number = 0;
        try {
            Number = NumberOf(Value.toString());
        } catch (const Exception&) {
            return false;
        }
        // CanEditCell has let through only name, factor, hours and price, so the last branch can
        // only be the price. Another editable column needs its own branch, or its number would end
        // up there.
        if (Column == coFactor)
            Item->SetFactor(Number);
        else if (Column == coHours)
            Item->SetHours(Number);
        else
            Item->SetPrice(Number);
    }
    // Comes before OnEdited, and neither is reached when the input was refused.
    RefreshRows();
    if (OnEdited)
        OnEdited(*Item);
    return true;
}

Qt::ItemFlags TPieceworkModel::flags(const QModelIndex& Index) const
{
    const TPieceworkItem* Item = ItemAt(Index.row());
    if (!Item)
        return Qt::NoItemFlags;
    // Cells that cannot be edited can still be selected.
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (CanEditCell(*Item, Index.column()))
        Flags |= Qt::ItemIsEditable;
    return Flags;
}

QVariant TPieceworkModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Listed in the order of the column enumeration; a moved column needs its caption moved too.
    static const QString Captions[coCount] = {u"Omkostning"_s, u"Tillæg"_s,       u"Tid"_s,
                                              u"Arbejdstid"_s, u"Arbejdstimer"_s, u"Beløb"_s};
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= coCount)
        return {};
    if (Role == Qt::DisplayRole)
        return Captions[Section];
    // The columns after the check box hold figures, so their captions are aligned right like the
    // cells below them.
    if (Role == Qt::TextAlignmentRole)
        return int(Qt::AlignBottom | (Section > coIsTimeAdjustment ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}
