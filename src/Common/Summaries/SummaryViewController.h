#pragma once

#include "Common/AbacusValues.h"

#include <QString>
#include <Qt>

class TAbacusFactor;
class TSummaryEntry;

// A column of a summary tree list as its tag gives its role: -2 the discount column, -1 an
// editable factor column, 0 a plain column, 1 to 4 the price column of that level.
struct TSummaryColumn
{
    QString FieldName;
    int Tag = 0;
    bool ReadOnly = false;

    bool IsFactorColumn() const { return Tag < 0; }
    bool IsPriceColumn() const { return Tag >= 1; }
    // A factor column's level by the start of its field name ("Base" to "Gross", in any case;
    // lvNet for none); lvList for every other column.
    TAbacusLevel Level() const;
};

// A cell: the entry of a row, whether the row has child rows, and the column.
struct TSummaryCell
{
    TSummaryEntry* Entry = nullptr;
    bool HasChildren = false;
    const TSummaryColumn* Column = nullptr;

    bool IsValid() const { return Entry && Column; }
};

// How a cell is drawn; the tree list turns these into colours.
struct TSummaryCellStyle
{
    enum TBackground { bgDefault, bgHighlight, bgWhite, bgLevel, bgLightGrey };
    enum TText { txBlack, txBlue, txWhite, txAqua };
    TBackground Background = bgDefault;
    // The price level for bgLevel: the column's tag.
    int Level = 0;
    TText Text = txBlack;
};

// The rules of a summary tree list: which cells can be edited, how a cell's factor is edited
// or reset, how cells are drawn and marked, and how discounts and prices are shown. The page's
// tree list supplies the focused cell and the factor editor, and rebuilds after a change.
class TSummaryViewController
{
public:
    // Delphi's key codes, which the tree list passes on.
    static constexpr int KeyEnter = 13;
    static constexpr int KeyDelete = 46;

    virtual ~TSummaryViewController() = default;

    virtual void Initialize() {}
    virtual TSummaryCell GetFocusedCell() { return {}; }
    virtual bool IsLevelOverridden(const TSummaryCell& Cell);
    // After an edit or reset: the page recalculates, then rebuilds the tree.
    virtual void Changed() {}
    virtual void RefreshTree() {}
    virtual bool CanEditColumn(const TSummaryCell& Cell);
    virtual bool CanEditEntry(const TSummaryCell& Cell);
    virtual bool EditEntry(const TSummaryCell& Cell);
    // Opens the registered edit form of the factor; whether the user confirmed it.
    virtual bool OpenFactorForm(TAbacusFactor* Factor) = 0;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Editable() const { return FEditable; }
    void SetEditable(bool Value) { FEditable = Value; }
    bool IsEditable() const { return !FReadOnly; }

    bool CanEditFocusedCell();
    bool EditCell(const TSummaryCell& Cell);
    // Edits the entry's own factor at Level; a factor made for a cancelled edit goes again.
    bool EditFactor(TSummaryEntry* Entry, TAbacusLevel Level);
    bool ResetField(const TSummaryCell& Cell);
    void ResetFocusedCell();
    void EditFocusedCell();
    // Enter edits, Delete resets the focused cell; nothing with a modifier held.
    void KeyPressed(int Key, Qt::KeyboardModifiers Shift);

    bool IsCellCustomized(const TSummaryCell& Cell);
    bool IsLevelFlagged(const TSummaryCell& Cell);
    TSummaryCellStyle DrawCell(const TSummaryCell& Cell, bool Selected);
    // The severity image of the "DisplayText" cell; -1 for none.
    int SeverityImage(const TSummaryCell& Cell);
    // A flagged level of an entry row gets the mark.
    bool HasLevelMark(const TSummaryCell& Cell);

    // A discount as "0.00%", a price column's value as ",0.00"; plain text for editing.
    static QString DisplayText(const TSummaryColumn& Column, double Value, bool ForEditing);

private:
    bool FReadOnly = false;
    bool FEditable = false;
};
