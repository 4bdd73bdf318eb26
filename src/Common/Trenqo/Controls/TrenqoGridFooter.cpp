#include "Common/Trenqo/Controls/TrenqoGridFooter.h"

#include "Common/Trenqo/Controls/TrenqoFooterView.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QHeaderView>
#include <QPainter>

TTrenqoGridFooter::TTrenqoGridFooter(TTrenqoFooterView& View)
    : QWidget(&View)
    , FView(View)
{
}

QSize TTrenqoGridFooter::sizeHint() const
{
    return {0, fontMetrics().height() + 6};
}

void TTrenqoGridFooter::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), palette().color(QPalette::Button));
    const QHeaderView* Header = FView.header();
    for (int Section = 0; Section < Header->count(); ++Section) {
        if (Header->isSectionHidden(Section))
            continue;
        const QRect Cell(Header->sectionViewportPosition(Section), 0, Header->sectionSize(Section),
                         height());
        Painter.setPen(palette().color(QPalette::Mid));
        Painter.drawRect(Cell.adjusted(0, 0, -1, -1));
        QString Text;
        Qt::Alignment Alignment = Qt::AlignLeft;
        RunGuarded([&] {
            Text = FView.FooterTextAt(Section);
            Alignment = FView.FooterAlignmentAt(Section);
        });
        Painter.setPen(palette().color(QPalette::ButtonText));
        Painter.drawText(Cell.adjusted(3, 0, -3, 0),
                         int(Qt::AlignVCenter | (Alignment & Qt::AlignHorizontal_Mask)), Text);
    }
}
