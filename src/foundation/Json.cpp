#include "Json.h"

#include "Common/Trenqo/TrenqoCodePages.h"
#include "Common/Trenqo/TrenqoExceptions.h"
#include "Common/Trenqo/TrenqoFormat.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QMetaProperty>
#include <QObject>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The published properties of a class: sorted for writing, by name for reading.
struct TPropertyTable
{
    std::vector<QMetaProperty> Sorted;
    std::vector<QString> Names;
    QHash<QString, QMetaProperty> ByName;
};

const TPropertyTable& PropertiesOf(const QMetaObject* Meta)
{
    // Per thread, so that pipe listeners may read and write transfer objects too.
    thread_local QHash<const QMetaObject*, std::shared_ptr<TPropertyTable>> Cache;
    std::shared_ptr<TPropertyTable>& Table = Cache[Meta];
    if (Table)
        return *Table;
    Table = std::make_shared<TPropertyTable>();
    for (int I = QObject::staticMetaObject.propertyCount(); I < Meta->propertyCount(); ++I) {
        const QMetaProperty Property = Meta->property(I);
        if (Property.isReadable())
            Table->Sorted.push_back(Property);
    }
    std::stable_sort(
        Table->Sorted.begin(), Table->Sorted.end(), [](const QMetaProperty& A, const QMetaProperty& B) {
            return QLatin1StringView(A.name()).compare(QLatin1StringView(B.name()), Qt::CaseInsensitive) < 0;
        });
    for (const QMetaProperty& Property : Table->Sorted) {
        const QString Name = QString::fromLatin1(Property.name());
        Table->Names.push_back(QLatin1Char('"') + Name + u"\":"_s);
        Table->ByName.insert(Name, Property);
    }
    return *Table;
}

const qint64 DelphiEpochJulianDay = QDate(1899, 12, 30).toJulianDay();

double DateTimeToDays(const QDateTime& Moment)
{
    return double(Moment.date().toJulianDay() - DelphiEpochJulianDay) +
           Moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DaysToDateTime(double Days)
{
    const double Whole = std::floor(Days);
    const QDate Date = QDate::fromJulianDay(DelphiEpochJulianDay + qint64(Whole));
    return QDateTime(
        Date, QTime::fromMSecsSinceStartOfDay(int(std::lround((Days - Whole) * 86400000.0)) % 86400000));
}

QObject* ObjectOf(const QVariant& Value)
{
    return Value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? Value.value<QObject*>()
                                                                          : nullptr;
}

void AppendObject(QString& Out, const QObject* Obj);

// False when the value is left out (an object-valued property that holds no object).
bool AppendValue(QString& Out, const QVariant& Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::UnknownType:
        Out += u"null"_s;
        return true;
    case QMetaType::QString:
        Out += QuoteJsonString(Value.toString());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        Out += FloatToStr(Value.toDouble(), QLocale::c());
        return true;
    case QMetaType::Bool:
        Out += Value.toBool() ? u"True"_s : u"False"_s;
        return true;
    case QMetaType::QChar:
        Out += QString::number(Value.toChar().unicode());
        return true;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A date that was never set is left out, so that reading keeps it unset.
        const QDateTime Moment = Value.toDateTime();
        if (!Moment.isValid())
            return false;
        Out += FloatToStr(DateTimeToDays(Moment), QLocale::c());
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        Out += Value.toString();
        return true;
    case QMetaType::QVariant:
        return AppendValue(Out, Value.value<QVariant>());
    default:
        break;
    }
    if (Value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        const QObject* Child = ObjectOf(Value);
        if (Child == nullptr)
            return false;
        AppendObject(Out, Child);
        return true;
    }
    if (!Value.canConvert<QString>())
        return false;
    Out += QuoteJsonString(Value.toString());
    return true;
}

void AppendObject(QString& Out, const QObject* Obj)
{
    const TPropertyTable& Table = PropertiesOf(Obj->metaObject());
    Out += QLatin1Char('{');
    bool First = true;
    for (size_t I = 0; I < Table.Sorted.size(); ++I) {
        const QMetaProperty& Property = Table.Sorted[I];
        QVariant Value = Property.read(Obj);
        if (Property.isEnumType())
            Value = Value.toInt();
        const qsizetype Mark = Out.size();
        if (!First)
            Out += QLatin1Char(',');
        Out += Table.Names[I];
        if (AppendValue(Out, Value))
            First = false;
        else
            Out.truncate(Mark);
    }
    Out += QLatin1Char('}');
}

// The reader of the compact form: blanks are skipped only where a name or a value may begin.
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
    void ReadMember(QObject* Obj, const TPropertyTable* Table);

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

QString TJsonParser::ReadString()
{
    Expect(QLatin1Char('"'));
    QString Result;
    for (;;) {
        const qsizetype Start = FPos;
        while (FPos < FText.size() && FText[FPos] != QLatin1Char('"') && FText[FPos] != QLatin1Char('\\'))
            ++FPos;
        Result.append(FText.sliced(Start, FPos - Start));
        if (FPos >= FText.size())
            throw Exception(u"Unterminated string"_s);
        if (FText[FPos++] == QLatin1Char('"'))
            return Result;
        if (FPos >= FText.size())
            throw Exception(u"Unterminated string"_s);
        const QChar Escaped = FText[FPos++];
        switch (Escaped.unicode()) {
        case 'b':
            Result.append(QChar(8));
            break;
        case 'f':
            Result.append(QChar(12));
            break;
        case 'n':
            Result.append(QChar(10));
            break;
        case 'r':
            Result.append(QChar(13));
            break;
        case 't':
            Result.append(QChar(9));
            break;
        case 'u': {
            bool Ok = FPos + 4 <= FText.size();
            const uint Code = Ok ? FText.sliced(FPos, 4).toUInt(&Ok, 16) : 0;
            if (!Ok)
                throw EConvertError(u"Invalid escape in string"_s);
            Result.append(QChar(char16_t(Code)));
            FPos += 4;
            break;
        }
        case '"':
        case '\\':
        case '/':
            Result.append(Escaped);
            break;
        default:
            // A lone backslash of an old file stays as it was.
            Result.append(QLatin1Char('\\'));
            Result.append(Escaped);
        }
    }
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

void TJsonParser::ReadMember(QObject* Obj, const TPropertyTable* Table)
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
            Table != nullptr && Found != Table->ByName.cend() ? ObjectOf(Found->read(Obj)) : nullptr;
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
    const TPropertyTable* Table = Obj != nullptr ? &PropertiesOf(Obj->metaObject()) : nullptr;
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

QString EscapeQuotes(QStringView S)
{
    QString Result;
    Result.reserve(S.size());
    for (QChar C : S) {
        if (C == QLatin1Char('"'))
            Result.append(QLatin1Char('\\'));
        Result.append(C);
    }
    return Result;
}

QString JoinStrings(const QStringList& List)
{
    return List.join(QLatin1Char(','));
}

QString Wrap(const QString& S, const QString& Pair)
{
    if (Pair.size() < 2)
        throw Exception(u"Wrap requires two characters"_s);
    return Pair[0] + S + Pair[1];
}

QString Unwrap(const QString& S, const QString& Pair)
{
    if (Pair.size() != 2)
        throw Exception(u"Unwrap requires exactly two characters, but %1 was provided"_s.arg(Pair));
    if (S.size() < 2)
        throw Exception(u"Cannot remove surrounding %1 from \"%2\""_s.arg(Pair, S));
    if (S.front() != Pair[0])
        throw Exception(u"Cannot remove leading %1 from \"%2\""_s.arg(Pair[0]).arg(S));
    if (S.back() != Pair[1])
        throw Exception(u"Cannot remove trailing %1 from \"%2\""_s.arg(Pair[1]).arg(S));
    return S.mid(1, S.size() - 2);
}

QString QuoteJsonString(QStringView S)
{
    QString Result;
    Result.reserve(S.size() + 2);
    Result.append(QLatin1Char('"'));
    for (QChar C : S) {
        switch (C.unicode()) {
        case '\f':
            Result.append(u"\\f");
            break;
        case '\b':
            Result.append(u"\\b");
            break;
        case '\t':
            Result.append(u"\\t");
            break;
        case '\n':
            Result.append(u"\\n");
            break;
        case '\r':
            Result.append(u"\\r");
            break;
        case '"':
            Result.append(u"\\\"");
            break;
        case '\\':
            Result.append(u"\\\\");
            break;
        default:
            if (C.unicode() < 32)
                Result.append(u"\\u"_s + u"%1"_s.arg(C.unicode(), 4, 16, QLatin1Char('0')).toUpper());
            else
                Result.append(C);
        }
    }
    Result.append(QLatin1Char('"'));
    return Result;
}

QString ObjectToJson(const QObject* Obj)
{
    QString Out;
    AppendObject(Out, Obj);
    return Out;
}

void SaveObjectToJsonStream(const QObject* Obj, QIODevice* Stream)
{
    const QByteArray Bytes = StringToAnsi(ObjectToJson(Obj));
    if (Stream->write(Bytes) != Bytes.size())
        throw Exception(u"Error writing JSON: "_s + Stream->errorString());
}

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
