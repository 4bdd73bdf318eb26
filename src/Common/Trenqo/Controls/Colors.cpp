/*
 * Turns $BBGGRR numbers into QColor values and puts them on controls and grids. A request outside
 * the tables gives an invalid QColor, which SetColorProperty ignores, so a wrong shade index
 * leaves a control as it was. ApplyGridColors colours a whole grid and goes through
 * SetColumnLevelColor for the columns when level colours are wanted.
 */
#include "Common/Trenqo/Controls/Colors.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

QColor ColorFromBgr(quint32 Bgr)
{
    // Red sits in the lowest byte, the reverse of Qt's 0xRRGGBB; bits above the lowest 24 are
    // dropped.
    return QColor(int(Bgr & 0xFF), int((Bgr >> 8) & 0xFF), int((Bgr >> 16) & 0xFF));
}

QColor GetLevelColor(int Column, int Level)
{
    if (Column < 0 || Column > 4 || Level < 0 || Level > 2)
        return {};
    // The table is indexed by level first: column 1 at level 0 reads LevelColors[0][1], 0xC6C6DB.
    return ColorFromBgr(LevelColors[Level][Column]);
}

QColor ShadeColor(int Index)
{
    switch (Index) {
    case 0:
        return ColorFromBgr(0xFFFFFF);
    case 1:
        return ColorFromBgr(0xD8D8D8);
    default:
        return {};
    }
}

void SetColorProperty(QObject* Instance, const QColor& Color)
{
    if (!Instance || !Color.isValid())
        return;
    const QMetaObject* Meta = Instance->metaObject();
    const int Index = Meta->indexOfProperty("Color");
    if (Index >= 0 && Meta->property(Index).isWritable()) {
        Meta->property(Index).write(Instance, Color);
        return;
    }
    auto* Widget = qobject_cast<QWidget*>(Instance);
    if (!Widget)
        return;
    QPalette Palette = Widget->palette();
    const bool HasBase = qobject_cast<QLineEdit*>(Widget) || qobject_cast<QAbstractItemView*>(Widget) ||
                         qobject_cast<QTextEdit*>(Widget) || qobject_cast<QPlainTextEdit*>(Widget);
    if (HasBase) {
        Palette.setColor(QPalette::Base, Color);
    } else {
        Palette.setColor(QPalette::Window, Color);
        // A plain widget does not paint its Window colour by itself, so the palette alone would
        // change nothing.
        Widget->setAutoFillBackground(true);
    }
    Widget->setPalette(Palette);
}

void SetShadeColor(QObject* Control, int Index)
{
    SetColorProperty(Control, ShadeColor(Index));
}

void SetColumnLevelColor(TTrenqoGridColumn& Column)
{
    // Column 0 of the table is left out, so a Tag of 0 means no level colour.
    if (Column.Tag() >= 1 && Column.Tag() <= 4)
        Column.SetColor(LevelColor(Column.Tag(), 1));
}

void ApplyGridColors(TTrenqoCustomGrid& Grid, bool UseColumnColors)
{
    // Only a TTrenqoDBGrid has the selection colours; any other grid goes straight on to its
    // columns.
    if (auto* DBGrid = qobject_cast<TTrenqoDBGrid*>(&Grid)) {
        QPalette Palette = DBGrid->palette();
        Palette.setColor(QPalette::Highlight, QApplication::palette().color(QPalette::Highlight));
        Palette.setColor(QPalette::HighlightedText, ColorFromBgr(0xFFFFFF));
        DBGrid->setPalette(Palette);
        DBGrid->SetSelectColor(ColorFromBgr(0xE0E0E0));
        DBGrid->SetSelectTextColor(ColorFromBgr(0x000000));
    }
    for (TTrenqoGridColumn* Column : Grid.Columns()) {
        if (UseColumnColors)
            SetColumnLevelColor(*Column);
        else
            Column->SetColor(Grid.palette().color(QPalette::Base));
    }
}
