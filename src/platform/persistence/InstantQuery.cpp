/*
 * Turns an object query into SQL with bound values. The command is cut into tokens once; a
 * recursive descent parser then walks them by index, returning SQL text while it appends values to
 * the result. Translate drives the parser, going back to the condition for each table it selects
 * from, and adds order and limit around the selects. Placeholders and values must be produced in
 * the same order, since they are matched by position alone. A kept translation gets fresh
 * parameter values through ValuesFor.
 */
#include "platform/persistence/InstantQuery.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSchema.h"

using namespace Qt::StringLiterals;

namespace {
enum class TTokenKind { End, Name, Parameter, Text, Number, Symbol };

struct TToken
{
    TTokenKind Kind = TTokenKind::End;
    QString Text;
    qsizetype Position = 0;
};

// Splits the command from left to right; the first character of a token decides its kind. Keywords
// come out as plain names, since only the parser knows where they have a meaning. Positions count
// from 0 here and from 1 in messages.
std::vector<TToken> Tokenize(const QString& Command)
{
    std::vector<TToken> Tokens;
    const qsizetype N = Command.size();
    qsizetype P = 0;
    auto Fail = [&](const QString& Why) {
        throw EInstantError(u"Invalid query at position %1: %2"_s.arg(P + 1).arg(Why));
    };
    while (P < N) {
        const QChar C = Command[P];
        if (C.isSpace()) {
            ++P;
            continue;
        }
        TToken Token;
        Token.Position = P;
        if (C.isLetter() || C == u'_') {
            const qsizetype Start = P;
            // Dots stay inside the name, so that a path such as A.B arrives as one token and
            // Column can refuse it by its full text.
            while (P < N && (Command[P].isLetterOrNumber() || Command[P] == u'_' || Command[P] == u'.'))
                ++P;
            Token.Kind = TTokenKind::Name;
            Token.Text = Command.mid(Start, P - Start);
        } else if (C == u':') {
            const qsizetype Start = ++P;
            while (P < N && (Command[P].isLetterOrNumber() || Command[P] == u'_'))
                ++P;
            if (P == Start)
                Fail(u"parameter without name"_s);
            Token.Kind = TTokenKind::Parameter;
            Token.Text = Command.mid(Start, P - Start);
        } else if (C == u'"' || C == u'\'') {
            ++P;
            while (true) {
                if (P >= N)
                    Fail(u"text without end"_s);
                if (Command[P] == C) {
                    // A doubled quote stands for one quote character: 'it''s' gives it's. The
                    // other kind of quote needs no doubling.
                    if (P + 1 < N && Command[P + 1] == C) {
                        Token.Text += C;
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                Token.Text += Command[P++];
            }
            Token.Kind = TTokenKind::Text;
        } else if (C.isDigit()) {
            const qsizetype Start = P;
            // Takes any run of digits and dots; a malformed one such as 1.2.3 is refused later, in
            // Operand.
            while (P < N && (Command[P].isDigit() || Command[P] == u'.'))
                ++P;
            Token.Kind = TTokenKind::Number;
            Token.Text = Command.mid(Start, P - Start);
        } else {
            static const QString Pairs[] = {u"<>"_s, u"<="_s, u">="_s, u"!="_s};
            Token.Kind = TTokenKind::Symbol;
            // Pairs are tried before single characters, otherwise "<=" would fall apart into "<"
            // and "=". At the last character mid returns just one, which matches no pair.
            for (const QString& Pair : Pairs)
                if (Command.mid(P, 2) == Pair)
                    Token.Text = Pair;
            if (Token.Text.isEmpty()) {
                // A minus sign is not in this set, so a negative number has to come in as a
                // parameter.
                if (!QStringView(u"=<>(),*").contains(C))
                    Fail(u"unexpected character %1"_s.arg(C));
                Token.Text = C;
            }
            P += Token.Text.size();
        }
        Tokens.push_back(Token);
    }
    // The closing token lets the parser look at the current token without a bounds test, and gives
    // errors at the end of the command a position.
    Tokens.push_back({TTokenKind::End, QString(), N});
    return Tokens;
}

// The bound form of parameter Name: an object stands for its Id, as a reference column holds
// it, and dates compare as text, in the form the rows keep them.
QVariant ParameterValue(const QVariantMap& Parameters, const QString& Name, bool Require)
{
    // An exact match wins; otherwise the first key in map order that differs only in case is
    // taken.
    auto It = Parameters.constFind(Name);
    for (auto Each = Parameters.cbegin(); It == Parameters.cend() && Each != Parameters.cend(); ++Each)
        if (Each.key().compare(Name, Qt::CaseInsensitive) == 0)
            It = Each;
    if (It == Parameters.cend()) {
        if (Require)
            throw EInstantError(u"Parameter %1 not given"_s.arg(Name));
        // An invalid QVariant, which binds as NULL.
        return {};
    }
    if (const TInstantObject* Object = InstantObjectOf(*It))
        return Object->Id();
    // An invalid date binds as NULL rather than as an odd text.
    if (It->metaType() == QMetaType::fromType<QDateTime>())
        return It->toDateTime().isValid() ? QVariant(TInstantSqlDialect::DateTimeText(It->toDateTime()))
                                          : QVariant();
    // A bare date stands for its first moment in UTC, so it compares with date-time texts of the
    // same form.
    if (It->metaType() == QMetaType::fromType<QDate>())
        return It->toDate().isValid()
                   ? QVariant(TInstantSqlDialect::DateTimeText(It->toDate().startOfDay(Qt::UTC)))
                   : QVariant();
    return *It;
}

// One pass over the tokens; Emit renders the condition for one table at a time.
class TParser
{
public:
    // Tokenizing happens here, so a malformed token raises before any parsing. Parameters is kept
    // by reference and must outlive the parser.
    TParser(const QString& Command, const QVariantMap& Parameters, bool RequireParameters)
        : FTokens(Tokenize(Command))
        , FParameters(Parameters)
        , FRequireParameters(RequireParameters)
    {
    }

    // Looks at a token without taking it. Ahead is cut off at the end token, which is no name and
    // so matches no word. A quoted "AND" is no keyword either, its kind being Text.
    bool IsKeyword(const char* Word, int Ahead = 0) const
    {
        const TToken& Token = FTokens[std::min<size_t>(FIndex + Ahead, FTokens.size() - 1)];
        return Token.Kind == TTokenKind::Name &&
               Token.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(const char* Symbol) const
    {
        return Current().Kind == TTokenKind::Symbol && Current().Text == QLatin1String(Symbol);
    }
    const TToken& Current() const { return FTokens[FIndex]; }
    // The current token; the end token is never passed, so Current stays inside the tokens.
    const TToken& Take()
    {
        // The reference stays valid after the step, because the token list does not change once it
        // is built.
        const TToken& Token = FTokens[FIndex];
        if (Token.Kind != TTokenKind::End)
            ++FIndex;
        return Token;
    }
    void Expect(const char* Word)
    {
        if (!IsKeyword(Word))
            Fail(u"%1 expected"_s.arg(QLatin1String(Word)));
        ++FIndex;
    }
    void ExpectSymbol(const char* Symbol)
    {
        if (!IsSymbol(Symbol))
            Fail(u"\"%1\" expected"_s.arg(QLatin1String(Symbol)));
        ++FIndex;
    }
    // Reports the position of the current token; callers that have moved on and want to point at
    // an earlier one set FIndex back first.
    [[noreturn]] void Fail(const QString& Why) const
    {
        throw EInstantError(u"Invalid query at position %1: %2"_s.arg(Current().Position + 1).arg(Why));
    }

    // The condition from the current token on, as SQL over Class's columns.
    QString Condition(const TInstantClassMetadata& Class, TInstantTranslatedQuery& Result)
    {
        // Kept in members for the recursive methods below, which need both at the bottom, in
        // Operand. Parsing stops at the first token that cannot continue the condition; the caller
        // decides whether that token may stand there.
        FClass = &Class;
        FResult = &Result;
        return OrExpression();
    }

    // Finds the column for a name, ignoring case, and returns the quoted name from the schema or
    // metadata, not the text typed. IsBoolean is written only for an attribute that is no
    // reference, so the caller must set it to false beforehand.
    QString Column(const TInstantClassMetadata& Class, const TToken& Name, bool* IsBoolean = nullptr) const
    {
        if (Name.Text.contains(u'.'))
            Fail(u"attribute paths are not supported: %1"_s.arg(Name.Text));
        for (const QString& Fixed : {TInstantSchema::IdColumn(), TInstantSchema::ClassColumn()})
            if (Name.Text.compare(Fixed, Qt::CaseInsensitive) == 0)
                return TInstantSqlDialect::Quote(Fixed);
        for (const TInstantAttributeMetadata& Attribute : Class.Attributes()) {
            // A reference has two columns and three spellings: for an attribute Parent, both
            // Parent and ParentId give "ParentId", and ParentClass gives "ParentClass".
            if (Attribute.AttributeType == TInstantAttributeType::Reference) {
                for (const QString& Suffix : {QString(), u"Id"_s, u"Class"_s})
                    if (Name.Text.compare(Attribute.Name + Suffix, Qt::CaseInsensitive) == 0)
                        return TInstantSqlDialect::Quote(Attribute.Name +
                                                         (Suffix.isEmpty() ? u"Id"_s : Suffix));
                continue;
            }
            if (Name.Text.compare(Attribute.Name, Qt::CaseInsensitive) != 0)
                continue;
            if (Attribute.IsObjectValued())
                Fail(u"%1 cannot be compared"_s.arg(Attribute.Name));
            if (IsBoolean)
                *IsBoolean = Attribute.AttributeType == TInstantAttributeType::Boolean;
            return TInstantSqlDialect::Quote(Attribute.Name);
        }
        Fail(u"%1 has no attribute %2"_s.arg(Class.Name(), Name.Text));
    }

    // Translate saves a position and returns to it, to parse the same condition once per table.
    size_t Index() const { return FIndex; }
    void Rewind(size_t Index) { FIndex = Index; }

private:
    // Flat runs of OR and AND terms become one flat SQL run, which SQLite's parser takes without
    // nesting; only NOT and parentheses nest, up to MaxNesting levels.
    QString OrExpression() { return Terms("OR", &TParser::AndExpression); }
    QString AndExpression() { return Terms("AND", &TParser::NotExpression); }
    // Shared by both levels. As OR asks for AND terms and AND for NOT terms, AND binds tighter: A
    // = 1 OR B = 2 AND C = 3 becomes (("A" = ?) OR (("B" = ?) AND ("C" = ?))). A single term is
    // passed through without further parentheses.
    QString Terms(const char* Operator, QString (TParser::*Term)())
    {
        QStringList Sql{(this->*Term)()};
        while (IsKeyword(Operator)) {
            ++FIndex;
            Sql << (this->*Term)();
        }
        if (Sql.size() == 1)
            return Sql.first();
        return u'(' + Sql.join(u' ' + QLatin1String(Operator) + u' ') + u')';
    }
    // NOT covers just the next comparison or parenthesis: NOT A = 1 AND B = 2 becomes ((NOT ("A" =
    // ?)) AND ("B" = ?)).
    QString NotExpression()
    {
        if (IsKeyword("NOT")) {
            const TNesting Nesting(*this);
            ++FIndex;
            return u"(NOT "_s + NotExpression() + u")"_s;
        }
        if (IsSymbol("(")) {
            const TNesting Nesting(*this);
            const size_t Start = FIndex;
            ++FIndex;
            // "(" opens a condition here; an operand in parentheses is not supported.
            const QString Inner = OrExpression();
            if (IsSymbol(")")) {
                ++FIndex;
                return Inner; // every condition comes in parentheses already
            }
            // Back to the opening parenthesis, so the message points at the one left unclosed.
            FIndex = Start;
            Fail(u"\")\" expected"_s);
        }
        return Comparison();
    }
    // Bounds the recursion of NotExpression, and with it the stack used, whatever the length of
    // the command.
    static constexpr int MaxNesting = 64;
    // One level of NOT or parentheses while it is parsed.
    class TNesting
    {
    public:
        explicit TNesting(TParser& Parser)
            : FParser(Parser)
        {
            // The 64th level passes, the 65th raises. The destructor does not run then, but the
            // exception ends the parse anyway.
            if (++FParser.FNesting > MaxNesting)
                FParser.Fail(u"conditions nested deeper than %1 levels"_s.arg(MaxNesting));
        }
        ~TNesting() { --FParser.FNesting; }
        // A copy would lower the count a second time.
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TParser& FParser;
    };
    QString Comparison()
    {
        bool IsBoolean = false;
        // The left side is parsed into a variable first, so its value is appended before that of
        // the right side, as the placeholders require.
        const QString Left = Operand(&IsBoolean);
        if (IsKeyword("IS")) {
            ++FIndex;
            const bool Negated = IsKeyword("NOT");
            if (Negated)
                ++FIndex;
            Expect("NULL");
            return u"("_s + Left + (Negated ? u" IS NOT NULL)"_s : u" IS NULL)"_s);
        }
        bool NotLike = false;
        // NOT after an operand is taken only when LIKE follows; both tokens are checked before
        // either is consumed.
        if (IsKeyword("NOT") && IsKeyword("LIKE", 1)) {
            FIndex += 2;
            NotLike = true;
        } else if (IsKeyword("LIKE")) {
            ++FIndex;
            return u"("_s + Left + u" LIKE "_s + Operand(nullptr) + u")"_s;
        }
        if (NotLike)
            return u"(NOT ("_s + Left + u" LIKE "_s + Operand(nullptr) + u"))"_s;
        static const char* Operators[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
        // Tokens are compared whole, so "<" cannot match the start of "<=" and the order of the
        // list does not matter.
        for (const char* Operator : Operators) {
            if (!IsSymbol(Operator))
                continue;
            ++FIndex;
            const QString Sql = QLatin1String(Operator) == u"!="_s ? u"<>"_s : QString::fromLatin1(Operator);
            return u"("_s + Left + u' ' + Sql + u' ' + Operand(nullptr) + u")"_s;
        }
        // Reached when no operator follows: Active alone gives ("Active" <> 0), and the literal
        // True gives (? <> 0) with true bound.
        if (IsBoolean)
            return u"("_s + Left + u" <> 0)"_s;
        Fail(u"comparison expected"_s);
    }
    QString Operand(bool* IsBoolean)
    {
        const size_t Start = FIndex;
        const TToken& Token = Take();
        switch (Token.Kind) {
        case TTokenKind::Name:
            // Tested before the attributes, so these two words are values wherever an operand is
            // expected.
            if (Token.Text.compare(u"True"_s, Qt::CaseInsensitive) == 0 ||
                Token.Text.compare(u"False"_s, Qt::CaseInsensitive) == 0) {
                FResult->AddValue(Token.Text.compare(u"True"_s, Qt::CaseInsensitive) == 0);
                if (IsBoolean)
                    *IsBoolean = true;
                return u"?"_s;
            }
            return Column(*FClass, Token, IsBoolean);
        case TTokenKind::Parameter:
            // The name goes along with the value, so that ValuesFor can replace it later.
            FResult->AddValue(ParameterValue(FParameters, Token.Text, FRequireParameters), Token.Text);
            return u"?"_s;
        case TTokenKind::Text:
            FResult->AddValue(Token.Text);
            return u"?"_s;
        case TTokenKind::Number: {
            bool Ok = false;
            // 7 is bound as a 64-bit integer and 7.5 as a double; a whole number too large for 64
            // bits also falls through to double.
            const qlonglong Whole = Token.Text.toLongLong(&Ok);
            if (Ok) {
                FResult->AddValue(Whole);
            } else {
                const double Value = Token.Text.toDouble(&Ok);
                if (!Ok)
                    Fail(u"invalid number %1"_s.arg(Token.Text));
                FResult->AddValue(Value);
            }
            return u"?"_s;
        }
        default:
            // Undoes the Take, so the message points at the token that was refused.
            FIndex = Start;
            Fail(u"value expected"_s);
        }
    }
    std::vector<TToken> FTokens;
    size_t FIndex = 0;
    const QVariantMap& FParameters;
    bool FRequireParameters;
    // Null until Condition is called; Operand relies on both being set.
    const TInstantClassMetadata* FClass = nullptr;
    TInstantTranslatedQuery* FResult = nullptr;
    int FNesting = 0;
};
} // namespace

// The connector is held by reference and must outlive the translator.
TInstantQueryTranslator::TInstantQueryTranslator(const TInstantSQLiteConnector& Connector)
    : FConnector(Connector)
{
}

TInstantTranslatedQuery TInstantQueryTranslator::Translate(const QString& Command,
                                                           const QVariantMap& Parameters, int MaxCount,
                                                           bool RequireParameters) const
{
    TParser Parser(Command, Parameters, RequireParameters);
    Parser.Expect("SELECT");
    // -1: no limit; a MaxCount of 0 means all, a TOP 0 none.
    int Limit = MaxCount > 0 ? MaxCount : -1;
    if (Parser.IsKeyword("TOP")) {
        Parser.Take();
        bool Ok = false;
        const int Top = Parser.Take().Text.toInt(&Ok);
        if (!Ok || Top < 0)
            Parser.Fail(u"TOP needs a count"_s);
        // The smaller limit wins: a MaxCount of 10 with TOP 3 gives 3, and a MaxCount of 0 with
        // TOP 5 gives 5.
        Limit = Limit >= 0 ? std::min(Limit, Top) : Top;
    }
    if (Parser.IsKeyword("DISTINCT"))
        Parser.Take();
    Parser.ExpectSymbol("*");
    Parser.Expect("FROM");
    const bool Any = Parser.IsKeyword("ANY");
    if (Any)
        Parser.Take();
    const TToken ClassToken = Parser.Take();
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassToken.Text);
    if (ClassToken.Kind != TTokenKind::Name || !Class)
        Parser.Fail(u"unknown class %1"_s.arg(ClassToken.Text));

    std::vector<const TInstantClassMetadata*> Classes;
    // Abstract classes and those outside the connector's model are left out. Without ANY just the
    // named class remains, so Descendants has to include the class itself.
    for (const TInstantClassMetadata* Candidate : TInstantModel::Instance().Descendants(*Class))
        if (FConnector.InModel(*Candidate) && !Candidate->IsAbstract() && (Any || Candidate == Class))
            Classes.push_back(Candidate);
    if (Classes.empty())
        Parser.Fail(u"%1 is not stored in this database"_s.arg(Class->Name()));

    const size_t ConditionStart = Parser.Index();
    const bool HasCondition = Parser.IsKeyword("WHERE");
    TInstantTranslatedQuery Result;
    Result.Class = Class;
    Result.FullRows = !Any;
    QStringList Selects;
    size_t ConditionEnd = ConditionStart;
    // The condition is parsed anew for each table, because every SELECT has its own placeholders:
    // with ANY over three tables, WHERE Size > 5 appends the value 5 three times. Names are looked
    // up in the class of the command, not in that of the table.
    for (const TInstantClassMetadata* Table : Classes) {
        QStringList Conditions;
        if (!Any) {
            Conditions << u"(\"Class\" = ?)"_s;
            // Added before the condition is parsed, since its placeholder comes first in the WHERE
            // clause.
            Result.AddValue(Table->Name());
        }
        Parser.Rewind(ConditionStart);
        if (HasCondition) {
            Parser.Take();
            Conditions << Parser.Condition(*Class, Result);
        }
        // The same in each round, as the same tokens are parsed; the ORDER BY part starts here.
        ConditionEnd = Parser.Index();
        // The parts of a UNION ALL must have the same number of columns, which whole rows of
        // different tables need not have.
        const QString Columns = Any ? u"\"Class\", \"Id\""_s : u"*"_s;
        Selects << u"SELECT %1 FROM %2 WHERE %3"_s.arg(
            Columns, TInstantSqlDialect::Quote(Table->StorageName()),
            Conditions.isEmpty() ? u"1 = 1"_s : Conditions.join(u" AND "_s));
    }
    Parser.Rewind(ConditionEnd);
    QStringList Order;
    if (Parser.IsKeyword("ORDER")) {
        Parser.Take();
        Parser.Expect("BY");
        do {
            // From the second round on, the current token is the comma that kept the loop going.
            if (!Order.isEmpty())
                Parser.Take();
            const QString Column = Parser.Column(*Class, Parser.Take());
            QString Direction;
            if (Parser.IsKeyword("ASC") || Parser.IsKeyword("DESC"))
                Direction = u' ' + Parser.Take().Text.toUpper();
            Order << Column + Direction;
        } while (Parser.IsSymbol(","));
    }
    // Catches whatever the condition or the order left over, such as a second WHERE.
    if (Parser.Current().Kind != TTokenKind::End)
        Parser.Fail(u"unexpected %1"_s.arg(Parser.Current().Text));

    if (Any && !Order.isEmpty()) {
        // A compound select orders by its own result columns: carry the keys along.
        QStringList Keys;
        // Name DESC is split at the space: "Name" AS "Order0" joins the selected columns, and the
        // order becomes "Order0" DESC. This needs quoted column names without spaces.
        for (int I = 0; I < Order.size(); ++I)
            Keys << Order[I].section(u' ', 0, 0) + u" AS \"Order%1\""_s.arg(I);
        // The searched text must match the SELECT built above character for character, otherwise
        // the keys would be missing from the result. The added columns follow Class and Id, whose
        // places stay the same.
        for (QString& Select : Selects)
            Select.replace(u"SELECT \"Class\", \"Id\" FROM"_s,
                           u"SELECT \"Class\", \"Id\", %1 FROM"_s.arg(Keys.join(u", "_s)));
        for (int I = 0; I < Order.size(); ++I)
            Order[I] = u"\"Order%1\""_s.arg(I) +
                       (Order[I].contains(u' ') ? u' ' + Order[I].section(u' ', 1) : QString());
    }
    Result.Sql = Selects.join(u" UNION ALL "_s);
    if (!Order.isEmpty())
        Result.Sql += u" ORDER BY "_s + Order.join(u", "_s);
    // The limit stands after the last SELECT and counts the rows of the whole union. Its
    // placeholder is the last in the SQL, so its value is appended last.
    if (Limit >= 0) {
        Result.Sql += u" LIMIT ?"_s;
        Result.AddValue(Limit);
    }
    return Result;
}

// The one place where both lists grow, which keeps Sources[I] the origin of Values[I].
void TInstantTranslatedQuery::AddValue(const QVariant& Value, const QString& Parameter)
{
    Values << Value;
    Sources << Parameter;
}

QVariantList TInstantTranslatedQuery::ValuesFor(const QVariantMap& Parameters) const
{
    // Starts from the stored values, so literals, class names and the limit stay as they were
    // translated; entries with a parameter name are looked up again. A parameter used in several
    // places is replaced in each.
    QVariantList Result = Values;
    for (qsizetype I = 0; I < Sources.size(); ++I)
        if (!Sources[I].isEmpty())
            Result[I] = ParameterValue(Parameters, Sources[I], true);
    return Result;
}
