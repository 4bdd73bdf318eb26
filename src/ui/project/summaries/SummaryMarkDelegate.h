#pragma once

#include <QStyledItemDelegate>

// Draws a summary cell as usual, and the mark of a flagged level 13 pixels in from the cell's
// right edge (the model's LevelMarkRole).
class TSummaryMarkDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    // Where the mark of a cell at Cell goes.
    static QRect MarkRect(const QRect& Cell);
};
