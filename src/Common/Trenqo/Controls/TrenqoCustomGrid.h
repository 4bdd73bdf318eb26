#pragma once

#include "Common/Trenqo/Controls/TrenqoFooterView.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include "platform/binding/InstantExposer.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <vector>

class TTrenqoColumnChooser;

// What drawing one cell uses: the grid fills it in, a custom-draw handler may change it.
struct TTrenqoCellDraw
{
    QModelIndex Node;
    TTrenqoGridColumn* Column = nullptr;
    bool Selected = false;
    // The focused cell: the focused row's focused column.
    bool Focused = false;
    // Invalid for the view's base colour.
    QColor Background;
    QColor TextColor;
    QFont Font;
    // False: only the background is drawn, without text, check box or picture.
    bool ContentShown = true;
    // Drawn over the background when it has a style (a hatching).
    QBrush Pattern;
};

// The common ground of the grid and the tree list: a view over an exposer whose columns are
// TTrenqoGridColumn objects bound to fields by name, with the cursor of the exposer and the
// focused row kept together, an incremental search, a header menu, a footer strip tied to the
// header, column chooser, best fit and automatic column widths. What a cell shows and in which
// colours are functions of the grid (CellText, CellDraw, FooterText) that the painting calls.
class TTrenqoCustomGrid : public TTrenqoFooterView
{
    Q_OBJECT

public:
    // After a cell is drawn (Sender, canvas, cell rectangle, node, column index).
    using TDrawCellEvent = std::function<void(TTrenqoCustomGrid& Sender, QPainter& Canvas, const QRect& Rect,
                                              const QModelIndex& Node, int Column)>;
    // After each key of an incremental search; may change the search text.
    using TSearchEvent = std::function<void(TTrenqoCustomGrid& Sender, QString& Text)>;
    using TCustomDrawEvent = std::function<void(TTrenqoCustomGrid& Sender, TTrenqoCellDraw& Draw)>;
    // Before a cell's editor opens, for a cell that the column and the field let be edited;
    // Allow comes in true.
    using TEditingEvent =
        std::function<void(TTrenqoCustomGrid& Sender, const QModelIndex& Node, bool& Allow)>;

    enum TBehaviour {
        gbAutoSearch = 1,
        gbAutoSort = 2,
        gbEditing = 4,
        gbEnterShowEditor = 8,
        // Enter moves on to the next cell.
        gbEnterThrough = 16,
        gbMultiSelect = 32,
    };

    explicit TTrenqoCustomGrid(QWidget* Parent = nullptr);
    ~TTrenqoCustomGrid() override;

    TInstantExposer* DataSet() const { return FDataSet; }
    // Not owned.
    virtual void SetDataSet(TInstantExposer* DataSet);
    const QString& KeyFieldName() const { return FKeyFieldName; }
    void SetKeyFieldName(const QString& Name) { FKeyFieldName = Name; }

    // A new column after the others (owned by the grid).
    TTrenqoGridColumn* AddColumn(const QString& FieldName, const QString& Caption);
    // In display order.
    const std::vector<TTrenqoGridColumn*>& Columns() const { return FColumns; }
    TTrenqoGridColumn* ColumnByField(const QString& FieldName) const;
    // The column of a model column, none for a model column no grid column shows.
    TTrenqoGridColumn* ColumnAt(int Section) const;
    // The model column of a column; -1 while it is bound to no field of the data set.
    int SectionOf(const TTrenqoGridColumn* Column) const;
    // Whether the grid needs the field: one of its columns is bound to it (names compared with
    // the letters A to Z without case). The exposers ask this to include only what is shown.
    virtual bool UsesField(const QString& FieldName) const;
    // Brings the header in line with the columns (order, visibility, widths, captions).
    void ApplyColumns();
    // The columns take the header's order and widths (after the user or a stored layout changed them).
    void TakeHeaderLayout();

    // The exposer row of a node, -1 for none.
    virtual int RecordOf(const QModelIndex& Node) const;
    // The node of a record in a model column; -1 for the first column shown.
    virtual QModelIndex NodeOfRecord(int Record, int Section = -1) const;
    TInstantObject* ObjectOf(const QModelIndex& Node) const;
    // The model column of the first column shown; -1 when none is shown.
    int FirstShownSection() const;
    TTrenqoGridColumn* FocusedColumn() const { return ColumnAt(currentIndex().column()); }
    // The objects of the selected rows in row order.
    QList<TInstantObject*> SelectedObjects() const;
    int SelectedCount() const;

    // What a cell shows: the column's text handler over the field's display text, or over the
    // number in the column's display format when the column has one.
    QString CellText(const QModelIndex& Node) const;
    // The picture a cell shows before its text: its column's; a null picture for none.
    QPixmap CellImage(const QModelIndex& Node) const;
    // The colours of a cell, after the custom-draw handler.
    TTrenqoCellDraw CellDraw(const QModelIndex& Node, bool Selected, bool Focused) const;
    // A summing column's sum over all rows (in its display format), passed through its handler.
    QString FooterText(TTrenqoGridColumn& Column) const;
    QString FooterTextAt(int Section) const override;
    Qt::Alignment FooterAlignmentAt(int Section) const override;

    QMenu* HeaderMenu() const { return FHeaderMenu; }
    void SetHeaderMenu(QMenu* Menu) { FHeaderMenu = Menu; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }
    // The menu for a right click at a point of the grid: the header menu over the header, the
    // popup menu elsewhere; none when that menu is not assigned.
    QMenu* MenuAt(const QPoint& GridPos) const;

    int Behaviour() const { return FBehaviour; }
    void SetBehaviour(int Behaviour);
    bool HasBehaviour(TBehaviour Option) const { return FBehaviour & Option; }
    // Columns fill the grid's width.
    bool AutoWidth() const { return FAutoWidth; }
    void SetAutoWidth(bool Value);
    // Fits every visible column to its contents and caption.
    void BestFitColumns();
    // Opens the column chooser at a point of the screen; it lists the customizable columns.
    TTrenqoColumnChooser* ShowColumnChooser(const QPoint& ScreenPos, const QString& Caption);

    bool SearchRunning() const { return !FSearchText.isEmpty(); }
    const QString& SearchText() const { return FSearchText; }
    void EndSearch() { FSearchText.clear(); }
    // A key that goes on with an incremental search: a character (code above 31), and Ctrl not
    // held without Alt (so AltGr characters count).
    static bool IsSearchKey(const QKeyEvent& Event);

    // While a node is drawn its record is the exposer's current one for field reads, without a
    // move of the cursor. Nested.
    void BeginNodeRecord(const QModelIndex& Node);
    void EndNodeRecord();

    using QTreeView::edit;
    bool IsEditorOpen() const { return state() == QAbstractItemView::EditingState; }
    bool CanEditCell(const QModelIndex& Node) const;

    TDrawCellEvent AfterDrawCell;
    TSearchEvent AfterSearch;
    TCustomDrawEvent OnCustomDrawCell;
    TEditingEvent OnEditing;

protected:
    virtual void DoAfterDrawCell(QPainter& Canvas, const QRect& Rect, const QModelIndex& Node, int Column);
    // The colours before the handlers: the palette's, and the column's background.
    virtual void InitCellDraw(TTrenqoCellDraw& Draw) const;
    // Runs the incremental search a step with the typed text; true when the key was used.
    bool SearchKey(const QKeyEvent& Event);
    // The next cell whose column has a Tab stop, wrapping to the next row.
    QModelIndex NextCell(const QModelIndex& From) const;

    void keyPressEvent(QKeyEvent* Event) override;
    // Tab in an editor moves on as Tab in the grid does, to the next cell with a Tab stop, and
    // opens that cell's editor; from the last cell it only ends the edit.
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
    void keyboardSearch(const QString&) override {}
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    friend class TTrenqoGridDelegate;

    void ColumnLayoutChanged();
    void FollowCursor(int RecNo);
    void SectionResized(int Section, int OldSize, int NewSize);
    void FitAutoWidth();
    void Locate(const QString& Text);
    void ShowMenu(QMenu* Menu, const QPoint& GlobalPos);

    QPointer<TInstantExposer> FDataSet;
    QString FKeyFieldName;
    std::vector<TTrenqoGridColumn*> FColumns;
    QPointer<QMenu> FHeaderMenu;
    QPointer<QMenu> FPopupMenu;
    int FBehaviour = gbAutoSearch | gbEditing;
    bool FAutoWidth = false;
    QString FSearchText;
    int FNodeRecordNesting = 0;
    bool FSyncing = false;
    bool FApplying = false;
    TTrenqoColumnChooser* FChooser = nullptr;
};
