/*
 * Drives the search page and the replace page of the one window behind
 * TSearchReplaceForm::Instance(), against a small project that is built anew before each test. A
 * test points a page at a node, sets its boxes, presses the run button and reads the hits from the
 * page's AnswerModel; the replace page also refills that model by itself when its basis or a box
 * changes. Modal windows and questions are answered by a handler or reply that has to be in place
 * before the click or call that opens them. After a replacement the project tree itself is
 * counted, so that preview and effect are checked apart.
 */
#include "ui/project/dialogs/CatalogueProject.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/NodeReplaceForm.h"
#include "ui/project/dialogs/NodeSearchForm.h"
#include "ui/project/dialogs/SearchReplaceForm.h"
#include "ui/project/dialogs/SubjectConvertPickForm.h"
#include "ui/project/dialogs/TraverseAnswers.h"

#include "foundation/forms/SaveDialogScript.h"
#include "support/ScriptedInteraction.h"

#include "Common/Agents/Substitution.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "foundation/Preferences.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString CableProduct = u"1001010000107"_s;
const QString OtherCableProduct = u"1001010000114"_s;
const QString ModuleNumber = u"860000000001"_s;

// A project over the demo catalogue: "Stue" with two cable lines and a text line "Kabel
// trækkes", "Køkken" with a cable line and the demo module.
class SearchReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Project, folders and lines hang together from here: Living, Kitchen and Module are plain
        // pointers into the tree of this Lines.Project, so they must be set again whenever Lines
        // is.
        Lines = {};
        Project = Lines.Project;
        Project->SetText(u"Villa"_s);
        Living = AddFolder(u"Stue"_s);
        Kitchen = AddFolder(u"Køkken"_s);
        AddLine(Living, CableProduct, 10);
        AddLine(Living, CableProduct, 4);
        // A line without a number, found by its text alone. Its capital "Kabel" is what sets it
        // apart from the cable lines in the search that minds the case.
        AddLine(Living, {}, 1)->SetText(u"Kabel trækkes"_s);
        AddLine(Kitchen, CableProduct, 5);
        Module = AddLine(Kitchen, ModuleNumber, 1);
    }
    TFolder* AddFolder(const QString& Text) { return Lines.AddFolder(Text); }
    TLine* AddLine(TAbacusNode* Parent, const QString& Number, double Quantity)
    {
        return Lines.AddLine(Parent, Number, Quantity);
    }
    static QStringList Column(const TNodeTraverseForm& Page, int Column)
    {
        QStringList Texts;
        for (const TTraverseAnswerItem& Answer : Page.AnswerModel->Answers())
            Texts << (Column == TTraverseAnswerModel::acLocation ? Answer.Location : Answer.Text);
        return Texts;
    }
    // A new basis on each call, with a single pair: forward it turns CableProduct into
    // OtherCableProduct, in reverse the other way round.
    static TInstantPtr<TSubstitution> CableSubstitution()
    {
        TInstantPtr<TSubstitution> Basis = InstantCreate<TSubstitution>();
        Basis->AddNumberItem(CableProduct, OtherCableProduct);
        return Basis;
    }
    // Walks the whole tree below Root but does not count Root itself. Each comparison adds 0 or 1
    // to what the recursion found: for CableProduct and the fresh project, 2 under "Stue" plus 1
    // under "Køkken" gives 3.
    int CountOf(const QString& Number, TAbacusNode* Root)
    {
        int Count = 0;
        for (int I = 0; I < Root->GetNodeCount(); ++I) {
            TAbacusNode* Node = Root->GetNodes(I);
            Count += (Node->GetNumber() == Number) + CountOf(Number, Node);
        }
        return Count;
    }

    TScriptedInteraction User;
    TDemoCatalogueState State;
    TCatalogueProject Lines;
    TSearchReplaceScope Scope;
    TInstantPtr<TProject> Project;
    // Not owned, and without a value until SetUp has run.
    TFolder* Living;
    TFolder* Kitchen;
    TLine* Module;
};

TEST_F(SearchReplaceTest, FindTakesTheCaseAndTheWholeProjectAsAsked)
{
    TNodeSearchForm& Search = *TSearchReplaceForm::Instance()->SearchPage;
    struct TCase
    {
        TAbacusNode* Node;
        bool WholeProject;
        bool MatchCase;
        QString Text;
        int Hits;
    };
    // The hits follow from SetUp: without case "kabel" finds both cable lines and the text line in
    // "Stue", 3 in all, and the line in "Køkken" makes 4 for the whole project. With case, "Kabel"
    // leaves just the text line.
    const TCase Cases[] = {
        {Living, false, false, u"kabel"_s, 3}, {Living, false, true, u"Kabel"_s, 1},
        {Living, true, false, u"kabel"_s, 4},  {Kitchen, false, false, u"kabel"_s, 1},
        {Living, false, false, u"ingen"_s, 0},
    };
    for (const TCase& Case : Cases) {
        Search.SetNode(Case.Node);
        EXPECT_TRUE(Search.FromRootCheckBox->isEnabled());
        // Set after SetNode, because SetNode can tick and lock this box itself, as it does for the
        // project below.
        Search.FromRootCheckBox->setChecked(Case.WholeProject);
        Search.CaseSensitiveCheckBox->setChecked(Case.MatchCase);
        Search.SearchTextEdit->setText(Case.Text);
        Search.RunButton->click();
        EXPECT_EQ(int(Search.AnswerModel->Answers().size()), Case.Hits)
            << Case.Text.toStdString() << Case.WholeProject << Case.MatchCase;
    }
    // With the project as the node, "from here" and "the whole project" are the same search, so
    // the box is ticked and cannot be changed.
    Search.SetNode(Project.get());
    EXPECT_TRUE(Search.FromRootCheckBox->isChecked());
    EXPECT_FALSE(Search.FromRootCheckBox->isEnabled());
    Search.SearchTextEdit->clear();
    // The button's state is worked out in UpdateActions, called by hand here so that the check
    // need not wait for the application to do it.
    Search.UpdateActions();
    EXPECT_FALSE(Search.RunButton->isEnabled());
}

TEST_F(SearchReplaceTest, ADoubleClickSelectsTheNodeAndClosesTheWindow)
{
    TSearchReplaceForm& Window = *TSearchReplaceForm::Instance();
    Window.SetNode(Kitchen);
    TAbacusNode* Selected = nullptr;
    // Captures a local by reference in a window that outlives the test; the last check makes sure
    // that the window has dropped the handler once Execute is done.
    Window.OnSelectNode = [&Selected](TAbacusNode* Node) {
        Selected = Node;
    };
    // Must come before Execute, which does not return until the window closes. The handler
    // searches for the module's text, and the double click on the single row is what ends the
    // modal loop.
    WhenModal([&Window](QWidget& Modal) {
        EXPECT_EQ(&Modal, &Window);
        EXPECT_EQ(Window.PageControl->currentWidget(), Window.SearchPage);
        Window.SearchPage->SearchTextEdit->setText(u"El-installation"_s);
        Window.SearchPage->RunButton->click();
        QTreeView* Grid = Window.SearchPage->AnswerGrid;
        ASSERT_EQ(Grid->model()->rowCount(), 1);
        Q_EMIT Grid->doubleClicked(Grid->model()->index(0, 0));
    });
    Window.Execute(false);
    EXPECT_EQ(Selected, Module);
    EXPECT_FALSE(Window.OnSelectNode);
}

TEST_F(SearchReplaceTest, ThePreviewListsWhatTheBasisChangesAndUdfoerChangesIt)
{
    TSearchReplaceForm& Window = *TSearchReplaceForm::Instance();
    TNodeReplaceForm& Replace = *Window.ReplacePage;
    int Replaced = 0;
    Window.OnAfterReplace = [&Replaced] {
        ++Replaced;
    };
    // The node comes first, so that the preview started by SetSubstitution already covers "Stue":
    // its 2 cable lines. Ticking the whole project then previews again and adds the one in
    // "Køkken".
    Window.SetNode(Living);
    // The demo module holds the other cable in its content once.
    const int Others = CountOf(OtherCableProduct, Project.get());
    Replace.SetSubstitution(CableSubstitution());
    EXPECT_EQ(Replace.AnswerModel->Answers().size(), 2u) << "the preview of the folder";
    Replace.FromRootCheckBox->setChecked(true);
    EXPECT_EQ(Replace.AnswerModel->Answers().size(), 3u) << "the preview of the project";
    EXPECT_EQ(CountOf(CableProduct, Project.get()), 3) << "a preview changes nothing";
    Replace.UpdateActions();
    ASSERT_TRUE(Replace.RunButton->isEnabled());
    EXPECT_FALSE(Replace.NewAction->isEnabled()) << "no editor for a basis is registered";
    EXPECT_FALSE(Replace.EditAction->isEnabled());

    // The reply is queued before the click, since the question is asked while the click is being
    // handled.
    User.AnswerConfirm(true);
    Replace.RunButton->click();
    EXPECT_EQ(Replaced, 1);
    EXPECT_EQ(CountOf(CableProduct, Project.get()), 0);
    // The 3 former cable lines join those that had the number before: with 1 in the module the
    // count goes to 4, which is also what the reverse preview finds.
    EXPECT_EQ(CountOf(OtherCableProduct, Project.get()), Others + 3);
    EXPECT_TRUE(Replace.AnswerModel->Answers().empty()) << "the new preview finds nothing more";
    EXPECT_FALSE(Replace.RunButton->isEnabled());

    // In reverse the basis takes the lines back, the module's too.
    Replace.ReverseCheckBox->setChecked(true);
    EXPECT_EQ(int(Replace.AnswerModel->Answers().size()), Others + 3);
}

TEST_F(SearchReplaceTest, ReverseUnticksAndLocksTheDeletions)
{
    TNodeReplaceForm& Replace = *TSearchReplaceForm::Instance()->ReplacePage;
    EXPECT_TRUE(Replace.DeleteCheckBox->isChecked());
    Replace.ReverseCheckBox->setChecked(true);
    EXPECT_FALSE(Replace.DeleteCheckBox->isChecked());
    EXPECT_FALSE(Replace.DeleteCheckBox->isEnabled());
    // Leaving reverse unlocks the box but does not bring the tick back, so deletions have to be
    // chosen again.
    Replace.ReverseCheckBox->setChecked(false);
    EXPECT_FALSE(Replace.DeleteCheckBox->isChecked());
    EXPECT_TRUE(Replace.DeleteCheckBox->isEnabled());
}

TEST_F(SearchReplaceTest, TheConversionQuestionKeepsTheTickedSubjectsOrNone)
{
    TNodeReplaceForm& Replace = *TSearchReplaceForm::Instance()->ReplacePage;
    TInstantPtr<TElement> Element;
    // The order matters: the module becomes item 0 in the list, the one that the handler unticks.
    const TSubjectList Offered = {FindSubject(ModuleNumber, nullptr, Element),
                                  FindSubject(OtherCableProduct, nullptr, Element)};
    struct TCase
    {
        bool Writable;
        bool Cancel;
        bool IgnoreAll;
        bool Confirmed;
        int Kept;
    };
    // Cancel leaves both subjects in the list but refuses the replacement. OK keeps the one still
    // ticked, 2 - 1 = 1, and "ignore all" empties the list even though one is ticked.
    const TCase Cases[] = {{false, true, false, false, 2},
                           {false, false, false, true, 1},
                           {true, false, true, true, 0},
                           // The catalogue may not change: its subjects cannot take the replacement.
                           {false, false, true, true, 1}};
    for (const TCase& Case : Cases) {
        GlobalObjects().GetPreferences().SetDatabaseReadOnly(!Case.Writable);
        bool IgnoreEnabled = true;
        WhenModal([&](QWidget& Modal) {
            auto* Pick = qobject_cast<TSubjectConvertPickForm*>(&Modal);
            ASSERT_TRUE(Pick);
            EXPECT_EQ(Pick->PickListView()->count(), 2);
            IgnoreEnabled = Pick->IgnoreAllCheckBox->isEnabled();
            // setChecked works on a disabled box too, so the last case proves that the tick has no
            // effect while the catalogue is read-only.
            Pick->IgnoreAllCheckBox->setChecked(Case.IgnoreAll);
            Pick->PickListView()->item(0)->setCheckState(Qt::Unchecked);
            (Case.Cancel ? Pick->CancelButton() : Pick->OkButton())->click();
        });
        // A fresh copy for each case, as ConfirmConversion removes subjects from the list it is
        // given. Confirmed starts as true, so a cancelled form has to set it to false.
        TSubjectList Subjects = Offered;
        bool Confirmed = true;
        Replace.ConfirmConversion(Subjects, Confirmed);
        const auto Where = ::testing::Message() << Case.Writable << Case.Cancel << Case.IgnoreAll;
        EXPECT_EQ(IgnoreEnabled, Case.Writable) << Where;
        EXPECT_EQ(Confirmed, Case.Confirmed) << Where;
        EXPECT_EQ(int(Subjects.size()), Case.Kept) << Where;
    }
    // With nothing to convert, a plain yes/no question takes the place of the list. The log holds
    // this one question alone, so the cases above asked no second one.
    TSubjectList None;
    bool Confirmed = true;
    User.AnswerConfirm(false);
    Replace.ConfirmConversion(None, Confirmed);
    EXPECT_FALSE(Confirmed);
    EXPECT_EQ(User.Log.filter(u"confirm"_s), QStringList{u"confirm: Udfør erstatning?"_s});
}

TEST_F(SearchReplaceTest, AnUnreadableBasisIsNamedAndTheOneInUseStays)
{
    TNodeReplaceForm& Replace = *TSearchReplaceForm::Instance()->ReplacePage;
    Replace.SetNode(Living);
    Replace.SetSubstitution(CableSubstitution());
    // Kept to compare identity: a failed load must leave the very same object in use, not an equal
    // copy.
    TSubstitution* InUse = Replace.Substitution();
    QTemporaryDir Folder;
    const QString Broken = Folder.filePath(u"Ødelagt.sub"_s);
    QFile File(Broken);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("ikke et grundlag");
    File.close();
    // Two ways to fail: a file that exists but holds no basis, and a name with no file behind it.
    // Both must throw, with the file name in the message.
    for (const QString& Name : {Broken, Folder.filePath(u"Mangler.sub"_s)}) {
        try {
            Replace.OpenSubstitution(Name);
            ADD_FAILURE() << "opened " << Name.toStdString();
        } catch (const Exception& Error) {
            EXPECT_TRUE(Error.Message().contains(Name)) << Error.Message().toStdString();
        }
        EXPECT_EQ(Replace.Substitution(), InUse);
    }
}

TEST_F(SearchReplaceTest, TheAnswersAreSavedAsTextWithQuotedFields)
{
    TNodeReplaceForm& Replace = *TSearchReplaceForm::Instance()->ReplacePage;
    // Holds both the field separator and quotes, so the saved field has to be put in quotes with
    // each inner quote doubled: "syd" becomes ""syd"".
    Living->SetText(u"Stue; \"syd\""_s);
    Replace.SetNode(Living);
    Replace.SetSubstitution(CableSubstitution());
    ASSERT_EQ(Replace.AnswerModel->Answers().size(), 2u);
    // Through the dialog, a name with a dot gets the text file's extension.
    QTemporaryDir Folder;
    const QString Name = Folder.filePath(u"Svar 2.1.txt"_s);
    AnswerSaveDialog({.Folder = Folder.path(), .Typed = u"Svar 2.1"_s});
    Replace.UpdateActions();
    ASSERT_TRUE(Replace.SaveButton->isEnabled());
    Replace.SaveButton->click();
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{u"Svar 2.1.txt"_s});
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(File.readAll());
    // Lines end in CR LF; the empty part after the last one is skipped. Two rows for two answers
    // also means that no heading row is written.
    const QStringList Rows = Text.split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(Rows.size(), 2);
    // The number is saved as it is shown, in groups of 2, 5 and 6 digits: 1001010000107 becomes
    // 10.01010.000107.
    EXPECT_TRUE(Rows[0].startsWith(u"10.01010.000107;"_s)) << Rows[0].toStdString();
    EXPECT_TRUE(Rows[0].contains(u";\"Villa\\Stue; \"\"syd\"\"\";"_s) ||
                Rows[0].contains(u"\"\"syd\"\"\""_s))
        << Rows[0].toStdString();
}

} // namespace
