#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QMetaProperty;
class QObject;
class QVariant;
class TInstantObject;
struct QMetaObject;

// An object whose published properties JSON writes and reads: a QObject, or a persistent
// object, which is a gadget read through its own class's meta-object.
class TJsonObject
{
public:
    TJsonObject() = default;
    TJsonObject(const QObject* Object);
    TJsonObject(const TInstantObject* Object);

    const QMetaObject* MetaObject() const { return FMetaObject; }
    explicit operator bool() const { return FPointer != nullptr; }
    QVariant Read(const QMetaProperty& Property) const;
    void Write(const QMetaProperty& Property, const QVariant& Value) const;
    // The object a property value points to; none for any other value.
    static TJsonObject Of(const QVariant& Value);

private:
    const QMetaObject* FMetaObject = nullptr;
    void* FPointer = nullptr;
    bool FIsGadget = false;
};

// S with every double quote preceded by a backslash (nothing else is escaped).
QString EscapeQuotes(QStringView S);
QString JoinStrings(const QStringList& List);
// Pair[0] + S + Pair[1].
QString Wrap(const QString& S, const QString& Pair);
// S without its first and last character, which must be Pair[0] and Pair[1].
QString Unwrap(const QString& S, const QString& Pair);
// S as a JSON string in double quotes, with backslash, quote and control characters escaped.
QString QuoteJsonString(QStringView S);

// One line of JSON without blanks: every published property of Obj (for a QObject the
// Q_PROPERTYs below QObject's own), ordered by name without regard to case. Numbers use "." and the general
// format; dates are day numbers counted from 30 December 1899 as in the old files; Booleans
// are the bare words True and False; an object-valued property is written as a nested object,
// or left out when it holds none; a list is an array of its values.
QString ObjectToJson(TJsonObject Obj);
// ObjectToJson(Obj) appended to Out.
void AppendObjectToJson(QString& Out, TJsonObject Obj);
template <class TList>
QString ObjectListToJson(const TList& List);
// ObjectToJson(Obj) in the ANSI code page.
void SaveObjectToJsonStream(TJsonObject Obj, QIODevice* Stream);

// Fills the published properties of Obj from the JSON object in Text: strings, numbers,
// Booleans and null; a nested object fills the object-valued property of that name when it
// holds one and is skipped otherwise; arrays are skipped; unknown names change nothing.
void ReadJsonObject(TJsonObject Obj, QStringView Text);
// Reads a JSON array of objects; NewItem creates each item, which the caller owns.
void ReadJsonObjectArray(QStringView Text, const std::function<TJsonObject()>& NewItem);
template <class T>
std::vector<std::unique_ptr<T>> ReadJsonObjectList(QStringView Text);
// Reads the rest of Stream (ANSI) and fills Obj from it.
void LoadObjectFromJsonStream(TJsonObject Obj, QIODevice* Stream);

template <class TList>
QString ObjectListToJson(const TList& List)
{
    QString Text(QLatin1Char('['));
    bool First = true;
    for (const auto& Item : List) {
        if (!First)
            Text.append(QLatin1Char(','));
        First = false;
        AppendObjectToJson(Text, &*Item);
    }
    Text.append(QLatin1Char(']'));
    return Text;
}

template <class T>
std::vector<std::unique_ptr<T>> ReadJsonObjectList(QStringView Text)
{
    std::vector<std::unique_ptr<T>> Items;
    ReadJsonObjectArray(Text, [&Items]() -> QObject* {
        Items.push_back(std::make_unique<T>());
        return Items.back().get();
    });
    return Items;
}
