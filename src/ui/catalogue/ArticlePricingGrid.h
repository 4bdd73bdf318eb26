#pragma once

#include "Common/Trenqo/Controls/TrenqoGrids.h"

class TArticlePricing;

// The grid of a supplier's own article prices: the catalogue's values in grey beside the
// user's own in black, the list price read-only where the catalogue gives it (the product has
// an article at the supplier), a value 0 shown empty.
class TArticlePricingGrid : public TTrenqoDBGrid
{
    Q_OBJECT

public:
    explicit TArticlePricingGrid(QWidget* Parent = nullptr);

    // The EAN number's display mask.
    static const QString ProductIdMask;
    TArticlePricing* PricingOf(const QModelIndex& Node) const;
    // Whether the cell shows the pricing's own value rather than the catalogue's.
    bool IsOwnValue(const QModelIndex& Node) const;
    bool IsCellReadOnly(const QModelIndex& Node) const;

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void DoAfterDrawCell(QPainter& Canvas, const QRect& Rect, const QModelIndex& Node, int Column) override;
};
