/*
 * Tests what grid pages get from TNodeGridViewForm: edit mode, the edit actions and saved column
 * layouts. A small page with bound lines notes each edit step in Calls, so the tests can check
 * which steps are taken and in what order. Edit mode disables changes on the shown node; leaving
 * it applies the edits if the page was marked modified and cancels them otherwise. Layouts are
 * kept in the registry by page class, where later pages find them, so TearDown deletes them.
 */
#include "ui/project/views/ViewFixture.h"

#include "ui/project/views/NodeGridView.h"

#include "support/BindingModel.h"
#include "support/RegistryKeyTest.h"
#include "support/ScriptedInteraction.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/AppValues.h"
#include "platform/binding/InstantExposer.h"

#include <QAction>
#include <QComboBox>

using namespace Qt::StringLiterals;

// A grid page over a few bound lines that records the edit steps it is asked to take.
class TRecordingGridView : public TNodeGridViewForm
{
    Q_OBJECT

public:
    TRecordingGridView()
    {
        Lines = NewBindFolder(3);
        // The panel is the grid's parent and deletes it, so the page keeps a bare pointer.
        FGrid = new TTrenqoDBGrid(ClientPanel());
        FGrid->AddColumn(u"Number"_s, u"Nummer"_s);
        FGrid->AddColumn(u"Text"_s, u"Tekst"_s);
        FGrid->AddColumn(u"Quantity"_s, u"Antal"_s);
        FGrid->SetDataSet(&FExposer);
        ShowLines(FExposer, Lines.get());
    }

    TTrenqoDBGrid* GetGrid() override { return FGrid; }
    QStringList Calls;

protected:
    // The steps are only noted and nothing is edited, so what the tests see beyond Calls is the
    // base page's own work.
    void BeginEdits() override { Calls << u"Begin"_s; }
    void ApplyEdits() override { Calls << u"Apply"_s; }
    void CancelEdits() override { Calls << u"Cancel"_s; }
    void DoRefresh(TLapTimer&) override { Calls << u"Refresh"_s; }

private:
    // Declared before the exposer that shows them, so the lines are destroyed after it.
    TInstantPtr<TBindFolder> Lines;
    TInstantExposer FExposer;
    TTrenqoDBGrid* FGrid;
};

// A second page class: its layouts are its own.
class TOtherGridView : public TRecordingGridView
{
    Q_OBJECT
};

namespace {

class NodeGridViewTest : public ViewFixture
{
protected:
    void TearDown() override
    {
        // Layouts outlive the page that saved them. Left in place, they would turn up in the next
        // test's list and upset its counts.
        TRegistry Registry;
        Registry.DeleteKey(ProgramRegistryKey() + u"\\Layouts"_s);
        Registry.Flush();
        ViewFixture::TearDown();
    }
    TScriptedInteraction User;
};

TEST_F(NodeGridViewTest, LeavingEditModeAppliesChangesOnTheEditedNodeOrCancels)
{
    auto View = CreateForm<TRecordingGridView>();
    View->SetNode(Folder.get());
    QStringList InvalidateAll;
    View->OnInvalidateAllRequested = [&](TNodeViewForm&) {
        InvalidateAll << u"all"_s;
    };

    View->EditToggleAction()->trigger();
    EXPECT_TRUE(View->EditMode());
    EXPECT_TRUE(View->EditToggleAction()->isChecked());
    EXPECT_TRUE(Folder->ChangesDisabled());
    // CanLeave does more than answer: it ends edit mode itself, here by cancelling, as nothing was
    // marked modified.
    EXPECT_TRUE(View->CanLeave());
    EXPECT_FALSE(View->EditMode());
    EXPECT_FALSE(View->EditToggleAction()->isChecked());
    EXPECT_FALSE(Folder->ChangesDisabled());
    EXPECT_EQ(View->Calls, (QStringList{u"Begin"_s, u"Cancel"_s}));

    View->Calls.clear();
    View->SetEditMode(true);
    View->MarkModified();
    Folder->SetIsDirty(true);
    // Clears the folder's changed mark, so that IsChanged below can only be true because the edits
    // were applied.
    Folder->Unchanged();
    // Moving to another node leaves edit mode first. Apply therefore comes before Refresh, and the
    // change is noted on the folder that was edited, not on the project now shown.
    View->SetNode(Project.get());
    EXPECT_FALSE(View->EditMode());
    EXPECT_FALSE(View->Modified());
    EXPECT_FALSE(Folder->ChangesDisabled());
    EXPECT_FALSE(Project->ChangesDisabled());
    EXPECT_TRUE(Folder->IsChanged());
    EXPECT_EQ(View->Calls, (QStringList{u"Begin"_s, u"Apply"_s, u"Refresh"_s}));
    // A single request in all, so the cancelled round before raised none.
    EXPECT_EQ(InvalidateAll, QStringList{u"all"_s});
}

TEST_F(NodeGridViewTest, AReadOnlyPageOffersOnlyCopy)
{
    auto View = CreateForm<TRecordingGridView>();
    View->SetReadOnly(true);
    View->UpdateActions();
    EXPECT_TRUE(View->EditCopyAction()->isEnabled());
    EXPECT_FALSE(View->EditCutAction()->isEnabled());
    EXPECT_FALSE(View->EditPasteAction()->isEnabled());
    EXPECT_FALSE(View->EditDeleteAction()->isEnabled());
    View->SetReadOnly(false);
    View->UpdateActions();
    EXPECT_TRUE(View->EditCutAction()->isEnabled());
    EXPECT_TRUE(View->EditDeleteAction()->isEnabled());
    // Nothing is on the clipboard to paste.
    EXPECT_FALSE(View->EditPasteAction()->isEnabled());
}

TEST_F(NodeGridViewTest, SavedLayoutsArePerPageClassAndComeBack)
{
    auto View = CreateForm<TRecordingGridView>();
    // The key takes the class name without its T: TRecordingGridView saves under
    // RecordingGridView.
    EXPECT_EQ(View->LayoutKey(u"Smal"_s), ProgramRegistryKey() + u"\\Layouts\\RecordingGridView\\Smal"_s);
    View->GetGrid()->ColumnByField(u"Text"_s)->SetVisible(false);
    View->GetGrid()->ApplyColumns();
    User.AnswerText(u"Smal"_s);
    View->SaveViewButtonClick();
    EXPECT_EQ(View->ViewComboBox()->currentText(), u"Smal"_s);
    TRegistry Registry;
    // An empty name gives the key of the page class itself, where Active names the layout saved
    // last.
    ASSERT_TRUE(Registry.OpenKeyReadOnly(View->LayoutKey({})));
    EXPECT_EQ(Registry.ReadString(u"Active"_s), u"Smal"_s);
    Registry.CloseKey();

    auto Again = CreateForm<TRecordingGridView>();
    // The new page lists the saved layout but does not apply it. The Text column is hidden only
    // once the layout is picked.
    EXPECT_EQ(Again->ViewComboBox()->count(), 1);
    EXPECT_TRUE(Again->GetGrid()->ColumnByField(u"Text"_s)->Visible()) << "a new page starts designed";
    Again->ViewComboBox()->setCurrentIndex(0);
    Again->ViewComboBoxClick();
    EXPECT_FALSE(Again->GetGrid()->ColumnByField(u"Text"_s)->Visible());

    // Deriving from the first page class does not share its layouts, as the key follows the
    // object's own class.
    auto Other = CreateForm<TOtherGridView>();
    EXPECT_EQ(Other->ViewComboBox()->count(), 0);
}

TEST_F(NodeGridViewTest, TheStandardLayoutGoesAtCreationAndDeletingAsksFirst)
{
    auto View = CreateForm<TRecordingGridView>();
    View->SaveLayout(u"(Standard)"_s);
    View->SaveLayout(u"Bred"_s);
    // An empty name saves nothing, so three calls give two entries.
    View->SaveLayout({});
    View->LoadLayoutList();
    EXPECT_EQ(View->ViewComboBox()->count(), 2);

    // Creating a page removes the layout named (Standard), which leaves Bred alone in the list.
    View = CreateForm<TRecordingGridView>();
    ASSERT_EQ(View->ViewComboBox()->count(), 1);
    View->ViewComboBox()->setCurrentIndex(0);
    User.AnswerConfirm(false);
    View->DeleteViewButtonClick();
    EXPECT_EQ(View->ViewComboBox()->count(), 1);
    User.AnswerConfirm(true);
    View->DeleteViewButtonClick();
    EXPECT_EQ(View->ViewComboBox()->count(), 0);
    // Only the two deletions asked anything, the refused one and the accepted one.
    EXPECT_EQ(User.Log.size(), 2);
    EXPECT_TRUE(User.Log.first().contains(u"Slet \"Bred\"?"_s)) << User.Log.first().toStdString();
}

} // namespace

#include "NodeGridViewTest.moc"
