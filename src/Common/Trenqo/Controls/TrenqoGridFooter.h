#pragma once

#include <QWidget>

class TTrenqoCustomGrid;

// The footer strip of a grid: one cell under each visible column, following the header's
// sizes, order and horizontal scrolling; the texts are the grid's FooterText.
class TTrenqoGridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit TTrenqoGridFooter(TTrenqoCustomGrid& Grid);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TTrenqoCustomGrid& FGrid;
};
