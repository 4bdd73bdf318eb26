/*
 * Tests two ways of working on a folder from the project view: editing its note in a dialog, and
 * finishing it into a line of a local module. The note dialog works on the folder's own note, so
 * its tests check what OK, Escape, Delete and a refused entry leave in that note. The finishing
 * tests call FinishFolder directly or press the page's button, then compare the project's nodes,
 * the explorer and the module's content. Both fixtures build their window on the Project and
 * Folder that the base SetUp provides, and destroy it before the base TearDown.
 */
#include "ui/project/views/ViewFixture.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/FinishFolderDialog.h"
#include "ui/project/views/FolderFinishing.h"
#include "ui/project/views/NoteEditForm.h"
#include "ui/project/views/ProjectPages.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/Line.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Opens the dialog on a note with known text, severity and one property, so that each test can
// tell a changed value from a kept one.
class NoteEditorTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        Note = Folder->Note();
        Note->SetText(u"Husk låg"_s);
        Note->SetSeverity(seWarning);
        Note->SetProperties({u"Kunde=Hansen"_s});
        Editor = CreateForm<TNoteEditForm>();
        Editor->ShowNote(Note);
        Editor->show();
        QApplication::setActiveWindow(Editor.get());
        // Keys and focus need an active window. A failed assertion in SetUp keeps the test body
        // from running at all.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
    }
    void TearDown() override
    {
        // The dialog was shown a note that belongs to Folder, so it goes before the base fixture
        // is taken down.
        Editor.reset();
        ViewFixture::TearDown();
    }

    // Borrowed from Folder, which owns it.
    TAbacusNote* Note = nullptr;
    std::unique_ptr<TNoteEditForm> Editor;
    TScriptedInteraction User;
};

TEST_F(NoteEditorTest, ShowsTheNoteWithItsFiveSeveritiesAndHidesItsValues)
{
    EXPECT_EQ(Editor->windowTitle(), u"Note"_s);
    EXPECT_EQ(Editor->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    QStringList Severities;
    for (int Index = 0; Index < Editor->SeverityEdit()->count(); ++Index)
        Severities << Editor->SeverityEdit()->itemText(Index);
    EXPECT_EQ(Severities,
              (QStringList{u"Intern"_s, u"Påmindelse"_s, u"Information"_s, u"Advarsel"_s, u"Fejl"_s}));
    // The index in the list is the severity's own value, so the order of the five entries must
    // follow the enumeration: the warning is the fourth entry, index 3.
    EXPECT_EQ(Editor->SeverityEdit()->currentIndex(), int(seWarning));
    EXPECT_EQ(Editor->NoteEdit()->toPlainText(), u"Husk låg"_s);
    EXPECT_FALSE(Editor->NoteEdit()->acceptRichText());
    EXPECT_EQ(Editor->PropertiesEditor()->rowCount(), 1);
    // The table of values is filled, but with the tab bar hidden and the text in front the user
    // gets no tab to reach it.
    EXPECT_TRUE(Editor->PageControl()->tabBar()->isHidden());
    EXPECT_EQ(Editor->PageControl()->currentWidget(), Editor->NoteEdit());
    EXPECT_TRUE(Editor->StatusPanel()->isHidden());
}

TEST_F(NoteEditorTest, EscapeDiscardsWhatWasTyped)
{
    Editor->NoteEdit()->setFocus();
    QTest::keyClicks(Editor->NoteEdit(), u" og skruer"_s);
    Editor->SeverityEdit()->setCurrentIndex(int(seError));
    // The note already has the new text before OK, so Escape cannot just close the dialog: it has
    // to put back the text and severity the note had when it was shown.
    EXPECT_EQ(Note->Text(), u"Husk låg og skruer"_s) << "typed text goes to the note while editing";
    QTest::keyClick(Editor->NoteEdit(), Qt::Key_Escape);
    EXPECT_EQ(Editor->result(), int(mrCancel));
    EXPECT_EQ(Note->Text(), u"Husk låg"_s);
    EXPECT_EQ(Note->Severity(), seWarning);
}

TEST_F(NoteEditorTest, EnterOutsideTheTextAndCtrlEnterAreOkAndTheHiddenValuesAreWrittenBack)
{
    // Both rounds end in OK, which closes the dialog, so each one shows the note anew.
    for (const bool Control : {false, true}) {
        SCOPED_TRACE(Control);
        Editor->ShowNote(Note);
        Editor->show();
        // Column 0 has the name and column 1 the value. The table takes ownership of the item and
        // deletes the one it replaces.
        Editor->PropertiesEditor()->setItem(0, 1, new QTableWidgetItem(u"Jensen"_s));
        Editor->NoteEdit()->setFocus();
        if (!Control) {
            // Enter in the text is a new line; outside it, OK.
            QTest::keyClick(Editor->NoteEdit(), Qt::Key_Return);
            EXPECT_TRUE(Editor->isVisible());
            Editor->SeverityEdit()->setFocus();
            QTest::keyClick(Editor->SeverityEdit(), Qt::Key_Return);
        } else
            QTest::keyClick(Editor->NoteEdit(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(Editor->result(), int(mrOk));
        EXPECT_EQ(Note->Properties(), QStringList{u"Kunde=Jensen"_s});
    }
    // One line break only: it comes from the plain Enter of the first round, and Ctrl+Enter in the
    // second adds none.
    EXPECT_EQ(Note->Text(), u"Husk låg\n"_s);
}

TEST_F(NoteEditorTest, DeleteEmptiesTextAndValuesButKeepsTheSeverity)
{
    QTest::keyClick(Editor.get(), Qt::Key_Delete, Qt::ControlModifier);
    // Deleting counts as OK, so the emptied note is kept and not restored as after Escape.
    EXPECT_EQ(Editor->result(), int(mrOk));
    EXPECT_TRUE(Note->Text().isEmpty());
    EXPECT_TRUE(Note->Properties().isEmpty());
    EXPECT_EQ(Note->Severity(), seWarning);
}

TEST_F(NoteEditorTest, AnEmptyOrRepeatedNameIsRefusedAndTheDialogKeepsWhatWasTyped)
{
    QTableWidget& Values = *Editor->PropertiesEditor();
    // The first name is empty and the second repeats the one already in row 0. Both must be
    // refused in the same way.
    for (const QString& Name : {QString(), u"Kunde"_s}) {
        SCOPED_TRACE(Name.toStdString());
        Values.setRowCount(2);
        Values.setItem(1, 0, new QTableWidgetItem(Name));
        Values.setItem(1, 1, new QTableWidgetItem(u"1234"_s));
        Editor->OkAction()->trigger();
        EXPECT_TRUE(Editor->isVisible());
        EXPECT_EQ(User.Log.filter(u"error: "_s).size(), 1) << User.Log.join(u'\n').toStdString();
        // Clears the error of this round, so that the next one can count exactly one again.
        User.Log.clear();
        EXPECT_EQ(Values.item(1, 1)->text(), u"1234"_s);
        // The note still has its old list: a refused table is not written back in part.
        EXPECT_EQ(Note->Properties(), QStringList{u"Kunde=Hansen"_s});
    }
}

// A project "Tilbud" whose folder "A" (numbered "M1") holds a line; the content page shows it.
class FinishingTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        Folder->SetText(u"A"_s);
        Folder->SetNumber(u"M1"_s);
        auto Line = InstantCreate<TLine>();
        Line->SetText(u"Kabel"_s);
        Folder->Add(Line.get());
        Folder->SetQuantity(3);
        View = std::make_unique<TProjectViewForm>();
        View->SetProject(Project);
        AttachProjectPages(*View);
        View->show();
    }
    void TearDown() override
    {
        View.reset();
        ViewFixture::TearDown();
    }
    // The bare pointer stays valid after Added is gone because Parent keeps the folder.
    TFolder* AddFolder(TAbacusNode* Parent, const QString& Number)
    {
        auto Added = InstantCreate<TFolder>();
        Added->SetText(Number);
        Added->SetNumber(Number);
        Parent->Add(Added.get());
        return Added.get();
    }
    // Gives null both for a node that is not a line and for a line whose subject is no module.
    static TModule* ModuleOf(TAbacusNode* Node)
    {
        auto* Line = InstantCast<TLine>(Node);
        return Line ? InstantCast<TModule>(Line->Subject()) : nullptr;
    }

    std::unique_ptr<TProjectViewForm> View;
    TScriptedInteraction User;
};

TEST_F(FinishingTest, TheFolderBecomesALineOfALocalModuleInItsPlace)
{
    // The last argument is false, so only this folder is replaced and no others of the same number
    // are looked for.
    const TInstantPtr<TLine> Line = FinishFolder(*View, Folder.get(), u"M1"_s, false);
    ASSERT_EQ(Project->GetNodeCount(), 1);
    EXPECT_EQ(Project->GetNodes(0), Line.get());
    TModule* Module = ModuleOf(Line.get());
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Module->GetNumber(), u"M1"_s);
    EXPECT_EQ(Module->GetText(), u"A"_s);
    EXPECT_EQ(Module->GetContent()->GetNodeCount(), 1);
    // The quantity 3 passes from the folder to the line, while the module's content holds the
    // folder's single line.
    EXPECT_EQ(Line->GetQuantity(), 3);
    EXPECT_EQ(Project->GetSubjectCount(), 1);
    EXPECT_EQ(View->TreeNodeOf(Folder.get()), nullptr);
}

TEST_F(FinishingTest, SimilarFoldersAreReplacedButNotOnesThatHoldTheNewLineNorAnotherCase)
{
    TFolder* Outer = AddFolder(Project.get(), u"M1"_s);
    // Moves the fixture's folder from the project into Outer, which has the same number M1. Outer
    // thus matches as similar, yet replacing it would take the new line away with it.
    const TInstantPtr<TFolder> Inner(Folder.get());
    Project->Remove(Inner.get());
    Outer->Add(Inner.get());
    TFolder* Similar = AddFolder(Project.get(), u"M1"_s);
    TFolder* OtherCase = AddFolder(Project.get(), u"m1"_s);
    TFolder* Unnumbered = AddFolder(Project.get(), QString());
    // The folders were moved and added directly in the project, so the explorer is rebuilt before
    // the view is used.
    View->BuildTree();
    const TInstantPtr<TLine> Line = FinishFolder(*View, Inner.get(), u"M1"_s, true);
    EXPECT_EQ(Project->GetNodes(0), Outer) << "it holds the new line";
    EXPECT_EQ(Outer->GetNodes(0), Line.get());
    // The similar folder becomes a line of the same module, not of a second one with equal
    // content. The folder numbered m1 stays, as case counts.
    EXPECT_EQ(ModuleOf(Project->GetNodes(1)), ModuleOf(Line.get())) << "the similar folder";
    EXPECT_EQ(View->TreeNodeOf(Similar), nullptr);
    EXPECT_EQ(Project->GetNodes(2), OtherCase);
    EXPECT_EQ(Project->GetNodes(3), Unnumbered);
}

TEST_F(FinishingTest, TheFinishButtonAsksForANumberAndCompletesTheNote)
{
    Folder->Note()->SetProperties({u"Kunde=Hansen"_s});
    auto* Content = qobject_cast<TNodeContentViewForm*>(View->Views()[1]);
    View->SelectNode(Folder.get());
    ASSERT_EQ(Content->Node(), Folder.get());
    auto* Button = Content->findChild<QPushButton*>(u"FinishButton"_s);
    ASSERT_TRUE(Button && Button->isVisible());
    Content->UpdateActions();
    ASSERT_TRUE(Button->isEnabled());
    bool Refused = false;
    // Set up before the click, since the click does not return until the dialog has closed.
    WhenModal([&Refused](QWidget& Modal) {
        auto& Dialog = static_cast<TFinishFolderDialogForm&>(Modal);
        EXPECT_EQ(Dialog.NumberEdit()->text(), u"M1"_s);
        EXPECT_TRUE(Dialog.ReplaceAllSimilarFoldersCheckBox()->isChecked());
        Dialog.NumberEdit()->setText(u"  "_s);
        // Two spaces count as no number. The result is kept in Refused, as the dialog is gone by
        // the time it is checked.
        Refused = !Dialog.OkButton()->isEnabled();
        Dialog.NumberEdit()->setText(u"M2"_s);
        QTest::mouseClick(Dialog.OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_TRUE(Refused) << "an empty number would match every unnumbered folder";
    TModule* Module = ModuleOf(Project->GetNodes(0));
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Module->GetNumber(), u"M2"_s);
    // The folder's note goes along into the module's content, and finishing marks it completed.
    ASSERT_TRUE(Module->GetContent()->HasNote());
    EXPECT_TRUE(Module->GetContent()->Note()->IsCompleted());
    EXPECT_TRUE(User.Log.filter(u"error"_s).isEmpty()) << User.Log.join(u'\n').toStdString();
}

TEST_F(FinishingTest, AModuleThatCannotBeMadeChangesNothing)
{
    // A folder outside any project has no project to keep a local module.
    auto Loose = InstantCreate<TFolder>();
    auto Child = InstantCreate<TFolder>();
    Loose->Add(Child.get());
    EXPECT_THROW(FinishFolder(*View, Child.get(), u"M1"_s, true), Exception);
    EXPECT_EQ(Loose->GetNodes(0), Child.get());
    // The second failure has a good folder but an empty number. The checks after it show that the
    // folder is still in place and no module was left in the project.
    EXPECT_THROW(FinishFolder(*View, Folder.get(), QString(), true), Exception);
    EXPECT_EQ(Project->GetNodes(0), Folder.get());
    EXPECT_EQ(Project->GetSubjectCount(), 0);
}

} // namespace
