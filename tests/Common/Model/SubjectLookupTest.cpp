/*
 * Checks how a typed number is turned into a subject, by running the lookups against a small
 * stored catalogue and one project. The fixture's SetUp stores elements whose numbers collide on
 * purpose, and Lookup turns the outcome of FindSubject, whether a subject, nothing or one of three
 * errors, into a line of text. That lets one table state the expected reading of each number, with
 * or without a project and with the missing-assembly option on or off. The remaining tests cover
 * the reading of formatted numbers, the lookups that treat several hits differently, the index
 * names in the catalogue file and the arguments an assembly error requires.
 */
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/LookupCatalogue.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"

using namespace Qt::StringLiterals;

namespace {

// A small catalogue with a subject for every way a number is read, and a project with local
// subjects that shadow some of them.
class SubjectLookup : public LookupCatalogue
{
protected:
    void SetUp() override
    {
        LookupCatalogue::SetUp();
        // A two-character ending is only read as an assembly code when its type is stored here.
        // With 07 stored, 300000000000107 reports a missing assembly; 99 is not stored, so
        // 300000000000199 is simply an unknown number.
        for (const QString& Code : {u"00"_s, u"03"_s, u"05"_s, u"07"_s})
            StoreAssemblyType(Code);
        StoreProduct(u"1000000123456"_s, {}, u"KAB-1"_s); // short number 123456
        StoreElement<TLabour>(u"123456"_s);               // another element's number
        StoreElement<TLabour>(u"Æblerør"_s);
        StoreElement<TLabour>(u"L100"_s, u"ALIAS-9"_s);
        StoreElement<TLabour>(u"N1"_s);
        StoreElement<TLabour>(u"N2"_s, u"N1"_s); // N1 as alias only
        // Quote characters and dashes are plain content of this number. The table asks for it once
        // with the apostrophe and once with a double quote in its place, and both must find this
        // labour.
        StoreElement<TLabour>(u"12'; DROP TABLE Labour; --"_s);
        StoreElement<TLabour>(u"7777777"_s);
        StoreProduct(u"3000000000001"_s, {u"03"_s});
        StoreProduct(u"ZZ"_s, {u"03"_s});
        StoreElement<TLabour>(u"ZZ03"_s); // the whole number wins
        StoreProduct(u"B1"_s, {u"03"_s});
        StoreElement<TLabour>(u"B1"_s); // same number, no assemblies
        // B3, B4 and B5 differ in who has which assembly: B3 gets 03 here and in the project, B4
        // has 05 in both places, and B5 is a product with 05 beside a labour of the same number.
        StoreProduct(u"B3"_s, {u"03"_s});
        StoreProduct(u"B4"_s, {u"05"_s});
        StoreProduct(u"B5"_s, {u"05"_s});
        StoreElement<TLabour>(u"B5"_s);
        StoreProduct(u"5000000000001"_s);
        StoreProduct(u"6000000654321"_s); // short number 654321

        AddLocal<TLabour>(u"7777777"_s);
        // The catalogue's 5000000000001 has no assemblies, so 500000000000103 only resolves when
        // the project is searched; without it the same number ends in EAssemblyNotFound.
        AddAssembly(AddLocal<TProduct>(u"5000000000001"_s).get(), u"03"_s);
        // Shares the short number 654321 with the catalogue's 6000000654321, so the answer shows
        // which of the two places was searched.
        AddLocal<TProduct>(u"9000000654321"_s);
        AddAssembly(AddLocal<TProduct>(u"B3"_s).get(), u"03"_s);
        AddAssembly(AddLocal<TProduct>(u"B4"_s).get(), u"05"_s);
    }

    // The option lives in the user settings behind GlobalObjects, not in the fixture, so a value
    // set for one case stays until the next call. The case loop therefore sets it for each row.
    static void SetFixMissingAssembly(bool Value)
    {
        GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly = Value;
    }
    // An assembly is written as its element's class and id with the code after a slash, such as
    // TProduct:3000000000001/03. Whether it is local is judged by the owner of the element, not of
    // the assembly.
    static QString Describe(TSubject* Subject)
    {
        TSubject* Element = Subject;
        QString Text = Subject->ClassName() + u':' + Subject->Id();
        if (auto* Assembly = InstantCast<TAssembly>(Subject)) {
            Element = Assembly->Element();
            Text = Element->ClassName() + u':' + Element->Id() + u'/' + Assembly->AssemblyCode();
        }
        return InstantCast<TProject>(Element->Owner()) ? Text + u" (local)"_s : Text;
    }
    static QString Describe(const TSubjectList& List)
    {
        QStringList Texts;
        for (const TInstantPtr<TSubject>& Subject : List)
            Texts << Describe(Subject.get());
        return Texts.join(u", "_s);
    }
    // What FindSubject answers, or the error it raises, as text.
    QString Lookup(const QString& Number, bool InProject) const
    {
        // Only these three error types become text; another exception leaves Lookup and fails the
        // test that called it.
        try {
            TInstantPtr<TElement> Element;
            // A null project limits the search to the catalogue. Element is filled in when the hit
            // is an assembly, which is what adds the "of" part to the answer.
            const TInstantPtr<TSubject> Found =
                FindSubject(Number, InProject ? FProject.get() : nullptr, Element);
            if (!Found)
                return u"none"_s;
            return Element ? Describe(Found.get()) + u" of "_s + Describe(Element.get())
                           : Describe(Found.get());
        } catch (const EAssemblyNotFound& Error) {
            // The three values go into a single arg call, which replaces the markers in one pass.
            // Chained calls would also replace a percent marker that came in with an earlier
            // value.
            return u"EAssemblyNotFound %1 %2: %3"_s.arg(Describe(Error.Element()),
                                                        Error.AssemblyType()->Id(), Error.Message());
        } catch (const ESubjectAmbiguous& Error) {
            return u"ESubjectAmbiguous %1: %2"_s.arg(Error.Number(), Describe(Error.Candidates()));
        } catch (const ESubjectNotFound& Error) {
            return u"ESubjectNotFound: "_s + Error.Message();
        }
    }
};

TEST_F(SubjectLookup, EveryWayANumberIsRead)
{
    struct TCase
    {
        QString Number;
        bool InProject;
        bool FixMissingAssembly;
        QString Result;
    };
    // A number is tried whole before its last two characters are split off: ZZ03 is the labour,
    // while 300000000000103 becomes 3000000000001 and 03. With the missing-assembly option on, a
    // product found from within a project needs an assembly: 1000000123456 has none and is
    // reported as 100000012345600, and 3000000000001 is reported as ambiguous although it is the
    // only candidate. Without a project, or for the labour L100, the option changes nothing.
    const QList<TCase> Cases{
        {u"  "_s, true, false, u"none"_s},
        {u"123456"_s, false, false, u"TProduct:1000000123456"_s}, // the short number, not the labour
        {u"1000000123456"_s, false, false, u"TProduct:1000000123456"_s},
        {u"kab-1"_s, false, false, u"TProduct:1000000123456"_s}, // aliases ignore case
        {u"æBLERØR"_s, false, false, u"TLabour:Æblerør"_s},      // æøå ignore case too
        {u"alias-9"_s, false, false, u"TLabour:L100"_s},
        {u"N1"_s, false, false, u"TLabour:N1"_s}, // a number is never an alias then
        {u"12\"; DROP TABLE Labour; --"_s, false, false, u"TLabour:12'; DROP TABLE Labour; --"_s},
        {u"12'; DROP TABLE Labour; --"_s, false, false, u"TLabour:12'; DROP TABLE Labour; --"_s},
        {u"\" OR \"\"=\""_s, false, false, u"ESubjectNotFound: Emne \"\" OR \"\"=\"\" findes ikke\""_s},
        {u"7777777"_s, false, false, u"TLabour:7777777"_s},
        {u"7777777"_s, true, false,
         u"ESubjectAmbiguous 7777777: TLabour:7777777 (local), TLabour:7777777"_s},
        {u"654321"_s, true, false, u"TProduct:9000000654321 (local)"_s}, // the catalogue is not asked
        {u"654321"_s, false, false, u"TProduct:6000000654321"_s},
        {u"300000000000100"_s, false, false, u"TProduct:3000000000001/03 of TProduct:3000000000001"_s},
        {u"300000000000103"_s, false, false, u"TProduct:3000000000001/03 of TProduct:3000000000001"_s},
        {u"300000000000107"_s, false, false,
         u"EAssemblyNotFound TProduct:3000000000001 07: Emne \"300000000000107\" findes ikke\""_s},
        {u"30000000000015A"_s, false, false, u"ESubjectNotFound: Emne \"30000000000015A\" findes ikke\""_s},
        {u"300000000000199"_s, false, false, u"ESubjectNotFound: Emne \"300000000000199\" findes ikke\""_s},
        {u"03"_s, false, false, u"ESubjectNotFound: Emne \"03\" findes ikke\""_s}, // no base number
        {u"ZZ03"_s, false, false, u"TLabour:ZZ03"_s},
        {u"B103"_s, false, false, u"TProduct:B1/03 of TProduct:B1"_s}, // the labour B1 has no 03
        {u"B303"_s, true, false, u"ESubjectAmbiguous B303: TProduct:B3 (local), TProduct:B3"_s},
        {u"B403"_s, true, false, u"EAssemblyNotFound TProduct:B4 (local) 03: Emne \"B403\" findes ikke\""_s},
        {u"B503"_s, false, false, u"ESubjectAmbiguous B5: TLabour:B5, TProduct:B5"_s},
        {u"500000000000103"_s, true, false,
         u"TProduct:5000000000001/03 (local) of TProduct:5000000000001 (local)"_s},
        {u"500000000000103"_s, false, false,
         u"EAssemblyNotFound TProduct:5000000000001 03: Emne \"500000000000103\" findes ikke\""_s},
        {u"1000000123456"_s, true, true,
         u"EAssemblyNotFound TProduct:1000000123456 00: Emne \"100000012345600\" findes ikke\""_s},
        {u"3000000000001"_s, true, true, u"ESubjectAmbiguous 3000000000001: TProduct:3000000000001"_s},
        {u"3000000000001"_s, false, true, u"TProduct:3000000000001"_s},
        {u"L100"_s, true, true, u"TLabour:L100"_s},
    };
    for (const TCase& Case : Cases) {
        SetFixMissingAssembly(Case.FixMissingAssembly);
        EXPECT_EQ(Lookup(Case.Number, Case.InProject), Case.Result) << Case.Number.toStdString();
    }
}

// Only a text written exactly as a product's or labour's number shows, alone or with an
// assembly's code, is read as its digits.
TEST(TypedSubjectNumber, ReadsOnlyTheNumbersAsTheyAreShown)
{
    // The accepted digit groups are 2, 5 and 6 for a product and 6 and 6 for a labour, with two
    // digits for an assembly code. The separator within the number must be the same throughout,
    // but a dash may precede the code after dots. A text that doesn't fit comes back unchanged,
    // leading space included.
    const std::pair<QString, QString> Cases[] = {
        {u"10.02020.000737"_s, u"1002020000737"_s},
        {u"10-02020-000737"_s, u"1002020000737"_s}, // a project's own product
        {u"10.02020.000737.03"_s, u"100202000073703"_s},
        {u"10-02020-000737-03"_s, u"100202000073703"_s},
        {u"101200.000024"_s, u"101200000024"_s},
        {u"1002020000737"_s, u"1002020000737"_s},
        {u"10.02020.000737-03"_s, u"100202000073703"_s}, // the project's assembly
        {u"10.02020-000737"_s, u"10.02020-000737"_s},       // separators mixed
        {u"10.02020.00073"_s, u"10.02020.00073"_s},
        {u"10.02020.000737.3"_s, u"10.02020.000737.3"_s},
        {u"10.02020.000737.AB"_s, u"10.02020.000737.AB"_s},
        {u"10..000737"_s, u"10..000737"_s}, // a pattern stays one
        {u" 10.02020.000737"_s, u" 10.02020.000737"_s},
        {u"KAB-1.03"_s, u"KAB-1.03"_s},
        {QString(), QString()},
    };
    for (const auto& [Text, Number] : Cases)
        EXPECT_EQ(TypedSubjectNumber(Text), Number) << Text.toStdString();
}

TEST_F(SubjectLookup, TheOtherLookupsOverTheSameHits)
{
    TSubjectList Found;
    // A blank number counts as no search and answers false.
    EXPECT_FALSE(FindSubjects(u" "_s, Found, FProject.get()));
    EXPECT_TRUE(FindSubjects(u"B5"_s, Found, nullptr));
    EXPECT_EQ(Describe(Found), u"TLabour:B5, TProduct:B5"_s) << "in the order of the catalogue";

    // Two elements are numbered B5, and each lookup handles that its own way: FindSingleElement
    // gives null, FindElement the first hit, and FindUniqueSubject throws. With no hit at all
    // FindUniqueSubject gives null.
    EXPECT_EQ(FindSingleElement(u"B5"_s, nullptr), nullptr);
    EXPECT_EQ(Describe(FindElement(u"B5"_s, nullptr).get()), u"TLabour:B5"_s) << "the first";
    EXPECT_EQ(Describe(FindSingleElement(u"N2"_s, nullptr).get()), u"TLabour:N2"_s);
    EXPECT_EQ(FindUniqueSubject(u"nothing"_s, nullptr), nullptr);
    EXPECT_THROW(FindUniqueSubject(u"B5"_s, nullptr), ESubjectAmbiguous);
}

TEST_F(SubjectLookup, TheCatalogueIndexesWhatNumbersAreLookedForIn)
{
    // The names are read from the database file itself. Each one is checked separately, so a
    // failure tells which index is missing, and further indexes do no harm.
    const QStringList Indexes = SchemaNames(PathOf(u"Quorva.qdb"_s), u"index"_s);
    for (const QString& Index : {u"Product_ShortNumber"_s, u"Product_Alias"_s, u"Labour_Alias"_s,
                                 u"Addition_Alias"_s, u"Module_Alias"_s, u"Element_Alias"_s})
        EXPECT_TRUE(Indexes.contains(Index)) << Index.toStdString();
}

TEST_F(SubjectLookup, AnAssemblyErrorNeedsItsElementAndType)
{
    try {
        // The exception object is built before it can be thrown, so an error raised in its
        // constructor is what arrives here. Reaching the EAssemblyNotFound handler would mean that
        // it had been built without an element.
        throw EAssemblyNotFound(nullptr, nullptr);
    } catch (const EAssemblyNotFound&) {
        FAIL() << "no element to name";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"EAssemblyNotFound: Element unassigned"_s);
    }
    const TInstantPtr<TLabour> Labour = InstantCreate<TLabour>();
    EXPECT_THROW(throw EAssemblyNotFound(Labour.get(), nullptr), Exception);
}

} // namespace
