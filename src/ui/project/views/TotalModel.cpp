/*
 * Shows the factor totals of one folder as an editable table. Rebuild creates the items, adds
 * three computed contribution rows and copies the item pointers to FRows, which the row lookups go
 * through; FItems owns the items, so the two must be renewed together. Views read through data,
 * which hands captions, colours and edit texts to small helpers. An edit passes CanEditCell in
 * setData, goes to the item's setter and is then announced by dataChanged and OnEdited. A row
 * added by InsertDetailRow stays pending in FInserted until it gets a text.
 */
#include "ui/project/views/TotalModel.h"

#include "Common/AbacusFactor.h"
#include "Common/AbacusNode.h"
#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QBrush>
#include <QFont>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QColor Grey(0xE0, 0xE0, 0xE0);
// Both the caption of the rate row and the mark by which Text recognises it to add a percent sign,
// so the two places must share this constant.
const QString RateText = u"Dækningsgrad"_s;

bool IsRateColumn(int Column)
{
    return Column == TFactorTotalModel::coArticleRate || Column == TFactorTotalModel::coLabourRate;
}

bool IsFactorColumn(int Column)
{
    return Column == TFactorTotalModel::coArticleFactor || Column == TFactorTotalModel::coLabourFactor;
}

bool IsAmountColumn(int Column)
{
    return Column == TFactorTotalModel::coArticleAmount || Column == TFactorTotalModel::coLabourAmount ||
           Column == TFactorTotalModel::coSumAmount;
}

// Depends on the column order, with the article columns up to coArticleAmount and the labour
// columns after it. It is asked only about rate columns; the sum column would come out as labour.
TAbacusScope ScopeOf(int Column)
{
    return Column <= TFactorTotalModel::coArticleAmount ? scArticle : scLabour;
}

// A detail row of the cost or gross level: the rows whose contribution flag means something.
bool HasContributionFlag(const TFactorTotalItem& Item)
{
    return Item.Kind() == TFactorTotalItem::ikDetail && (Item.Level() == lvCost || Item.Level() == lvGross);
}

// A zero divisor gives 0 instead of infinity, so empty prices and zero hours show as 0. With Scale
// 100 the result is a percentage: 250 of 1000 gives 25.
double Ratio(double X, double Divisor, double Scale = 1)
{
    return Divisor == 0 ? 0 : X / Divisor * Scale;
}

} // namespace

TFactorTotalModel::~TFactorTotalModel() = default;

// Fills the table anew for Node; anything but a TAbacusFolder, null included, leaves it empty.
void TFactorTotalModel::Rebuild(TAbacusNode* Node)
{
    beginResetModel();
    // FRows and FInserted point into FItems, so they are cleared before the items are destroyed.
    FRows.clear();
    FInserted = nullptr;
    FItems.reset();
    if (InstantCast<TAbacusFolder>(Node)) {
        FItems = std::make_unique<TFactorTotalItems>(Node);
        // The contribution rows must be in FItems before the loop copies its pointers, or they
        // would not appear in the table.
        AddContributionRows(*FItems, Node);
        for (int Index = 0; Index < FItems->Count(); ++Index)
            FRows.push_back(FItems->Item(Index));
    }
    endResetModel();
}

// Repaints every cell without a reset, so the views keep their selection. An empty table has no
// valid corner indexes and is skipped.
void TFactorTotalModel::Rebind()
{
    if (!FRows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, coCount - 1));
}

// Sums the amounts of the rows flagged as contribution and adds three rows: the sum, the sum per
// hour and the sum as a percentage of the gross price.
void TFactorTotalModel::AddContributionRows(TFactorTotalItems& Items, TAbacusNode* Node)
{
    if (!Node)
        return;
    double Article = 0;
    double Labour = 0;
    for (int Index = 0; Index < Items.Count(); ++Index)
        if (const TFactorTotalItem* Item = Items.Item(Index); Item->IsContribution()) {
            Article += Item->ArticleAmount();
            Labour += Item->LabourAmount();
        }
    const TAbacusPrice& Price = Node->Price();
    // The net time is divided by 60 to give hours.
    const double Hours = Price.Time().GetLevelValue(lvNet) / 60;
    const auto Add = [&](const QString& Text, double ArticleAmount, double LabourAmount) {
        auto Row =
            std::make_unique<TFactorTotalItem>(&Items, TFactorTotalItem::ikExplicitSum, Text, lvGross);
        Row->Assign(ArticleAmount, 0, LabourAmount, 0);
        return Items.Add(std::move(Row));
    };
    Add(u"Dækningsbidrag"_s, Article, Labour);
    Add(u"Dækningsbidrag pr. arbejdstime"_s, Ratio(Article, Hours), Ratio(Labour, Hours));
    TFactorTotalItem* Rate = Add(RateText, Ratio(Article, Price.Article().GetLevelValue(lvGross), 100),
                                 Ratio(Labour, Price.Labour().GetLevelValue(lvGross), 100));
    // The percentage of the whole must be set by itself, as it is not the sum of the other two.
    // With 200 of 1000 for articles and 300 of 500 for labour the rates are 20 and 60, while 500
    // of a gross sum of 1500 gives 33.33.
    Rate->SetSumValue(Ratio(Article + Labour, Price.Sum().GetLevelValue(lvGross), 100));
}

// A row out of range gives null, which also covers the row -1 of an invalid index; the callers
// test for null instead of checking the range.
TFactorTotalItem* TFactorTotalModel::ItemAt(int Row) const
{
    return Row >= 0 && Row < int(FRows.size()) ? FRows[std::size_t(Row)] : nullptr;
}

// Answers -1 for an item that is not shown; DropInsertedRow relies on this when no row is pending.
int TFactorTotalModel::RowOf(const TFactorTotalItem* Item) const
{
    for (int Row = 0; Row < int(FRows.size()); ++Row)
        if (FRows[std::size_t(Row)] == Item)
            return Row;
    return -1;
}

// Adds an empty detail row below Row, at the same level, and answers its row number, or -1 when
// there is no such row.
int TFactorTotalModel::InsertDetailRow(int Row)
{
    TFactorTotalItem* At = ItemAt(Row);
    if (!At || !FItems)
        return -1;
    DropInsertedRow();
    // Dropping the earlier pending row can move the others, so the row is looked up again from its
    // item. With a pending row at 3 and a call for row 5, the item moves to 4 and the new row
    // lands at 5.
    Row = RowOf(At);
    auto Added =
        std::make_unique<TFactorTotalItem>(FItems.get(), TFactorTotalItem::ikDetail, QString(), At->Level());
    Added->Assign(0, 0, 0, 0);
    Added->SetIsContribution(true);
    beginInsertRows({}, Row + 1, Row + 1);
    // FItems takes ownership, and FRows and FInserted keep plain pointers to the same item.
    FInserted = FItems->Add(std::move(Added));
    FRows.insert(FRows.begin() + Row + 1, FInserted);
    endInsertRows();
    return Row + 1;
}

void TFactorTotalModel::DropInsertedRow()
{
    const int Row = RowOf(FInserted);
    if (Row < 0)
        return;
    beginRemoveRows({}, Row, Row);
    FRows.erase(FRows.begin() + Row);
    FInserted = nullptr;
    endRemoveRows();
}

// Colours and editable cells depend on the mode, so all cells are announced as changed.
void TFactorTotalModel::SetEditMode(bool Value)
{
    FEditMode = Value;
    Rebind();
}

bool TFactorTotalModel::CanToggleContribution(int Row) const
{
    const TFactorTotalItem* Item = ItemAt(Row);
    return FEditMode && !FReadOnly && Item && Item->CanEditField(TFactorTotalItem::fiIsContribution);
}

void TFactorTotalModel::ToggleContribution(int Row)
{
    if (!CanToggleContribution(Row))
        return;
    TFactorTotalItem* Item = ItemAt(Row);
    Item->SetIsContribution(!Item->IsContribution());
    Q_EMIT dataChanged(index(Row, coIsContribution), index(Row, coIsContribution));
}

int TFactorTotalModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TFactorTotalModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : coCount;
}

// Maps a column to the item field that CanEditField is asked about. The two factor columns have no
// field of their own and go as fiOther.
int TFactorTotalModel::FieldOf(int Column)
{
    switch (Column) {
    case coText:
        return TFactorTotalItem::fiText;
    case coIsContribution:
        return TFactorTotalItem::fiIsContribution;
    case coArticleRate:
        return TFactorTotalItem::fiArticleRate;
    case coLabourRate:
        return TFactorTotalItem::fiLabourRate;
    case coArticleAmount:
        return TFactorTotalItem::fiArticleAmount;
    case coLabourAmount:
        return TFactorTotalItem::fiLabourAmount;
    case coSumAmount:
        return TFactorTotalItem::fiSumAmount;
    default:
        return TFactorTotalItem::fiOther;
    }
}

// The contribution flag is left out because it is changed through ToggleContribution and not by
// typing in the cell.
bool TFactorTotalModel::CanEditCell(const TFactorTotalItem& Item, int Column) const
{
    return Column != coIsContribution && !FReadOnly && FEditMode && Item.CanEditField(FieldOf(Column));
}

bool TFactorTotalModel::IsOverridden(TFactorTotalItem& Item, int Column) const
{
    if (!IsRateColumn(Column))
        return false;
    return Column == coArticleRate ? Item.IsArticleOverridden() : Item.IsLabourOverridden();
}

// Tells a rate that is missing from one that is zero. It applies to rate cells of cost and gross
// rows that are not contributions.
bool TFactorTotalModel::IsBlankRate(TFactorTotalItem& Item, int Column) const
{
    if (!IsRateColumn(Column) || (Item.Level() != lvCost && Item.Level() != lvGross) ||
        Item.IsContribution())
        return false;
    const TAbacusScope Scope = ScopeOf(Column);
    if ((Scope == scArticle ? Item.ArticleFactor() : Item.LabourFactor()) != 0)
        return false;
    auto* Folder = FItems ? InstantCast<TAbacusFolder>(FItems->Node()) : nullptr;
    // A zero factor still counts as a rate when the folder's default factor has a detail with the
    // row's text. Without a folder or a default factor the cell is blank.
    const TAbacusFactor* Default = Folder ? Folder->FindDefaultFactor(Scope, Item.Level()) : nullptr;
    return !Default || !Default->FindDetail(Item.Text());
}

QString TFactorTotalModel::Text(TFactorTotalItem& Item, int Column) const
{
    const bool Contribution = Item.Kind() == TFactorTotalItem::ikExplicitSum;
    switch (Column) {
    case coText:
        return Item.Text();
    case coArticleRate:
    case coLabourRate: {
        const double Rate = Column == coArticleRate ? Item.ArticleRate() : Item.LabourRate();
        // The rate is a percentage already: shown as it is, with the sign after it.
        if (Item.Kind() != TFactorTotalItem::ikDetail || Rate == 0 || IsBlankRate(Item, Column))
            return {};
        return FormatFloat(u"0.00", Rate) + u'%';
    }
    case coArticleFactor:
    case coLabourFactor:
        // The computed contribution rows have no factor, so the cell stays empty instead of
        // showing 0.000.
        return Contribution ? QString()
                            : FormatFloat(u"0.000", Column == coArticleFactor ? Item.ArticleFactor()
                                                                              : Item.LabourFactor());
    case coArticleAmount:
    case coLabourAmount:
    case coSumAmount: {
        const double Amount = Column == coArticleAmount  ? Item.ArticleAmount()
                              : Column == coLabourAmount ? Item.LabourAmount()
                                                         : Item.SumAmount();
        const QString Shown = FormatFloat(u",0.00", Amount);
        // The amounts in the rate row are percentages, unlike those of the other two contribution
        // rows.
        return Contribution && Item.Text() == RateText ? Shown + u'%' : Shown;
    }
    default:
        return {};
    }
}

// The order of the tests decides the colour: the flag column first, then locked cells, overridden
// rates, level totals and blank rates. An overridden rate in a level total is therefore white and
// not shaded.
QVariant TFactorTotalModel::Background(TFactorTotalItem& Item, int Column) const
{
    const bool LevelTotal = Item.Kind() == TFactorTotalItem::ikLevelTotal;
    const QColor LevelShade = LevelColor(Item.Level(), 1);
    if (Column == coIsContribution && !HasContributionFlag(Item))
        return LevelTotal ? LevelShade : FEditMode ? Grey : QColor(Qt::white);
    if (!Item.CanEditField(FieldOf(Column)) && !LevelTotal)
        return Grey;
    if (IsOverridden(Item, Column))
        return QColor(Qt::white);
    if (LevelTotal)
        return LevelShade;
    // A blank rate is crossed out only in edit mode; a sum row is plain grey there, and outside
    // edit mode both are white.
    if (IsBlankRate(Item, Column)) {
        if (FEditMode && Item.Kind() != TFactorTotalItem::ikSum)
            return QBrush(Grey, Qt::DiagCrossPattern);
        return FEditMode && Item.Kind() == TFactorTotalItem::ikSum ? Grey : QColor(Qt::white);
    }
    return QColor(Qt::white);
}

QVariant TFactorTotalModel::data(const QModelIndex& Index, int Role) const
{
    TFactorTotalItem* Item = ItemAt(Index.row());
    if (!Item || Index.column() < 0 || Index.column() >= coCount)
        return {};
    const int Column = Index.column();
    switch (Role) {
    case Qt::DisplayRole:
        return Text(*Item, Column);
    // The editor gets numbers with two decimals in the user's locale and without the percent sign,
    // a form that setData reads back.
    case Qt::EditRole:
        if (Column == coText)
            return Item->Text();
        if (IsRateColumn(Column))
            return QLocale().toString(Column == coArticleRate ? Item->ArticleRate() : Item->LabourRate(),
                                      'f', 2);
        if (IsAmountColumn(Column))
            return QLocale().toString(Column == coArticleAmount  ? Item->ArticleAmount()
                                      : Column == coLabourAmount ? Item->LabourAmount()
                                                                 : Item->SumAmount(),
                                      'f', 2);
        return {};
    case Qt::CheckStateRole:
        // Rows without a meaningful flag return no check state at all, so no box is drawn for
        // them.
        if (Column == coIsContribution && HasContributionFlag(*Item))
            return Item->IsContribution() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return Background(*Item, Column);
    case Qt::ForegroundRole:
        return IsOverridden(*Item, Column) ? QColor(Qt::blue) : QColor(Qt::black);
    case Qt::FontRole:
        if (Item->Kind() == TFactorTotalItem::ikLevelTotal) {
            QFont Bold;
            Bold.setBold(true);
            return Bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return Column == coText ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                : int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Answers false when the edit is refused, and in that case neither dataChanged nor OnEdited is
// sent.
bool TFactorTotalModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    TFactorTotalItem* Item = ItemAt(Index.row());
    const int Column = Index.column();
    if (!Item || Role != Qt::EditRole || !CanEditCell(*Item, Column))
        return false;
    if (Column == coText) {
        const QString Text = Value.toString().trimmed();
        // A pending row cannot be confirmed without a text; it stays pending.
        if (Item == FInserted && Text.isEmpty())
            return false;
        Item->SetText(Text);
        // The first text makes the pending row a lasting one. Clearing FInserted keeps the next
        // InsertDetailRow from dropping it.
        if (Item == FInserted) {
            Item->EnsureOwnDetail();
            FInserted = nullptr;
        }
    } else {
        // What is no number is refused, and the row keeps its values.
        bool Ok = false;
        const QString Text = Value.toString().trimmed().remove(u'%');
        // The user's locale is tried first, then the C locale with its decimal point. In a locale
        // with a decimal comma, "12,5" is read by the first attempt.
        double Number = QLocale().toDouble(Text, &Ok);
        if (!Ok)
            Number = QLocale::c().toDouble(Text, &Ok);
        if (!Ok)
            return false;
        switch (Column) {
        case coArticleRate:
            Item->SetArticleRate(Number);
            break;
        case coLabourRate:
            Item->SetLabourRate(Number);
            break;
        case coArticleAmount:
            Item->SetArticleAmount(Number);
            break;
        case coLabourAmount:
            Item->SetLabourAmount(Number);
            break;
        // A new sum may have to be divided between article and labour, and OnChooseAmount then
        // decides. With no handler, or when it declines, EAbort leaves SetSumAmount at once and is
        // caught here.
        case coSumAmount: {
            bool Cancelled = false;
            Item->SetOnSplit([&](TFactorTotalItem&, bool& Labour) {
                Cancelled = !OnChooseAmount || !OnChooseAmount(Labour);
                if (Cancelled)
                    throw EAbort();
            });
            try {
                Item->SetSumAmount(Number);
            } catch (const EAbort&) {
            }
            // The callback refers to local variables of this call, so it must not stay on the
            // item.
            Item->SetOnSplit({});
            if (Cancelled)
                return false;
            break;
        }
        default:
            return false;
        }
    }
    // One edit can change other cells of the same row, such as the sum, so the whole row is
    // announced.
    Q_EMIT dataChanged(index(Index.row(), 0), index(Index.row(), coCount - 1));
    // OnEdited comes last and Item is not touched after it, since a handler that calls Rebuild
    // destroys the item.
    if (OnEdited)
        OnEdited(*Item);
    return true;
}

Qt::ItemFlags TFactorTotalModel::flags(const QModelIndex& Index) const
{
    const TFactorTotalItem* Item = ItemAt(Index.row());
    if (!Item)
        return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The same test as in setData, so an editor opens only where the edit would be considered.
    if (CanEditCell(*Item, Index.column()))
        Flags |= Qt::ItemIsEditable;
    return Flags;
}

QVariant TFactorTotalModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // The captions are picked by section number and must stand in the order of the columns.
    static const QString Captions[coCount] = {u"Tekst"_s,      u"DB"_s,       u"Mat.sats"_s,
                                              u"Mat.faktor"_s, u"Mat.pris"_s, u"Arb.sats"_s,
                                              u"Arb.faktor"_s, u"Arb.pris"_s, u"Sum pris"_s};
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= coCount)
        return {};
    return Captions[Section];
}
