#include "foundation/Json.h"

#include "Common/Trenqo/TrenqoFilers.h"
#include "foundation/JsonProperties.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QIODevice>
#include <QLocale>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

class TJsonParser
{
public:
    explicit TJsonParser(QStringView Text)
        : FText(Text)
    {
    }

    void ReadDocument(QObject* Obj)
    {
        SkipBlanks();
        ReadObject(Obj);
    }
    void ReadObject(QObject* Obj);
    void ReadObjectArray(const std::function<QObject*()>& NewItem);

private:
    QChar Current() const { return FPos < FText.size() ? FText[FPos] : QChar(); }
    [[noreturn]] void FailExpected(QChar Expected) const;
    void SkipBlanks();
    void Expect(QChar C);
    QString ReadString();
    QVariant ReadNumber();
    QVariant ReadWord();
    QVariant ReadScalar();
    void SkipValue();
    void SkipArray();
    void ReadMember(QObject* Obj, const TJsonPropertyTable* Table);

    QStringView FText;
    qsizetype FPos = 0;
};

void TJsonParser::FailExpected(QChar Expected) const
{
    const QString Found = FPos < FText.size() ? QString(Current()) : u"end of text"_s;
    throw Exception(u"Expected %1, but found %2"_s.arg(Expected).arg(Found));
}

void TJsonParser::SkipBlanks()
{
    while (FPos < FText.size() && (FText[FPos] == QLatin1Char(' ') || FText[FPos] == QLatin1Char('\t') ||
                                   FText[FPos] == QLatin1Char('\r') || FText[FPos] == QLatin1Char('\n')))
        ++FPos;
}

void TJsonParser::Expect(QChar C)
{
    if (Current() != C || FPos >= FText.size())
        FailExpected(C);
    ++FPos;
}

// The compact form: a string runs to the first double quote that no backslash precedes; a
// backslash and a quote stand for the quote, every other character for itself. Backslashes
// right after the closing quote end the text (the writer's form of trailing backslashes).
QString TJsonParser::ReadString()
{
    Expect(QLatin1Char('"'));
    QString Result;
    qsizetype Start = FPos;
    for (;;) {
        const qsizetype Quote = FText.indexOf(QLatin1Char('"'), FPos);
        if (Quote < 0)
            throw Exception(u"Unterminated string"_s);
        FPos = Quote + 1;
        if (Quote > Start && FText[Quote - 1] == QLatin1Char('\\')) {
            Result.append(FText.sliced(Start, Quote - 1 - Start));
            Result.append(QLatin1Char('"'));
            Start = FPos;
            continue;
        }
        Result.append(FText.sliced(Start, Quote - Start));
        break;
    }
    const qsizetype Trailing = FPos;
    while (FPos < FText.size() && FText[FPos] == QLatin1Char('\\'))
        ++FPos;
    Result.append(FText.sliced(Trailing, FPos - Trailing));
    return Result;
}

QVariant TJsonParser::ReadNumber()
{
    const qsizetype Start = FPos;
    if (Current() == QLatin1Char('-'))
        ++FPos;
    bool Integral = true;
    while (FPos < FText.size()) {
        const QChar C = FText[FPos];
        if (C.isLetterOrNumber() || C == QLatin1Char('_') || C == QLatin1Char('#') ||
            C == QLatin1Char('.')) {
            Integral = Integral && C.isDigit();
            ++FPos;
        } else if ((C == QLatin1Char('-') || C == QLatin1Char('+')) &&
                   (FText[FPos - 1] == QLatin1Char('e') || FText[FPos - 1] == QLatin1Char('E'))) {
            ++FPos;
        } else {
            break;
        }
    }
    const QStringView Token = FText.sliced(Start, FPos - Start);
    bool Ok = false;
    if (Integral) {
        const qlonglong Whole = Token.toLongLong(&Ok);
        if (Ok)
            return Whole;
    }
    const double Value = QLocale::c().toDouble(Token, &Ok);
    if (!Ok)
        throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(Token));
    return Value;
}

QVariant TJsonParser::ReadWord()
{
    static const std::pair<QStringView, QVariant> Words[] = {
        {u"true", true}, {u"True", true}, {u"false", false}, {u"False", false}, {u"null", QVariant()}};
    for (const auto& [Word, Value] : Words) {
        if (FText.sliced(FPos).startsWith(Word)) {
            FPos += Word.size();
            return Value;
        }
    }
    throw Exception(u"Unexpected value: "_s + Current());
}

QVariant TJsonParser::ReadScalar()
{
    const QChar C = Current();
    if (C == QLatin1Char('"'))
        return ReadString();
    if (C.isDigit() || C == QLatin1Char('-'))
        return ReadNumber();
    if (C.isLetter())
        return ReadWord();
    throw Exception(u"Unexpected value: "_s + (FPos < FText.size() ? QString(C) : QString()));
}

void TJsonParser::SkipArray()
{
    Expect(QLatin1Char('['));
    while (Current() != QLatin1Char(']')) {
        SkipBlanks();
        SkipValue();
        if (Current() == QLatin1Char(','))
            ++FPos;
    }
    ++FPos;
}

void TJsonParser::SkipValue()
{
    if (Current() == QLatin1Char('{'))
        ReadObject(nullptr);
    else if (Current() == QLatin1Char('['))
        SkipArray();
    else
        ReadScalar();
}

void AssignProperty(QObject* Obj, const QMetaProperty& Property, QVariant Value)
{
    const int Target = Property.metaType().id();
    if (Property.isEnumType()) {
        Value = Value.toInt();
    } else if ((Target == QMetaType::QDateTime || Target == QMetaType::QDate) &&
               Value.canConvert<double>() && Value.metaType().id() != QMetaType::QString) {
        const QDateTime Moment = DaysToDateTime(Value.toDouble());
        Value = Target == QMetaType::QDate ? QVariant(Moment.date()) : QVariant(Moment);
    } else if (Target != QMetaType::QVariant && Value.isValid() && Value.metaType() != Property.metaType() &&
               !Value.convert(Property.metaType())) {
        throw EConvertError(u"Invalid value for property %1"_s.arg(QLatin1StringView(Property.name())));
    }
    if (!Value.isValid() && Target != QMetaType::QVariant)
        return;
    Property.write(Obj, Value);
}

void TJsonParser::ReadMember(QObject* Obj, const TJsonPropertyTable* Table)
{
    SkipBlanks();
    if (Current() != QLatin1Char('"'))
        FailExpected(QLatin1Char('"'));
    const QString Name = ReadString();
    Expect(QLatin1Char(':'));
    SkipBlanks();
    const auto Found =
        Table != nullptr ? Table->ByName.constFind(Name) : QHash<QString, QMetaProperty>::const_iterator();
    const bool Known = Table != nullptr && Found != Table->ByName.cend() && Found->isWritable();
    if (Current() == QLatin1Char('{')) {
        // An object-valued property is filled in place; any other nested object is skipped.
        QObject* Child =
            Table != nullptr && Found != Table->ByName.cend() ? JsonObjectOf(Found->read(Obj)) : nullptr;
        ReadObject(Child);
    } else if (Current() == QLatin1Char('[')) {
        SkipArray();
    } else {
        QVariant Value = ReadScalar();
        if (Known)
            AssignProperty(Obj, *Found, std::move(Value));
    }
}

void TJsonParser::ReadObject(QObject* Obj)
{
    Expect(QLatin1Char('{'));
    const TJsonPropertyTable* Table = Obj != nullptr ? &JsonPropertiesOf(Obj->metaObject()) : nullptr;
    while (Current() != QLatin1Char('}')) {
        ReadMember(Obj, Table);
        if (Current() == QLatin1Char(','))
            ++FPos;
    }
    ++FPos;
}

void TJsonParser::ReadObjectArray(const std::function<QObject*()>& NewItem)
{
    SkipBlanks();
    Expect(QLatin1Char('['));
    while (Current() != QLatin1Char(']')) {
        SkipBlanks();
        if (Current() != QLatin1Char('{'))
            FailExpected(QLatin1Char('{'));
        ReadObject(NewItem());
        if (Current() == QLatin1Char(','))
            ++FPos;
    }
    ++FPos;
}

} // namespace

void ReadJsonObject(QObject* Obj, QStringView Text)
{
    TJsonParser Parser(Text);
    Parser.ReadDocument(Obj);
}

void ReadJsonObjectArray(QStringView Text, const std::function<QObject*()>& NewItem)
{
    TJsonParser Parser(Text);
    Parser.ReadObjectArray(NewItem);
}

void LoadObjectFromJsonStream(QObject* Obj, QIODevice* Stream)
{
    ReadJsonObject(Obj, AnsiToString(Stream->read(Stream->size() - Stream->pos())));
}
