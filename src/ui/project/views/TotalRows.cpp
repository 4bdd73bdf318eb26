/*
 * Builds the rows the totals grid binds and decides what each cell shows, how it is coloured and
 * whether it takes typing. Rebuild fills a collection from a folder, appends three rows computed
 * from the flagged ones and wraps each item in a TFactorTotalRow. Wrappers and list share the
 * collection, so an item pointer stays valid for as long as some wrapper of it lives. The display
 * rules start from the item's kind and level and treat a rate the folder overrides apart from one
 * it merely inherits.
 */
#include "ui/project/views/TotalRows.h"

#include "Common/AbacusFactor.h"
#include "Common/AbacusNode.h"
#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"
#include "platform/persistence/InstantMetadata.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor Grey(0xE0, 0xE0, 0xE0);
const QString RateText = u"Dækningsgrad"_s;

// A zero divisor gives 0 instead of infinity, so a folder without hours or prices still gets
// readable rows. Ratio(250, 1000, 100) is 25.
double Ratio(double X, double Divisor, double Scale = 1)
{
    return Divisor == 0 ? 0 : X / Divisor * Scale;
}

void RegisterRow()
{
    // The static local runs the registration once, however many row lists are made.
    static const bool Registered = [] {
        InstantRegisterClass<TFactorTotalRow>();
        return true;
    }();
    (void)Registered;
}

} // namespace

TFactorTotalRow::TFactorTotalRow(std::shared_ptr<TFactorTotalItems> Items, TFactorTotalItem* Item)
    : FItems(std::move(Items))
    , FItem(Item)
{
}

void TFactorTotalRow::SetSumAmount(double Value)
{
    if (!FItem)
        return;
    // The item asks its split handler which part takes the change. The answer is copied into the
    // handler, which is taken off after the write so that it cannot answer for a later one.
    const bool Labour = FLabourPart;
    FItem->SetOnSplit([Labour](TFactorTotalItem&, bool& Part) { Part = Labour; });
    FItem->SetSumAmount(Value);
    FItem->SetOnSplit({});
}

TFactorTotalRows::TFactorTotalRows()
{
    RegisterRow();
}

TFactorTotalRows::~TFactorTotalRows() = default;

void TFactorTotalRows::Rebuild(TAbacusNode* Node)
{
    FList.Clear();
    FItems.reset();
    if (!InstantCast<TAbacusFolder>(Node))
        return;
    // A new collection is made rather than the old one refilled, because rows still held elsewhere
    // point into the old one. Without a folder Items() stays null.
    FItems = std::make_shared<TFactorTotalItems>(Node);
    AddContributionRows(*FItems, Node);
    for (int Index = 0; Index < FItems->Count(); ++Index)
        FList.Add(new TFactorTotalRow(FItems, FItems->Item(Index)));
}

void TFactorTotalRows::AddContributionRows(TFactorTotalItems& Items, TAbacusNode* Node)
{
    if (!Node)
        return;
    double Article = 0;
    double Labour = 0;
    // The sums are complete before the first row is added, so the page's own rows cannot enter
    // them.
    for (int Index = 0; Index < Items.Count(); ++Index)
        if (const TFactorTotalItem* Item = Items.Item(Index); Item->IsContribution()) {
            Article += Item->ArticleAmount();
            Labour += Item->LabourAmount();
        }
    const TAbacusPrice& Price = Node->Price();
    // Net time divided by 60 gives hours: 90 becomes 1.5, and a contribution of 300 then shows as
    // 200 per hour.
    const double Hours = Price.Time().GetLevelValue(lvNet) / 60;
    const auto Add = [&](const QString& Text, double ArticleAmount, double LabourAmount) {
        // The kind ikExplicitSum is how Text and IsBlankRate recognise these rows later.
        auto Row =
            std::make_unique<TFactorTotalItem>(&Items, TFactorTotalItem::ikExplicitSum, Text, lvGross);
        Row->Assign(ArticleAmount, 0, LabourAmount, 0);
        return Items.Add(std::move(Row));
    };
    Add(u"Dækningsbidrag"_s, Article, Labour);
    Add(u"Dækningsbidrag pr. arbejdstime"_s, Ratio(Article, Hours), Ratio(Labour, Hours));
    TFactorTotalItem* Rate = Add(RateText, Ratio(Article, Price.Article().GetLevelValue(lvGross), 100),
                                 Ratio(Labour, Price.Labour().GetLevelValue(lvGross), 100));
    // Percentages do not add up, so the total gets a ratio of its own. With 200 of 1000 (20 %) and
    // 150 of 300 (50 %), a sum price of 1300 gives about 26.9, not 70.
    Rate->SetSumValue(Ratio(Article + Labour, Price.Sum().GetLevelValue(lvGross), 100));
}

TInstantPtr<TInstantObject> TFactorTotalRows::NewDetailRow(TAbacusLevel Level)
{
    if (!FItems)
        return {};
    // The item joins the collection at once, but its wrapper is not put into FList here: the
    // caller inserts it.
    auto Added =
        std::make_unique<TFactorTotalItem>(FItems.get(), TFactorTotalItem::ikDetail, QString(), Level);
    Added->Assign(0, 0, 0, 0);
    Added->SetIsContribution(true);
    return TInstantPtr<TInstantObject>(new TFactorTotalRow(FItems, FItems->Add(std::move(Added))));
}

TFactorTotalRows::TColumn TFactorTotalRows::ColumnOf(const QString& FieldName)
{
    // Names match without regard to case. One that is not listed, such as the grid's key field
    // "Self", gives coOther.
    static const std::pair<QString, TColumn> Columns[] = {{u"Text"_s, coText},
                                                          {u"IsContribution"_s, coIsContribution},
                                                          {u"ArticleRate"_s, coArticleRate},
                                                          {u"ArticleFactor"_s, coArticleFactor},
                                                          {u"ArticleAmount"_s, coArticleAmount},
                                                          {u"LabourRate"_s, coLabourRate},
                                                          {u"LabourFactor"_s, coLabourFactor},
                                                          {u"LabourAmount"_s, coLabourAmount},
                                                          {u"SumAmount"_s, coSumAmount}};
    for (const auto& [Name, Column] : Columns)
        if (Name.compare(FieldName, Qt::CaseInsensitive) == 0)
            return Column;
    return coOther;
}

TAbacusScope TFactorTotalRows::ScopeOf(TColumn Column)
{
    // Relies on the order of TColumn: everything up to coArticleAmount is article, everything
    // after it labour. The answer means something only for rate, factor and amount columns, as
    // coText also gives scArticle and coSumAmount scLabour.
    return Column <= coArticleAmount ? scArticle : scLabour;
}

bool TFactorTotalRows::HasContributionFlag(const TFactorTotalItem& Item)
{
    return Item.Kind() == TFactorTotalItem::ikDetail && (Item.Level() == lvCost || Item.Level() == lvGross);
}

int TFactorTotalRows::FieldOf(TColumn Column)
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
    // The factor columns end here too, so they are asked about as fiOther.
    default:
        return TFactorTotalItem::fiOther;
    }
}

bool TFactorTotalRows::CanEdit(const TFactorTotalItem& Item, TColumn Column) const
{
    // The contribution flag is turned over by a click, so no editor may open on it.
    return Column != coIsContribution && Item.CanEditField(FieldOf(Column));
}

bool TFactorTotalRows::IsOverridden(TFactorTotalItem& Item, TColumn Column) const
{
    if (!IsRateColumn(Column))
        return false;
    return Column == coArticleRate ? Item.IsArticleOverridden() : Item.IsLabourOverridden();
}

bool TFactorTotalRows::IsBlankRate(TFactorTotalItem& Item, TColumn Column) const
{
    if (!IsRateColumn(Column) || (Item.Level() != lvCost && Item.Level() != lvGross) ||
        Item.Kind() == TFactorTotalItem::ikExplicitSum)
        return false;
    const TAbacusScope Scope = ScopeOf(Column);
    if ((Scope == scArticle ? Item.ArticleFactor() : Item.LabourFactor()) != 0)
        return false;
    auto* Folder = FItems ? InstantCast<TAbacusFolder>(FItems->Node()) : nullptr;
    const TAbacusFactor* Default = Folder ? Folder->FindDefaultFactor(Scope, Item.Level()) : nullptr;
    // A detail of the same text in the default factor means the rate is in use, so it is not blank
    // even at factor 0. Without a folder or a default factor it counts as blank.
    return !Default || !Default->FindDetail(Item.Text());
}

QString TFactorTotalRows::Text(TFactorTotalItem& Item, TColumn Column, const QString& Shown) const
{
    const bool Contribution = Item.Kind() == TFactorTotalItem::ikExplicitSum;
    switch (Column) {
    case coArticleRate:
    case coLabourRate: {
        // The test works on two decimals: 0.004 rounds to 0 and shows nothing, 0.006 rounds to 1
        // and is shown. It comes first, so it also hides an overridden rate of 0.
        const double Rate = Column == coArticleRate ? Item.ArticleRate() : Item.LabourRate();
        // A rate that reads as 0 % shows nothing, and so does a rate a row has no use for,
        // unless the folder holds it itself.
        if (Item.Kind() != TFactorTotalItem::ikDetail || std::round(Rate * 100) == 0 ||
            (!IsOverridden(Item, Column) && IsBlankRate(Item, Column)))
            return {};
        return Shown;
    }
    case coArticleFactor:
    case coLabourFactor:
        return Contribution ? QString() : Shown;
    case coArticleAmount:
    case coLabourAmount:
    case coSumAmount:
        // The percentage row is told from the other two by its text. Its values are already scaled
        // by 100, so only the sign is added.
        return Contribution && Item.Text() == RateText ? Shown + u'%' : Shown;
    default:
        return Shown;
    }
}

void TFactorTotalRows::Draw(TTrenqoCellDraw& Draw, TFactorTotalItem& Item, TColumn Column,
                            bool EditMode) const
{
    const bool LevelTotal = Item.Kind() == TFactorTotalItem::ikLevelTotal;
    // The tests below run in order of priority, and the first that fits decides. A selected or
    // focused cell keeps its background, but the bold font and the hidden flag still apply to it.
    const bool Kept = Draw.Selected || Draw.Focused;
    const QColor LevelShade = LevelColor(Item.Level(), 1);
    if (LevelTotal)
        Draw.Font.setBold(true);
    if (Column == coIsContribution && !HasContributionFlag(Item)) {
        Draw.ContentShown = false;
        if (!Kept)
            Draw.Background = LevelTotal ? LevelShade : EditMode ? Grey : QColor(Qt::white);
        return;
    }
    if (Kept)
        return;
    if (!Item.CanEditField(FieldOf(Column)) && !LevelTotal) {
        Draw.Background = Grey;
        return;
    }
    // Tested before the level shade, so an overridden rate stays blue on a total row as well.
    if (IsOverridden(Item, Column)) {
        Draw.TextColor = QColor(Qt::blue);
        if (!EditMode)
            Draw.Background = QColor(Qt::white);
        return;
    }
    if (LevelTotal) {
        Draw.Background = LevelShade;
        return;
    }
    if (IsBlankRate(Item, Column)) {
        // In edit mode a blank rate on a sum row is plain grey, while other rows get a crossed
        // pattern. Outside edit mode both are white.
        const bool Sum = Item.Kind() == TFactorTotalItem::ikSum;
        Draw.Background = EditMode && Sum ? Grey : QColor(Qt::white);
        if (EditMode && !Sum)
            Draw.Pattern = QBrush(Grey, Qt::DiagCrossPattern);
        return;
    }
    if (!EditMode)
        Draw.Background = QColor(Qt::white);
}
