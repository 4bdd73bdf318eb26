/*
 * Turns search text or a chosen value into an SQL command with bound parameters and runs nothing
 * itself. The catalogue search first rewrites its text, then picks one of three forms: keywords, a
 * short number, or a pattern over number and alias. The lookup query takes its text as it stands,
 * so quotes, ".." and shown numbers are rewritten only for the search.
 */
#include "Common/Model/catalogue/SubjectQueries.h"

#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectLookup.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// More words than this cannot be bound in one statement, and no keyword text holds them.
constexpr int MaxSearchWords = 500;

bool IsNumberOrderText(const QString& Pattern)
{
    for (const QChar Char : Pattern)
        if (Char != u'%' && Char != u'+' && !Char.isDigit())
            return false;
    return true;
}

TSubjectQuery KeywordQuery(const QString& Text)
{
    static const QRegularExpression Separator(u"[ \\t]"_s);
    // Two blanks in a row leave an empty word, which counts towards the limit and becomes the
    // pattern "%%", so it adds no restriction to the other words.
    const QStringList Words = Text.split(Separator);
    if (Words.size() > MaxSearchWords)
        throw EBusinessError(u"Søgeteksten har for mange ord (højst %1)"_s.arg(MaxSearchWords));
    TSubjectQuery Query;
    QStringList Terms;
    // "red cable" gives Word0 = "%red%" and Word1 = "%cable%", and both terms must hold.
    for (int I = 0; I < Words.size(); ++I) {
        const QString Name = u"Word%1"_s.arg(I);
        Terms << u"Keywords LIKE :"_s + Name;
        Query.Parameters.insert(Name, QString(u'%' + Words[I].trimmed() + u'%'));
    }
    Query.Command = u"SELECT * FROM ANY TElement WHERE ((%1)) ORDER BY Id"_s.arg(Terms.join(u" AND "_s));
    return Query;
}

} // namespace

TSubjectQuery BuildSubjectSearchQuery(const QString& SearchText, bool TextSearch)
{
    // A number typed as the catalogue shows it is searched as the number it is.
    const QString Typed = TextSearch ? SearchText : TypedSubjectNumber(SearchText);
    const QString Text = QString(Typed).replace(u".."_s, u"%"_s).replace(u'"', u'\'');
    if (TextSearch)
        return KeywordQuery(Text);
    if (IsShortNumberText(Text))
        return {u"SELECT * FROM TProduct WHERE ShortNumber = :Number ORDER BY Id"_s, {{u"Number"_s, Text}}};
    // "1002" becomes "1002%" and matches any continuation; "10..37" is "10%37" by now and gets no
    // closing "%", so the match must end in 37.
    const QString Pattern = Text.contains(u'%') ? Text : QString(Text + u'%');
    // Any letter in the pattern sorts by alias: "ab%" is ordered by Alias, "1002%" by Id.
    const QString Order = IsNumberOrderText(Pattern) ? u"Id"_s : u"Alias"_s;
    return {u"SELECT * FROM ANY TElement WHERE (Alias LIKE :Pattern) OR (Id LIKE :Pattern) ORDER BY "_s +
                Order,
            {{u"Pattern"_s, Pattern}}};
}

TSubjectQuery BuildLookupQuery(const QString& Text, const QString& SubjectClass)
{
    if (IsShortNumberText(Text))
        return {u"SELECT * FROM TProduct WHERE ShortNumber = :Number"_s, {{u"Number"_s, Text}}};
    TSubjectQuery Query{u"SELECT * FROM ANY TElement WHERE "_s, {{u"Pattern"_s, QString(Text + u'%')}}};
    if (SubjectClass != u"TElement"_s) {
        Query.Command += u"(Class = :Class) AND "_s;
        Query.Parameters.insert(u"Class"_s, SubjectClass);
    }
    Query.Command += u"((Id LIKE :Pattern) OR (Alias LIKE :Pattern))"_s;
    return Query;
}

TSubjectQuery BuildTradeGroupQuery(const QString& TradeCode)
{
    return {u"SELECT * FROM ANY TElement WHERE TradeCode = :Code"_s, {{u"Code"_s, TradeCode}}};
}

TSubjectQuery BuildStatusQuery(int Status)
{
    return {u"SELECT * FROM ANY TElement WHERE Status = :Status"_s, {{u"Status"_s, Status}}};
}
