// What the content page shows: cell texts, footers, colours, icons, the columns' editability
// per row and the info panel.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentImages.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusNote.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "platform/binding/InstantPropertyAccess.h"
#include "platform/rtl/Format.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Works out what the grid draws for a row and what the panel says about the shown node. The cell
// functions find the column and the row's object from the index and then choose by field name, so
// a renamed field has to be renamed here too. CanEditColumn is the common rule on editing:
// UpdateColumnState turns it into read-only columns, and CustomDrawCell into colour. TextIcons and
// TextIconRect divide the icons of the text cell between them, the one giving their order and the
// other their places.
const QString AmountPattern = u",0.00"_s;
// The icons of a cell: their width and the distance from one to the next.
constexpr int IconWidth = 16;
constexpr int IconPitch = 18;

// Price, sum and total columns: read through a field path or one of the display prices.
bool IsPriceField(const QString& Field)
{
    // The dot belongs to the prefix, so a field called just "Price" does not count, while
    // "DisplayArticleListPrice" does by its ending.
    return Field.startsWith(u"Price.") || Field.startsWith(u"Total.") || Field.endsWith(u"ListPrice");
}

bool IsTextLine(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    return Line && Line->IsTextLine();
}

// Not approved: a line whose state is the alternate one.
bool IsNotApproved(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    return Line && Line->State() == 1;
}

} // namespace

QString TNodeContentViewForm::CellText(const QModelIndex& Index, const QString& Text) const
{
    const TTrenqoGridColumn* Shown = FGrid->ColumnAt(Index.column());
    auto* Row = InstantCast<TAbacusNode>(FGrid->ObjectOf(Index));
    // Without a column or a node behind the cell, the grid's own text stands.
    if (!Shown || !Row)
        return Text;
    const QString& Field = Shown->FieldName();
    // The number is edited as typed and shown in its display form.
    if (Field == u"Number")
        return Row->GetDisplayNumber();
    // In simple mode a caret is shown as a space: "A^B" reads "A B". The replacement is made on a
    // copy, so the text passed in is left alone.
    if (Field == u"Text" && FSimpleMode)
        return QString(Text).replace(u'^', u' ');
    if (!IsPriceField(Field))
        return Text;
    // A text line shows empty price cells, not zeros.
    if (IsTextLine(Row))
        return {};
    // Formatted from the raw value, not from Text, so nothing depends on how the exposer wrote the
    // number. A value that cannot be converted counts as 0.
    return FormatFloat(AmountPattern, Index.data(TInstantExposer::ValueRole).toDouble());
}

QString TNodeContentViewForm::FooterText(const TTrenqoGridColumn& Column) const
{
    // Every footer shows the shown node's own value, not a sum of its rows.
    TAbacusNode* Shown = Node();
    if (!Shown)
        return {};
    // The column's field path is read on the shown node, so it must make sense there as well as on
    // the rows. Only doubles and strings give a footer; any other type, whole numbers included,
    // leaves it blank.
    const QVariant Value = TInstantPropertyPath(Column.FieldName()).Read(Shown);
    if (Value.metaType().id() == QMetaType::Double)
        return FormatFloat(AmountPattern, Value.toDouble());
    if (Value.metaType().id() == QMetaType::QString)
        return Value.toString();
    return {};
}

// Columns not named here cannot be edited. Number, text and quantity are open on every node; for
// the prices and labour times the node itself answers.
bool TNodeContentViewForm::CanEditColumn(TAbacusNode* Node, const TTrenqoGridColumn* Column) const
{
    if (!Node || !Column)
        return false;
    const QString& Field = Column->FieldName();
    if (Field == u"Number" || Field == u"Text" || Field == u"DisplayQuantity")
        return true;
    if (Field == u"DisplayArticleListPrice")
        return Node->GetCanEditArticlePrice();
    if (Field == u"DisplayLabourListPrice")
        return Node->GetCanEditLabourPrice();
    if (Field == u"DisplayLabourTimeLevel0Text" || Field == u"DisplayLabourTimeLevel1Text")
        return Node->GetCanEditLabourTime();
    return false;
}

void TNodeContentViewForm::UpdateColumnState()
{
    // A new row is not under the grid's focus yet; the exposer's cursor is.
    TAbacusNode* Row = FExposer.Active() && FExposer.IsEditing() ? CurrentNode() : FocusedNode();
    for (TTrenqoGridColumn* Each : FGrid->Columns()) {
        // Without a row the answer is false for every column, so the whole grid becomes read-only.
        // The states belong to the columns, not the cells, and hold only for this row.
        const bool Editable = CanEditColumn(Row, Each);
        Each->SetReadOnly(!Editable);
        // The text and article price columns can still be edited, but are no tab stops.
        Each->SetTabStop(Editable && Each->FieldName() != u"Text" &&
                         Each->FieldName() != u"DisplayArticleListPrice");
    }
}

void TNodeContentViewForm::CustomDrawCell(TTrenqoCellDraw& Draw) const
{
    auto* Row = InstantCast<TAbacusNode>(FGrid->ObjectOf(Draw.Node));
    if (!Row || !Draw.Column)
        return;
    // A row that is not approved is grey, in a darker shade when selected; the other rules build
    // on this colour.
    const QColor Base = IsNotApproved(Row)
                            ? (Draw.Selected ? QColor(0x80, 0x80, 0x80) : QColor(0xA0, 0xA0, 0xA0))
                            : QColor(Qt::black);
    const QString& Field = Draw.Column->FieldName();
    // Marked normally means editable. In a line's article price cell it means instead that the
    // price is ignored; a folder keeps the first meaning there.
    bool Marked = CanEditColumn(Row, Draw.Column);
    if (Field == u"DisplayArticleListPrice")
        if (auto* Line = InstantCast<TLine>(Row))
            Marked = Line->IgnoreArticlePrice();
    const QColor MarkedColor = Marked ? QColor(Qt::blue) : Base;
    if (Draw.Focused) {
        Draw.TextColor = Base;
    } else if (!FShowNodeActions) {
        // In an editor only the article list price is marked.
        Draw.TextColor = Field == u"DisplayArticleListPrice" ? MarkedColor : Base;
    } else if (Draw.Column->Tag() > 0) {
        Draw.Background = LevelColor(Draw.Column->Tag(), 1);
        Draw.TextColor = MarkedColor;
    } else {
        Draw.TextColor = Base;
    }
    // Comes after the choices above and overrides them, so a line's own text in place of its
    // subject's stays recognisable even on a grey row.
    if (Field == u"Text" && !FSimpleMode)
        if (auto* Line = InstantCast<TLine>(Row); Line && Line->Subject() && !Line->OwnText().isEmpty())
            Draw.TextColor = Draw.Focused ? QColor(Qt::cyan) : QColor(Qt::blue);
    if (Field == u"IsActive" && Draw.Selected && !Draw.Focused)
        Draw.Background = LevelColor(0, 1);
}

// The order of the list is the order of the slots, counted from the right edge: the note first,
// then extras, then related labour. A missing icon leaves no gap, as the next one moves up.
std::vector<TNodeContentViewForm::TTextIcon> TNodeContentViewForm::TextIcons(TAbacusNode* Row) const
{
    std::vector<TTextIcon> Icons;
    if (!Row)
        return Icons;
    if (Row->GetHasNote())
        Icons.push_back(tiNote);
    if (auto* Line = InstantCast<TLine>(Row)) {
        if (Line->HasOptionalContent())
            Icons.push_back(tiExtras);
        if (Line->HasSupplementalContent())
            Icons.push_back(tiRelatedLabour);
    }
    return Icons;
}

QRect TNodeContentViewForm::TextIconRect(const QRect& Cell, int Slot)
{
    // QRect::right() is the last pixel inside, hence the + 1. In a cell 100 wide starting at 0,
    // slot 0 begins at 100 - 18 = 82 and slot 1 at 64, which leaves 2 pixels between icons.
    const int Left = Cell.right() + 1 - (Slot + 1) * IconPitch;
    return {Left, Cell.top() + (Cell.height() - IconWidth) / 2, IconWidth, IconWidth};
}

void TNodeContentViewForm::AfterDrawCell(QPainter& Canvas, const QRect& Rect, const QModelIndex& Index,
                                         int ColumnIndex) const
{
    const TTrenqoGridColumn* Shown = FGrid->ColumnAt(ColumnIndex);
    auto* Row = InstantCast<TAbacusNode>(FGrid->ObjectOf(Index));
    if (!Shown || !Row)
        return;
    if (Shown->FieldName() == u"Number") {
        // Only lines get the lock, at the left edge; a locked folder shows none.
        if (InstantCast<TLine>(Row) && Row->GetIsLocked())
            TContentImages::Lock().paint(
                &Canvas,
                QRect(Rect.left(), Rect.top() + (Rect.height() - IconWidth) / 2, IconWidth, IconWidth));
        return;
    }
    if (Shown->FieldName() != u"Text")
        return;
    const std::vector<TTextIcon> Icons = TextIcons(Row);
    for (std::size_t Slot = 0; Slot < Icons.size(); ++Slot) {
        // Related labour is the default, replaced for the other two kinds. The cast to a line for
        // extras holds because TextIcons gives that icon to lines only.
        const QIcon* Image = &TContentImages::RelatedLabour();
        if (Icons[Slot] == tiNote)
            Image = &TContentImages::Severity(Row->GetNoteSeverity());
        else if (Icons[Slot] == tiExtras)
            Image = &TContentImages::Extras(static_cast<TLine*>(Row)->HasExtras());
        Image->paint(&Canvas, TextIconRect(Rect, int(Slot)));
    }
}

void TNodeContentViewForm::UpdateInfoPanel()
{
    QStringList Parts;
    if (TAbacusNode* Shown = Node(); Shown && Shown->HasNote())
        for (const QString& Property : Shown->Note()->Properties()) {
            // Split at the first equals sign only: "A=B=C" becomes "A: B=C". A property without
            // one is shown as it is.
            const qsizetype Equals = Property.indexOf(u'=');
            Parts << (Equals < 0 ? Property
                                 : u"%1: %2"_s.arg(Property.left(Equals), Property.mid(Equals + 1)));
        }
    FInfoLabel->setText(Parts.join(u", "_s));
    // The order of the tests matters: Parts is filled only when there is a node with a note, so
    // both may be used after the first test.
    FFinishButton->setVisible(!Parts.isEmpty() && !Node()->Note()->IsCompleted());
    // Hides the label's parent, and with it everything the parent holds, when there is nothing to
    // tell.
    FInfoLabel->parentWidget()->setVisible(!Parts.isEmpty());
}
