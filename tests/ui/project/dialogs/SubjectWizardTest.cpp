/*
 * Walks the subject wizard through its own widgets and checks which subject it leaves in the
 * project. The fixture builds a project with one folder and shows the wizard for number 4711;
 * Describe then moves from the start page to the subject page, and a click on the OK button
 * finishes the dialog or is refused. Outcomes are read from GetResult, from the project's subject
 * count and from the interaction log, where refusals appear as lines starting with "error:".
 */
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/SubjectWizardForm.h"

#include "support/ScriptedInteraction.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/Project.h"
#include "foundation/utils/DateTimeUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SubjectWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process and is set before the form is created.
        // Danish writes decimals with a comma, as in the 12,50 typed as a price further down.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        Project = InstantCreate<TProject>();
        Folder = InstantCreate<TFolder>();
        Project->Add(Folder.get());
        Wizard = CreateForm<TSubjectWizardForm>();
        Wizard->SetProject(Project.get());
        Wizard->SetFolder(Folder.get());
        Wizard->SetNumber(u"4711"_s);
        Wizard->show();
    }
    // Without this the Danish default would leak into tests that run later in the same process.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // To the subject page with Kind and Text.
    void Describe(int Kind, const QString& Text)
    {
        // The radio button decides where OK leads, so it is checked before the click. A failing
        // ASSERT in this helper returns from the helper alone; the calling test runs on.
        Wizard->CreateNewSubjectRadioButton->setChecked(true);
        Wizard->OkButton()->click();
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->SubjectSheet);
        Wizard->SubjectTypeEdit->setCurrentIndex(Kind);
        Wizard->SubjectTextEdit->setText(Text);
        // Brings the OK button's enabled state up to date at once. click() does nothing on a
        // disabled button, so a stale state would make a test's next click vanish silently.
        Wizard->UpdateActions();
    }

    // Members are destroyed in reverse order: the wizard, which was handed plain pointers, goes
    // before the folder and the project it points to.
    TScriptedInteraction User;
    TDemoCatalogueState State;
    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Folder;
    std::unique_ptr<TSubjectWizardForm> Wizard;
};

TEST_F(SubjectWizardTest, TheStartPageNamesTheNumberAndASearchClosesAtOnce)
{
    EXPECT_EQ(Wizard->HeaderLabel()->text(), u"Emnet \"4711\" findes ikke"_s);
    EXPECT_TRUE(Wizard->IsSearchOnline());
    Wizard->SelectSearchOffline();
    // With a search chosen there is no subject page to fill in: the same button closes the dialog
    // with mrOk and leaves no result.
    Wizard->OkButton()->click();
    EXPECT_EQ(Wizard->result(), mrOk);
    EXPECT_TRUE(Wizard->IsSearchOffline());
    EXPECT_EQ(Wizard->GetResult(), nullptr);
}

TEST_F(SubjectWizardTest, AnAssemblyNumberEndingInDigitsGivesItsCode)
{
    // Two trailing digits are split off as the code, so L1234 becomes L12 and 34. L12AB ends in
    // letters and 7 is a single character, so both stay whole and get the code 00.
    const std::tuple<QString, QString, QString> Cases[] = {
        {u"L1234"_s, u"L12"_s, u"34"_s}, {u"L12AB"_s, u"L12AB"_s, u"00"_s}, {u"7"_s, u"7"_s, u"00"_s}};
    Describe(2, u"Dåse"_s);
    for (const auto& [Typed, Number, Code] : Cases) {
        Wizard->SubjectNumberEdit->setText(Typed);
        QString Parsed;
        QString ParsedCode;
        Wizard->ParseNumber(Parsed, ParsedCode);
        EXPECT_EQ(Parsed, Number);
        EXPECT_EQ(ParsedCode, Code);
    }
    EXPECT_TRUE(Wizard->SubjectAssemblyTypeTextEdit->isVisible());
    // Splits into L12 and 01: the element is registered in the project under L12, not under the
    // number as typed.
    Wizard->SubjectNumberEdit->setText(u"L1201"_s);
    Wizard->OkButton()->click();
    auto* Assembly = InstantCast<TAssembly>(Wizard->GetResult());
    ASSERT_NE(Assembly, nullptr);
    EXPECT_EQ(Assembly->AssemblyCode(), u"01"_s);
    EXPECT_EQ(Assembly->Element()->GetNumber(), u"L12"_s);
    EXPECT_EQ(Project->FindLocalSubject(u"L12"_s), Assembly->Element());
}

TEST_F(SubjectWizardTest, AFolderTimeFactorTurnsOperationTimeIntoWorkTime)
{
    // A personal time factor of 50 is a surcharge in percent, hence the factor 1.5 checked next.
    Folder->SetPersonalTimeFactor(50);
    ASSERT_DOUBLE_EQ(Folder->TimeFactor(), 1.5);
    Describe(1, u"Montage af dåse"_s);
    Wizard->SubjectLabourOperationTimeEdit->setText(u"10"_s);
    // setText does not emit editingFinished, so the test emits it to trigger the conversion: 10
    // minutes times 1.5 gives 15.
    Q_EMIT Wizard->SubjectLabourOperationTimeEdit->editingFinished();
    EXPECT_EQ(Wizard->SubjectLabourOperationTimeEdit->text(), FormatMinutes(10));
    EXPECT_EQ(Wizard->SubjectLabourWorkTimeEdit->text(), FormatMinutes(15));
    // The conversion runs backwards as well: 30 minutes of work time divided by 1.5 gives 20 of
    // operation time.
    Wizard->SubjectLabourWorkTimeEdit->setText(u"30"_s);
    Q_EMIT Wizard->SubjectLabourWorkTimeEdit->editingFinished();
    EXPECT_EQ(Wizard->SubjectLabourOperationTimeEdit->text(), FormatMinutes(20));
}

TEST_F(SubjectWizardTest, AChangeOfKindDiscardsTheSubjectAndFinishMakesItAnew)
{
    Describe(0, u"Dåse"_s);
    Wizard->SubjectArticlePriceEdit->setText(u"tolv"_s);
    Wizard->OkButton()->click();
    EXPECT_TRUE(Wizard->isVisible()) << "a price that is no number keeps the page";
    EXPECT_EQ(User.Log.filter(u"error:"_s), QStringList{u"error: \"tolv\" er ikke et gyldigt tal"_s});
    // The refused attempt must leave nothing behind in the project; otherwise the count after the
    // successful finish would not be 1.
    EXPECT_EQ(Project->GetSubjectCount(), 0);
    Wizard->SubjectArticlePriceEdit->setText(u"12,50"_s);
    // Changes the kind after a failed finish, so the result must be a labour subject and not a
    // remnant of the first attempt.
    Wizard->SubjectTypeEdit->setCurrentIndex(1);
    Wizard->UpdateActions();
    Wizard->OkButton()->click();
    EXPECT_FALSE(Wizard->isVisible());
    ASSERT_NE(Wizard->GetResult(), nullptr);
    EXPECT_EQ(Wizard->GetResult()->GetSubjectType(), stLabour);
    EXPECT_EQ(Project->GetSubjectCount(), 1);
}

TEST_F(SubjectWizardTest, NextNeedsANumberAndAText)
{
    // The number is already filled in from SetUp, so the missing text alone disables the button
    // here; below, the roles are swapped.
    Describe(0, {});
    EXPECT_FALSE(Wizard->OkButton()->isEnabled());
    Wizard->SubjectTextEdit->setText(u"Dåse"_s);
    Wizard->SubjectNumberEdit->clear();
    Wizard->UpdateActions();
    EXPECT_FALSE(Wizard->OkButton()->isEnabled());
    Wizard->SubjectNumberEdit->setText(u"4711"_s);
    Wizard->UpdateActions();
    EXPECT_TRUE(Wizard->OkButton()->isEnabled());
}

// A local subject of the number is there already: a second would be lost at the next opening.
TEST_F(SubjectWizardTest, ANumberALocalSubjectHasIsRefused)
{
    TInstantPtr<TProduct> Existing = InstantCreate<TProduct>();
    Existing->SetNumber(u"4711"_s);
    Project->AddSubject(Existing.get());
    // The existing subject is a product and the new one is labour: the conflict goes by the
    // number, whatever the kind.
    Describe(1, u"Ydelse"_s);
    Wizard->OkButton()->click();
    EXPECT_TRUE(Wizard->isVisible());
    EXPECT_EQ(User.Log.filter(u"error:"_s), QStringList{u"error: Emnet \"4711\" findes allerede"_s});
    EXPECT_EQ(Project->GetSubjectCount(), 1);
    // A catalogue subject of the number is no conflict.
    Wizard->SubjectNumberEdit->setText(u"1001010000107"_s);
    Wizard->OkButton()->click();
    EXPECT_FALSE(Wizard->isVisible());
    // The product added at the start plus the new labour subject.
    EXPECT_EQ(Project->GetSubjectCount(), 2);
}

} // namespace
