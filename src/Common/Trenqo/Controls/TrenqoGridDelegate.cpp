#include "Common/Trenqo/Controls/TrenqoGridDelegate.h"

#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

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
    const bool Focused = Index == FGrid.currentIndex();
    const TTrenqoCellDraw Draw = FGrid.CellDraw(Index, Selected, Focused);
    if (Draw.Column) {
        if (Draw.Column->OnGetText)
            Cell.text = Draw.Column->OnGetText(*Draw.Column, Index, Cell.text);
        Cell.displayAlignment = Draw.Column->Alignment();
    }
    // The grid has decided the colours of selected cells itself.
    Cell.state &= ~QStyle::State_Selected;
    if (Draw.Background.isValid())
        Cell.backgroundBrush = Draw.Background;
    Cell.palette.setColor(QPalette::Text, Draw.TextColor);
    Cell.font = Draw.Font;
    const QStyle* Style = Cell.widget ? Cell.widget->style() : QApplication::style();
    if (IsPlainText(Cell))
        DrawPlainText(*Painter, Cell, *Style);
    else
        Style->drawControl(QStyle::CE_ItemViewItem, &Cell, Painter, Cell.widget);
    Painter->save();
    FGrid.BeginNodeRecord(Index);
    RunGuarded([&] { FGrid.DoAfterDrawCell(*Painter, Option.rect, Index, Index.column()); });
    FGrid.EndNodeRecord();
    Painter->restore();
}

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
    constexpr auto Extras = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                            QStyleOptionViewItem::WrapText;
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
    Style.drawPrimitive(QStyle::PE_PanelItemViewItem, &Cell, &Painter, Cell.widget);
    if (!Cell.text.isEmpty()) {
        const int Margin = Style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Cell.widget) + 1;
        const QRect Area = Cell.rect.adjusted(Margin, 0, -Margin, 0);
        const QPalette::ColorGroup Group = !(Cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : Cell.state & QStyle::State_Active   ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        Painter.setPen(Cell.palette.color(Group, QPalette::Text));
        Painter.setFont(Cell.font);
        const QString Shown =
            QFontMetrics(Cell.font).elidedText(Cell.text, Cell.textElideMode, Area.width());
        const Qt::Alignment Alignment = QStyle::visualAlignment(Cell.direction, Cell.displayAlignment);
        Painter.drawText(Area, int(Alignment) | Qt::TextSingleLine, Shown);
    }
    Painter.restore();
}
