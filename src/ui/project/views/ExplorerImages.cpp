/*
 * Draws the explorer's icons in code and numbers them. ImageIndex turns a node into an even number
 * for its closed picture; the odd number after it is the open one. Icon turns either number into
 * one QIcon that holds both pictures, drawn at first use and kept in a static table. Folder
 * numbers come first, grouped by kind, and line numbers start at FirstLineImage, so the arithmetic
 * in ImageIndex and in the drawing functions must stay in step.
 */
#include "ui/project/views/ExplorerImages.h"

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

// The shapes below use fixed coordinates for this size, so a change here alone would not scale
// them.
constexpr int ImageSize = 16;

// Standard, offer and fixed-cost folders.
const std::array<QColor, TExplorerImages::KindCount> KindColors = {
    QColor(0xE8, 0xB8, 0x4A), QColor(0x5A, 0x8F, 0xD8), QColor(0x5C, 0xA8, 0x5C)};

// Product, labour, module, assembly, addition, none.
const std::array<QColor, TExplorerImages::SubjectTypeCount> SubjectColors = {
    QColor(0x4A, 0x90, 0xB8), QColor(0xC0, 0x70, 0x30), QColor(0x7A, 0x5C, 0xB0),
    QColor(0x3C, 0x9C, 0x8C), QColor(0x9C, 0x9C, 0x40), QColor(0x90, 0x90, 0x90)};

// A box for a line's subject; selected, it is drawn with its lid open.
QPixmap DrawLineImage(int Index)
{
    // Each subject type has two pictures. Offset 5 gives colour 5 / 2 = 2, the module's, and the
    // remainder 1 draws the open lid.
    const int Offset = Index - TExplorerImages::FirstLineImage;
    const QColor Color = SubjectColors[size_t(Offset / 2)];
    QPixmap Image(ImageSize, ImageSize);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Color.darker(160));
    Painter.setBrush(Color);
    Painter.drawRect(QRectF(2.5, 6.5, 11, 7));
    Painter.setBrush(Color.lighter(130));
    if (Offset % 2 == 1) {
        const QPointF Lid[] = {{2.5, 6.5}, {13.5, 6.5}, {15.5, 2.5}, {4.5, 2.5}};
        Painter.drawPolygon(Lid, 4);
    } else {
        Painter.drawRect(QRectF(1.5, 3.5, 13, 3));
    }
    return Image;
}

// A closed folder, or an open one for a selected node, with a red mark for factors.
QPixmap DrawImage(int Index)
{
    if (Index >= TExplorerImages::FirstLineImage)
        return DrawLineImage(Index);
    const QColor Color = KindColors[size_t(Index / TExplorerImages::ImagesPerKind)];
    // Within a kind, remainder 0 is closed, 1 open, 2 closed with factors and 3 open with factors.
    const bool Factors = Index % TExplorerImages::ImagesPerKind >= 2;
    const bool Open = Index % 2 == 1;
    QPixmap Image(ImageSize, ImageSize);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Color.darker(160));
    Painter.setBrush(Color.darker(115));
    QPainterPath Back;
    Back.moveTo(1.5, 3.5);
    Back.lineTo(6.5, 3.5);
    Back.lineTo(8, 5);
    Back.lineTo(14.5, 5);
    Back.lineTo(14.5, 13.5);
    Back.lineTo(1.5, 13.5);
    Back.closeSubpath();
    Painter.drawPath(Back);
    Painter.setBrush(Color);
    if (Open) {
        const QPointF Front[] = {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}};
        Painter.drawPolygon(Front, 4);
    } else {
        Painter.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
    if (Factors) {
        // Drawn last so that the mark lies over the folder's front.
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(QColor(0xD0, 0x30, 0x30));
        Painter.drawEllipse(QRectF(9, 9, 6.5, 6.5));
    }
    return Image;
}

} // namespace

// A line without a subject gets the picture of stNone, and a node that is neither line nor folder
// gets -1, for which Icon returns an empty icon. The subject type is used directly as a position,
// so SubjectColors must follow the order of its values.
int TExplorerImages::ImageIndex(TAbacusNode* Node)
{
    if (auto* Line = InstantCast<TLine>(Node)) {
        TSubject* Subject = Line->Subject();
        return FirstLineImage + 2 * int(Subject ? Subject->GetSubjectType() : stNone);
    }
    auto* Folder = InstantCast<TFolder>(Node);
    if (!Folder)
        return -1;
    // A kind outside the table is drawn as the nearest one in it.
    const int Kind = qBound(0, Folder->FolderKind(), KindCount - 1);
    return Kind * ImagesPerKind + (Folder->GetHasFactors() ? 2 : 0);
}

const QIcon& TExplorerImages::Icon(int ImageIndex)
{
    static std::array<QIcon, ImageCount / 2> Icons;
    static const QIcon None;
    if (ImageIndex < 0 || ImageIndex >= ImageCount)
        return None;
    // Both numbers of a pair share a slot: 6 and 7 both lead to slot 3, where 6 is drawn for the
    // normal state and 7 for the selected one. The view thus switches pictures by itself when a
    // node is selected.
    QIcon& Icon = Icons[size_t(ImageIndex / 2)];
    if (Icon.isNull()) {
        const int Closed = ImageIndex & ~1;
        Icon.addPixmap(DrawImage(Closed), QIcon::Normal);
        Icon.addPixmap(DrawImage(Closed + 1), QIcon::Selected);
    }
    return Icon;
}
