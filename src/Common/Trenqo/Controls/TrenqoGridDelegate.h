#pragma once

#include <QStyledItemDelegate>

class QPainter;
class QStyle;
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
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;

    // Nearly every cell of a grid or tree is one line of text, perhaps beside a picture,
    // without a check box, the focus frame or centring. The style lays such a text out four
    // times to place, elide and draw it; these draw it as the style does, laying it out twice.
    static bool IsPlainText(const QStyleOptionViewItem& Cell);
    static void DrawPlainText(QPainter& Painter, const QStyleOptionViewItem& Cell, const QStyle& Style);

private:
    // The cell shows the picture its column gives it before its text.
    void ShowCellImage(QStyleOptionViewItem& Cell, const QModelIndex& Index) const;

    TTrenqoCustomGrid& FGrid;
};
