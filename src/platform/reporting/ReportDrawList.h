#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

// Report geometry is kept in whole micrometres from the layout pass on, so that preview, PDF
// and printer place everything at the same integer positions.
constexpr qint32 ReportMicrons(double Millimetres)
{
    return static_cast<qint32>(Millimetres * 1000.0 + (Millimetres < 0 ? -0.5 : 0.5));
}
constexpr double ReportMillimetres(qint32 Microns)
{
    return Microns / 1000.0;
}

enum class TReportAlignment { Left, Right, Center };

// A font as a report names it; the engine maps the Windows families to their metric twins.
struct TReportFont
{
    QString Family = QStringLiteral("Arial");
    double Size = 8.0; // points
    bool Bold = false;
    bool Italic = false;

    bool operator==(const TReportFont&) const = default;
};

// One thing to paint on a page. Texts and values are copies: a draw list refers to no object of
// the report or of the data it was made from.
struct TReportDrawItem
{
    enum TKind { TextItem, LineItem, RectItem };

    TKind Kind = TextItem;
    QRect Box; // micrometres on the page
    QString Text;
    TReportFont Font;
    TReportAlignment Alignment = TReportAlignment::Left;
    qint32 TextWidth = 0; // the measured width of Text
    qint32 Ascent = 0;
    qint32 PenWidth = 0; // lines and frames; 0 draws no outline
    QColor Brush;        // fill of a rectangle; invalid for none

    // Where the text starts, by its alignment in the box.
    qint32 TextLeft() const;
};

struct TReportPage
{
    qint32 Width = 0;
    qint32 Height = 0;
    std::vector<TReportDrawItem> Items;

    // Texts in the order they were placed, for checks and searches.
    QStringList Texts() const;
};

// The pages of one generated report.
class TReportDocument
{
public:
    std::vector<TReportPage> Pages;

    int PageCount() const { return static_cast<int>(Pages.size()); }
    // Paints a page with the painter's origin at the page's top left, Scale device units per
    // micrometre; only items that meet Clip (micrometres; empty for all) are drawn.
    void Paint(QPainter& Painter, int PageIndex, double Scale, const QRect& Clip = {}) const;
};
