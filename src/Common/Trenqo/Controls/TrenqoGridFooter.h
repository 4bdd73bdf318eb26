#pragma once

#include <QWidget>

class TTrenqoFooterView;

// The footer strip of a view: one cell under each visible section, following the header's
// sizes, order and horizontal scrolling; the texts are the view's FooterTextAt.
class TTrenqoGridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit TTrenqoGridFooter(TTrenqoFooterView& View);

    QSize sizeHint() const override;
    // The footer's font, made smaller (to 70 %) where Text needs it to fit Width.
    QFont FittingFont(const QString& Text, int Width) const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TTrenqoFooterView& FView;
};
