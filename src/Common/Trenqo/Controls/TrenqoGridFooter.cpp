#include "Common/Trenqo/Controls/TrenqoGridFooter.h"

#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QHeaderView>
#include <QPainter>

TTrenqoGridFooter::TTrenqoGridFooter(TTrenqoCustomGrid& Grid)
    : QWidget(&Grid)
    , FGrid(Grid)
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
    const QHeaderView* Header = FGrid.header();
    for (TTrenqoGridColumn* Column : FGrid.Columns()) {
        const int Section = FGrid.SectionOf(Column);
        if (Section < 0 || Header->isSectionHidden(Section))
            continue;
        const QRect Cell(Header->sectionViewportPosition(Section), 0, Header->sectionSize(Section),
                         height());
        Painter.setPen(palette().color(QPalette::Mid));
        Painter.drawRect(Cell.adjusted(0, 0, -1, -1));
        QString Text;
        RunGuarded([&] { Text = FGrid.FooterText(*Column); });
        Painter.setPen(palette().color(QPalette::ButtonText));
        Painter.drawText(Cell.adjusted(3, 0, -3, 0),
                         int(Qt::AlignVCenter | (Column->Alignment() & Qt::AlignHorizontal_Mask)), Text);
    }
}
