#pragma once

// A scalar value as the compact JSON reader meets it, and its assignment to a published
// property, refused when the value does not fit the property's type.

#include <QMetaProperty>
#include <QString>
#include <QStringView>

class TJsonObject;

struct TJsonScalar
{
    enum TKind : unsigned char { Null, String, Number, Boolean };

    TKind Kind = Null;
    QString Text;      // String: the text read
    QStringView Token; // Number: the token as written
    bool Flag = false; // Boolean

    // The value as its text, for messages and for text properties.
    QString Shown() const;
};

// Raises EConvertError when Token is no number.
void CheckJsonNumber(QStringView Token);

// Raises EConvertError naming the property when Value does not fit it; a null value changes
// nothing but a variant property.
void AssignJsonScalar(const TJsonObject& Obj, const QMetaProperty& Property, const TJsonScalar& Value);
