/*
 * Turns the components of a report into draw items, in whole micrometres, gathered in blocks.
 * Print adds a component at a given place to a block that stays together; Flow hands blocks to the
 * layout, which may start a new page between them. A container drives its children either way,
 * running each one's OnBeforePrint and testing Visible before placing it. Page numbers and other
 * page texts go into the block as empty items with a callback beside them, which the layout calls
 * in Finish, when the page count is known.
 */
#include "platform/reporting/ReportComponents.h"

#include "platform/reporting/Ean13.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportFormat.h"
#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportPipeline.h"

#include "platform/rtl/SoftCheck.h"

#include <QLocale>

#include <algorithm>

namespace {

// There are 72 points to an inch of 25.4 mm: 0.75 points are 0.2646 mm, which rounds to 265
// micrometres.
qint32 PointsToMicrons(double Points)
{
    return ReportMicrons(Points * 25.4 / 72.0);
}

QRect BoxOf(const TReportComponent& Component, qint32 X, qint32 Y)
{
    return QRect(X, Y, ReportMicrons(Component.Width), ReportMicrons(Component.Height));
}

// A text aligned to the right or the centre of a box too narrow for it would lose its start,
// and a number its first digits, so that it read as another: it is set smaller, down to 70 % of
// its size and on the same baseline; what does not fit even so ends in an ellipsis.
void FitToBox(TReportTextMeasure& Measure, TReportDrawItem& Item)
{
    const qint32 Room = Item.Box.width();
    // Left-aligned text keeps its start when it is too long, so it goes on unchanged and is
    // clipped to the box when painted.
    if (Item.Alignment == TReportAlignment::Left || Room <= 0 || Item.TextWidth <= Room)
        return;
    const double Size = Item.Font.Size;
    // Each step is taken from the original size, so the steps do not compound: 10 points are tried
    // at 9.5, 9, 8.5, 8, 7.5 and 7. Item.Ascent is left alone, which keeps the baseline.
    for (int Percent = 95; Percent >= 70 && Item.TextWidth > Room; Percent -= 5) {
        Item.Font.Size = Size * Percent / 100;
        Item.TextWidth = Measure.Width(Item.Font, Item.Text);
    }
    if (Item.TextWidth <= Room)
        return;
    const QString Ellipsis(QChar(0x2026));
    // The ellipsis is measured together with the text. In a box narrower than the ellipsis itself
    // the text runs empty, which ends the loop and leaves the ellipsis alone.
    while (!Item.Text.isEmpty() && Measure.Width(Item.Font, Item.Text + Ellipsis) > Room)
        Item.Text.chop(1);
    Item.Text += Ellipsis;
    Item.TextWidth = Measure.Width(Item.Font, Item.Text);
}

} // namespace

// The block is printed at height 0 because the layout moves its items down to the current position
// when it places them.
void TReportComponent::Flow(TReportLayout& Layout, qint32 X)
{
    TReportBlock Block;
    Print(Layout, Block, X, 0);
    Layout.Place(std::move(Block));
}

TReportDrawItem TReportTextComponent::MakeItem(TReportLayout& Layout, const QString& Text, qint32 X,
                                               qint32 Y) const
{
    TReportTextMeasure& Measure = Layout.Measure();
    TReportDrawItem Item;
    Item.Kind = TReportDrawItem::TextItem;
    Item.Text = Text;
    Item.Font = Font;
    Item.Alignment = Alignment;
    Item.TextWidth = Measure.Width(Font, Text);
    Item.Ascent = Measure.Ascent(Font);
    Item.Box = BoxOf(*this, X, Y);
    // Without a height of its own the box is one line of the font high, at the full size even if
    // the text is then set smaller.
    if (Height <= 0)
        Item.Box.setHeight(Measure.Height(Font));
    // An AutoSize box is exactly as wide as its text, so alignment has no effect and nothing needs
    // fitting; X stays the left edge.
    if (AutoSize)
        Item.Box.setWidth(Item.TextWidth);
    else
        FitToBox(Measure, Item);
    return Item;
}

void TReportTextComponent::Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y)
{
    TReportDrawItem Item = MakeItem(Layout, GetText(), X, Y);
    // QRect::bottom() is top + height - 1, hence the 1: a box at 0 that is 4000 high has its
    // bottom at 3999 and grows the block to 4000.
    Block.Grow(Item.Box.bottom() + 1);
    Block.Items.push_back(std::move(Item));
}

QString TReportDataText::GetText()
{
    // Without a pipeline the value is an invalid QVariant. OnFormat gets that too, so a handler
    // must cope with it.
    const QVariant Value = Pipeline ? Pipeline->Value(FieldName) : QVariant();
    return OnFormat ? OnFormat(Value) : FormatReportValue(DisplayFormat, Value);
}

void TReportVariable::Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y)
{
    if (!OnGetPageText) {
        TReportTextComponent::Print(Layout, Block, X, Y);
        return;
    }
    // The index is taken before the item is added, so it is the one the item is about to get;
    // adding anything in between would send the page text to the wrong item.
    Block.PageTexts.emplace_back(static_cast<int>(Block.Items.size()), OnGetPageText);
    TReportDrawItem Item = MakeItem(Layout, QString(), X, Y);
    Block.Grow(Item.Box.bottom() + 1);
    Block.Items.push_back(std::move(Item));
}

// The base class demands this method, but Print below builds its own text and does not call it.
QString TReportSystemVariable::GetText()
{
    return {};
}

void TReportSystemVariable::Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y)
{
    QString Text;
    if (Kind == PrintDateTime) {
        const QLocale Locale;
        Text = Locale.toString(Layout.PrintTime().date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               Locale.toString(Layout.PrintTime().time(), QLocale::ShortFormat);
    } else {
        // The callback runs after the layout pass, so it holds a copy of the kind rather than the
        // component: a later change of Kind does not reach items already printed.
        const TKind Which = Kind;
        Block.PageTexts.emplace_back(static_cast<int>(Block.Items.size()), [Which](int PageNo, int Count) {
            return QString::number(Which == PageNumber ? PageNo : Count);
        });
    }
    TReportDrawItem Item = MakeItem(Layout, Text, X, Y);
    Block.Grow(Item.Box.bottom() + 1);
    Block.Items.push_back(std::move(Item));
}

void TReportMemo::Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y)
{
    TReportTextMeasure& Measure = Layout.Measure();
    const qint32 LineHeight = Measure.Height(Font);
    // A width of zero or less becomes one micrometre, so the wrapping gets a positive width.
    const qint32 BoxWidth = std::max(ReportMicrons(Width), 1);
    qint32 Top = Y;
    for (const QString& Line : Measure.WrapLines(Font, Text, BoxWidth)) {
        TReportDrawItem Item;
        Item.Text = Line;
        Item.Font = Font;
        Item.TextWidth = Measure.Width(Font, Line);
        Item.Ascent = Measure.Ascent(Font);
        Item.Box = QRect(X, Top, BoxWidth, LineHeight);
        Block.Items.push_back(std::move(Item));
        Top += LineHeight;
    }
    // Height is a minimum. With Y at 0 and a Height of 10 mm, two lines of 4000 leave the block at
    // 10000, three stretch it to 12000.
    Block.Grow(std::max(Top, Y + ReportMicrons(Height)));
}

void TReportMemo::Flow(TReportLayout& Layout, qint32 X)
{
    // Line by line, so that a memo longer than a page goes on on the next one.
    TReportBlock All;
    Print(Layout, All, X, 0);
    for (TReportDrawItem& Item : All.Items) {
        TReportBlock Line;
        // Each line becomes a block as high as itself, moved to the block's top. The layout adds
        // up the heights, so a flowing memo takes the room of its lines and its Height adds none.
        Line.Height = Item.Box.height();
        Item.Box.moveTop(0);
        Line.Items.push_back(std::move(Item));
        Layout.Place(std::move(Line));
    }
}

void TReportLine::Print(TReportLayout&, TReportBlock& Block, qint32 X, qint32 Y)
{
    const QRect Box = BoxOf(*this, X, Y);
    // At least one micrometre, since a pen width of 0 means no outline when painted.
    const qint32 Pen = std::max(PointsToMicrons(Weight), 1);
    TReportDrawItem Item;
    Item.Kind = TReportDrawItem::LineItem;
    Item.PenWidth = Pen;
    switch (Position) {
    case LineTop:
        Item.Box = QRect(Box.left(), Box.top(), Box.width(), Pen);
        break;
    case LineBottom:
        // The line lies inside the box, against its edge: in a box from 1000 to 6000 a pen of 265
        // covers 5735 to 6000.
        Item.Box = QRect(Box.left(), Box.top() + Box.height() - Pen, Box.width(), Pen);
        break;
    case LineLeft:
        Item.Box = QRect(Box.left(), Box.top(), Pen, Box.height());
        break;
    case LineRight:
        Item.Box = QRect(Box.left() + Box.width() - Pen, Box.top(), Pen, Box.height());
        break;
    }
    // The block takes in the whole box, not just the strip the line covers.
    Block.Grow(Box.top() + Box.height());
    Block.Items.push_back(std::move(Item));
}

void TReportShape::Print(TReportLayout&, TReportBlock& Block, qint32 X, qint32 Y)
{
    TReportDrawItem Item;
    Item.Kind = TReportDrawItem::RectItem;
    Item.Box = BoxOf(*this, X, Y);
    Item.Brush = Brush;
    // Zero stays zero, for no frame; a positive weight never rounds down to that.
    Item.PenWidth = PenWeight > 0 ? std::max(PointsToMicrons(PenWeight), 1) : 0;
    Block.Grow(Y + Item.Box.height());
    Block.Items.push_back(std::move(Item));
}

void TReportBarcode::Print(TReportLayout&, TReportBlock& Block, qint32 X, qint32 Y)
{
    const QString Modules = Ean13Modules(OnGetData ? OnGetData() : Data);
    if (Modules.isEmpty())
        return;
    const QRect Box = BoxOf(*this, X, Y);
    // Kept as a fraction: 95 modules over 30000 micrometres are 315.79 each, and rounding that
    // once would add up to an error across the code.
    const double Module = Box.width() / double(Modules.size());
    for (int I = 0; I < Modules.size();) {
        if (Modules[I] != QLatin1Char('1')) {
            ++I;
            continue;
        }
        // Neighbouring dark modules become one rectangle, so no seam can show inside a wide bar.
        int End = I;
        while (End < Modules.size() && Modules[End] == QLatin1Char('1'))
            ++End;
        TReportDrawItem Bar;
        Bar.Kind = TReportDrawItem::RectItem;
        const qint32 Left = Box.left() + qRound(I * Module);
        // Both edges are rounded from the box's left and the width is their difference. At 315.79
        // a module, the bar of module 2 runs from 632 to 947 and is 315 wide.
        Bar.Box = QRect(Left, Box.top(), Box.left() + qRound(End * Module) - Left, Box.height());
        Bar.Brush = Qt::black;
        Block.Items.push_back(std::move(Bar));
        I = End;
    }
    Block.Grow(Y + Box.height());
}

TReportContainer::~TReportContainer() = default;

// Compares addresses and destroys the component found, so the caller's pointer is dead afterwards.
// A pointer to a component not held here changes nothing.
void TReportContainer::Remove(TReportComponent* Component)
{
    std::erase_if(FComponents, [&](const auto& Owned) { return Owned.get() == Component; });
}

void TReportContainer::Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y)
{
    // Inside a block that does not break, shifting components simply follow one another. Each
    // component prints straight into the block at its place; the block's height stands at the
    // component's top while it prints, so that what it grows to is the component's own bottom.
    const qint32 Before = Block.Height;
    qint32 Bottom = Y + ReportMicrons(Height);
    qint32 Stack = Y;
    for (const auto& Component : FComponents) {
        if (Component->OnBeforePrint)
            Component->OnBeforePrint();
        // Tested after OnBeforePrint, which may have changed it. A hidden component leaves Stack
        // alone, so the next shifting one moves up into its place.
        if (!Component->Visible)
            continue;
        const qint32 Left = X + ReportMicrons(Component->Left);
        const qint32 Top = Component->ShiftBelowPrevious ? Stack + ReportMicrons(Component->Top)
                                                         : Y + ReportMicrons(Component->Top);
        Block.Height = Top;
        Component->Print(Layout, Block, Left, Top);
        // The component's own Height counts even if it drew less. Say a fixed component at 2 mm
        // grows to 9 mm: Stack is 9000, and a shifting one with a Top of 1 mm starts at 10000.
        const qint32 End = std::max(Block.Height, Top + ReportMicrons(Component->Height));
        Stack = std::max(Stack, End);
        Bottom = std::max(Bottom, End);
    }
    // The height from before comes back first, so that Grow can only raise the block and whatever
    // was printed earlier keeps its room.
    Block.Height = Before;
    Block.Grow(Bottom);
}

void TReportContainer::Flow(TReportLayout& Layout, qint32 X)
{
    // The fixed components make the first block; the shifting ones follow below it.
    TReportBlock Fixed;
    Fixed.Height = ReportMicrons(Height);
    Fixed.Items.reserve(FComponents.size());
    std::vector<TReportComponent*> Shifting;
    for (const auto& Component : FComponents) {
        if (Component->ShiftBelowPrevious) {
            // Held back until the first block is placed, so the hooks of the fixed components all
            // run before those of the shifting ones, whatever their order in the list.
            Shifting.push_back(Component.get());
            continue;
        }
        if (Component->OnBeforePrint)
            Component->OnBeforePrint();
        if (Component->Visible) {
            const qint32 Top = ReportMicrons(Component->Top);
            Component->Print(Layout, Fixed, X + ReportMicrons(Component->Left), Top);
            // A component that draws nothing still makes the block reach down to its top.
            Fixed.Grow(Top);
        }
    }
    Layout.Place(std::move(Fixed));
    for (TReportComponent* Component : Shifting) {
        if (Component->OnBeforePrint)
            Component->OnBeforePrint();
        if (!Component->Visible)
            continue;
        // Top is a gap here; the layout drops it while nothing has been placed in the page's body.
        Layout.Space(ReportMicrons(Component->Top));
        Component->Flow(Layout, X + ReportMicrons(Component->Left));
    }
}

TReportSubReport::TReportSubReport()
    : FReport(std::make_unique<TReportChildReport>())
{
    // This is what makes a container's Flow call Flow on the sub-report instead of Print.
    ShiftBelowPrevious = true;
}

// Defined here because the header only declares TReportChildReport, and unique_ptr needs the
// complete type to delete it.
TReportSubReport::~TReportSubReport() = default;

void TReportSubReport::Print(TReportLayout& Layout, TReportBlock& Block, qint32 X, qint32 Y)
{
    // Sub-reports shift below what precedes them and so always flow; inside a block that
    // cannot break (a fixed region) they have no room.
    QUORVA_CHECK(false, return );
    Q_UNUSED(Layout);
    Q_UNUSED(Block);
    Q_UNUSED(X);
    Q_UNUSED(Y);
}

void TReportSubReport::Flow(TReportLayout& Layout, qint32 X)
{
    // With NewPage set the inner report is not run at all. The break is only noted and takes
    // effect with the next block, so several in a row make one new page.
    if (NewPage) {
        Layout.BreakPage();
        return;
    }
    FReport->Flow(Layout, X);
}
