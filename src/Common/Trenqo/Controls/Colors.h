#pragma once

#include <QColor>
#include <QtGlobal>

class QObject;
class TTrenqoCustomGrid;
class TTrenqoGridColumn;

// A colour as the old program wrote it, $00BBGGRR: ColorFromBgr(0xC6C6DB) is
// QColor(0xDB, 0xC6, 0xC6).
QColor ColorFromBgr(quint32 Bgr);

// The level colour table: price level (column) 0 to 4 by shade (level) 0 to 2, in $BBGGRR.
inline constexpr quint32 LevelColors[3][5] = {
    {0xF0F0F0, 0xC6C6DB, 0xC6DBDB, 0xEFCCCC, 0xC6DBC6},
    {0xF0F0F0, 0xD6D6EB, 0xD6EBEB, 0xFFDCDC, 0xD6EBD6},
    {0xFAFAFA, 0xE6E6FB, 0xE6FBFB, 0xFFD8D8, 0xE6FBE6},
};
// The table entry; an invalid colour outside the table.
QColor GetLevelColor(int Column, int Level);
inline QColor LevelColor(int Column, int Level)
{
    return GetLevelColor(Column, Level);
}
// Index 0 white, 1 $D8D8D8; an invalid colour for any other index.
QColor ShadeColor(int Index);

// Writes the published property "Color" when Instance has one; a widget without it gets the
// colour as its background (the base of edits and lists, the window of other widgets). Nothing
// for other objects or an invalid colour.
void SetColorProperty(QObject* Instance, const QColor& Color);
void SetShadeColor(QObject* Control, int Index);
// A column whose Tag is 1 to 4 gets the level colour of its Tag in shade 1; others keep theirs.
void SetColumnLevelColor(TTrenqoGridColumn& Column);
// The grid's highlight (the system's, with white text) and the colours of selected cells that
// are not focused ($E0E0E0 with black text); then every column in its level colour
// (UseColumnColors) or in the window colour.
void ApplyGridColors(TTrenqoCustomGrid& Grid, bool UseColumnColors);
