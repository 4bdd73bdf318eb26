/*
 * Takes pasted text through the folder import wizard into a project, and tests the explorer's
 * paste command that opens the same wizard. FolderWizard keeps one project with one target folder;
 * a test opens the wizard on a string, changes the mapper where needed, clicks through the preview
 * and compares the target's children with short strings. ExplorerPaste builds on it with a project
 * view and a desktop clipboard of its own, so that the text arrives through the paste action. The
 * wizard gets the target as a plain pointer, so each test closes the wizard before the model
 * objects go.
 */
#include "ui/project/dialogs/ImportDoors.h"
#include "ui/project/views/ProjectView.h"
#include "ui/reports/wizards/FolderImportWizardForm.h"
#include "ui/reports/wizards/ImportWizards.h"
#include "ui/reports/wizards/MapperScript.h"
#include "ui/reports/wizards/TabularMapperForm.h"

#include "Common/AbacusClipboard.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "exchange/import/FolderRowsImport.h"
#include "exchange/import/TabularPreview.h"
#include "foundation/forms/DesktopClipboard.h"
#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FolderWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        Project = InstantCreate<TProject>();
        Target = InstantCreate<TFolder>();
        Target->SetText(u"Stue"_s);
        Project->Add(Target.get());
    }
    void TearDown() override
    {
        // The wizard is destroyed while the folder it points to still exists; Project and Target
        // are released only with the fixture itself.
        Wizard.reset();
        ReleaseGlobalObjects();
    }
    // Can be called several times in one test. The assignment destroys the former wizard, so a
    // reference returned earlier must not be used after the next call.
    TFolderImportWizardForm& Open(const QString& Text)
    {
        Wizard = CreateForm<TFolderImportWizardForm>();
        Wizard->SetTargetFolder(Target.get());
        Wizard->SetInputText(Text);
        return *Wizard;
    }
    QStringList Captions() const { return MapperCaptions(Wizard->Mapper()); }
    // The folders of the target: number|text|quantity|unit.
    QStringList Folders() const
    {
        // Number and text go in through one arg call, so a number containing "%2" is not mistaken
        // for a place marker. A folder without a unit ends in a bar, as in "1|Køkken|1|".
        QStringList Result;
        for (int I = 0; I < Target->GetNodeCount(); ++I) {
            auto* Folder = InstantCast<TFolder>(Target->GetNodes(I));
            Result << u"%1|%2|%3|%4"_s.arg(Folder->GetNumber(), Folder->GetText())
                          .arg(Folder->GetQuantity())
                          .arg(Folder->GetUnitName());
        }
        return Result;
    }
    // Next from the mapper to the preview, then "Udfør".
    void Finish()
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        Wizard->OkButton()->click();
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->PreviewSheet());
        EXPECT_EQ(Wizard->OkButton()->text(), u"Udfør"_s);
        Wizard->OkButton()->click();
        EXPECT_EQ(Wizard->result(), int(mrOk));
    }

    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Target;
    std::unique_ptr<TFolderImportWizardForm> Wizard;
};

// Four columns take the header list when three headers are recognised, else the fixed list.
TEST_F(FolderWizard, TheFirstLineDecidesHowFourColumnsAreMapped)
{
    struct TCase
    {
        QString Header;
        QStringList Captions;
    };
    // In the first case Beskrivelse, Antal and Enhed make up the three recognised headers, and Nr,
    // which is not one of them, leaves column 0 without a caption. The second case recognises
    // fewer than three, so all four fields are given by position.
    const TCase Cases[] = {
        {u"Nr\tBeskrivelse\tAntal\tEnhed"_s, {QString(), u"Tekst"_s, u"Mængde"_s, u"Enhed"_s}},
        {u"Nr\tTekst2\tKol3\tKol4"_s, {u"Nummer"_s, u"Tekst"_s, u"Mængde"_s, u"Enhed"_s}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Header.toStdString());
        Open(Case.Header + u"\n1.1\tStikkontakter i stuen\t4\tstk\n"_s);
        // This wizard does not offer to skip the header, which is why the test deletes that row by
        // hand below.
        EXPECT_FALSE(Wizard->Mapper().IgnoreHeaderAction()->isVisible());
        EXPECT_EQ(Captions(), Case.Captions);
    }
    // The header row is a row like the others until the user deletes it.
    Wizard->Mapper().InputDataGrid()->setCurrentIndex(
        Wizard->Mapper().InputDataGrid()->model()->index(0, 1));
    // The wizard of the second case is still open, so column 0 is mapped as Nummer and the folder
    // gets 1.1. With row 0 gone a single data row is left.
    Wizard->Mapper().DeleteAction()->trigger();
    Finish();
    EXPECT_EQ(Folders(), QStringList({u"1.1|Stikkontakter i stuen|4|stk"_s}));
}

TEST_F(FolderWizard, PastedRowsBecomeFoldersInTheirOrder)
{
    // The quotes keep the line break inside one field, so there are two rows and not three, and
    // the break arrives as a space. With no quantity column each folder gets the quantity 1.
    Open(u"1\tKøkken\n2\t\"Bad og\ntoilet\"\n"_s);
    EXPECT_EQ(Captions(), QStringList({u"Nummer"_s, u"Tekst"_s})) << "two columns are mapped by content";
    Finish();
    EXPECT_EQ(Folders(), QStringList({u"1|Køkken|1|"_s, u"2|Bad og toilet|1|"_s}));
}

TEST_F(FolderWizard, TextWithoutLinesAddsNothing)
{
    // Text of line breaks only gives no columns, yet both clicks in Finish must still work:
    // nothing to import is not an error.
    Open(u"\n\n"_s);
    EXPECT_EQ(Wizard->Mapper().ColumnCount(), 0);
    Finish();
    EXPECT_EQ(Wizard->PreviewGrid()->rowCount(), 0);
    EXPECT_EQ(Target->GetNodeCount(), 0);
}

// The mapper: the header menu with the current field checked, leaving a column out, the
// mappings across a reload, and row deletion.
TEST_F(FolderWizard, TheMapperEditsMappingsAndRows)
{
    Open(u"1\tKøkken\tstk\n2\tBad\tm\n3\tGang\tstk\n"_s);
    TTabularMapperForm& Mapper = Wizard->Mapper();
    // Listens to the model's signals, so its consistency is checked through the mapping changes,
    // the reload and the deletion.
    QAbstractItemModelTester Tester(Mapper.InputDataGrid()->model());
    // The model's first column is the record number, so a field index is not a model column: field
    // 0 comes after RecNo.
    EXPECT_EQ(Mapper.InputDataGrid()->model()->headerData(0, Qt::Horizontal).toString(), u"RecNo"_s);
    const auto Choose = [&](int Field, const QString& Caption) {
        ChooseInMenu(Mapper, Field, Caption);
    };
    Choose(0, u"Nummer"_s);
    Choose(1, u"Tekst"_s);
    // The menu is built for one column. It lists Nummer as well, although field 0 already has it,
    // and checks only the field of column 1.
    Mapper.BuildColumnMenu(1);
    QStringList Items;
    for (QAction* Item : Mapper.ColumnTypeMenu()->actions())
        Items << Item->text() + (Item->isChecked() ? u"*"_s : QString());
    EXPECT_EQ(Items, QStringList({u"(Udelad)"_s, u"Nummer"_s, u"Tekst*"_s, u"Enhed"_s, u"Mængde"_s}));
    // With field 1 left out, Tekst goes to field 2. That is why the folder imported at the end is
    // called "m" and not "Bad".
    Choose(1, u"(Udelad)"_s);
    EXPECT_EQ(Mapper.ColumnCaption(1), QString());
    Choose(2, u"Tekst"_s);
    EXPECT_EQ(Captions(), QStringList({u"Nummer"_s, QString(), u"Tekst"_s}));

    Mapper.LoadData({u"1\tKøkken\tstk"_s, u"2\tBad\tm"_s, u"3\tGang\tstk"_s}, Wizard->Profile(), u'\t');
    EXPECT_EQ(Captions(), QStringList({u"Nummer"_s, QString(), u"Tekst"_s}))
        << "a reload keeps the mappings";

    QTableView* Grid = Mapper.InputDataGrid();
    EXPECT_FALSE(Mapper.DeleteAction()->isEnabled());
    // Rows 0 and 2 are not neighbours, so removing one must not make the deletion miss the other.
    for (int Row : {0, 2})
        Grid->selectionModel()->select(Grid->model()->index(Row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(Mapper.DeleteAction()->isEnabled());
    Mapper.DeleteAction()->trigger();
    ASSERT_EQ(Mapper.DataSet().RecordCount(), 1);
    // A record keeps the number of its input line: the second line is now row 0 but still number
    // 2.
    EXPECT_EQ(Mapper.DataSet().RecordNumber(0), 2);
    Finish();
    ASSERT_EQ(Target->GetNodeCount(), 1);
    EXPECT_EQ(Target->GetNodes(0)->GetNumber(), u"2"_s);
    EXPECT_EQ(Target->GetNodes(0)->GetText(), u"m"_s) << "the left-out column is not imported";
}

// Text copied elsewhere and pasted onto a folder in the explorer.
class ExplorerPaste : public FolderWizard
{
protected:
    void SetUp() override
    {
        FolderWizard::SetUp();
        // The former clipboard is remembered because Desktop is a member and dies with the
        // fixture.
        Previous = SetSystemClipboard(&Desktop);
        InstallImportWizards();
        Other = InstantCreate<TFolder>();
        Other->SetText(u"Gang"_s);
        Project->Add(Other.get());
        View = std::make_unique<TProjectViewForm>();
        View->SetProject(Project);
        View->show();
        Select(Target.get());
        View->activateWindow();
        View->Explorer()->setFocus();
    }
    void TearDown() override
    {
        // The view closes while its project still exists. The model clipboard is cleared before
        // the base class releases the global objects it is reached through, and the system
        // clipboard is put back before Desktop is destroyed.
        View.reset();
        GlobalObjects().GetClipboard().Clear();
        ImportDoors() = {};
        SetSystemClipboard(Previous);
        FolderWizard::TearDown();
    }
    void Select(TAbacusNode* Node)
    {
        View->Explorer()->clearSelection();
        View->Explorer()->setCurrentItem(View->TreeNodeOf(Node));
    }
    void PressPaste()
    {
        // The enabled state is brought up to date first, since triggering a disabled action does
        // nothing.
        View->UpdateActions();
        ASSERT_TRUE(View->EditPasteAction->isEnabled());
        View->EditPasteAction->trigger();
    }

    TDesktopClipboard Desktop;
    ISystemClipboard* Previous = nullptr;
    TInstantPtr<TFolder> Other;
    std::unique_ptr<TProjectViewForm> View;
};

TEST_F(ExplorerPaste, TextOnTheDesktopClipboardOpensTheFolderImport)
{
    QGuiApplication::clipboard()->setText(u"1\tKøkken\n2\tBadeværelse\n"_s);
    bool Shown = false;
    // The handler is in place before the paste, because the action returns only after the modal
    // wizard has closed. The first click leads to the preview, the second imports.
    WhenModal([&](QWidget& Modal) {
        auto* Form = qobject_cast<TFolderImportWizardForm*>(&Modal);
        ASSERT_NE(Form, nullptr);
        Shown = true;
        EXPECT_EQ(Form->TargetFolder(), Target.get());
        Form->OkButton()->click();
        Form->OkButton()->click();
    });
    // The explorer's Ctrl+V (offscreen windows get no shortcut events, so the action is pressed).
    EXPECT_EQ(View->EditPasteAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    PressPaste();
    EXPECT_TRUE(Shown);
    EXPECT_EQ(Folders(), QStringList({u"1|Køkken|1|"_s, u"2|Badeværelse|1|"_s}));
    // The explorer must show the import without being told: the branch has both new folders and is
    // open.
    QTreeWidgetItem* Branch = View->TreeNodeOf(Target.get());
    ASSERT_NE(Branch, nullptr);
    EXPECT_EQ(Branch->childCount(), 2);
    EXPECT_TRUE(Branch->isExpanded());
}

TEST_F(ExplorerPaste, WithoutTextNothingIsPastedAndAnEmptyClipboardPastesNodes)
{
    // Gang is copied as a node first. While the desktop clipboard holds an image, the paste
    // command stays enabled but adds nothing; once that clipboard is empty, the same command
    // inserts the copied node.
    Select(Other.get());
    View->EditCopyActionExecute();
    // The clipboard takes ownership in setMimeData, so the test does not delete it.
    auto* Image = new QMimeData;
    Image->setData(u"image/png"_s, QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(Image);
    Select(Target.get());
    PressPaste();
    EXPECT_EQ(Target->GetNodeCount(), 0) << "data that is no text pastes nothing";

    QGuiApplication::clipboard()->clear();
    PressPaste();
    ASSERT_EQ(Target->GetNodeCount(), 1) << "the copied node, as before";
    EXPECT_EQ(Target->GetNodes(0)->GetText(), u"Gang"_s);
}

} // namespace
