#include "ui/project/views/ContentFixture.h"

#include "ui/project/dialogs/SubjectWizardForm.h"

#include <QComboBox>
#include <QPointer>
#include <QRadioButton>

namespace {

// What the user does in one showing of the subject wizard.
using TWizardAnswer = std::function<void(TSubjectWizardForm&)>;

class ContentNotFoundTest : public ContentViewTest
{
protected:
    // Answers the wizard's showings in turn, noting which search each preselected. A showing
    // too many, or an answer that leaves the wizard open, fails and cancels it.
    void AnswerWizards(std::vector<TWizardAnswer> Answers)
    {
        FAnswers = std::move(Answers);
        Preselected.clear();
        FAnswered = nullptr;
        WaitForWizard(++FRound);
    }
    static TWizardAnswer Search(bool Offline)
    {
        return [Offline](TSubjectWizardForm& Wizard) {
            (Offline ? Wizard.SearchOfflineRadioButton : Wizard.SearchOnlineRadioButton)->setChecked(true);
            Wizard.OkButton()->click();
        };
    }
    static TWizardAnswer Cancel()
    {
        return [](TSubjectWizardForm& Wizard) {
            Wizard.CancelButton()->click();
        };
    }
    static TWizardAnswer Create(int Kind, const QString& Text)
    {
        return [Kind, Text](TSubjectWizardForm& Wizard) {
            Wizard.CreateNewSubjectRadioButton->setChecked(true);
            Wizard.OkButton()->click();
            Wizard.SubjectTypeEdit->setCurrentIndex(Kind);
            Wizard.SubjectTextEdit->setText(Text);
            Wizard.UpdateActions();
            Wizard.OkButton()->click();
        };
    }

    QStringList Preselected;

private:
    void WaitForWizard(int Round)
    {
        QTimer::singleShot(0, Page.get(), [this, Round] {
            if (Round != FRound)
                return;
            auto* Wizard = qobject_cast<TSubjectWizardForm*>(QApplication::activeModalWidget());
            if (!Wizard || !Wizard->isVisible()) {
                WaitForWizard(Round);
                return;
            }
            if (Wizard == FAnswered || FAnswers.empty()) {
                ADD_FAILURE() << (Wizard == FAnswered ? "the answer left the wizard open"
                                                      : "one wizard too many");
                Wizard->CancelButton()->click();
                return;
            }
            Preselected << (Wizard->IsSearchOffline() ? u"offline"_s : u"online"_s);
            const TWizardAnswer Answer = FAnswers.front();
            FAnswers.erase(FAnswers.begin());
            FAnswered = Wizard;
            Answer(*Wizard);
            WaitForWizard(Round);
        });
    }

    std::vector<TWizardAnswer> FAnswers;
    // Gone with the wizard: the next one may be made at the same address.
    QPointer<TSubjectWizardForm> FAnswered;
    int FRound = 0;
};

TEST_F(ContentNotFoundTest, CancelInTheWizardCancelsTheRowSilently)
{
    Show(Folder.get());
    AnswerWizards({Cancel()});
    TypeNewNumber(u"4711"_s);
    QApplication::processEvents();
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
    EXPECT_NE(Page->ContentExposer().State(), TInstantDataSetState::Insert);
    EXPECT_EQ(Folder->GetNodeCount(), 0);
    EXPECT_EQ(Project->GetSubjectCount(), 0);
}

// Neither search is there: each leads back to the wizard with the local catalogues chosen,
// and the last search taken is remembered for the next number.
TEST_F(ContentNotFoundTest, ASearchLeadsBackToTheWizardAndIsRemembered)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    Preferences.SetSearchOfflineFirst(false);
    Show(Folder.get());
    AnswerWizards({Search(false), Search(true), Cancel()});
    TypeNewNumber(u"4711"_s);
    EXPECT_EQ(Preselected, (QStringList{u"online"_s, u"offline"_s, u"offline"_s}));
    EXPECT_TRUE(Preferences.SearchOfflineFirst());
    Preferences.SetSearchOfflineFirst(false);
    AnswerWizards({Search(false), Cancel()});
    TypeNewNumber(u"4712"_s);
    EXPECT_FALSE(Preferences.SearchOfflineFirst());
}

// A new subject of each kind joins the project and the line takes it; a material is asked how
// it is mounted first.
TEST_F(ContentNotFoundTest, TheCreatedSubjectJoinsTheProjectAndTheLineTakesIt)
{
    GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly = false;
    struct TCase
    {
        QString Number;
        int Kind;
        QString Line;
    };
    const TCase Cases[] = {
        {u"L1234"_s, 2, u"L12/34"_s},    {u"L12AB"_s, 2, u"L12AB/00"_s}, {u"Y1"_s, 1, u"TLabour:Y1"_s},
        {u"T1"_s, 3, u"TAddition:T1"_s}, {u"M1"_s, 0, u"TProduct:M1"_s},
    };
    Show(Folder.get());
    int Subjects = 0;
    for (const TCase& Case : Cases) {
        AnswerWizards({Create(Case.Kind, u"Nyt emne"_s)});
        TypeNewNumber(Case.Number);
        auto* Line = InstantCast<TLine>(Page->CurrentNode());
        ASSERT_NE(Line, nullptr) << Case.Number.toStdString();
        EXPECT_EQ(Describe(Line->Subject()), Case.Line) << Case.Number.toStdString();
        EXPECT_TRUE(Line->Subject()->IsLocal()) << Case.Number.toStdString();
        EXPECT_EQ(Project->GetSubjectCount(), ++Subjects);
        Key(Qt::Key_Escape);
    }
}

// A new material is asked how it is mounted; the choice is the line's subject, and a cancel
// leaves the line without one while the material stays in the project.
TEST_F(ContentNotFoundTest, TheNewMaterialsMountingDecidesTheLinesSubject)
{
    Show(Folder.get());
    AnswerWizards({Create(0, u"Nyt materiale"_s)});
    AnswerMissingAssembly([](TMissingAssemblyForm& Form) {
        Form.ChooseOption(TMissingAssemblyForm::moNone);
        Form.OkButton()->click();
    });
    TypeNewNumber(u"M1"_s);
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Describe(Line->Subject()), u"TProduct:M1"_s);
    Key(Qt::Key_Escape);

    AnswerWizards({Create(0, u"Andet materiale"_s)});
    AnswerMissingAssembly([](TMissingAssemblyForm& Form) { Form.CancelButton()->click(); });
    TypeNewNumber(u"M2"_s);
    QApplication::processEvents();
    Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Line->Subject(), nullptr);
    EXPECT_NE(Project->FindLocalSubject(u"M2"_s), nullptr) << "the material the wizard made stays";
}

} // namespace
