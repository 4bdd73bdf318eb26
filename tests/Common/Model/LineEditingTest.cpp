/*
 * Checks what editing does to a line in a project folder: taking another subject, typing prices or
 * minutes, upgrading an old number and expanding into a folder. The outcome depends largely on
 * whether the line is free, has a catalogue subject or has one that the project holds itself. A
 * line gets its subject either as an object or as a reference by class and id, and such a
 * reference may find nothing.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/SubjectContent.h"
#include "foundation/Preferences.h"

using namespace Qt::StringLiterals;

class LineEditingTest : public ProjectFolderTest
{
};

TEST_F(LineEditingTest, ANewSubjectTakesTheOwnValuesTextAndExtrasAway)
{
    TLine* Line = AddLine(FFolder, NewMaterial(u"M1"_s, 100).get(), 1);
    Line->SetArticleValue(12);
    Line->SetLabourValue(30);
    Line->SetText(u"Egen"_s);
    AddLine(Line->Extras(), NewMaterial(u"X"_s, 5).get(), 1);
    ASSERT_TRUE(Line->HasExtras());

    TInstantPtr<TTestMaterial> Local = NewMaterial(u"L1"_s, 40);
    // The project takes the subject first, so that the line counts as local once it has it.
    FProject->AddSubject(Local.get());
    Line->SetSubject(Local.get());
    EXPECT_EQ(Line->ArticleValue(), 0);
    EXPECT_EQ(Line->LabourValue(), 0);
    EXPECT_EQ(Line->OwnText(), QString());
    EXPECT_FALSE(Line->HasExtras());
    EXPECT_TRUE(Line->IsLocal());

    // The change of subject above removed the extras, so new ones are added here. Until
    // EndLocalize a new subject leaves them alone.
    Line->BeginLocalize();
    AddLine(Line->Extras(), NewMaterial(u"X"_s, 5).get(), 1);
    Line->SetSubject(NewMaterial(u"M2"_s, 1).get());
    EXPECT_TRUE(Line->HasExtras()) << "localizing keeps the extras";
    EXPECT_FALSE(Line->IsLocal());
    Line->EndLocalize();
}

TEST_F(LineEditingTest, TypedPricesGoToTheFreeLineOrTheLocalSubject)
{
    TLine* Free = AddLine(FFolder, nullptr, 1);
    Free->SetArticlePrice(75);
    Free->SetLabourPrice(15);
    EXPECT_EQ(Free->ArticleValue(), 75);
    EXPECT_EQ(Free->LabourValue(), 15);

    TInstantPtr<TTestMaterial> Catalogue = NewMaterial(u"M1"_s, 100);
    TLine* Line = AddLine(FFolder, Catalogue.get(), 1);
    // With a catalogue subject the typed price is dropped: it reaches neither the subject nor the
    // line's own value.
    Line->SetArticlePrice(50);
    EXPECT_EQ(Catalogue->ArticlePrice(), 100) << "a catalogue subject is not edited";
    EXPECT_EQ(Line->ArticleValue(), 0);

    TInstantPtr<TTestMaterial> Local = NewMaterial(u"L1"_s, 40);
    FProject->AddSubject(Local.get());
    Line->SetSubject(Local.get());
    Line->SetArticlePrice(45);
    EXPECT_EQ(Local->ArticlePrice(), 45);
}

TEST_F(LineEditingTest, MinutesOnAFreeLineWithATextMakeALocalProduct)
{
    // The initials must be set before the product is made, because its number is built from them:
    // "ab" and 1 give "ab1".
    GlobalObjects().GetPreferences().SetUserInitials(u"ab"_s);
    TLine* Line = AddLine(FFolder, nullptr, 1);
    Line->SetText(u"Special work"_s);
    Line->SetDisplayLabourMinutesLevel0(120);
    // The line refers to an assembly with code 00, and the new product is that assembly's element.
    auto* Assembly = InstantCast<TAssembly>(Line->GetSubject());
    ASSERT_NE(Assembly, nullptr);
    EXPECT_EQ(Assembly->AssemblyCode(), u"00"_s);
    auto* Product = InstantCast<TProduct>(Assembly->Element());
    ASSERT_NE(Product, nullptr);
    EXPECT_EQ(Product->Text(), u"Special work"_s);
    EXPECT_EQ(Product->GetNumber(), u"ab1"_s);
    EXPECT_EQ(Product->GetProject(), FProject.get());
    // The text has moved to the product, so the line now shows it through its subject and stores
    // none itself.
    EXPECT_EQ(Line->OwnText(), QString());
    EXPECT_TRUE(Line->GetText().startsWith(u"Special work"_s));

    TLine* Blank = AddLine(FFolder, nullptr, 1);
    Blank->SetDisplayLabourMinutesLevel0(120);
    EXPECT_EQ(Blank->GetSubject(), nullptr) << "a line without text stays free";
}

// A lengthened number is a file in an older format, which the project is told.
TEST_F(LineEditingTest, OldLabourNumbersAreLengthened)
{
    struct Case
    {
        QString ClassName;
        QString Id;
        bool Local;
        QString Expected;
    };
    // Only a catalogue labour number of eight digits gets 9999 in front, which makes it twelve
    // digits long. A shorter number, a product and a local line keep theirs.
    const Case Cases[] = {
        {u"TLabour"_s, u"12345678"_s, false, u"999912345678"_s},
        {u"TLabour"_s, u"123456"_s, false, u"123456"_s},
        {u"TProduct"_s, u"12345678"_s, false, u"12345678"_s},
        {u"TLabour"_s, u"12345678"_s, true, u"12345678"_s},
    };
    for (const Case& C : Cases) {
        // The cases share one project, so the mark left by the first would otherwise still be set
        // in the next.
        FProject->SetLoadedFromOlderFormat(false);
        TLine* Line = AddLine(FFolder, nullptr, 1);
        Line->SubjectReference().ReferenceObject(C.ClassName, C.Id);
        Line->SetIsLocal(C.Local);
        Line->Upgrade(FProject.get());
        EXPECT_EQ(Line->SubjectReference().ObjectId(), C.Expected) << C.ClassName.toStdString();
        EXPECT_EQ(FProject->LoadedFromOlderFormat(), C.Expected != C.Id) << C.ClassName.toStdString();
    }
}

TEST_F(LineEditingTest, NoAutomaticExtrasWithoutACatalogueAtLevelOne)
{
    TLine* Line = AddLine(FFolder, NewMaterial(u"M1"_s, 100).get(), 1);
    EXPECT_FALSE(Line->NeedsAutomaticExtras());
}

TEST_F(LineEditingTest, ALineExpandsIntoItsSubjectsContent)
{
    TInstantPtr<TModule> Module = InstantCreate<TModule>();
    Module->SetNumber(u"860000000001"_s);
    Module->SetText(u"Værelse"_s);
    AddLine(Module->GetContent(), NewMaterial(u"M1"_s, 10).get(), 2);
    TLine* Line = AddLine(FFolder, Module.get(), 3);
    // This line shows that the expanded folder takes the first line's place and is not added at
    // the end.
    AddLine(FFolder, nullptr, 1)->SetText(u"efter"_s);
    Line->ExpandToFolder();
    ASSERT_EQ(FFolder->GetNodeCount(), 2);
    auto* Expanded = InstantCast<TAbacusFolder>(FFolder->GetNodes(0));
    ASSERT_NE(Expanded, nullptr);
    EXPECT_EQ(Expanded->GetNumber(), u"(860000000001)"_s);
    EXPECT_EQ(Expanded->GetText(), Module->Caption());
    EXPECT_EQ(Expanded->GetQuantity(), 3);
    EXPECT_EQ(FFolder->Price().Article().Base(), 3 * 2 * 10) << "the content for three modules";

    TLine* Plain = AddLine(FFolder, NewMaterial(u"M2"_s, 5).get(), 1);
    Plain->ExpandToFolder();
    EXPECT_EQ(FFolder->GetNodes(2), Plain) << "a subject without content stays a line";
}

TEST_F(LineEditingTest, AMissingAssemblyIsNamedAsAnAssembly)
{
    // The product exists in the project but has no assembly 03, so the text names the assembly and
    // not the product as missing.
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->SetNumber(u"123456"_s);
    FProject->AddSubject(Product.get());
    TLine* Line = AddLine(FFolder, nullptr, 1);
    // Marked local so that the reference is meant for the project's own subjects.
    Line->SetIsLocal(true);
    Line->ReferenceSubject(u"TProduct"_s, u"123456"_s, u"03"_s);
    EXPECT_EQ(Line->GetDisplayNumber(), u"123456.03"_s);
    EXPECT_EQ(Line->GetText(), u"Montage 123456.03 mangler"_s);
}
