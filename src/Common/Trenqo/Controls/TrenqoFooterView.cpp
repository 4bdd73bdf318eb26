/*
 * Gives the view a footer widget that sits directly under the viewport and repaints when the
 * header or horizontal scroll bar changes. Those signals only repaint it; its place and size are
 * set in updateGeometries, after the base class has laid out the view. SetShowFooter therefore
 * stores its flag first and then asks for new geometry. The footer's text comes from a handler
 * unless a derived class overrides FooterTextAt.
 */
#include "Common/Trenqo/Controls/TrenqoFooterView.h"

#include "Common/Trenqo/Controls/TrenqoGridFooter.h"

#include <QHeaderView>
#include <QScrollBar>

TTrenqoFooterView::TTrenqoFooterView(QWidget* Parent)
    : QTreeView(Parent)
    , FFooter(new TTrenqoGridFooter(*this))
{
    TTrenqoGridFooter* Footer = FFooter;
    auto UpdateFooter = [Footer] {
        Footer->update();
    };
    connect(header(), &QHeaderView::sectionResized, FFooter, UpdateFooter);
    connect(header(), &QHeaderView::sectionMoved, FFooter, UpdateFooter);
    connect(header(), &QHeaderView::geometriesChanged, FFooter, UpdateFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, FFooter, UpdateFooter);
    FFooter->hide();
}

TTrenqoFooterView::~TTrenqoFooterView()
{
    // The base classes' destruction still moves the header and the scroll bar.
    header()->disconnect(FFooter);
    horizontalScrollBar()->disconnect(FFooter);
}

void TTrenqoFooterView::SetShowFooter(bool Show)
{
    FShowFooter = Show;
    FFooter->setVisible(Show);
    updateGeometries();
}

QString TTrenqoFooterView::FooterTextAt(int Section) const
{
    return OnFooterText ? OnFooterText(Section) : QString();
}

Qt::Alignment TTrenqoFooterView::FooterAlignmentAt(int) const
{
    return Qt::AlignRight;
}

void TTrenqoFooterView::updateGeometries()
{
    const int FooterHeight = FShowFooter ? FFooter->sizeHint().height() : 0;
    const QMargins Margins(0, header()->isHidden() ? 0 : header()->sizeHint().height(), 0, FooterHeight);
    // Setting equal margins lays the scroll area out again all the same.
    if (viewportMargins() != Margins)
        setViewportMargins(Margins);
    QTreeView::updateGeometries();
    if (FShowFooter) {
        const QRect Area = viewport()->geometry();
        // QRect::bottom() is the last row inside the rectangle: a viewport at top 24 with height
        // 100 ends at 123, so the footer starts at 124 without overlapping it.
        FFooter->setGeometry(Area.left(), Area.bottom() + 1, Area.width(), FooterHeight);
    }
}
