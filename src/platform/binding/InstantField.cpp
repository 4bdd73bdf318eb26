/*
 * Reads a row object's value through a property path, turns it into text and turns typed text back
 * into a value. The kind derived from the property type at construction picks the branch in both
 * directions, so DefaultText and ValueFromText must be changed together. Reads go straight to the
 * path, while SetAsString leads to SetValue and on to the exposer's WriteField, which opens the
 * edit and then calls the path's Write. A text handler can replace either conversion.
 */
#include "platform/binding/InstantField.h"

#include "platform/binding/InstantExposer.h"

#include "platform/persistence/InstantObject.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypedNumber.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

// Enumerations and object pointers are recognised by their flags first, because their type ids are
// not among the built-in ones and the switch would make them Other.
TInstantFieldKind KindOf(QMetaType Type)
{
    if (Type.flags() & QMetaType::IsEnumeration)
        return TInstantFieldKind::Enumeration;
    if ((Type.flags() & QMetaType::PointerToGadget) && Type.metaObject() &&
        Type.metaObject()->inherits(&TInstantObject::staticMetaObject))
        return TInstantFieldKind::Object;
    switch (Type.id()) {
    case QMetaType::QString:
        return TInstantFieldKind::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TInstantFieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TInstantFieldKind::Float;
    case QMetaType::Bool:
        return TInstantFieldKind::Boolean;
    case QMetaType::QDateTime:
        return TInstantFieldKind::DateTime;
    default:
        return TInstantFieldKind::Other;
    }
}

// The enumerator of an enumeration type, found in the class or namespace that declares it.
QMetaEnum EnumOf(QMetaType Type)
{
    const QMetaObject* Scope = Type.metaObject();
    if (!Scope)
        return {};
    // The type name may be qualified while indexOfEnumerator wants the bare one: "Scope::Mode"
    // splits into "Scope", "" and "Mode", and the last piece is used.
    const QByteArray Name = QByteArray(Type.name()).split(':').last();
    return Scope->enumerator(Scope->indexOfEnumerator(Name.constData()));
}

// A value without an enumerator becomes its number, which ValueFromText accepts again, so such a
// value survives editing.
QString EnumKey(QMetaType Type, const QVariant& Value)
{
    const QMetaEnum Enum = EnumOf(Type);
    const char* Key = Enum.isValid() ? Enum.valueToKey(Value.toInt()) : nullptr;
    return Key ? QString::fromLatin1(Key) : QString::number(Value.toInt());
}

// Being noreturn lets the branches of ValueFromText end in this call without a return.
[[noreturn]] void RaiseConvertError(const char* Pattern, const QString& Text)
{
    throw EConvertError(QString::fromUtf8(Pattern).arg(Text));
}

} // namespace

bool InstantSameFieldName(const QString& Left, const QString& Right)
{
    if (Left.size() != Right.size())
        return false;
    for (qsizetype I = 0; I < Left.size(); ++I) {
        char16_t A = Left[I].unicode(), B = Right[I].unicode();
        // Lower and upper case lie 32 apart: 'n' (110) becomes 'N' (78). Letters outside a to z
        // are compared as they are, so "æ" and "Æ" differ.
        if (A >= u'a' && A <= u'z')
            A -= 32;
        if (B >= u'a' && B <= u'z')
            B -= 32;
        if (A != B)
            return false;
    }
    return true;
}

TInstantField::TInstantField(TInstantExposer& Exposer, int Index, const QString& FieldName, QMetaType Type,
                             bool ReadOnly)
    : FExposer(Exposer)
    , FIndex(Index)
    , FPath(FieldName)
    , FType(Type)
    , FKind(KindOf(Type))
    , FDisplayLabel(FieldName)
    , FReadOnly(ReadOnly)
{
}

// A handler that wants the standard text must call DefaultText; calling TextOf from inside it
// would run the handler again without end.
QString TInstantField::TextOf(TInstantObject* Object, bool DisplayText) const
{
    if (OnGetText)
        return OnGetText(*this, Object, DisplayText);
    return DefaultText(Object, DisplayText);
}

QString TInstantField::DefaultText(TInstantObject* Object, bool DisplayText) const
{
    const QVariant Value = ValueOf(Object);
    if (!Value.isValid())
        return {};
    switch (FKind) {
    case TInstantFieldKind::Text:
        return Value.toString();
    case TInstantFieldKind::Integer:
        return QString::number(Value.toLongLong());
    case TInstantFieldKind::Float:
        // The pattern applies to display only. An editor gets the plain number, without any
        // decoration the pattern adds.
        if (DisplayText && !FDisplayFormat.isEmpty())
            return FormatFloat(FDisplayFormat, Value.toDouble());
        return FloatToStr(Value.toDouble());
    case TInstantFieldKind::Boolean:
        return Value.toBool() ? u"True"_s : u"False"_s;
    case TInstantFieldKind::DateTime: {
        const QDateTime Time = Value.toDateTime();
        // An invalid time shows as empty text, and ValueFromText turns empty text back into an
        // invalid time, so a blank date stays blank.
        return Time.isValid() ? QLocale().toString(Time, QLocale::ShortFormat) : QString();
    }
    case TInstantFieldKind::Enumeration:
        return EnumKey(FType, Value);
    case TInstantFieldKind::Object:
        if (TInstantObject* Target = InstantObjectOf(Value))
            return Target->Caption();
        return {};
    case TInstantFieldKind::Other:
        return {};
    }
    return {};
}

QVariant TInstantField::Value() const
{
    return ValueOf(FExposer.CurrentObject());
}

QString TInstantField::AsString() const
{
    return TextOf(FExposer.CurrentObject(), false);
}

QString TInstantField::DisplayText() const
{
    return TextOf(FExposer.CurrentObject(), true);
}

void TInstantField::SetValue(const QVariant& Value)
{
    FExposer.WriteField(*this, Value);
}

void TInstantField::SetAsString(const QString& Text)
{
    // The handler replaces the write as well as the conversion: unless it calls SetValue, the
    // record does not change.
    if (OnSetText)
        OnSetText(*this, Text);
    else
        SetValue(ValueFromText(Text));
}

QVariant TInstantField::ValueFromText(const QString& Text) const
{
    const QString Trimmed = Text.trimmed();
    bool Ok = true;
    switch (FKind) {
    case TInstantFieldKind::Text:
        // Text is returned as typed, with its outer spaces; the trimmed copy serves the truth
        // value, date and enumeration branches.
        return Text;
    case TInstantFieldKind::Integer:
        return TypedInteger(Text);
    case TInstantFieldKind::Float:
        return TypedFloat(Text);
    case TInstantFieldKind::Boolean:
        if (Trimmed.compare(u"True"_s, Qt::CaseInsensitive) == 0 || Trimmed == u"1"_s)
            return true;
        // Empty text counts as False here, whereas an enumeration rejects it.
        if (Trimmed.compare(u"False"_s, Qt::CaseInsensitive) == 0 || Trimmed == u"0"_s || Trimmed.isEmpty())
            return false;
        RaiseConvertError("\"%1\" er ikke en gyldig sandhedsværdi", Text);
    case TInstantFieldKind::DateTime: {
        if (Trimmed.isEmpty())
            return QDateTime();
        const QDateTime Value = QLocale().toDateTime(Trimmed, QLocale::ShortFormat);
        if (!Value.isValid())
            RaiseConvertError("\"%1\" er ikke en gyldig dato", Text);
        return Value;
    }
    case TInstantFieldKind::Enumeration: {
        // Numbers are tried before names and are not checked against the enumerators, which
        // matches the numbers EnumKey writes for unnamed values.
        const int Number = Trimmed.toInt(&Ok);
        if (Ok)
            return Number;
        const QMetaEnum Enum = EnumOf(FType);
        // Ok, not the result, tells whether the key was found, since -1 can also be a real
        // enumerator value.
        const int Value = Enum.isValid() ? Enum.keyToValue(Trimmed.toLatin1().constData(), &Ok) : -1;
        if (!Enum.isValid() || !Ok)
            RaiseConvertError("\"%1\" er ikke en gyldig værdi", Text);
        return Value;
    }
    case TInstantFieldKind::Object:
    case TInstantFieldKind::Other:
        break;
    }
    // Reached for objects and other types, which have no conversion from text; a field of these
    // kinds needs OnSetText to be typed into.
    throw EConvertError(u"Feltet \"%1\" kan ikke angives som tekst"_s.arg(FieldName()));
}
