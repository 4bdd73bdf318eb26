#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "foundation/Preferences.h"

using namespace Qt::StringLiterals;

class LineEditingTest : public ProjectModelTest
{
protected:
    void SetUp() override
    {
        ProjectModelTest::SetUp();
        FProject = NewProject();
        FFolder = AddFolder(FProject.get(), u"A"_s);
    }

    TInstantPtr<TProject> FProject;
    TFolder* FFolder = nullptr;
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
    FProject->AddSubject(Local.get());
    Line->SetSubject(Local.get());
    EXPECT_EQ(Line->ArticleValue(), 0);
    EXPECT_EQ(Line->LabourValue(), 0);
    EXPECT_EQ(Line->OwnText(), QString());
    EXPECT_FALSE(Line->HasExtras());
    EXPECT_TRUE(Line->IsLocal());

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
    GlobalObjects().GetPreferences().SetUserInitials(u"ab"_s);
    TLine* Line = AddLine(FFolder, nullptr, 1);
    Line->SetText(u"Special work"_s);
    Line->SetDisplayLabourMinutesLevel0(120);
    auto* Assembly = InstantCast<TAssembly>(Line->GetSubject());
    ASSERT_NE(Assembly, nullptr);
    EXPECT_EQ(Assembly->AssemblyCode(), u"00"_s);
    auto* Product = InstantCast<TProduct>(Assembly->Element());
    ASSERT_NE(Product, nullptr);
    EXPECT_EQ(Product->Text(), u"Special work"_s);
    EXPECT_EQ(Product->GetNumber(), u"ab1"_s);
    EXPECT_EQ(Product->GetProject(), FProject.get());
    EXPECT_EQ(Line->OwnText(), QString());
    EXPECT_TRUE(Line->GetText().startsWith(u"Special work"_s));

    TLine* Blank = AddLine(FFolder, nullptr, 1);
    Blank->SetDisplayLabourMinutesLevel0(120);
    EXPECT_EQ(Blank->GetSubject(), nullptr) << "a line without text stays free";
}

TEST_F(LineEditingTest, OldLabourNumbersAreLengthened)
{
    struct Case
    {
        QString ClassName;
        QString Id;
        bool Local;
        QString Expected;
    };
    const Case Cases[] = {
        {u"TLabour"_s, u"12345678"_s, false, u"999912345678"_s},
        {u"TLabour"_s, u"123456"_s, false, u"123456"_s},
        {u"TProduct"_s, u"12345678"_s, false, u"12345678"_s},
        {u"TLabour"_s, u"12345678"_s, true, u"12345678"_s},
    };
    for (const Case& C : Cases) {
        TLine* Line = AddLine(FFolder, nullptr, 1);
        Line->SubjectReference().ReferenceObject(C.ClassName, C.Id);
        Line->SetIsLocal(C.Local);
        Line->Upgrade(FProject.get());
        EXPECT_EQ(Line->SubjectReference().ObjectId(), C.Expected) << C.ClassName.toStdString();
    }
}

TEST_F(LineEditingTest, NoAutomaticExtrasWithoutACatalogueAtLevelOne)
{
    TLine* Line = AddLine(FFolder, NewMaterial(u"M1"_s, 100).get(), 1);
    EXPECT_FALSE(Line->NeedsAutomaticExtras());
}
