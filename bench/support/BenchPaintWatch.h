#pragma once

#include "Common/AbacusNode.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>

#include <functional>

// Notes, while it lives, which widgets were painted, and whether any paint came while the node
// it is told of could still calculate: painting reads prices, it must never calculate them.
class TBenchPaintWatch : public QObject
{
public:
    // Node gives the node the painted views show (none while there is none).
    explicit TBenchPaintWatch(std::function<TAbacusNode*()> Node)
        : FNode(std::move(Node))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TBenchPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    TBenchPaintWatch(const TBenchPaintWatch&) = delete;
    TBenchPaintWatch& operator=(const TBenchPaintWatch&) = delete;

    bool Painted(const QObject* Widget) const { return FPainted.contains(Widget); }
    // Whether a paint came while the node was dirty and its calculation enabled.
    bool PaintedUncalculated() const { return FPaintedUncalculated; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            FPainted.insert(Watched);
            if (TAbacusNode* Node = FNode(); Node && Node->GetIsDirty() && Node->CanCalculate())
                FPaintedUncalculated = true;
        }
        return false;
    }

private:
    std::function<TAbacusNode*()> FNode;
    QSet<const QObject*> FPainted;
    bool FPaintedUncalculated = false;
};
