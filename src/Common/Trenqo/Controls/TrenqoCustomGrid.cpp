/*
 * Shows the records of a TInstantExposer in a tree view whose columns are matched to the data
 * set's fields by name. FColumns holds the wanted order, widths and captions: ApplyColumns writes
 * them to the header, while SectionResized and TakeHeaderLayout bring the user's changes back.
 * FApplying stops these two directions from answering each other. In the same way currentChanged
 * and FollowCursor keep the focused row and the data set's cursor together, with FSyncing as their
 * guard. Keys pass through keyPressEvent, which chooses between editing, moving and searching.
 */
#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"

#include "Common/Trenqo/Controls/TrenqoColumnChooser.h"
#include "Common/Trenqo/Controls/TrenqoGridDelegate.h"
#include "Common/Trenqo/Controls/TrenqoGridFooter.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "platform/rtl/Format.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

TTrenqoCustomGrid::TTrenqoCustomGrid(QWidget* Parent)
    : TTrenqoFooterView(Parent)
{
    setItemDelegate(new TTrenqoGridDelegate(*this));
    setUniformRowHeights(true);
    setAllColumnsShowFocus(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves between the cells instead of leaving the grid.
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& Pos) { ShowMenu(FHeaderMenu, header()->mapToGlobal(Pos)); });
    connect(header(), &QHeaderView::sectionResized, this, &TTrenqoCustomGrid::SectionResized);
    connect(header(), &QHeaderView::sectionMoved, this, &TTrenqoCustomGrid::TakeHeaderLayout);
    // A data set that opens tells the grid before its header has the new sections; the columns
    // are laid out again once it has them.
    connect(header(), &QHeaderView::sectionCountChanged, this, &TTrenqoCustomGrid::ApplyColumns);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int Section) {
        if (HasBehaviour(gbAutoSort) && model())
            RunGuarded([&] { model()->sort(Section, header()->sortIndicatorOrder()); });
    });
}

TTrenqoCustomGrid::~TTrenqoCustomGrid()
{
    // The base classes' destruction still moves the header; nothing of this class may answer.
    header()->disconnect(this);
    if (FDataSet)
        FDataSet->disconnect(this);
}

// Only makes the connections and does not give the view a model, so the methods that need one test
// model() for themselves. Setting the same data set again does nothing, which keeps the
// connections from being made twice.
void TTrenqoCustomGrid::SetDataSet(TInstantExposer* DataSet)
{
    if (FDataSet == DataSet)
        return;
    if (FDataSet) {
        FDataSet->disconnect(this);
        // The dataChanged connection has the footer as its receiver, so disconnecting this grid
        // alone would leave it in place.
        FDataSet->disconnect(Footer());
    }
    FDataSet = DataSet;
    if (!DataSet)
        return;
    connect(DataSet, &TInstantExposer::CursorMoved, this, &TTrenqoCustomGrid::FollowCursor);
    connect(DataSet, &QAbstractItemModel::modelReset, this, &TTrenqoCustomGrid::ApplyColumns);
    TTrenqoGridFooter* Footer = this->Footer();
    connect(DataSet, &QAbstractItemModel::dataChanged, Footer, [Footer] { Footer->update(); });
    // The error arrives as a signal, not as an exception; throwing it inside RunGuarded shows it
    // in the same way as every other error of an action.
    connect(DataSet, &TInstantExposer::FieldErrorRaised, this,
            [](const QString& Message) { RunGuarded([&] { throw Exception(Message); }); });
}

TTrenqoGridColumn* TTrenqoCustomGrid::AddColumn(const QString& FieldName, const QString& Caption)
{
    auto* Column = new TTrenqoGridColumn(FieldName, Caption, this);
    FColumns.push_back(Column);
    connect(Column, &TTrenqoGridColumn::LayoutChanged, this, &TTrenqoCustomGrid::ColumnLayoutChanged);
    connect(Column, &TTrenqoGridColumn::AppearanceChanged, this, [this] {
        viewport()->update();
        Footer()->update();
    });
    ApplyColumns();
    return Column;
}

TTrenqoGridColumn* TTrenqoCustomGrid::ColumnByField(const QString& FieldName) const
{
    for (TTrenqoGridColumn* Column : FColumns) {
        if (InstantSameFieldName(Column->FieldName(), FieldName))
            return Column;
    }
    return nullptr;
}

// A column's section is the index of its field in the data set, whatever its place on screen. The
// result is -1 while the data set is closed or has no such field, and callers treat such a column
// as not laid out.
int TTrenqoCustomGrid::SectionOf(const TTrenqoGridColumn* Column) const
{
    if (!FDataSet || !Column || !FDataSet->Active())
        return -1;
    const TInstantField* Field = FDataSet->FindField(Column->FieldName());
    return Field ? Field->Index() : -1;
}

// The reverse of SectionOf. A field that no column names gives null, and ApplyColumns hides its
// section.
TTrenqoGridColumn* TTrenqoCustomGrid::ColumnAt(int Section) const
{
    if (!FDataSet || Section < 0 || Section >= FDataSet->FieldCount())
        return nullptr;
    const QString& FieldName = FDataSet->Fields(Section).FieldName();
    for (TTrenqoGridColumn* Column : FColumns) {
        if (InstantSameFieldName(Column->FieldName(), FieldName))
            return Column;
    }
    return nullptr;
}

bool TTrenqoCustomGrid::UsesField(const QString& FieldName) const
{
    return ColumnByField(FieldName) != nullptr;
}

void TTrenqoCustomGrid::ColumnLayoutChanged()
{
    if (!FApplying)
        ApplyColumns();
}

// Lays the header out from FColumns in two passes: the first hides each section without a visible
// column, the second sets label, place, width and resize mode. It can be called at any time, as it
// does nothing without a model or while a layout is already being applied.
void TTrenqoCustomGrid::ApplyColumns()
{
    if (FApplying || !model())
        return;
    {
        // Nested work (a width fitted while the header changes) must not end the guard early.
        const QScopedValueRollback<bool> Applying(FApplying, true);
        QHeaderView* Header = header();
        const int Sections = model()->columnCount(rootIndex());
        // Sections the header does not have yet are laid out when it gets them.
        const int HeaderSections = std::min(Sections, Header->count());
        for (int Section = 0; Section < HeaderSections; ++Section) {
            const TTrenqoGridColumn* Column = ColumnAt(Section);
            Header->setSectionHidden(Section, !Column || !Column->Visible());
        }
        // Visual is the place the next column has to take. With columns on sections 2, 0, 1 and a
        // header still in the order 0, 1, 2, section 2 moves to place 0, after which 0 and 1
        // already stand at places 1 and 2. Hidden columns take a place too, so they come back
        // where they belong.
        int Visual = 0;
        for (TTrenqoGridColumn* Column : FColumns) {
            const int Section = SectionOf(Column);
            if (Section < 0 || Section >= Sections)
                continue;
            FDataSet->Fields(Section).SetDisplayLabel(Column->Caption());
            FDataSet->Fields(Section).SetHeaderFont(Column->HeaderFont() ? QVariant(*Column->HeaderFont())
                                                                         : QVariant());
            // Label and font belong to the field and are set even before the header has the
            // section; place and width have to wait for sectionCountChanged.
            if (Section >= HeaderSections)
                continue;
            if (Header->visualIndex(Section) != Visual)
                Header->moveSection(Header->visualIndex(Section), Visual);
            ++Visual;
            Header->resizeSection(Section, Column->Width());
            Header->setSectionResizeMode(Section,
                                         Column->Sizable() ? QHeaderView::Interactive : QHeaderView::Fixed);
        }
        // The labels and fonts were written to the fields, so the header must be told to read them
        // again.
        if (Sections > 0)
            Q_EMIT model()->headerDataChanged(Qt::Horizontal, 0, Sections - 1);
    }
    if (FAutoWidth)
        FitAutoWidth();
    Footer()->update();
    viewport()->update();
}

// Takes over a width the user dragged. The guard is set around SetWidth so that a LayoutChanged
// from the column does not lay out the whole header in the middle of the drag.
void TTrenqoCustomGrid::SectionResized(int Section, int, int NewSize)
{
    if (FApplying)
        return;
    if (TTrenqoGridColumn* Column = ColumnAt(Section)) {
        const QScopedValueRollback<bool> Applying(FApplying, true);
        Column->SetWidth(NewSize);
    }
}

// Brings a section move back into FColumns. Without it the next ApplyColumns would lay the columns
// out in their old order and undo what the user did.
void TTrenqoCustomGrid::TakeHeaderLayout()
{
    if (FApplying)
        return;
    {
        const QScopedValueRollback<bool> Applying(FApplying, true);
        for (TTrenqoGridColumn* Column : FColumns) {
            const int Section = SectionOf(Column);
            // Qt reports a size of 0 for a hidden section, which would overwrite the width the
            // column should have when it is shown again.
            if (Section >= 0 && !header()->isSectionHidden(Section))
                Column->SetWidth(header()->sectionSize(Section));
        }
    }
    // Unbound columns keep their place among the others.
    std::stable_sort(FColumns.begin(), FColumns.end(),
                     [this](TTrenqoGridColumn* Left, TTrenqoGridColumn* Right) {
                         const int A = SectionOf(Left), B = SectionOf(Right);
                         if (A < 0 || B < 0)
                             return false;
                         return header()->visualIndex(A) < header()->visualIndex(B);
                     });
}

// The model row is the record number here, so RecordOf and NodeOfRecord are each other's reverse;
// an invalid index gives -1.
int TTrenqoCustomGrid::RecordOf(const QModelIndex& Node) const
{
    return Node.isValid() ? Node.row() : -1;
}

QModelIndex TTrenqoCustomGrid::NodeOfRecord(int Record, int Section) const
{
    // A negative section stands for the first shown column, or section 0 when no column is shown.
    if (Section < 0)
        Section = std::max(0, FirstShownSection());
    return model() ? model()->index(Record, Section) : QModelIndex();
}

int TTrenqoCustomGrid::FirstShownSection() const
{
    for (const TTrenqoGridColumn* Column : FColumns) {
        const int Section = SectionOf(Column);
        if (Section >= 0 && Column->Visible())
            return Section;
    }
    return -1;
}

TInstantObject* TTrenqoCustomGrid::ObjectOf(const QModelIndex& Node) const
{
    return FDataSet ? FDataSet->ObjectAt(RecordOf(Node)) : nullptr;
}

QList<TInstantObject*> TTrenqoCustomGrid::SelectedObjects() const
{
    QList<TInstantObject*> Objects;
    if (!selectionModel())
        return Objects;
    QModelIndexList Rows = selectionModel()->selectedRows();
    std::sort(Rows.begin(), Rows.end(), [this](const QModelIndex& A, const QModelIndex& B) {
        return visualRect(A).top() < visualRect(B).top();
    });
    for (const QModelIndex& Row : Rows) {
        // Rows without an object are left out, so the list can be shorter than SelectedCount.
        if (TInstantObject* Object = ObjectOf(Row))
            Objects << Object;
    }
    return Objects;
}

int TTrenqoCustomGrid::SelectedCount() const
{
    return selectionModel() ? int(selectionModel()->selectedRows().size()) : 0;
}

// Gives the text as the user sees it, which is also what Locate searches. A number in a column
// with a display format goes through FormatNumber, anything else uses the model's display text,
// and OnGetText gets that result and has the last word.
QString TTrenqoCustomGrid::CellText(const QModelIndex& Node) const
{
    TTrenqoGridColumn* Column = ColumnAt(Node.column());
    QString Text;
    // A number of a column with a display format is shown in it, as its footer is.
    const TInstantField* Field =
        Column && !Column->DisplayFormat().isEmpty() && FDataSet && FDataSet->Active()
            ? FDataSet->FindField(Column->FieldName())
            : nullptr;
    const bool Number =
        Field && (Field->Kind() == TInstantFieldKind::Float || Field->Kind() == TInstantFieldKind::Integer);
    if (Number && Node.data(TInstantExposer::ValueRole).isValid())
        Text = Column->FormatNumber(Node.data(TInstantExposer::ValueRole).toDouble());
    else
        Text = Node.data(Qt::DisplayRole).toString();
    return Column && Column->OnGetText ? Column->OnGetText(*Column, Node, Text) : Text;
}

QPixmap TTrenqoCustomGrid::CellImage(const QModelIndex& Node) const
{
    TTrenqoGridColumn* Column = ColumnAt(Node.column());
    return Column && Column->OnGetImage ? Column->OnGetImage(*Column, Node) : QPixmap();
}

void TTrenqoCustomGrid::InitCellDraw(TTrenqoCellDraw& Draw) const
{
    Draw.Font = font();
    Draw.TextColor = palette().color(QPalette::Text);
    if (Draw.Column && Draw.Column->Color().isValid())
        Draw.Background = Draw.Column->Color();
    // This comes after the column colour because the highlight has to replace it. A cell that is
    // selected but not focused keeps the colours set above.
    if (Draw.Selected && Draw.Focused) {
        Draw.Background = palette().color(QPalette::Highlight);
        Draw.TextColor = palette().color(QPalette::HighlightedText);
    }
}

TTrenqoCellDraw TTrenqoCustomGrid::CellDraw(const QModelIndex& Node, bool Selected, bool Focused) const
{
    TTrenqoCellDraw Draw;
    Draw.Node = Node;
    Draw.Column = ColumnAt(Node.column());
    Draw.Selected = Selected;
    Draw.Focused = Focused;
    InitCellDraw(Draw);
    // The handler runs last, so it sees the finished defaults and can replace them for this one
    // cell.
    if (OnCustomDrawCell)
        OnCustomDrawCell(const_cast<TTrenqoCustomGrid&>(*this), Draw);
    return Draw;
}

// A sum is added up anew over all records on each call and nothing is kept, so the cost grows with
// the record count. Other kinds of footer start from an empty text, which OnFooterText can fill.
QString TTrenqoCustomGrid::FooterText(TTrenqoGridColumn& Column) const
{
    QString Text;
    const TInstantField* Field =
        FDataSet && FDataSet->Active() ? FDataSet->FindField(Column.FieldName()) : nullptr;
    if (Column.FooterKind() == TTrenqoFooterKind::Sum && Field) {
        double Sum = 0;
        for (int Row = 0; Row < FDataSet->RecordCount(); ++Row)
            Sum += Field->ValueOf(FDataSet->ObjectAt(Row)).toDouble();
        Text = Column.FormatNumber(Sum);
    }
    return Column.OnFooterText ? Column.OnFooterText(Column, Text) : Text;
}

QString TTrenqoCustomGrid::FooterTextAt(int Section) const
{
    TTrenqoGridColumn* Column = ColumnAt(Section);
    return Column ? FooterText(*Column) : QString();
}

Qt::Alignment TTrenqoCustomGrid::FooterAlignmentAt(int Section) const
{
    const TTrenqoGridColumn* Column = ColumnAt(Section);
    return Column ? Column->Alignment() : Qt::AlignLeft;
}

QMenu* TTrenqoCustomGrid::MenuAt(const QPoint& GridPos) const
{
    const QPoint InHeader = header()->mapFrom(this, GridPos);
    if (!header()->isHidden() && header()->rect().contains(InHeader))
        return FHeaderMenu;
    return FPopupMenu;
}

void TTrenqoCustomGrid::ShowMenu(QMenu* Menu, const QPoint& GlobalPos)
{
    if (Menu)
        Menu->popup(GlobalPos);
}

void TTrenqoCustomGrid::contextMenuEvent(QContextMenuEvent* Event)
{
    // The event's own position is relative to the viewport, which begins below the header, so the
    // grid position is worked out from the global one.
    ShowMenu(MenuAt(mapFromGlobal(Event->globalPos())), Event->globalPos());
}

// Only selection and sorting have to be passed on to the view here. Flags such as gbEditing,
// gbAutoSearch and gbEnterThrough are asked for when a key or an edit arrives.
void TTrenqoCustomGrid::SetBehaviour(int Behaviour)
{
    FBehaviour = Behaviour;
    setSelectionMode(HasBehaviour(gbMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    header()->setSectionsClickable(HasBehaviour(gbAutoSort));
    header()->setSortIndicatorShown(HasBehaviour(gbAutoSort));
}

void TTrenqoCustomGrid::SetAutoWidth(bool Value)
{
    FAutoWidth = Value;
    setHorizontalScrollBarPolicy(Value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (Value)
        FitAutoWidth();
}

// Shares the viewport's width among the sizable columns in proportion to their own widths. With a
// viewport of 700, a fixed column of 100 and sizable ones of 100 and 300, Available is 600 and
// Total 400: the first gets 100 * 600 / 400 = 150, the last the remaining 450.
void TTrenqoCustomGrid::FitAutoWidth()
{
    if (!model())
        return;
    // A column of a fixed width keeps it; the others share out what is left.
    std::vector<TTrenqoGridColumn*> Shared;
    int Total = 0;
    int Available = viewport()->width();
    for (TTrenqoGridColumn* Column : FColumns) {
        const int Section = SectionOf(Column);
        if (Section < 0 || header()->isSectionHidden(Section))
            continue;
        if (Column->Sizable()) {
            Shared.push_back(Column);
            Total += Column->Width();
        } else {
            Available -= Column->Width();
        }
    }
    if (Shared.empty() || Total <= 0 || Available <= 0)
        return;
    // Under the guard SectionResized ignores these changes, so the columns keep their own widths
    // as the proportions for the next fit, and repeated resizing adds up no rounding errors.
    const QScopedValueRollback<bool> Applying(FApplying, true);
    int Used = 0;
    for (std::size_t I = 0; I < Shared.size(); ++I) {
        TTrenqoGridColumn* Column = Shared[I];
        // The last column takes what is left, so rounding leaves no gap at the right edge.
        const int Width = I + 1 == Shared.size()
                              ? Available - Used
                              : int(std::lround(double(Column->Width()) * Available / Total));
        header()->resizeSection(SectionOf(Column), std::max(Width, Column->MinWidth()));
        // The size is read back because the minimum width, or a limit of the header, may have made
        // the section wider than its share.
        Used += header()->sectionSize(SectionOf(Column));
    }
}

void TTrenqoCustomGrid::resizeEvent(QResizeEvent* Event)
{
    QTreeView::resizeEvent(Event);
    if (FAutoWidth)
        FitAutoWidth();
}

// Gives each shown column the largest of its content's width, its header's width and its minimum.
// The width is set on the column and not on the header, so the column remains the one that
// decides.
void TTrenqoCustomGrid::BestFitColumns()
{
    if (!model())
        return;
    for (TTrenqoGridColumn* Column : FColumns) {
        const int Section = SectionOf(Column);
        if (Section < 0 || header()->isSectionHidden(Section))
            continue;
        const int Width =
            std::max({sizeHintForColumn(Section), header()->sectionSizeHint(Section), Column->MinWidth()});
        Column->SetWidth(Width);
    }
}

TTrenqoColumnChooser* TTrenqoCustomGrid::ShowColumnChooser(const QPoint& ScreenPos, const QString& Caption)
{
    // The chooser is made once and used again, so it has to reread the columns at each opening to
    // show what has changed since.
    if (!FChooser)
        FChooser = new TTrenqoColumnChooser(*this);
    FChooser->setWindowTitle(Caption);
    FChooser->Reload();
    FChooser->move(ScreenPos);
    FChooser->show();
    return FChooser;
}

// Accepts keys that type a printable character. Control characters such as Backspace, Escape and
// Delete are refused by their code.
bool TTrenqoCustomGrid::IsSearchKey(const QKeyEvent& Event)
{
    const QString Text = Event.text();
    if (Text.isEmpty() || Text.at(0).unicode() <= 31 || Text.at(0).unicode() == 127)
        return false;
    const Qt::KeyboardModifiers Modifiers = Event.modifiers();
    // Ctrl alone marks a shortcut, but Ctrl with Alt is how Windows reports AltGr, which types
    // characters such as @ on many keyboards.
    return !(Modifiers & Qt::ControlModifier) || (Modifiers & Qt::AltModifier);
}

// Adds a typed character to the search text and moves to the matching row. True means the key has
// been used and must not reach the tree view.
bool TTrenqoCustomGrid::SearchKey(const QKeyEvent& Event)
{
    if (!HasBehaviour(gbAutoSearch) || !model())
        return false;
    // Backspace is a control character that IsSearchKey refuses, so it has to be handled first. It
    // shortens the text only while a search is running.
    if (Event.key() == Qt::Key_Backspace && SearchRunning()) {
        FSearchText.chop(1);
        Locate(FSearchText);
        return true;
    }
    // In a cell that can be edited, typing is left to the view, which opens the editor with it.
    if (!IsSearchKey(Event) || CanEditCell(currentIndex()))
        return false;
    FSearchText += Event.text();
    Locate(FSearchText);
    QString Text = FSearchText;
    if (AfterSearch)
        AfterSearch(*this, Text);
    // AfterSearch may change the text; the changed text then becomes the search text and is looked
    // up once more, without calling the handler again.
    if (Text != FSearchText) {
        FSearchText = Text;
        Locate(Text);
    }
    return true;
}

// Looks from the current row downwards for a cell in the current column that starts with Text,
// ignoring case. The current row is tried first, so going from "a" to "an" stays put while the row
// still fits. The search does not wrap, and without a match the focus stays.
void TTrenqoCustomGrid::Locate(const QString& Text)
{
    if (Text.isEmpty())
        return;
    const int Column = std::max(0, currentIndex().column());
    QModelIndex Start = currentIndex().isValid() ? currentIndex().siblingAtColumn(Column)
                                                 : model()->index(0, Column, rootIndex());
    for (QModelIndex Node = Start; Node.isValid(); Node = indexBelow(Node)) {
        if (CellText(Node.siblingAtColumn(Column)).startsWith(Text, Qt::CaseInsensitive)) {
            setCurrentIndex(Node.siblingAtColumn(Column));
            return;
        }
    }
}

// The cheap tests come first and OnEditing is asked only when they all allow editing. SearchKey
// asks here as well as edit, so a handler can be called several times for one key and should do no
// more than decide.
bool TTrenqoCustomGrid::CanEditCell(const QModelIndex& Node) const
{
    if (!Node.isValid() || !HasBehaviour(gbEditing))
        return false;
    const TTrenqoGridColumn* Column = ColumnAt(Node.column());
    if (!Column || Column->ReadOnly() || Column->DisableEditor() || !(Node.flags() & Qt::ItemIsEditable))
        return false;
    bool Allow = true;
    if (OnEditing)
        OnEditing(const_cast<TTrenqoCustomGrid&>(*this), Node, Allow);
    return Allow;
}

bool TTrenqoCustomGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // AllEditTriggers comes from a plain edit(Index) call, as in closeEditor, where the caller has
    // done the check. NoEditTriggers opens no editor and only lets the delegate see the event.
    if (Trigger != QAbstractItemView::AllEditTriggers && Trigger != QAbstractItemView::NoEditTriggers &&
        !CanEditCell(Index))
        return false;
    return QTreeView::edit(Index, Trigger, Event);
}

// Finds the next shown cell with a tab stop, in the order seen on screen, going on to the rows
// below. With sections placed 2, 0, 1, a start in section 2 tries 0, then 1, then section 2 of the
// next row. After the last row the result is invalid.
QModelIndex TTrenqoCustomGrid::NextCell(const QModelIndex& From) const
{
    if (!From.isValid())
        return {};
    const QHeaderView* Header = header();
    QModelIndex Row = From;
    int Visual = Header->visualIndex(From.column()) + 1;
    while (Row.isValid()) {
        for (; Visual < Header->count(); ++Visual) {
            const int Section = Header->logicalIndex(Visual);
            const TTrenqoGridColumn* Column = ColumnAt(Section);
            if (!Header->isSectionHidden(Section) && Column && Column->TabStop())
                return Row.siblingAtColumn(Section);
        }
        Row = indexBelow(Row);
        Visual = 0;
    }
    return {};
}

void TTrenqoCustomGrid::keyPressEvent(QKeyEvent* Event)
{
    RunGuarded([&] {
        // Enter on the number pad carries the keypad modifier and must still count as a plain key.
        const bool Plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (Event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // An editor comes before moving on: with both behaviours set, Enter opens a cell that
            // can be edited and steps past one that cannot.
            if (Plain && HasBehaviour(gbEnterShowEditor) && CanEditCell(currentIndex())) {
                edit(currentIndex(), QAbstractItemView::EditKeyPressed, Event);
            } else if (Plain && HasBehaviour(gbEnterThrough)) {
                const QModelIndex Next = NextCell(currentIndex());
                if (Next.isValid())
                    setCurrentIndex(Next);
            } else {
                QTreeView::keyPressEvent(Event);
            }
            return;
        case Qt::Key_Tab:
            if (Plain) {
                const QModelIndex Next = NextCell(currentIndex());
                if (Next.isValid())
                    setCurrentIndex(Next);
                // Tab is used up even when no next cell exists, so the focus stays in the grid at
                // the last one.
                return;
            }
            break;
        case Qt::Key_Escape:
            // The first Escape ends only the search; changes to the record are cancelled by an
            // Escape pressed when no search is running.
            if (SearchRunning()) {
                EndSearch();
                return;
            }
            if (FDataSet && FDataSet->IsEditing()) {
                FDataSet->Cancel();
                return;
            }
            break;
        default:
            if (SearchKey(*Event))
                return;
            break;
        }
        // Holding Shift or AltGr for the next character sends a key event of its own, which must
        // not end the search.
        if (Event->key() != Qt::Key_Shift && Event->key() != Qt::Key_Control && Event->key() != Qt::Key_Alt)
            EndSearch();
        QTreeView::keyPressEvent(Event);
    });
}

void TTrenqoCustomGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint)
{
    // A tree view would take the cell below, and on the last row the same cell again, so that
    // what is typed next replaces what was just typed.
    if (Hint != QAbstractItemDelegate::EditNextItem) {
        QTreeView::closeEditor(Editor, Hint);
        return;
    }
    // NoHint makes the base class close the editor without moving; the move is made below through
    // NextCell, which skips hidden columns and those without a tab stop.
    QTreeView::closeEditor(Editor, QAbstractItemDelegate::NoHint);
    const QModelIndex Next = NextCell(currentIndex());
    if (!Next.isValid())
        return;
    setCurrentIndex(Next);
    // A row that could not be left keeps the focus.
    if (currentIndex() == Next && CanEditCell(Next))
        edit(Next);
}

// Moves the data set's cursor after the focus. FSyncing marks changes that FollowCursor makes
// itself, which must not be sent back to the data set.
void TTrenqoCustomGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    QTreeView::currentChanged(Current, Previous);
    if (FSyncing || !FDataSet || !FDataSet->Active() || !Current.isValid())
        return;
    const int Record = RecordOf(Current);
    // A move between cells of the same row ends here, so it does not touch the record.
    if (Record == FDataSet->RecNo())
        return;
    RunGuarded([&] { FDataSet->SetRecNo(Record); });
    // A post that failed keeps the cursor where it was; so does the focus.
    if (FDataSet && FDataSet->RecNo() != Record) {
        const QPointer<TTrenqoCustomGrid> Self(this);
        // The selection model is still in the middle of this change, so the focus is put back only
        // once control has returned to the event loop. By then the cursor may have moved again,
        // which is why RecNo is read at that point.
        QTimer::singleShot(0, this, [Self] {
            if (Self && Self->FDataSet)
                Self->FollowCursor(Self->FDataSet->RecNo());
        });
    }
}

// Moves the focus after the data set's cursor and keeps the current column, so stepping through
// records does not jump sideways. With no current cell the first column is used. FSyncing must be
// reset on each way out, or currentChanged would go on ignoring the user's moves.
void TTrenqoCustomGrid::FollowCursor(int RecNo)
{
    if (!model())
        return;
    FSyncing = true;
    const int Column = currentIndex().isValid() ? currentIndex().column()
                                                : SectionOf(FColumns.empty() ? nullptr : FColumns.front());
    const QModelIndex Node = NodeOfRecord(RecNo, Column);
    if (Node.isValid()) {
        // With multiple selection only the focus moves, since selecting the row would clear the
        // rows the user has picked.
        selectionModel()->setCurrentIndex(Node, HasBehaviour(gbMultiSelect)
                                                    ? QItemSelectionModel::NoUpdate
                                                    : QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        scrollTo(Node);
    } else if (selectionModel()) {
        // A record number without a row, as in an empty data set, leaves no current cell.
        selectionModel()->clearCurrentIndex();
    }
    FSyncing = false;
}

// Makes the data set show the values of Node's record until the matching EndNodeRecord, without
// moving its cursor. Calls may nest, but only the outermost one chooses the record; an inner call
// with another node changes nothing.
void TTrenqoCustomGrid::BeginNodeRecord(const QModelIndex& Node)
{
    if (FNodeRecordNesting == 0 && FDataSet && FDataSet->Active() && Node.isValid())
        FDataSet->SetDisplayRecord(RecordOf(Node));
    // The count goes up even when no record was set, so each call needs its EndNodeRecord in every
    // case.
    ++FNodeRecordNesting;
}

void TTrenqoCustomGrid::EndNodeRecord()
{
    if (--FNodeRecordNesting == 0 && FDataSet)
        FDataSet->ClearDisplayRecord();
}

void TTrenqoCustomGrid::DoAfterDrawCell(QPainter& Canvas, const QRect& Rect, const QModelIndex& Node,
                                        int Column)
{
    if (AfterDrawCell)
        AfterDrawCell(*this, Canvas, Rect, Node, Column);
}
