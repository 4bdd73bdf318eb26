/*
 * Checks how a project finds, numbers, adds and removes the subjects of its own. The fixture fills
 * a project with three subjects whose numbers overlap, so that one text can match more than one of
 * them. The tests rely on the order of the three, since returned indexes and the first match
 * follow from it.
 */
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantObject.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// A project with a product, a labour item and an addition of its own.
class ProjectSubjects : public ModelFolderTest
{
protected:
    // The indexes are product 0, labour 1 and addition 2. Characters 8 to 13 of the product's
    // number are 890123, the same as the addition's whole number.
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        FProject = InstantCreate<TProject>();
        FProduct = AddElement<TProduct>(u"1234567890123"_s, u"KABEL-ÆØÅ"_s);
        FLabour = AddElement<TLabour>(u"Æblerør"_s, QString());
        FAddition = AddElement<TAddition>(u"890123"_s, QString());
    }
    void TearDown() override
    {
        // A project is listed in the global objects while it lives, so it is let go before they
        // are released.
        FProject = nullptr;
        ReleaseGlobalObjects();
    }

    template <class T>
    TInstantPtr<T> AddElement(const QString& Number, const QString& Alias)
    {
        TInstantPtr<T> Element = InstantCreate<T>();
        Element->SetNumber(Number);
        Element->SetAlias(Alias);
        FProject->AddSubject(Element.get());
        return Element;
    }
    QStringList FoundNumbers(const QString& Text, bool ByPrefix) const
    {
        TSubjectList List;
        const bool Found = FProject->FindLocalSubjects(Text, List, ByPrefix);
        QStringList Numbers;
        for (const TInstantPtr<TSubject>& Subject : List)
            Numbers << Subject->GetNumber();
        EXPECT_EQ(Found, !Numbers.isEmpty());
        return Numbers;
    }
    static void SetSignature(const QString& Initials, const QString& FullName)
    {
        TUserSettings& Settings = GlobalObjects().GetPreferences().GetUserSettings();
        Settings.FInitials = Initials;
        Settings.FFullName = FullName;
    }

    TInstantPtr<TProject> FProject;
    TInstantPtr<TProduct> FProduct;
    TInstantPtr<TLabour> FLabour;
    TInstantPtr<TAddition> FAddition;
};

// Without the prefix flag a text has to equal the number, the alias or a product's short number.
// With it, the number or alias has to begin with the text, and short numbers do not count. Matches
// come in project order.
TEST_F(ProjectSubjects, MatchByNumberAliasShortNumberAndPrefix)
{
    struct TCase
    {
        QString Text;
        bool ByPrefix;
        QStringList Found;
    };
    const QString Product = u"1234567890123"_s;
    const QList<TCase> Cases{
        {u"1234567890123"_s, false, {Product}},
        {u"kabel-æøå"_s, false, {Product}},           // the alias, ignoring case of æøå too
        {u"æBLERØR"_s, false, {u"Æblerør"_s}},        // the number ignoring case
        {u"890123"_s, false, {Product, u"890123"_s}}, // short number and another's number
        {u"89012"_s, false, {}},                      // no short number, no number
        {u"123456789012"_s, false, {}},               // a part of the number is no match
        {u"1234"_s, true, {Product}},
        {u"kabel"_s, true, {Product}}, // the alias begins with it
        {u"ÆBLE"_s, true, {u"Æblerør"_s}},
        {u"8901"_s, true, {u"890123"_s}}, // short numbers are no prefix match
        {u"x"_s, true, {}},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(FoundNumbers(Case.Text, Case.ByPrefix), Case.Found) << Case.Text.toStdString();
    EXPECT_EQ(FProject->FindLocalSubject(u"890123"_s), FProduct.get()) << "the first match";
    EXPECT_EQ(FProject->FindLocalSubject(u"nothing"_s), nullptr);
}

TEST_F(ProjectSubjects, ShortNumbersMatchProductsOnlyAndExactly)
{
    // Characters 8 to 13 of a labour number are no short number.
    const TInstantPtr<TLabour> Labour = AddElement<TLabour>(u"9999999555555"_s, QString());
    EXPECT_EQ(FoundNumbers(u"555555"_s, false), QStringList());
    EXPECT_TRUE(TProject::MatchesNumber(FProduct.get(), u"890123"_s, false));
    EXPECT_FALSE(TProject::MatchesNumber(FProduct.get(), u"89012"_s, false));
}

// The counter follows the trimmed initials, else the full name, else lokal. With AB1 to AB1000
// present, ab1 to ab1000 are taken because numbers compare without regard to case, so the search
// gives up with an exception.
TEST_F(ProjectSubjects, NewLocalNumbersTakeTheSignatureAndStopAtAThousand)
{
    SetSignature(QString(), QString());
    const TInstantPtr<TLabour> First = InstantCreate<TLabour>();
    // The result is the index of the new subject, 3 after the three of the fixture.
    EXPECT_EQ(FProject->AddLocalSubject(First.get()), 3);
    EXPECT_EQ(First->GetNumber(), u"lokal1"_s);

    SetSignature(QString(), u"Anne Berg"_s);
    EXPECT_EQ(FProject->NewLocalSubjectNumber(), u"Anne Berg1"_s);
    SetSignature(u" ab "_s, u"Anne Berg"_s);
    EXPECT_EQ(FProject->NewLocalSubjectNumber(), u"ab1"_s);
    for (int N = 1; N <= 1000; ++N)
        AddElement<TLabour>(u"AB%1"_s.arg(N), QString());
    // EXPECT_THROW would not show the message, so the exception is caught by hand; FAIL covers the
    // case that nothing is thrown.
    try {
        FProject->NewLocalSubjectNumber();
        FAIL() << "no free number";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"Local subject count exceeded"_s);
    }
}

// Null is answered with -1, but a subject that already has a number throws and is not added, so
// the count stays at 3.
TEST_F(ProjectSubjects, AddLocalSubjectRefusesANumberedSubject)
{
    EXPECT_EQ(FProject->AddLocalSubject(nullptr), -1);
    const TInstantPtr<TLabour> Numbered = InstantCreate<TLabour>();
    Numbered->SetNumber(u"L1"_s);
    EXPECT_THROW(FProject->AddLocalSubject(Numbered.get()), Exception);
    EXPECT_EQ(FProject->GetSubjectCount(), 3);
}

// Start is the first counter tried, and a free number comes back unchanged. A numeric suffix is
// counted on, so 4711(1) gives 4711(2); the x in 4711(x) is no counter, so a new suffix goes
// behind it.
TEST_F(ProjectSubjects, UniqueNumbersCountOnInTheirSuffix)
{
    AddElement<TLabour>(u"4711"_s, QString());
    AddElement<TLabour>(u"4711(1)"_s, QString());
    AddElement<TLabour>(u"4711(x)"_s, QString());
    struct TCase
    {
        QString Number;
        int Start;
        QString Result;
    };
    const QList<TCase> Cases{
        {u"4711"_s, 1, u"4711(2)"_s}, // 4711(1) is taken
        {u"4711"_s, 5, u"4711(5)"_s},       {u"4711(1)"_s, 1, u"4711(2)"_s},
        {u"4711(x)"_s, 1, u"4711(x)(1)"_s}, {u"free"_s, 1, u"free"_s},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(FProject->MakeUniqueLocalNumber(Case.Number, Case.Start), Case.Result)
            << Case.Number.toStdString();
}

// Number and alias are each looked up among the numbers and aliases of the project's other
// subjects. The conflict is reported as the asking subject spells it, so ÆBLERØR comes back and
// not the stored Æblerør.
TEST_F(ProjectSubjects, ANumberConflictIsTheNumberElseTheAlias)
{
    QString Conflict;
    EXPECT_FALSE(FProject->HasLocalNumberConflict(FProduct.get(), Conflict))
        << "a subject is no conflict of its own";
    const TInstantPtr<TLabour> Other = InstantCreate<TLabour>();
    Other->SetNumber(u"kabel-æøå"_s);
    EXPECT_TRUE(FProject->HasLocalNumberConflict(Other.get(), Conflict));
    EXPECT_EQ(Conflict, u"kabel-æøå"_s);
    Other->SetNumber(u"other"_s);
    Other->SetAlias(u"ÆBLERØR"_s);
    EXPECT_TRUE(FProject->HasLocalNumberConflict(Other.get(), Conflict));
    EXPECT_EQ(Conflict, u"ÆBLERØR"_s);
}

TEST_F(ProjectSubjects, RemovingASubjectGivesItsIndex)
{
    EXPECT_EQ(FProject->RemoveSubject(FLabour.get()), 1);
    // The fixture's own pointer keeps the labour item alive after its removal, so it can be passed
    // in again and is just not found.
    EXPECT_EQ(FProject->RemoveSubject(FLabour.get()), -1);
    EXPECT_EQ(FProject->GetSubjectCount(), 2);
    EXPECT_EQ(FProject->GetSubjects(1), FAddition.get());
}

} // namespace
