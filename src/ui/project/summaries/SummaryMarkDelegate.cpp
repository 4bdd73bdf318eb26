/*
 * Paints the standard cell first and then, when the model flags the index, a small information
 * icon over its right end.
 */
#include "ui/project/summaries/SummaryMarkDelegate.h"

#include "ui/project/summaries/SummaryTreeModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int MarkInset = 13;
constexpr int MarkSize = 10;
} // namespace

QRect TSummaryMarkDelegate::MarkRect(const QRect& Cell)
{
    // QRect::right() is left + width - 1, hence the + 1: a cell at 0, 100 wide and 20 high, gets
    // its mark at x 87, y 5.
    return {Cell.right() + 1 - MarkInset, Cell.top() + (Cell.height() - MarkSize) / 2, MarkSize, MarkSize};
}

void TSummaryMarkDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                 const QModelIndex& Index) const
{
    QStyledItemDelegate::paint(Painter, Option, Index);
    if (!Index.data(TSummaryTreeModel::LevelMarkRole).toBool())
        return;
    const QIcon Mark = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    Mark.paint(Painter, MarkRect(Option.rect));
}
