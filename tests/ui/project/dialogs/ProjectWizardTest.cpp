#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/EnvironmentTypePicker.h"
#include "ui/project/dialogs/ProjectWizardForm.h"

#include "support/ScriptedInteraction.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProjectWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Wizard = CreateForm<TProjectWizardForm>();
        Wizard->show();
    }
    // As the user presses "Næste >" once the form has updated its buttons.
    void Next()
    {
        Wizard->UpdateActions();
        Wizard->OkButton()->click();
    }
    // From the start page with a project name and an environment type to the folder page.
    // Each key as its own event, and what it left for later done, as between a user's keys.
    static void Key(Qt::Key Pressed)
    {
        QTest::keyClick(QApplication::focusWidget(), Pressed);
        QApplication::processEvents();
    }
    static void Type(const QString& Text)
    {
        for (const QChar C : Text)
            QTest::keyClicks(QApplication::focusWidget(), QString(C));
    }
    void GoToFolders()
    {
        Next();
        QTest::keyClicks(Wizard->ProjectTextEdit, u"Villa"_s);
        Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->setCurrentIndex(1);
        Q_EMIT Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->activated(1);
        Next();
    }
    void AddFolder(const QString& Text, const QString& Number)
    {
        TInstantExposer& Folders = *Wizard->FolderExposer;
        Folders.CheckBrowseMode();
        // The page starts with a blank row to type into.
        auto* LastRow = Folders.RecordCount() > 0
                            ? InstantCast<TAbacusNode>(Folders.ObjectAt(Folders.RecordCount() - 1))
                            : nullptr;
        if (LastRow && LastRow->GetText().isEmpty())
            Folders.Last();
        else
            Folders.Append();
        Folders.FieldByName(u"Text"_s).SetAsString(Text);
        Folders.FieldByName(u"Number"_s).SetAsString(Number);
        Folders.Post();
    }

    // The project's first-level folders as "text/number".
    QStringList Folders() const
    {
        TProject* Project = Wizard->Project();
        QStringList Texts;
        for (int I = 0; I < Project->GetNodeCount(); ++I)
            Texts << Project->GetNodes(I)->GetText() + u'/' + Project->GetNodes(I)->GetNumber();
        return Texts;
    }

    TScriptedInteraction User;
    TDemoCatalogueState State;
    std::unique_ptr<TProjectWizardForm> Wizard;
};

TEST_F(ProjectWizardTest, OpenAndBlankCloseTheWizardAtOnce)
{
    EXPECT_TRUE(Wizard->StartNewProjectRadioButton->isChecked());
    EXPECT_EQ(Wizard->Choice(), TProjectWizardForm::pcWizard);
    const std::pair<QRadioButton*, int> Cases[] = {
        {Wizard->StartOpenProjectRadioButton, TProjectWizardForm::pcOpen},
        {Wizard->StartBlankProjectRadioButton, TProjectWizardForm::pcBlank}};
    for (const auto& [Button, Choice] : Cases) {
        Wizard->SetPageIndex(0);
        Wizard->show();
        Button->setChecked(true);
        Next();
        EXPECT_FALSE(Wizard->isVisible());
        EXPECT_EQ(Wizard->result(), mrOk);
        EXPECT_EQ(Wizard->Choice(), Choice);
    }
}

TEST_F(ProjectWizardTest, TheProjectPageNeedsANameAndAType)
{
    Next();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->ProjectInfoSheet);
    EXPECT_TRUE(Wizard->EnvironmentTypePicker->EnvironmentTypeLabel->font().bold());
    EXPECT_FALSE(Wizard->CanGoNext());
    QTest::keyClicks(Wizard->ProjectTextEdit, u"Villa Hansen"_s);
    EXPECT_FALSE(Wizard->CanGoNext());
    Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->setCurrentIndex(2);
    Q_EMIT Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->activated(2);
    EXPECT_TRUE(Wizard->CanGoNext());
    ASSERT_NE(Wizard->Project()->GetEnvironmentType(), nullptr);
    EXPECT_EQ(Wizard->Project()->GetEnvironmentType()->Id(), u"2"_s);
    EXPECT_EQ(Wizard->Project()->GetText(), u"Villa Hansen"_s);
}

TEST_F(ProjectWizardTest, TheTypedFoldersBecomeTheFirstLevelInTheirOrder)
{
    GoToFolders();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->FoldersSheet);
    // Only "Navn" is bold in the header.
    TTrenqoDBGrid& Grid = *Wizard->FolderGrid;
    const auto HeaderBold = [&Grid](const QString& Field) {
        const int Section = Grid.SectionOf(Grid.ColumnByField(Field));
        const QVariant Font = Grid.model()->headerData(Section, Qt::Horizontal, Qt::FontRole);
        return (Font.isValid() ? Font.value<QFont>() : Grid.header()->font()).bold();
    };
    EXPECT_TRUE(HeaderBold(u"Text"_s));
    EXPECT_FALSE(HeaderBold(u"Number"_s));
    AddFolder(u"Stue"_s, u"1"_s);
    AddFolder(u"Køkken"_s, u"2"_s);
    AddFolder(u"Bad"_s, {});
    // A row left blank makes no folder.
    Wizard->FolderExposer->Append();
    Wizard->FolderExposer->Post();
    Next();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->FinishSheet);
    Next();
    EXPECT_EQ(Wizard->result(), mrOk);
    EXPECT_EQ(Folders(), (QStringList{u"Stue/1"_s, u"Køkken/2"_s, u"Bad/"_s}));
    EXPECT_EQ(Wizard->Project()->DatabaseLevel(),
              GlobalObjects().GetPublicDataContext().GetSystem()->DatabaseLevel());
}

// Typed as a user types: Tab goes from "Navn" to "Nummer" and from there to a new row, Down on
// the last row starts one unless that row is new and still empty.
TEST_F(ProjectWizardTest, FoldersAreTypedRowAfterRowWithTabAndDown)
{
    GoToFolders();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->FoldersSheet);
    Wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Wizard.get()));
    Wizard->FolderGrid->setFocus();
    Type(u"Stue"_s);
    Key(Qt::Key_Tab);
    Type(u"1"_s);
    Key(Qt::Key_Tab);
    Type(u"Gang"_s);
    Key(Qt::Key_Tab);
    Type(u"2"_s);
    Key(Qt::Key_Return);
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->FoldersSheet) << "Return ends the edit, not the page";
    Key(Qt::Key_Down);

    Type(u"Bad"_s);
    Key(Qt::Key_Return);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(Wizard->FolderExposer->RecordCount(), 4) << "one empty row after the last";
    Next();
    Next();
    EXPECT_EQ(Wizard->result(), mrOk);
    EXPECT_EQ(Folders(), (QStringList{u"Stue/1"_s, u"Gang/2"_s, u"Bad/"_s}));
}

// Down in a cell that is being typed commits it, as Tab does, then moves on as Down does
// outside the edit: on the last row to a new row, elsewhere to the row below; what is typed next
// goes into that row, not onto the end of the cell left.
TEST_F(ProjectWizardTest, DownInACellBeingTypedCommitsItAndMovesOn)
{
    GoToFolders();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->FoldersSheet);
    Wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Wizard.get()));
    TTrenqoDBGrid& Grid = *Wizard->FolderGrid;
    Grid.setFocus();
    Type(u"Stue"_s);
    Key(Qt::Key_Tab);
    Type(u"3"_s);
    ASSERT_TRUE(Grid.IsEditorOpen());
    Key(Qt::Key_Down);
    EXPECT_FALSE(Grid.IsEditorOpen());
    Type(u"Gang"_s);
    Key(Qt::Key_Return);
    EXPECT_EQ(Wizard->FolderExposer->RecordCount(), 2);

    // On a row above the last, Down goes to the row below.
    Grid.setCurrentIndex(Grid.NodeOfRecord(0));
    Grid.edit(Grid.currentIndex());
    ASSERT_TRUE(Grid.IsEditorOpen());
    auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(Editor);
    Editor->selectAll();
    Type(u"Hall"_s);
    Key(Qt::Key_Down);
    EXPECT_FALSE(Grid.IsEditorOpen());
    EXPECT_EQ(Wizard->FolderExposer->RecNo(), 1);
    EXPECT_EQ(Wizard->FolderExposer->RecordCount(), 2) << "a row started above the last";
    Next();
    Next();
    EXPECT_EQ(Wizard->result(), mrOk);
    EXPECT_EQ(Folders(), (QStringList{u"Hall/3"_s, u"Gang/"_s}));
}

} // namespace
