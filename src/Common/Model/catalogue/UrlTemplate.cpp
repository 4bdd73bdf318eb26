/*
 * Expands brace macros in address templates and joins the templates with a caller's text.
 * ExpandMacros repeats ExpandPass, which replaces the leftmost macro and then searches again from
 * the start, so macros brought in by a value are expanded too. BuildUrlFor inserts the caller's
 * text before expanding, which means macros in that text count as well. MakeStarText goes the
 * other way and shortens a full address to the star text that BuildUrlFor takes.
 */
#include "Common/Model/catalogue/UrlTemplate.h"

#include "platform/rtl/Exceptions.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QString ValueOf(QStringView Name, const QStringList& Values)
{
    for (const QString& Line : Values) {
        // The split is at the first "=", so "Key=a=b" gives "a=b"; the first line that carries the
        // name wins.
        const qsizetype Equals = Line.indexOf(u'=');
        if (Equals >= 0 && QStringView(Line).first(Equals).compare(Name, Qt::CaseInsensitive) == 0)
            return Line.sliced(Equals + 1);
    }
    return QString();
}

// The items of a comma text as the old program read it: separated by commas or blanks, an item
// in double quotes may hold both.
QStringList CommaTextItems(QStringView Text)
{
    QStringList Items;
    qsizetype I = 0;
    const auto SkipBlanks = [&] {
        while (I < Text.size() && Text[I] <= u' ')
            ++I;
    };
    SkipBlanks();
    while (I < Text.size()) {
        QString Item;
        if (Text[I] == u'"') {
            for (++I; I < Text.size(); ++I) {
                // A doubled quote inside the quotes stands for one quote and does not end the
                // item; without a closing quote the item runs to the end of the text.
                if (Text[I] == u'"' && (I + 1 >= Text.size() || Text[I + 1] != u'"'))
                    break;
                if (Text[I] == u'"')
                    ++I;
                Item.append(Text[I]);
            }
            ++I;
        } else {
            while (I < Text.size() && Text[I] > u' ' && Text[I] != u',')
                Item.append(Text[I++]);
        }
        Items.append(Item);
        SkipBlanks();
        if (I < Text.size() && Text[I] == u',') {
            ++I;
            SkipBlanks();
            // A comma at the very end still opens an item: "3," gives "3" and an empty one.
            if (I >= Text.size())
                Items.append(QString());
        }
    }
    return Items;
}

int NumberOf(const QString& Text)
{
    bool Ok = false;
    const int Value = Text.toInt(&Ok);
    return Ok ? Value : 0;
}

QString ExpandMacro(const QString& Macro, const QStringList& Values)
{
    const qsizetype Open = Macro.indexOf(u'(');
    if (Open < 0)
        return ValueOf(Macro, Values);
    const qsizetype Close = Macro.indexOf(u')', Open + 1);
    if (Close < 0)
        throw Exception(u"Missing end paranthesis in macro: "_s + Macro);
    const QString Arguments = Macro.sliced(Open + 1, Close - Open - 1);
    if (Arguments.isEmpty())
        throw Exception(u"Missing arguments in macro: "_s + Macro);
    const QStringList Items = CommaTextItems(Arguments);
    if (Items.size() < 2)
        throw Exception(u"Not 2 arguments: "_s + Arguments);
    const QString Value = ValueOf(QStringView(Macro).first(Open), Values);
    // With the value 12345678, the arguments 3 and 4 give "3456". A start that is no number or
    // lies below 1 counts as 1, and a length past the end is cut there.
    const int Start = std::max(NumberOf(Items[0]), 1);
    const int Length = NumberOf(Items[1]);
    if (Start > Value.size() || Length <= 0)
        return QString();
    return Value.mid(Start - 1, Length);
}

// Expands the first macro of Text; false when there is none.
bool ExpandPass(QString& Text, const QStringList& Values)
{
    const qsizetype Open = Text.indexOf(u'{');
    if (Open < 0)
        return false;
    const qsizetype Close = Text.indexOf(u'}', Open + 1);
    if (Close < 0)
        return false;
    Text.replace(Open, Close - Open + 1, ExpandMacro(Text.sliced(Open + 1, Close - Open - 1), Values));
    return true;
}

} // namespace

QString ExpandMacros(const QString& Template, const QStringList& Values)
{
    QString Text = Template;
    QSet<QString> Seen{Text};
    for (int Pass = 0; ExpandPass(Text, Values); ++Pass) {
        // With fixed values a pass depends on the text alone, so a text seen before would come
        // round for ever: A={B} with B={A} goes {A}, {B}, {A}. The pass limit catches values that
        // keep growing, as A=x{A} does.
        if (Seen.contains(Text) || Pass >= UrlMacroPassLimit)
            throw Exception(u"Macro expansion does not end: "_s + Template);
        Seen.insert(Text);
    }
    return Text;
}

QString BuildUrlFor(const QString& Template, const QString& Text, const QStringList& Values)
{
    if (Text.isEmpty())
        return Template.contains(u'*') ? QString() : ExpandMacros(Template, Values);
    if (!Text.contains(u'*'))
        return Text;
    return ExpandMacros(QString(Template).replace(u'*', QString(Text).remove(u'*')), Values);
}

QString MakeStarText(const QString& Template, const QString& Address)
{
    QString Pattern = Template;
    const qsizetype Star = Pattern.indexOf(u'*');
    if (Star >= 0)
        Pattern.remove(Star, 1);
    // An empty pattern would be found at position 0 and put a "*" before the whole address.
    if (Pattern.isEmpty())
        return Address;
    const qsizetype At = Address.indexOf(Pattern);
    if (At < 0)
        return Address;
    return QString(Address).replace(At, Pattern.size(), u"*"_s);
}
