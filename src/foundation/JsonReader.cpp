/*
 * Reads JSON text in a single forward pass and fills objects as it goes, without building a tree
 * first. ReadObject loops over ReadMember, which looks up the property and then descends into a
 * nested object, skips the value or hands a scalar to AssignJsonScalar. All reading methods share
 * and advance FPos. A syntax error or a refused value raises at once, and properties assigned
 * before that keep their new values.
 */
#include "foundation/Json.h"

#include "foundation/JsonProperties.h"
#include "foundation/JsonPropertyValue.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QIODevice>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

// Serves one text, which must outlive the parser because names and number tokens are views into
// it.
class TJsonParser
{
public:
    explicit TJsonParser(QStringView Text)
        : FText(Text)
    {
    }

    void ReadDocument(const TJsonObject& Obj)
    {
        SkipBlanks();
        ReadObject(Obj);
        ExpectEnd();
    }
    void ReadObjectArray(const std::function<TJsonObject()>& NewItem);

private:
    // Deeper nesting is refused before it can exhaust the stack; the program's own texts nest
    // a few levels.
    static constexpr int MaxDepth = 256;

    // Counts one level of nesting for as long as it lives, so the depth is also right after an
    // exception. The check comes before the increment: when the constructor raises, no destructor
    // runs to take the level back. Level 256 is accepted and the next one raises.
    class TNesting
    {
    public:
        explicit TNesting(int& Depth)
            : FDepth(Depth)
        {
            if (FDepth == MaxDepth)
                throw Exception(u"JSON-teksten er indlejret i mere end %1 niveauer"_s.arg(MaxDepth));
            ++FDepth;
        }
        ~TNesting() { --FDepth; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        int& FDepth;
    };

    // Gives a null character at the end of the text. The loops that wait for a closing bracket
    // rely on this: the null matches no start of a value or member, so truncated text raises
    // instead of being read past its end.
    QChar Current() const { return FPos < FText.size() ? FText[FPos] : QChar(); }
    [[noreturn]] void FailExpected(QChar Expected) const;
    void SkipBlanks();
    void Expect(QChar C);
    void ExpectEnd();
    QString ReadString();
    QStringView ReadName();
    QStringView ReadNumber();
    void ReadWord(TJsonScalar& Value);
    void ReadScalar(TJsonScalar& Value);
    void SkipValue();
    void SkipArray();
    void ReadObject(const TJsonObject& Obj);
    void ReadMember(const TJsonObject& Obj, const TJsonPropertyTable* Table, size_t& Hint);
    const TJsonPropertyTable& PropertiesOf(const TJsonObject& Obj);

    QStringView FText;
    qsizetype FPos = 0;
    int FDepth = 0;
    QString FName; // a member name that holds an escaped quote
    TJsonScalar FScalar;
    const QMetaObject* FMeta = nullptr; // the class of the previous object, and its properties
    const TJsonPropertyTable* FTable = nullptr;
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

void TJsonParser::ExpectEnd()
{
    SkipBlanks();
    if (FPos < FText.size())
        throw Exception(u"Uventet tekst efter JSON-teksten: %1"_s.arg(
            FText.sliced(FPos).first(std::min<qsizetype>(20, FText.size() - FPos))));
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
        // In "a\"b" the first quote found follows a backslash: the piece a and a quote are added,
        // and Start moves on to b. The next quote closes the string.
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

// The name read in place when it holds no escaped quote; valid until the next name is read.
QStringView TJsonParser::ReadName()
{
    const qsizetype Open = FPos;
    Expect(QLatin1Char('"'));
    const qsizetype Quote = FText.indexOf(QLatin1Char('"'), FPos);
    // The fast way needs a quote with no backslash on either side. In all other cases, a missing
    // quote included, the position goes back to the opening quote and ReadString decodes the name
    // into FName or raises.
    if (Quote >= 0 && (Quote == FPos || FText[Quote - 1] != QLatin1Char('\\')) &&
        (Quote + 1 == FText.size() || FText[Quote + 1] != QLatin1Char('\\'))) {
        FPos = Quote + 1;
        return FText.sliced(Open + 1, Quote - Open - 1);
    }
    FPos = Open;
    FName = ReadString();
    return FName;
}

QStringView TJsonParser::ReadNumber()
{
    const qsizetype Start = FPos;
    if (Current() == QLatin1Char('-'))
        ++FPos;
    while (FPos < FText.size()) {
        const QChar C = FText[FPos];
        // Letters are collected too, so that 12ab stays one token and fails as a whole when it is
        // parsed as a number.
        if (C.isLetterOrNumber() || C == QLatin1Char('_') || C == QLatin1Char('#') ||
            C == QLatin1Char('.')) {
            // A sign belongs to the token just after an exponent letter: 1e-5 is one token, while
            // 1-5 stops after the 1.
            ++FPos;
        } else if ((C == QLatin1Char('-') || C == QLatin1Char('+')) &&
                   (FText[FPos - 1] == QLatin1Char('e') || FText[FPos - 1] == QLatin1Char('E'))) {
            ++FPos;
        } else {
            break;
        }
    }
    return FText.sliced(Start, FPos - Start);
}

void TJsonParser::ReadWord(TJsonScalar& Value)
{
    // Both the lower-case JSON words and the capitalised True and False of the writer are known;
    // other spellings, such as TRUE, raise.
    static const std::pair<QStringView, TJsonScalar::TKind> Words[] = {{u"true", TJsonScalar::Boolean},
                                                                       {u"True", TJsonScalar::Boolean},
                                                                       {u"false", TJsonScalar::Boolean},
                                                                       {u"False", TJsonScalar::Boolean},
                                                                       {u"null", TJsonScalar::Null}};
    for (const auto& [Word, Kind] : Words) {
        if (FText.sliced(FPos).startsWith(Word)) {
            FPos += Word.size();
            Value.Kind = Kind;
            Value.Flag = Word.front() == QLatin1Char('t') || Word.front() == QLatin1Char('T');
            return;
        }
    }
    throw Exception(u"Unexpected value: "_s + Current());
}

// Value may be reused from an earlier call and keep old contents in the fields not set here, so
// Kind must be looked at before Text, Token or Flag.
void TJsonParser::ReadScalar(TJsonScalar& Value)
{
    const QChar C = Current();
    if (C == QLatin1Char('"')) {
        Value.Kind = TJsonScalar::String;
        Value.Text = ReadString();
    } else if (C.isDigit() || C == QLatin1Char('-')) {
        Value.Kind = TJsonScalar::Number;
        Value.Token = ReadNumber();
    } else if (C.isLetter()) {
        ReadWord(Value);
    } else {
        throw Exception(u"Unexpected value: "_s + (FPos < FText.size() ? QString(C) : QString()));
    }
}

void TJsonParser::SkipArray()
{
    const TNesting Level(FDepth);
    Expect(QLatin1Char('['));
    while (Current() != QLatin1Char(']')) {
        SkipBlanks();
        SkipValue();
        // The comma is optional, so [1,2,] is skipped just like [1,2].
        if (Current() == QLatin1Char(','))
            ++FPos;
    }
    ++FPos;
}

// Skipping still parses: a nested object is read with an empty TJsonObject, which has no property
// table, and numbers are checked. Malformed text therefore raises even below an unknown name.
void TJsonParser::SkipValue()
{
    if (Current() == QLatin1Char('{')) {
        ReadObject(TJsonObject());
    } else if (Current() == QLatin1Char('[')) {
        SkipArray();
    } else {
        ReadScalar(FScalar);
        if (FScalar.Kind == TJsonScalar::Number)
            CheckJsonNumber(FScalar.Token);
    }
}

// Members usually come in the order of the table, so the search starts after the previous
// match.
const QMetaProperty* FindProperty(const TJsonPropertyTable& Table, QStringView Name, size_t& Hint)
{
    const size_t Count = Table.Sorted.size();
    for (size_t Step = 0; Step < Count; ++Step) {
        // The search wraps round: with five properties and Hint 4 the order is 4, 0, 1, 2, 3.
        // After a match on the last entry Hint equals Count, and the search starts at 0.
        const size_t I = Hint + Step < Count ? Hint + Step : Hint + Step - Count;
        const QString& Quoted = Table.Names[I];
        // The stored form has three more characters than the name, two quotes and a colon.
        // Comparing sizes first keeps the slice in range. Case matters here, unlike in the sort
        // order.
        if (Quoted.size() == Name.size() + 3 && QStringView(Quoted).sliced(1, Name.size()) == Name) {
            Hint = I + 1;
            return &Table.Sorted[I];
        }
    }
    return nullptr;
}

void TJsonParser::ReadMember(const TJsonObject& Obj, const TJsonPropertyTable* Table, size_t& Hint)
{
    SkipBlanks();
    if (Current() != QLatin1Char('"'))
        FailExpected(QLatin1Char('"'));
    const QStringView Name = ReadName();
    // The name is used up here, before a nested object can overwrite FName.
    const QMetaProperty* Property = Table != nullptr ? FindProperty(*Table, Name, Hint) : nullptr;
    Expect(QLatin1Char(':'));
    SkipBlanks();
    // This test comes before the one for writability, so an object held by a read-only property is
    // filled as well.
    if (Current() == QLatin1Char('{')) {
        // An object-valued property is filled in place; any other nested object is skipped.
        ReadObject(Property != nullptr ? TJsonObject::Of(Obj.Read(*Property)) : TJsonObject());
    } else if (Property == nullptr || !Property->isWritable() || Current() == QLatin1Char('[')) {
        SkipValue();
    } else {
        ReadScalar(FScalar);
        AssignJsonScalar(Obj, *Property, FScalar);
    }
}

const TJsonPropertyTable& TJsonParser::PropertiesOf(const TJsonObject& Obj)
{
    // Remembers the last class, so that an array of like objects needs one look-up. Obj must not
    // be empty; ReadObject tests that before calling.
    if (Obj.MetaObject() != FMeta) {
        FMeta = Obj.MetaObject();
        FTable = &JsonPropertiesOf(FMeta);
    }
    return *FTable;
}

void TJsonParser::ReadObject(const TJsonObject& Obj)
{
    const TNesting Level(FDepth);
    Expect(QLatin1Char('{'));
    // Kept in a local variable because a nested object of another class changes FTable. Hint is
    // local for the same reason: each object has its own place in its table.
    const TJsonPropertyTable* Table = Obj ? &PropertiesOf(Obj) : nullptr;
    size_t Hint = 0;
    while (Current() != QLatin1Char('}')) {
        ReadMember(Obj, Table, Hint);
        if (Current() == QLatin1Char(','))
            ++FPos;
    }
    ++FPos;
}

void TJsonParser::ReadObjectArray(const std::function<TJsonObject()>& NewItem)
{
    SkipBlanks();
    Expect(QLatin1Char('['));
    while (Current() != QLatin1Char(']')) {
        SkipBlanks();
        // Checked before NewItem is called, so that an element of another kind creates no item.
        // Items made for earlier elements stay with the caller.
        if (Current() != QLatin1Char('{'))
            FailExpected(QLatin1Char('{'));
        ReadObject(NewItem());
        if (Current() == QLatin1Char(','))
            ++FPos;
    }
    ++FPos;
    ExpectEnd();
}

} // namespace

void ReadJsonObject(TJsonObject Obj, QStringView Text)
{
    TJsonParser Parser(Text);
    Parser.ReadDocument(Obj);
}

void ReadJsonObjectArray(QStringView Text, const std::function<TJsonObject()>& NewItem)
{
    TJsonParser Parser(Text);
    Parser.ReadObjectArray(NewItem);
}

void LoadObjectFromJsonStream(TJsonObject Obj, QIODevice* Stream)
{
    // Counts from the current position, so data already read from the stream is not touched. The
    // decoded text is a temporary that lives until the call returns, as long as the parser needs
    // it.
    ReadJsonObject(Obj, AnsiToString(Stream->read(Stream->size() - Stream->pos())));
}
