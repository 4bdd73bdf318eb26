/*
 * Checks how address templates are filled in. Macros in braces are replaced from Name=Value texts,
 * whole or by a slice of the value, and a malformed macro or an expansion that never settles
 * raises an error. On top of that come the address built for a caller's text, which takes the
 * place of a star, and the way back from such an address to a starred text.
 */
#include "Common/Model/catalogue/UrlTemplate.h"

#include "support/ErrorMessage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList Number{u"ProductNumber=0123456789012"_s};

TEST(UrlTemplate, ExpandsMacros)
{
    struct TCase
    {
        QString Template;
        QStringList Values;
        QString Expected;
    };
    // The arguments are a start counted from 1 and a length: (8,6) of 0123456789012 gives 789012.
    // A slice beyond the end is cut short or empty, a start that is no number reads from the first
    // character, and a macro without its closing brace stays as text.
    const TCase Cases[] = {
        {u"https://x/{ProductNumber(8,6)}/a"_s, Number, u"https://x/789012/a"_s},
        {u"{ProductNumber}|{productnumber}"_s, Number, u"0123456789012|0123456789012"_s},
        {u"{ProductNumber( 12 , 5 )}"_s, Number, u"12"_s},
        {u"{ProductNumber(x,3)}"_s, Number, u"012"_s},
        {u"{ProductNumber(20,3)}"_s, Number, QString()},
        {u"a{Unknown}b"_s, Number, u"ab"_s},
        {u"open {ProductNumber"_s, Number, u"open {ProductNumber"_s},
        {u"none"_s, Number, u"none"_s},
        // A value that holds another macro is expanded in turn.
        {u"{A}"_s, {u"A=x{B}"_s, u"B=y"_s}, u"xy"_s},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ExpandMacros(C.Template, C.Values), C.Expected) << C.Template.toStdString();
}

TEST(UrlTemplate, MalformedAndEndlessMacrosRaise)
{
    struct TCase
    {
        QString Template;
        QStringList Values;
        QString Message;
    };
    // For an endless expansion the message quotes the template as given, not the text reached by
    // then.
    const TCase Cases[] = {
        {u"{ProductNumber(3)}"_s, Number, u"Not 2 arguments: 3"_s},
        {u"{ProductNumber()}"_s, Number, u"Missing arguments in macro: ProductNumber()"_s},
        {u"{ProductNumber(3,4}"_s, Number, u"Missing end paranthesis in macro: ProductNumber(3,4"_s},
        // A value that brings back its own macro would repeat for ever.
        {u"a{ProductNumber}"_s,
         {u"ProductNumber={ProductNumber}"_s},
         u"Macro expansion does not end: a{ProductNumber}"_s},
        {u"{A}"_s, {u"A={B}"_s, u"B={A}"_s}, u"Macro expansion does not end: {A}"_s},
        // One that adds a macro on every pass never repeats a text; the pass limit ends it.
        {u"{A}"_s, {u"A=x{A}"_s}, u"Macro expansion does not end: {A}"_s},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ErrorMessage([&] { ExpandMacros(C.Template, C.Values); }), C.Message)
            << C.Template.toStdString();
}

TEST(UrlTemplate, BuildsTheAddressForACallersText)
{
    const QString Starred = u"https://x/find?q=*&p={ProductNumber(8,6)}"_s;
    const QString Plain = u"https://x/{ProductNumber}"_s;
    EXPECT_EQ(BuildUrlFor(Starred, QString(), Number), QString());
    EXPECT_EQ(BuildUrlFor(Plain, QString(), Number), u"https://x/0123456789012"_s);
    // A text that is itself an address wins over the template.
    EXPECT_EQ(BuildUrlFor(Starred, u"https://other/page"_s, Number), u"https://other/page"_s);
    // Stars in the caller's text are dropped before it replaces the template's star.
    EXPECT_EQ(BuildUrlFor(Starred, u"ka*bel*"_s, Number), u"https://x/find?q=kabel&p=789012"_s);
}

TEST(UrlTemplate, MakesTheStarForm)
{
    const QString Template = u"https://x/vare?id=*"_s;
    EXPECT_EQ(MakeStarText(Template, u"https://x/vare?id=4711"_s), u"*4711"_s);
    EXPECT_EQ(MakeStarText(Template, u"https://y/vare?id=4711"_s), u"https://y/vare?id=4711"_s);
    // A template of only a star has no leading part to recognise, so the text gets no star.
    EXPECT_EQ(MakeStarText(u"*"_s, u"abc"_s), u"abc"_s);
}

} // namespace
