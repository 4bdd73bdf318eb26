/*
 * Stores the settings of one column and reports changes through two signals, one for layout and
 * one for appearance. Setters store the new value before emitting, so a directly connected
 * listener already reads it. Those that compare first stay silent on an equal value, while the
 * others emit on each call.
 */
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include "platform/rtl/Format.h"

#include <algorithm>

TTrenqoGridColumn::TTrenqoGridColumn(const QString& FieldName, const QString& Caption, QObject* Parent)
    : QObject(Parent)
    , FFieldName(FieldName)
    , FCaption(Caption)
{
}

void TTrenqoGridColumn::SetFieldName(const QString& Name)
{
    // The comparison respects case, so going from Price to PRICE counts as a change.
    if (FFieldName == Name)
        return;
    FFieldName = Name;
    Q_EMIT LayoutChanged();
}

void TTrenqoGridColumn::SetCaption(const QString& Caption)
{
    if (FCaption == Caption)
        return;
    FCaption = Caption;
    Q_EMIT LayoutChanged();
}

void TTrenqoGridColumn::SetVisible(bool Visible)
{
    if (FVisible == Visible)
        return;
    FVisible = Visible;
    Q_EMIT LayoutChanged();
}

void TTrenqoGridColumn::SetWidth(int Width)
{
    // Clamped before the comparison: with a minimum of 16, a request for 10 on a column already 16
    // wide emits nothing.
    Width = std::max(Width, FMinWidth);
    if (FWidth == Width)
        return;
    FWidth = Width;
    Q_EMIT LayoutChanged();
}

void TTrenqoGridColumn::SetMinWidth(int Width)
{
    // Stored first because SetWidth clamps against it. Raising the minimum from 16 to 100 on an 80
    // wide column makes it 100 wide and emits LayoutChanged once; lowering the minimum keeps the
    // width and emits nothing.
    FMinWidth = Width;
    if (FWidth < Width)
        SetWidth(Width);
}

void TTrenqoGridColumn::SetSizable(bool Value)
{
    if (FSizable == Value)
        return;
    FSizable = Value;
    Q_EMIT LayoutChanged();
}

void TTrenqoGridColumn::SetAlignment(Qt::Alignment Alignment)
{
    FAlignment = Alignment;
    Q_EMIT AppearanceChanged();
}

void TTrenqoGridColumn::SetColor(const QColor& Color)
{
    if (FColor == Color)
        return;
    FColor = Color;
    Q_EMIT AppearanceChanged();
}

void TTrenqoGridColumn::SetHeaderFont(const QFont& Font)
{
    FHeaderFont = Font;
    // The header takes its captions and their fonts when the columns are laid out.
    Q_EMIT LayoutChanged();
}

void TTrenqoGridColumn::SetFooterKind(TTrenqoFooterKind Kind)
{
    FFooterKind = Kind;
    Q_EMIT AppearanceChanged();
}

void TTrenqoGridColumn::SetDisplayFormat(const QString& Pattern)
{
    if (FDisplayFormat == Pattern)
        return;
    FDisplayFormat = Pattern;
    Q_EMIT AppearanceChanged();
}

QString TTrenqoGridColumn::FormatNumber(double Value) const
{
    return FDisplayFormat.isEmpty() ? FloatToStr(Value) : FormatFloat(FDisplayFormat, Value);
}
