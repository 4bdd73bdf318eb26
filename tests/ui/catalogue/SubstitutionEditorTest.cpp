/*
 * Opens the substitution editor on a small basis held in memory and checks that what the user does
 * in the form ends up in that basis. Input goes in through the form's actions, its exposer or key
 * presses in the grid. Results are read back from the basis or from the text the grid shows. Where
 * an action opens a modal window or asks a question, the answer is scripted before the action is
 * triggered, because the call returns only once it has been answered.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/CatalogueImages.h"
#include "ui/catalogue/SubjectLookupForm.h"
#include "ui/catalogue/SubstitutionEditForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/NodeReplaceForm.h"

#include "Common/Agents/Substitution.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/forms/SaveDialogScript.h"
#include "platform/binding/InstantExposer.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both numbers must have a subject in the demo catalogue, and the first needs a display form that
// differs from the stored number; the tests below assert both.
const QString CableProduct = u"1001010000107"_s;
const QString OtherCableProduct = u"1001010000114"_s;

// Members are destroyed in reverse order: the form goes first, then the basis it edits, and last
// the demo catalogue state that both rely on. Keep State declared first and FForm last.
class SubstitutionEditorTest : public ::testing::Test
{
protected:
    // Rows 0 and 1 mirror each other, so a swap of the two shows in their "from" numbers. Row 2
    // has a number without a subject and no target. The forms are installed before CreateEditForm
    // is asked for one that fits the basis.
    void SetUp() override
    {
        InstallCatalogueForms();
        FBasis = InstantCreate<TSubstitution>();
        FBasis->AddNumberItem(CableProduct, OtherCableProduct);
        FBasis->AddNumberItem(OtherCableProduct, CableProduct);
        FBasis->AddNumberItem(u"5555"_s, QString());
        FForm = TCustomEditForm::CreateEditForm(FBasis.get());
        FForm->Prepare(FBasis.get());
        FForm->show();
    }
    // The cast to a reference throws if CreateEditForm picked another form class, so a wrong
    // choice fails the test at once.
    TSubstitutionEditForm& Form() { return dynamic_cast<TSubstitutionEditForm&>(*FForm); }
    TInstantExposer& Items() { return Form().SubjectExposer(); }
    // Gives an index in the exposer's own model, where the column is the field's index. Grid cells
    // are found another way, through ColumnByField and SectionOf, so the two kinds of index must
    // not be mixed.
    QModelIndex Cell(int Row, const QString& Field)
    {
        return Items().index(Row, Items().FieldByName(Field).Index());
    }
    // Reads the basis directly, past form and exposer, so it proves that a change reached the
    // data.
    QString FromNumber(int Row) { return FBasis->Item(Row)->FromNumber(); }

    TDemoCatalogueState State;
    TInstantPtr<TSubstitution> FBasis;
    std::unique_ptr<TCustomEditForm> FForm;
};

TEST_F(SubstitutionEditorTest, ItemsMoveUpAndDownAndTheMovedItemStaysCurrent)
{
    struct TCase
    {
        int Row;
        bool Up, Down;
    };
    // With three rows the first can only go down, the middle one both ways and the last only up.
    for (const TCase& Case : {TCase{0, false, true}, TCase{1, true, true}, TCase{2, true, false}}) {
        Items().SetRecNo(Case.Row);
        Form().UpdateActions();
        EXPECT_EQ(Form().MoveUpAction()->isEnabled(), Case.Up) << Case.Row;
        EXPECT_EQ(Form().MoveDownAction()->isEnabled(), Case.Down) << Case.Row;
    }
    // Moving row 1 up swaps the two cable rows and makes row 0 current. The following move down
    // therefore takes the same item back to row 1; had the current row stayed at 1, it would have
    // moved the other cable item to row 2 instead.
    Items().SetRecNo(1);
    Form().MoveUpAction()->trigger();
    EXPECT_EQ(FromNumber(0), OtherCableProduct);
    EXPECT_EQ(FromNumber(1), CableProduct);
    EXPECT_EQ(Items().RecNo(), 0) << "the moved item stays current";
    Form().MoveDownAction()->trigger();
    EXPECT_EQ(FromNumber(1), OtherCableProduct);
    EXPECT_EQ(Items().RecNo(), 1);

    // Without any items there is nothing to move, yet OK must stay available.
    TInstantPtr<TSubstitution> Empty = InstantCreate<TSubstitution>();
    std::unique_ptr<TCustomEditForm> EmptyForm = TCustomEditForm::CreateEditForm(Empty.get());
    EmptyForm->Prepare(Empty.get());
    EmptyForm->UpdateActions();
    EXPECT_FALSE(dynamic_cast<TSubstitutionEditForm&>(*EmptyForm).MoveUpAction()->isEnabled());
    EXPECT_TRUE(EmptyForm->OkButton()->isEnabled()) << "an empty basis can be confirmed";
}

TEST_F(SubstitutionEditorTest, AKeyShowsTheDisplayNumberAndEditsTheStoredOne)
{
    const QModelIndex From = Cell(0, u"FromKey"_s);
    const QString Display = FBasis->Item(0)->DisplayFromNumber();
    // If both forms were equal, the checks below could not tell the display role from the edit
    // role, so the test stops here.
    ASSERT_NE(Display, CableProduct) << "the demo product's number has a display mask";
    EXPECT_EQ(Items().data(From, Qt::DisplayRole).toString(), Display);
    EXPECT_EQ(Items().data(From, Qt::EditRole).toString(), CableProduct);
    TTrenqoDBGrid& Grid = *Form().SubstitutionGrid();
    // Goes from field to grid column, to section, to the node of record 0, and returns the text as
    // the grid draws it, not as the model stores it.
    const auto Shown = [&Grid](const QString& Field) {
        return Grid.CellText(Grid.NodeOfRecord(0, Grid.SectionOf(Grid.ColumnByField(Field))));
    };
    EXPECT_EQ(Shown(u"FromKey"_s), Display);
    // SetUp gives no direction, so this is the text of a new item's default.
    EXPECT_EQ(Shown(u"DirectionType"_s), u"Begge veje"_s);
}

// Beside "Fra" and "Til" the grey "Tekst" columns name the subjects; the direction shows its
// text and its picture.
TEST_F(SubstitutionEditorTest, TheTextColumnsNameTheSubjectsAndTheDirectionShowsItsPicture)
{
    TTrenqoDBGrid& Grid = *Form().SubstitutionGrid();
    const auto Node = [&Grid](int Row, const QString& Field) {
        return Grid.NodeOfRecord(Row, Grid.SectionOf(Grid.ColumnByField(Field)));
    };
    TAbacusSubstitutionItem& Item = *FBasis->Item(0);
    // Each column is paired with the subject it should name. The null check comes first because
    // the loop body dereferences the subject.
    for (const auto& [Field, Subject] : {std::pair{u"FromSubject.Caption"_s, Item.GetFromSubject()},
                                         std::pair{u"ToSubject.Caption"_s, Item.GetToSubject()}}) {
        ASSERT_NE(Subject, nullptr) << Field.toStdString();
        const QModelIndex Cell = Node(0, Field);
        EXPECT_FALSE(Subject->Caption().isEmpty());
        EXPECT_EQ(Grid.CellText(Cell), Subject->Caption()) << Field.toStdString();
        // A hidden or zero-width column could still return the right text, so visibility is
        // checked separately.
        EXPECT_FALSE(Grid.header()->isSectionHidden(Cell.column())) << Field.toStdString();
        EXPECT_GT(Grid.columnWidth(Cell.column()), 0) << Field.toStdString();
    }
    EXPECT_EQ(Grid.CellText(Node(2, u"FromSubject.Caption"_s)), QString()) << "a number no subject has";
    // Indexed by the direction constant, so the order of the texts must follow the values of
    // sdBoth, sdForward and sdReverse.
    const QString Texts[] = {u"Begge veje"_s, u"Kun fremad"_s, u"Kun tilbage"_s};
    for (int Direction : {sdBoth, sdForward, sdReverse}) {
        Item.SetDirection(Direction);
        // The direction was set on the item itself, not through the exposer, so the exposer is
        // refreshed before the cell is looked up again.
        Items().Refresh();
        const QModelIndex Cell = Node(0, u"DirectionType"_s);
        EXPECT_EQ(Grid.CellText(Cell), Texts[Direction]);
        // Null images share the same cache key, so without this check two missing pictures would
        // compare as equal.
        ASSERT_FALSE(DirectionImage(Direction).isNull());
        EXPECT_EQ(Grid.CellImage(Cell).cacheKey(), DirectionImage(Direction).cacheKey()) << Direction;
    }
    // Compares pixels, since different cache keys alone do not prove that the pictures differ.
    EXPECT_NE(DirectionImage(sdForward).toImage(), DirectionImage(sdReverse).toImage());
}

// "Erstat" -> "Nyt" opens a basis named as a new one: the editor's caption and its save say so.
TEST_F(SubstitutionEditorTest, ANewBasisFromTheReplacePageIsNamedAsANewOne)
{
    TNodeReplaceForm Replace;
    Replace.UpdateActions();
    ASSERT_TRUE(Replace.NewAction->isEnabled());
    QString Caption, Proposed;
    // Must be registered before NewAction is triggered, as the trigger returns only when the
    // editor closes. The handler copies out what is checked later and ends with OK, which closes
    // the editor.
    WhenModal([&Caption, &Proposed](QWidget& Modal) {
        auto& Editor = dynamic_cast<TSubstitutionEditForm&>(Modal);
        Caption = Editor.windowTitle();
        // Takes the place of the file dialog and records the name the editor proposes.
        Editor.AskSaveFileName = [&Proposed](const QString&, const QString& Name) {
            Proposed = Name;
            return QString();
        };
        Editor.SaveAction()->trigger();
        Editor.OkButton()->click();
    });
    Replace.NewAction->trigger();
    EXPECT_EQ(Caption, u"Erstatningsgrundlag - Nyt erstatningsgrundlag"_s);
    EXPECT_EQ(Proposed, u"Nyt erstatningsgrundlag"_s);
    ASSERT_NE(Replace.Substitution(), nullptr);
    EXPECT_EQ(Replace.SubstNameEdit->text(), u"Nyt erstatningsgrundlag"_s);
}

TEST_F(SubstitutionEditorTest, ANumberNoSubjectHasIsKeptOrLookedUpAsTheUserAnswers)
{
    TScriptedInteraction User;
    User.AnswerConfirm(false);
    // Answering no keeps the unknown number, and setData reports success.
    EXPECT_TRUE(Items().setData(Cell(1, u"FromKey"_s), u"7777"_s));
    EXPECT_EQ(FromNumber(1), u"7777"_s);
    EXPECT_TRUE(User.Log.contains(u"confirm: Nummeret findes ikke. Find nærmeste?"_s));

    // Yes: the lookup opens searched for the number; cancelling it leaves the cell, silently.
    User.AnswerConfirm(true);
    QString Searched;
    WhenModal([&Searched](QWidget& Modal) {
        auto& Lookup = dynamic_cast<TSubjectLookupForm&>(Modal);
        Searched = Lookup.SearchText();
        Lookup.reject();
    });
    // A second unknown number is used so that the 7777 left in the cell can only come from the
    // first edit. The refusal shows in the return value alone, with no error logged.
    EXPECT_FALSE(Items().setData(Cell(1, u"FromKey"_s), u"8888"_s));
    EXPECT_EQ(Searched, u"8888"_s);
    EXPECT_EQ(FromNumber(1), u"7777"_s);
    EXPECT_TRUE(User.Log.filter(u"error:"_s).isEmpty());
}

TEST_F(SubstitutionEditorTest, SavingRenamesTheCaptionAndExportProposesTheCsvName)
{
    QTemporaryDir Folder;
    const QString Saved = Folder.filePath(u"Kabler.sub"_s);
    QStringList Proposed;
    QString Answer = Saved;
    // Answer is captured by reference and read at each call, so assigning it again below changes
    // the reply for the export.
    Form().AskSaveFileName = [&Proposed, &Answer](const QString& Filter, const QString& Name) {
        Proposed << Filter + u" -> "_s + Name;
        return Answer;
    };
    Form().SaveAction()->trigger();
    EXPECT_TRUE(QFile::exists(Saved));
    EXPECT_EQ(Form().windowTitle(), u"Erstatningsgrundlag - Kabler"_s);
    TScriptedInteraction User;
    Answer = Folder.filePath(u"Kabler.csv"_s);
    Form().ExportAction()->trigger();
    // One entry from the save and one from the export, in that order; the size is asserted before
    // either is indexed.
    ASSERT_EQ(Proposed.size(), 2);
    EXPECT_TRUE(Proposed[0].startsWith(
        u"Erstatningsgrundlag (*.sub)|*.sub|Dovrik 98 Erstatningsgrundlag (*.pms)|*.pms"_s));
    // The export proposes the saved file's folder and base name: Kabler.sub becomes Kabler.csv.
    EXPECT_EQ(Proposed[1], u"CSV (*.csv)|*.csv -> "_s + Folder.filePath(u"Kabler.csv"_s));
    EXPECT_TRUE(QFile::exists(Answer));
    EXPECT_TRUE(User.Log.contains(u"message: Eksport blev udført til "_s + Answer));
}

// Through the dialog, a name with a dot gets the chosen filter's extension.
TEST_F(SubstitutionEditorTest, ANameWithADotIsSavedWithTheChosenFiltersExtension)
{
    QTemporaryDir Folder;
    // AskSaveFileName is left alone here, so the name passes through the real dialog path.
    AnswerSaveDialog({.Folder = Folder.path(), .Typed = u"Kabler 2.1"_s});
    Form().SaveAction()->trigger();
    // Comparing the whole listing also rules out a second file under the bare name. The ".1"
    // counts as part of the name, and the caption drops only ".sub".
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{u"Kabler 2.1.sub"_s});
    EXPECT_EQ(Form().windowTitle(), u"Erstatningsgrundlag - Kabler 2.1"_s);
}

// "Erstat" -> "&Nyt" gives an empty basis: rows are made in the grid itself (Down in an empty grid or
// on the last row, Insert before the current row) and Ctrl+Del removes one.
TEST_F(SubstitutionEditorTest, ANewBasisTakesRowsMadeInTheGrid)
{
    TInstantPtr<TSubstitution> Empty = InstantCreate<TSubstitution>();
    std::unique_ptr<TCustomEditForm> Created = TCustomEditForm::CreateEditForm(Empty.get());
    auto& Editor = dynamic_cast<TSubstitutionEditForm&>(*Created);
    Editor.Prepare(Empty.get());
    Editor.show();
    Editor.activateWindow();
    // The fixture's form is open as well. Key presses and focusWidget depend on the active window,
    // so the test waits until this editor has become it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor));
    TTrenqoDBGrid& Grid = *Editor.SubstitutionGrid();
    Grid.setFocus();
    // Types Number into the focused row's "Fra" cell as the user does.
    const auto TypeFrom = [&Grid](const QString& Number) {
        ASSERT_EQ(Grid.FocusedColumn(), Grid.ColumnByField(u"FromKey"_s));
        QTest::keyClick(&Grid, Qt::Key_F2);
        auto* Cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(Cell, nullptr) << "no editor opened";
        QTest::keyClicks(Cell, Number);
        QTest::keyClick(Cell, Qt::Key_Return);
    };
    QTest::keyClick(&Grid, Qt::Key_Down);
    TypeFrom(CableProduct);
    QTest::keyClick(&Grid, Qt::Key_Down);
    QTest::keyClick(&Grid, Qt::Key_Down);
    TypeFrom(OtherCableProduct);
    // Settles the row still in its edit before the basis is counted.
    Editor.SubjectExposer().CheckBrowseMode();
    ASSERT_EQ(Empty->Count(), 2) << "a second Down on an untouched row adds no third";
    EXPECT_EQ(Empty->Item(0)->FromNumber(), CableProduct);
    EXPECT_EQ(Empty->Item(1)->FromNumber(), OtherCableProduct);
    // With rows A, B and B current, Insert gives A, new, B. The new row stays current, so Ctrl+Del
    // removes it and B is back at index 1.
    Editor.SubjectExposer().SetRecNo(1);
    QTest::keyClick(&Grid, Qt::Key_Insert);
    TypeFrom(u"1001010000128"_s);
    Editor.SubjectExposer().CheckBrowseMode();
    ASSERT_EQ(Empty->Count(), 3);
    EXPECT_EQ(Empty->Item(1)->FromNumber(), u"1001010000128"_s) << "Insert goes before the current row";
    QTest::keyClick(&Grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(Empty->Count(), 2);
    EXPECT_EQ(Empty->Item(1)->FromNumber(), OtherCableProduct);
    Editor.OkButton()->click();
    EXPECT_EQ(Empty->Count(), 2) << "kept by OK";
}

} // namespace
