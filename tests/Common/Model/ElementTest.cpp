/*
 * Checks what products and labour items derive from their own data: short and displayed numbers,
 * search keywords and the change log. The objects are created in memory and read back directly,
 * without being stored first.
 */
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/Project.h"
#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

namespace {

using Element = ModelFolderTest;

TEST_F(Element, AProductsNumberGivesItsShortNumber)
{
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->SetNumber(u"0123456789012"_s);
    EXPECT_EQ(Product->Id(), u"0123456789012"_s);
    // The last six digits of the 13. The shorter number set next must clear this value, not leave
    // the old one standing.
    EXPECT_EQ(Product->ShortNumber(), u"789012"_s);
    Product->SetNumber(u"12345"_s);
    EXPECT_EQ(Product->ShortNumber(), QString());
}

TEST_F(Element, AProductIsAMaterialWhoseCompleteNumberShowsThroughItsMask)
{
    // Masking needs exactly 13 digits, split 2-5-6. Twelve digits, or a letter among them, show
    // the number as entered. A product belonging to a project gets dashes instead of points.
    const struct
    {
        const char* Number;
        bool Local;
        const char* Shown;
    } Cases[] = {
        {"5700000000001", false, "57.00000.000001"},
        {"5700000000001", true, "57-00000-000001"},
        {"570000000001", false, "570000000001"},
        {"57000000000A1", false, "57000000000A1"},
    };
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    for (const auto& Case : Cases) {
        TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
        Product->SetNumber(QString::fromLatin1(Case.Number));
        // Being added to a project is what makes the product local; no flag is set.
        if (Case.Local)
            Project->AddSubject(Product.get());
        EXPECT_EQ(Product->GetDisplayNumber(), QString::fromLatin1(Case.Shown)) << Case.Number;
        EXPECT_EQ(Product->GetSubjectType(), stProduct);
        EXPECT_EQ(Product->GetSubjectTypeName(), u"Materiale"_s);
    }
}

TEST_F(Element, KeywordsComeFromTheTextAndTheArticlesTexts)
{
    TInstantPtr<TLabour> Labour = InstantCreate<TLabour>();
    Labour->SetText(u"Kabel  PVC kabel"_s);
    Labour->UpdateKeywords();
    EXPECT_EQ(Labour->Keywords(), u"kabel  pvc"_s);

    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->SetText(u"Kabel  PVC kabel"_s);
    TInstantPtr<TArticle> Article = InstantCreate<TArticle>();
    Article->AttributeByName(u"Text"_s).SetAsVariant(u"PVC rør Ø16"_s);
    // The article's text adds to the product's words: "PVC" is already there in lower case, so
    // only "rør" and "ø16" are new.
    Product->AttributeByName(u"Articles"_s).As<TInstantParts>().Add(Article);
    Product->UpdateKeywords();
    EXPECT_EQ(Product->Keywords(), u"kabel  pvc rør ø16"_s);
}

TEST_F(Element, TheChangeLogKeepsItsLast4096Characters)
{
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    const QDateTime When(QDate(2026, 3, 14), QTime(9, 5));
    // Each entry has 72 characters of text, so a hundred make 7200 even before the time stamps,
    // well past the limit. The newest entry must survive the cut.
    for (int I = 0; I < 100; ++I)
        Product->AddChangeLogEntry(u"Pris ændret "_s + u"x"_s.repeated(60), When);
    EXPECT_EQ(Product->ChangeLog().size(), 4096);
    EXPECT_TRUE(Product->ChangeLog().endsWith(u"x"_s.repeated(60)));
}

} // namespace
