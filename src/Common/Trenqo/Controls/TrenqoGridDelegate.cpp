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
