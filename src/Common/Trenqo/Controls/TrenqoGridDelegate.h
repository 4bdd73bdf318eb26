#pragma once

#include <QStyledItemDelegate>

class TTrenqoCustomGrid;

// Paints a grid's cells in the colours the grid decides and calls its after-draw event; edits
// a cell as text (check boxes toggle in place).
class TTrenqoGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TTrenqoGridDelegate(TTrenqoCustomGrid& Grid);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;

private:
    TTrenqoCustomGrid& FGrid;
};
