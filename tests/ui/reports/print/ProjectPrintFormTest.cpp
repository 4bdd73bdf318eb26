/*
 * Tests the print dialog's handling of report layouts, and the layout editor on its own. The
 * fixture writes a layout file, opens a report form on it and hands that form to the dialog, so an
 * action can be followed from the dialog through the report to the file. The editor is modal;
 * InEditor queues what to do in it before starting the action that opens it. Whether something was
 * saved is judged by the file itself, compared byte for byte or loaded afresh.
 */
#include "ui/reports/print/ProjectPrintForm.h"
#include "support/ScriptedInteraction.h"
#include "ui/reports/print/ProjectReportForm.h"
#include "ui/reports/print/ProjectReportLayoutEditForm.h"
#include "ui/reports/print/ProjectReportLayoutStream.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The print dialog over a report form whose layout file holds "Standard" (protected, active)
// and "Beta".
class ProjectPrintForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileName = Folder.filePath(u"Quorva.rep"_s);
        {
            // The layouts are written by an object of their own that is gone before the report
            // form opens the file, so the form has only the file to go by.
            TProjectReportLayouts Layouts(FileName);
            TProjectReportLayout& Standard = Layouts.Add();
            Standard.Name = u"Standard"_s;
            Standard.IsProtected = true;
            Standard.Title = u"Tilbud"_s;
            Standard.MarginLeft = 3;
            // The switch and the custom column are there for the copy test, which checks that
            // nested settings come along and not just the plain fields.
            Standard.SetSwitch(pkLocalFolder, 1, 2, 1, true);
            Standard.CustomColumns().Add().Caption = u"Ekstra"_s;
            Layouts.Add().Name = u"Beta"_s;
            // The reference to Standard is used after a second Add, so the list must not move its
            // entries when it grows.
            Layouts.SetActiveLayout(&Standard);
            Layouts.Save();
        }
        Report = std::make_unique<TProjectReportForm>(FileName);
        Dialog = std::make_unique<TProjectPrintForm>();
        Dialog->SetReportForm(Report.get());
    }
    // A file that cannot be opened reads as empty.
    QByteArray File() const
    {
        QFile Data(FileName);
        return Data.open(QIODevice::ReadOnly) ? Data.readAll() : QByteArray();
    }
    // Runs Action, which opens the layout editor modally, and lets Edit act in the editor.
    static void InEditor(const std::function<void()>& Action,
                         const std::function<void(TProjectReportLayoutEditForm&)>& Edit)
    {
        bool Seen = false;
        // The callback runs in the event loop that the modal editor starts, so it has to be queued
        // before Action blocks.
        QTimer::singleShot(0, [&] {
            auto* Editor = qobject_cast<TProjectReportLayoutEditForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(Editor);
            // Set only after the editor was found. An assertion inside the callback leaves just
            // the callback, so Seen is what tells the caller that Edit was really reached.
            Seen = true;
            Edit(*Editor);
        });
        Action();
        EXPECT_TRUE(Seen);
    }
    QStringList Entries() const
    {
        QStringList Names;
        for (int I = 0; I < Dialog->LayoutEdit->count(); ++I)
            Names << Dialog->LayoutEdit->itemText(I);
        return Names;
    }

    TScriptedInteraction User;
    QTemporaryDir Folder;
    QString FileName;
    // Dialog uses Report and is declared after it, so it is destroyed first.
    std::unique_ptr<TProjectReportForm> Report;
    std::unique_ptr<TProjectPrintForm> Dialog;
};

} // namespace

TEST_F(ProjectPrintForm, ListsLayoutsSortedWithTheActiveOneSelected)
{
    // The file holds "Standard" before "Beta"; the list sorts by name and the selection follows
    // the active layout, not the first entry.
    EXPECT_EQ(Entries(), (QStringList{u"Beta"_s, u"Standard"_s}));
    EXPECT_EQ(Dialog->LayoutEdit->currentText(), u"Standard"_s);
    EXPECT_TRUE(Dialog->LayoutDeleteAction->isEnabled());
    EXPECT_EQ(Dialog->CancelButton->text(), u"Luk"_s);
}

TEST_F(ProjectPrintForm, CopyIsUnprotectedWithEverythingElse)
{
    InEditor([&] { Dialog->LayoutCopyAction->trigger(); },
             [](TProjectReportLayoutEditForm& Editor) {
                 EXPECT_EQ(Editor.NameEdit->text(), u"Kopi af Standard"_s);
                 EXPECT_FALSE(Editor.StandardCheckBox->isChecked());
                 Editor.OkButton->click();
             });
    EXPECT_EQ(Report->ActiveLayout()->Name, u"Kopi af Standard"_s);
    EXPECT_EQ(Dialog->LayoutEdit->currentText(), u"Kopi af Standard"_s);
    // Loading the file into a new object shows that the copy was saved and does not just exist in
    // the report's memory.
    TProjectReportLayouts Saved(FileName);
    Saved.Load();
    ASSERT_EQ(Saved.Count(), 3);
    // The file keeps the order of adding, so the copy is the third entry there, whatever its place
    // in the sorted list.
    TProjectReportLayout& Copy = Saved.Items(2);
    EXPECT_FALSE(Copy.IsProtected);
    EXPECT_EQ(Copy.Title, u"Tilbud"_s);
    EXPECT_EQ(Copy.MarginLeft, 3);
    EXPECT_TRUE(Copy.GetSwitch(pkLocalFolder, 1, 2, 1));
    EXPECT_EQ(Copy.CustomColumns().Items(0).Caption, u"Ekstra"_s);
}

TEST_F(ProjectPrintForm, NewThenCancelLeavesFileAndList)
{
    const QByteArray Before = File();
    InEditor([&] { Dialog->LayoutNewAction->trigger(); },
             [](TProjectReportLayoutEditForm& Editor) {
                 EXPECT_EQ(Editor.NameEdit->text(), u"Nyt layout"_s);
                 Editor.CancelButton->click();
             });
    EXPECT_EQ(File(), Before);
    EXPECT_EQ(Entries(), (QStringList{u"Beta"_s, u"Standard"_s}));
    // The count shows that the new layout was dropped from memory too, not merely left out of the
    // file.
    EXPECT_EQ(Report->Layouts().Count(), 2);
}

TEST_F(ProjectPrintForm, DeletingTheActiveLayoutSelectsTheFirstRemaining)
{
    User.AnswerConfirm(true);
    // "Standard" is protected and can still be deleted once the user has agreed; the dialog then
    // has to make another layout active.
    Dialog->LayoutDeleteAction->trigger();
    EXPECT_EQ(Report->ActiveLayout()->Name, u"Beta"_s);
    EXPECT_EQ(Entries(), QStringList{u"Beta"_s});
    EXPECT_FALSE(File().contains("Standard"));
    EXPECT_TRUE(User.Log.join(u'\n').contains(u"Slet \"Standard\"?"_s));
}

TEST_F(ProjectPrintForm, AMarginThatIsNoNumberChangesNothing)
{
    TProjectReportLayout& Layout = *Report->ActiveLayout();
    const QByteArray Before = File();
    InEditor([&] { Dialog->LayoutEditAction->trigger(); },
             [](TProjectReportLayoutEditForm& Editor) {
                 // A valid name is typed along with the bad margin. If the fields were applied one
                 // by one, the name would already be changed when the margin is refused.
                 Editor.NameEdit->setText(u"Ændret"_s);
                 Editor.MarginTopEdit->setText(u"tre"_s);
                 Editor.OkButton->click();
                 EXPECT_TRUE(Editor.isVisible()); // the dialog stays open
                 Editor.CancelButton->click();
             });
    EXPECT_EQ(Layout.Name, u"Standard"_s);
    EXPECT_EQ(File(), Before);
    // The message has to name the field that was refused.
    EXPECT_TRUE(User.Log.join(u'\n').contains(u"Top"_s));
}

TEST(ProjectReportLayoutEditForm, ControlsFollowTheLayout)
{
    TProjectReportLayout Layout;
    Layout.Name = u"A"_s;
    // The level in a control's name stands for a folder kind: pkOfferFolder is Level1,
    // pkLocalFolder Level2 and pkModule Level3. Flags count from 0 in the code and from 1 in the
    // names, so flag 0 is Flag1.
    Layout.SetKindSection(pkLocalFolder, rsPiecework, true);
    Layout.SetFlagSection(0, rsTotal, true);
    Layout.SetSwitch(pkOfferFolder, 0, 0, 0, true);
    Layout.CustomColumns().Add().LabourFactor = 1.5;
    TProjectReportLayoutEditForm Editor;
    Editor.SetLayout(&Layout);
    EXPECT_TRUE(Editor.SwitchCheckBox(u"Level2PieceworkCheckBox"_s)->isChecked());
    EXPECT_TRUE(Editor.SwitchCheckBox(u"Flag1TotalCheckBox"_s)->isChecked());
    EXPECT_TRUE(Editor.SwitchCheckBox(u"Level1AULCheckBox"_s)->isChecked());
    // Here only the existence of the control matters: the lookup gives null for a switch that the
    // form does not offer.
    EXPECT_TRUE(Editor.SwitchCheckBox(u"Level3TTNCheckBox"_s));
    EXPECT_FALSE(Editor.SwitchCheckBox(u"Level1TUCCheckBox"_s)); // no control for time levels 2 and 3
    // A factor of 0 shows nothing.
    EXPECT_EQ(Editor.CustomColumnsGrid->item(0, 2)->text(), QString());
    EXPECT_FALSE(Editor.CustomColumnsGrid->item(0, 3)->text().isEmpty());
    EXPECT_EQ(Editor.Pages->currentIndex(), 0);
    EXPECT_EQ(Editor.ColumnsComboBox->currentText(), u"Materialepris"_s);

    Editor.NameEdit->clear();
    // A layout must have a name, so OK is off while the field is empty and comes back with the
    // first text.
    EXPECT_FALSE(Editor.OkButton->isEnabled());
    Editor.NameEdit->setText(u"B"_s);
    EXPECT_TRUE(Editor.OkButton->isEnabled());
    // This box stands for the switch (pkModule, 2, 3, 1), just as Level1AUL above stands for
    // (pkOfferFolder, 0, 0, 0).
    Editor.SwitchCheckBox(u"Level3STGCheckBox"_s)->setChecked(true);
    Editor.OrientationLandscapeRadioButton->setChecked(true);
    Editor.OkButton->click();
    EXPECT_EQ(Layout.Name, u"B"_s);
    EXPECT_TRUE(Layout.GetSwitch(pkModule, 2, 3, 1));
    EXPECT_EQ(Layout.Orientation, poLandscape);
    // The factor was not touched in the editor and has to survive the way into the grid's text and
    // back.
    EXPECT_EQ(Layout.CustomColumns().Items(0).LabourFactor, 1.5);
}
