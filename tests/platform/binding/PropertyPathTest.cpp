/*
 * Checks how a TInstantPropertyPath walks a dotted name from an object through linked objects and
 * gadget values, for reading, writing and asking about types. The fixture supplies one line with
 * known figures and a second line that tests link to it when a path has to cross objects. Reading
 * gives an invalid QVariant where the path cannot go on, and writing gives false.
 */
#include "support/BindingModel.h"

#include "platform/binding/InstantPropertyAccess.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PropertyPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Line = InstantCreate<TBindLine>();
        Line->SetNumber(u"4711"_s);
        // The figures make the totals easy to follow: 3 pieces at 8 are 24 net and 30 gross, and
        // 12 minutes for each of 3 pieces give 36 for labour.
        Line->SetQuantity(3);
        Line->SetUnitPrice(8);
        Line->SetMinutes(12);
        Other = InstantCreate<TBindLine>();
        Other->SetNumber(u"0815"_s);
    }

    TInstantPtr<TBindLine> Line, Other;
};

TEST_F(PropertyPathTest, ReadsThroughObjectsAndGadgetValues)
{
    Line->SetLink(Other.get());
    // The last two paths fail in different ways: one names a part that the gadget lacks, the other
    // goes on behind a plain string, which has no properties.
    const struct
    {
        const char* Path;
        QVariant Expected;
    } Cases[] = {
        {"Number", u"4711"_s},         {"Quantity", 3.0},
        {"Price.Article.Net", 8.0},    {"Price.Article.Gross", 10.0},
        {"Total.Article.Gross", 30.0}, {"Total.Labour.Net", 36.0},
        {"Link.Number", u"0815"_s},    {"link.number", u"0815"_s},
        {"Price.Missing", QVariant()}, {"Number.Length", QVariant()},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TInstantPropertyPath(QString::fromLatin1(Case.Path)).Read(Line.get()), Case.Expected)
            << Case.Path;
}

TEST_F(PropertyPathTest, BreaksOffAtAMissingObject)
{
    EXPECT_FALSE(TInstantPropertyPath(u"Link.Number"_s).Read(Line.get()).isValid());
    EXPECT_FALSE(TInstantPropertyPath(u"Number"_s).Read(nullptr).isValid());
}

TEST_F(PropertyPathTest, SelfIsTheObject)
{
    // Self stands for the object the path starts from, so there is no property behind it that
    // could be assigned.
    const TInstantPropertyPath Self(u"Self"_s);
    EXPECT_TRUE(Self.IsSelf());
    EXPECT_EQ(InstantObjectOf(Self.Read(Line.get())), Line.get());
    EXPECT_FALSE(Self.Write(Line.get(), QVariant()));
}

TEST_F(PropertyPathTest, WritesAGadgetBackIntoItsHolder)
{
    // Discount is a value, so changing its Net alone would alter a copy. The whole gadget has to
    // be written back to the line, which the next check reads directly.
    ASSERT_TRUE(TInstantPropertyPath(u"Discount.Net"_s).Write(Line.get(), 2.5));
    EXPECT_EQ(Line->Discount().Net(), 2.5);
    // Without a link there is no object to write to. The same path works as soon as the link is
    // set, and then changes the other line.
    EXPECT_FALSE(TInstantPropertyPath(u"Link.Number"_s).Write(Line.get(), u"1234"_s));
    Line->SetLink(Other.get());
    ASSERT_TRUE(TInstantPropertyPath(u"Link.Number"_s).Write(Line.get(), u"1234"_s));
    EXPECT_EQ(Other->Number(), u"1234"_s);
}

TEST_F(PropertyPathTest, KnowsWhatCanBeWritten)
{
    // Writability is judged from the class alone, without an object, so Link.Number counts as
    // writable although a link may be unset.
    const QMetaObject* Class = &TBindLine::staticMetaObject;
    const struct
    {
        const char* Path;
        bool Writable;
    } Cases[] = {
        {"Number", true},      {"Discount.Net", true}, {"Price", false}, {"Price.Article.Net", false},
        {"Link.Number", true}, {"Missing", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TInstantPropertyPath(QString::fromLatin1(Case.Path)).IsWritable(Class), Case.Writable)
            << Case.Path;
    EXPECT_EQ(TInstantPropertyPath(u"Price.Labour.Gross"_s).ValueType(Class), QMetaType::fromType<double>());
    EXPECT_FALSE(TInstantPropertyPath(u"Price.Nothing"_s).ValueType(Class).isValid());
}

TEST_F(PropertyPathTest, ResolvesEachClassOfARowOnItsOwn)
{
    // The same path over objects of two classes that both have the property.
    const TInstantPtr<TBindFolder> Folder = InstantCreate<TBindFolder>();
    Folder->SetText(u"Folder"_s);
    Line->SetText(u"Line"_s);
    const TInstantPropertyPath Text(u"Text"_s);
    // Going back and forth between the classes would expose a path that keeps what it found for
    // one class and uses it on the other.
    for (int Round = 0; Round < 3; ++Round) {
        EXPECT_EQ(Text.Read(Folder.get()), u"Folder"_s);
        EXPECT_EQ(Text.Read(Line.get()), u"Line"_s);
    }
}

} // namespace
