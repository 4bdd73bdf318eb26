/*
 * Paints and measures grid cells with the text, picture and colours that the grid decides. For
 * painting, the style option is filled from the model, overlaid with the grid's CellDraw, CellText
 * and CellImage, and drawn either by the short path for plain text or by the style. The grid's
 * after-draw hook runs last, on top of the finished cell. Measuring takes the same text and
 * picture, so fitted widths follow what is shown.
 */
#include "Common/Trenqo/Controls/TrenqoGridDelegate.h"

#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>

namespace {

// Draws Text in the painter's font as drawText draws one line of it in Area, when it fits
// and needs none of drawText's special cases; false, having drawn nothing, otherwise. Laid
// out once, where eliding first would lay it out a second time to learn that it fits.
bool DrawFittingLine(QPainter& Painter, const QRect& Area, Qt::Alignment Alignment, const QString& Text)
{
    const QFont& Font = Painter.font();
    // front() and back() need a text that is not empty, which DrawPlainText checks before calling.
    const bool Simple = !Text.front().isSpace() && !Text.back().isSpace() && !Text.contains(QChar(0x9c)) &&
                        !Font.underline() && !Font.overline() && !Font.strikeOut() &&
                        Painter.layoutDirection() != Qt::RightToLeft && !(Alignment & Qt::AlignJustify);
    if (!Simple)
        return false;
    QTextLayout Layout(Text, Font);
    QTextOption Option;
    Option.setTextDirection(Painter.layoutDirection());
    Layout.setTextOption(Option);
    // Kept for drawing; the layout would otherwise shape the text again.
    Layout.setCacheEnabled(true);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    // drawText's own width for a line that may not wrap.
    Line.setLineWidth(0x01000000);
    Line.setPosition(QPointF(0, 0));
    Layout.endLayout();
    // Nothing has been painted yet, so returning false still leaves the whole job to the caller. A
    // text 120 wide in an area of 100 ends here and is elided there.
    const qreal Width = Line.naturalTextWidth();
    if (Text.size() < 2 || Width > Area.width())
        return false;
    const qreal Height = Line.ascent() + Line.descent();
    const qreal Top = Alignment & Qt::AlignBottom    ? Area.height() - Height
                      : Alignment & Qt::AlignVCenter ? (Area.height() - Height) / 2
                                                     : 0;
    const bool Right = Alignment & Qt::AlignRight;
    const QRectF Bounds(Area.x() + (Right ? Area.width() - Width : 0), Area.y() + Top, Width, Height);
    const bool Clip = !QRectF(Area).contains(Bounds);
    if (Clip) {
        Painter.save();
        Painter.setClipRect(Area, Qt::IntersectClip);
    }
    const qreal Left = Right ? Area.width() - Line.horizontalAdvance() : 0;
    Line.draw(&Painter, QPointF(Area.x() + Left, Area.y() + Top));
    if (Clip)
        Painter.restore();
    return true;
}

} // namespace

TTrenqoGridDelegate::TTrenqoGridDelegate(TTrenqoCustomGrid& Grid)
    : QStyledItemDelegate(&Grid)
    , FGrid(Grid)
{
}

void TTrenqoGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const
{
    QStyleOptionViewItem Cell(Option);
    initStyleOption(&Cell, Index);
    const bool Selected = Cell.state & QStyle::State_Selected;
    // The current cell counts as focused even while the grid itself lacks the keyboard focus.
    const bool Focused = Index == FGrid.currentIndex();
    const TTrenqoCellDraw Draw = FGrid.CellDraw(Index, Selected, Focused);
    // Without a grid column for this model column, the text and alignment from initStyleOption
    // stay.
    if (Draw.Column) {
        Cell.text = FGrid.CellText(Index);
        Cell.displayAlignment = Draw.Column->Alignment();
        ShowCellImage(Cell, Index);
    }
    // The feature flags go along with the contents, because the style reserves room for a check
    // box or picture by flag. With the check flag gone, the cell can also take the plain path,
    // which then paints just its panel.
    if (!Draw.ContentShown) {
        Cell.text.clear();
        Cell.icon = QIcon();
        Cell.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                           QStyleOptionViewItem::HasDisplay);
    }
    // The grid has decided the colours of selected cells itself.
    Cell.state &= ~QStyle::State_Selected;
    if (Draw.Background.isValid())
        Cell.backgroundBrush = Draw.Background;
    if (Draw.Pattern.style() != Qt::NoBrush) {
        // A hatching lies on the cell's colour.
        Painter->fillRect(Option.rect,
                          Draw.Background.isValid() ? Draw.Background : Cell.palette.color(QPalette::Base));
        // Replaces the plain background set above; the fill just painted shows through the gaps of
        // the pattern.
        Cell.backgroundBrush = Draw.Pattern;
    }
    // Setting the role without a colour group covers active, inactive and disabled cells alike.
    // With the selected state removed, the text is drawn in this role and not in HighlightedText.
    Cell.palette.setColor(QPalette::Text, Draw.TextColor);
    Cell.font = Draw.Font;
    const QStyle* Style = Cell.widget ? Cell.widget->style() : QApplication::style();
    if (IsPlainText(Cell))
        DrawPlainText(*Painter, Cell, *Style);
    else
        Style->drawControl(QStyle::CE_ItemViewItem, &Cell, Painter, Cell.widget);
    // Saving the painter keeps a pen, font or clip changed by the handler from reaching the next
    // cell. BeginNodeRecord and EndNodeRecord must stay paired around the call, as they nest;
    // between them field reads take this row's record.
    Painter->save();
    FGrid.BeginNodeRecord(Index);
    RunGuarded([&] { FGrid.DoAfterDrawCell(*Painter, Option.rect, Index, Index.column()); });
    FGrid.EndNodeRecord();
    Painter->restore();
}

QSize TTrenqoGridDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // Fitting a column measures what its cells show.
    QStyleOptionViewItem Cell(Option);
    initStyleOption(&Cell, Index);
    Cell.text = FGrid.CellText(Index);
    ShowCellImage(Cell, Index);
    const QStyle* Style = Cell.widget ? Cell.widget->style() : QApplication::style();
    return Style->sizeFromContents(QStyle::CT_ItemViewItem, &Cell, QSize(), Cell.widget);
}

void TTrenqoGridDelegate::ShowCellImage(QStyleOptionViewItem& Cell, const QModelIndex& Index) const
{
    const QPixmap Image = FGrid.CellImage(Index);
    // A null picture leaves any icon the model supplied in place.
    if (Image.isNull())
        return;
    Cell.icon = QIcon(Image);
    // Sized in logical pixels: a 32 by 32 pixmap with a device pixel ratio of 2 takes up 16 by 16.
    Cell.decorationSize = Image.deviceIndependentSize().toSize();
    Cell.features |= QStyleOptionViewItem::HasDecoration;
}

// A line edit hands over its text as a string whatever the field's type; other editors go through
// the base class, which reads their user property.
void TTrenqoGridDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model,
                                       const QModelIndex& Index) const
{
    // The exposer converts the text and reports what it cannot take.
    if (auto* Line = qobject_cast<QLineEdit*>(Editor))
        Model->setData(Index, Line->text(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(Editor, Model, Index);
}

bool TTrenqoGridDelegate::IsPlainText(const QStyleOptionViewItem& Cell)
{
    // Pictures are not among the extras, since DrawPlainText can place them with the style's help.
    // Check boxes, wrapping, several lines, a focus frame and open editors go to the style.
    constexpr auto Extras = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    // A centred text is left to the style, which rounds its place a way of its own.
    return !(Cell.features & Extras) && !(Cell.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
           !(Cell.displayAlignment & Qt::AlignHCenter) && !Cell.text.contains(QLatin1Char('\n')) &&
           !Cell.text.contains(QChar::LineSeparator);
}

void TTrenqoGridDelegate::DrawPlainText(QPainter& Painter, const QStyleOptionViewItem& Cell,
                                        const QStyle& Style)
{
    Painter.save();
    Painter.setClipRect(Cell.rect);
    const bool Enabled = Cell.state & QStyle::State_Enabled;
    const bool Selected = Cell.state & QStyle::State_Selected;
    QRect TextRect = Cell.rect;
    // The style places the picture and the text beside it.
    QRect IconRect;
    if (Cell.features & QStyleOptionViewItem::HasDecoration) {
        IconRect = Style.subElementRect(QStyle::SE_ItemViewItemDecoration, &Cell, Cell.widget);
        TextRect = Style.subElementRect(QStyle::SE_ItemViewItemText, &Cell, Cell.widget);
    }
    // The panel comes before picture and text, as it fills the background and would cover them.
    Style.drawPrimitive(QStyle::PE_PanelItemViewItem, &Cell, &Painter, Cell.widget);
    if (Cell.features & QStyleOptionViewItem::HasDecoration) {
        const QIcon::Mode Mode = !Enabled ? QIcon::Disabled : Selected ? QIcon::Selected : QIcon::Normal;
        const QIcon::State State = Cell.state & QStyle::State_Open ? QIcon::On : QIcon::Off;
        Cell.icon.paint(&Painter, IconRect, Cell.decorationAlignment, Mode, State);
    }
    if (!Cell.text.isEmpty()) {
        // The inset applies on both sides: a frame margin of 2 gives 3, so a text rectangle 60
        // wide leaves 54 for the text.
        const int Margin = Style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Cell.widget) + 1;
        const QRect Area = TextRect.adjusted(Margin, 0, -Margin, 0);
        const QPalette::ColorGroup Group = !Enabled                            ? QPalette::Disabled
                                           : Cell.state & QStyle::State_Active ? QPalette::Normal
                                                                               : QPalette::Inactive;
        Painter.setPen(Cell.palette.color(Group, Selected ? QPalette::HighlightedText : QPalette::Text));
        Painter.setFont(Cell.font);
        // Left and right swap in a right-to-left cell, so the code below deals with actual sides.
        const Qt::Alignment Alignment = QStyle::visualAlignment(Cell.direction, Cell.displayAlignment);
        if (!DrawFittingLine(Painter, Area, Alignment, Cell.text)) {
            // Reached for texts that are too wide and for the special cases turned down above;
            // elidedText returns a text that fits unchanged.
            const QString Shown =
                QFontMetrics(Cell.font).elidedText(Cell.text, Cell.textElideMode, Area.width());
            Painter.drawText(Area, int(Alignment) | Qt::TextSingleLine, Shown);
        }
    }
    Painter.restore();
}
