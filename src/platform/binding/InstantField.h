#pragma once

#include "platform/binding/InstantPropertyAccess.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

class TInstantExposer;
class TInstantObject;

// Field names compare without regard to the case of the letters A to Z only.
bool InstantSameFieldName(const QString& Left, const QString& Right);

enum class TInstantFieldKind { Text, Integer, Float, Boolean, DateTime, Enumeration, Object, Other };

// One column of an exposer: a property path of the exposer's object class with its label, its
// display format and optional text handlers. The field reads any row's object; writing goes
// through the exposer, which puts the current row into edit first.
class TInstantField
{
public:
    // What the field shows (DisplayText true) or hands to an editor (false) for Object.
    using TGetTextEvent =
        std::function<QString(const TInstantField& Field, TInstantObject* Object, bool DisplayText)>;
    // Takes typed text in place of the default conversion; writes through Field.SetValue.
    using TSetTextEvent = std::function<void(TInstantField& Field, const QString& Text)>;

    TInstantField(TInstantExposer& Exposer, int Index, const QString& FieldName, QMetaType Type,
                  bool ReadOnly);

    TInstantExposer& Exposer() const { return FExposer; }
    int Index() const { return FIndex; }
    const QString& FieldName() const { return FPath.Path(); }
    const TInstantPropertyPath& Path() const { return FPath; }
    QMetaType DataType() const { return FType; }
    TInstantFieldKind Kind() const { return FKind; }

    // The column caption; the field name until set.
    const QString& DisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(const QString& Label) { FDisplayLabel = Label; }
    // The font of the column's caption (a QFont, Qt::FontRole of the header); invalid for the
    // header's own.
    const QVariant& HeaderFont() const { return FHeaderFont; }
    void SetHeaderFont(const QVariant& Font) { FHeaderFont = Font; }
    // A float-format pattern (",0.00") for the display text of numbers; empty for the general format.
    const QString& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Pattern) { FDisplayFormat = Pattern; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    TGetTextEvent OnGetText;
    TSetTextEvent OnSetText;

    // Any row's value and text.
    QVariant ValueOf(TInstantObject* Object) const { return FPath.Read(Object); }
    QString TextOf(TInstantObject* Object, bool DisplayText) const;
    // The text without the handler.
    QString DefaultText(TInstantObject* Object, bool DisplayText) const;

    // The current record's value (the row being drawn, while the exposer shows one).
    QVariant Value() const;
    QString AsString() const;
    QString DisplayText() const;
    // Writes into the current record, putting it into edit first; raises when the field or the
    // exposer is read-only.
    void SetValue(const QVariant& Value);
    // The handler's conversion when there is one, else ValueFromText. Conversion errors raise
    // EConvertError with a Danish message.
    void SetAsString(const QString& Text);
    QVariant ValueFromText(const QString& Text) const;

private:
    TInstantExposer& FExposer;
    int FIndex;
    TInstantPropertyPath FPath;
    QMetaType FType;
    TInstantFieldKind FKind;
    QString FDisplayLabel;
    QVariant FHeaderFont;
    QString FDisplayFormat;
    bool FReadOnly;
};
