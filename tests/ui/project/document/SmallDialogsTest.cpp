/*
 * Checks the small dialogs by setting their widgets and triggering their actions directly, without
 * running them modally. For supplier priorities and preferences, the result is read back into a
 * new object, so a stored value cannot be mistaken for one still held in memory. Callbacks take
 * the place of nested pickers. UpdateActions is called by hand where a check or a click depends on
 * which controls are enabled. Tests that read the catalogue keep a TDemoCatalogueState alive for
 * longer than the form that uses it.
 */
#include "ui/project/document/AboutForm.h"
#include "ui/project/document/FilePickerDialogForm.h"
#include "ui/project/document/ObjectExplorerForm.h"
#include "ui/project/document/PreferencesEditForm.h"
#include "ui/project/document/PriorityDialogForm.h"
#include "ui/project/document/RemoteSupportForm.h"

#include "support/RegistryKeyTest.h"
#include "support/ScriptedInteraction.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/data/System.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/Priority.h"
#include "foundation/Extensibility.h"
#include "foundation/Preferences.h"
#include "platform/binding/InstantExposer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AboutForm, TheDateShowsItsTimeUnlessItIsMidnight)
{
    // The expected texts are built with the default locale, so the test does not depend on one
    // language's date format.
    const QLocale Locale;
    const QDate Day(2026, 3, 14);
    // Midnight counts as a date without a time, so 0:00 gives the date alone, while 9:05 adds a
    // comma and the short time.
    EXPECT_EQ(FormatAboutDate(QDateTime(Day, QTime(0, 0))), Locale.toString(Day, QLocale::LongFormat));
    EXPECT_EQ(FormatAboutDate(QDateTime(Day, QTime(9, 5))),
              Locale.toString(Day, QLocale::LongFormat) + u", "_s +
                  Locale.toString(QTime(9, 5), QLocale::ShortFormat));
}

TEST(AboutForm, ACatalogueTimeOfZeroShowsNothingAndWithoutItsEditorNoEditing)
{
    const TDemoCatalogueState Catalogue;
    TSystem* System = GlobalObjects().GetPublicDataContext().GetSystem();
    ASSERT_TRUE(System);
    // Midnight on 30 December 1899 is zero in the Delphi and OLE date types, so it means that no
    // time is set and the text stays empty.
    System->SetDatabaseTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    TAboutForm Form;
    EXPECT_TRUE(Form.windowTitle().startsWith(u"Om "_s));
    EXPECT_EQ(Form.DatabaseTimeText->text(), QString());
    EXPECT_EQ(Form.ProgramVersionText->text(), GlobalObjects().GetProgramVersionText());
    System->SetDatabaseTime(QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    // UpdateTexts reads the system object again, so the same form can show the second date.
    Form.UpdateTexts();
    EXPECT_EQ(Form.DatabaseTimeText->text(), QLocale().toString(QDate(2026, 3, 14), QLocale::LongFormat));
    EXPECT_FALSE(Form.EditButton->isEnabled());
}

// Three suppliers with the ids 1 to 3, a priority list that finds its suppliers among them, and
// the dialog that edits the list. Members are destroyed in reverse order, so the form goes before
// the list it points to, and the list before the suppliers its lookup searches. A new member
// should keep to that order.
class PriorityDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        for (const QString& Id : {u"1"_s, u"2"_s, u"3"_s}) {
            TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>();
            Supplier->SetId(Id);
            Supplier->SetCompanyName(u"Leverandør "_s + Id);
            Suppliers.push_back(Supplier);
        }
        // The folder is new, so there is no file to read and the list starts empty. The call still
        // matters: it gives the list the file name it later saves to.
        Priorities.LoadFromFile(Folder.filePath(u"Quorva.pri"_s));
        // Picked is read when the dialog asks, not here, so a test can change the pick between two
        // adds.
        Form.SetSupplierPicker([this](QWidget*) { return Picked; });
        Form.SetPriorities(&Priorities);
    }
    QStringList Order() const
    {
        QStringList Ids;
        for (int I = 0; I < Priorities.Count(); ++I)
            Ids << Priorities.Items(I)->Id();
        return Ids;
    }
    // Supplier is an index from 0, so Add(0) picks the supplier with the id 1.
    void Add(int Supplier)
    {
        Picked = Suppliers[size_t(Supplier)];
        Form.AddAction->trigger();
    }

    QTemporaryDir Folder;
    std::vector<TInstantPtr<TSupplier>> Suppliers;
    // Turns an id into its supplier; an id that no supplier has gives null.
    TPriority Priorities{[this](const QString& Id) -> TInstantPtr<TSupplier> {
        for (const TInstantPtr<TSupplier>& Supplier : Suppliers)
            if (Supplier->Id() == Id)
                return Supplier;
        return nullptr;
    }};
    TInstantPtr<TSupplier> Picked;
    TPriorityDialogForm Form;
};

TEST_F(PriorityDialogTest, AddAppendsToAnEmptyListAndInsertsBeforeTheCurrentRow)
{
    Add(0);
    EXPECT_EQ(Order(), QStringList({u"1"_s}));
    // The first supplier is the current row 0, so the second goes in at 0 and pushes it down to 1.
    Add(1);
    EXPECT_EQ(Order(), QStringList({u"2"_s, u"1"_s})) << "before the current row";
    EXPECT_EQ(Form.Exposer().CurrentObject(), Suppliers[1].get()) << "the grid follows it";
    Picked = nullptr;
    Form.AddAction->trigger();
    EXPECT_EQ(Order(), QStringList({u"2"_s, u"1"_s})) << "a cancelled pick adds nothing";
    EXPECT_EQ(Form.RemoveAction->shortcut(), QKeySequence(Qt::Key_Delete));
}

TEST_F(PriorityDialogTest, MovesFollowTheRowSaveAtOnceAndOkSavesTheRest)
{
    // Each add goes in before the supplier added last, which is the current row, so the list
    // starts as 3, 2, 1. Moving row 0 down then gives 2, 3, 1.
    Add(0);
    Add(1);
    Add(2);
    Form.Exposer().SetRecNo(0);
    Form.UpdateActions();
    EXPECT_FALSE(Form.MoveUpAction->isEnabled());
    EXPECT_TRUE(Form.MoveDownAction->isEnabled());
    Form.MoveDownAction->trigger();
    EXPECT_EQ(Order(), QStringList({u"2"_s, u"3"_s, u"1"_s}));
    // The current row follows the moved supplier from 0 to 1; if it stayed at 0, a second move
    // would take a different supplier.
    EXPECT_EQ(Form.Exposer().RecNo(), 1);
    QFile Saved(Folder.filePath(u"Quorva.pri"_s));
    EXPECT_TRUE(Saved.exists()) << "a move is saved at once";
    // Row 2 is the last one, so it can move up but not down. It holds supplier 1, and removing it
    // leaves 2 and 3.
    Form.Exposer().SetRecNo(2);
    Form.UpdateActions();
    EXPECT_FALSE(Form.MoveDownAction->isEnabled());
    EXPECT_TRUE(Form.MoveUpAction->isEnabled());
    Form.RemoveAction->trigger();
    EXPECT_EQ(Order(), QStringList({u"2"_s, u"3"_s}));
    Form.OkButton->click();
    // A second list reads the file, so the count of 2 shows that OK wrote the removal too; the
    // move alone had saved three suppliers.
    TPriority Read([this](const QString& Id) -> TInstantPtr<TSupplier> {
        for (const TInstantPtr<TSupplier>& Supplier : Suppliers)
            if (Supplier->Id() == Id)
                return Supplier;
        return nullptr;
    });
    Read.LoadFromFile(Folder.filePath(u"Quorva.pri"_s));
    ASSERT_EQ(Read.Count(), 2);
    EXPECT_EQ(Read.Items(0)->Id(), u"2"_s);
}

// The fixture and the preferences share this key, which keeps the tests apart from the settings of
// an installed program.
const QString PreferencesKey = u"Software\\Tolvance\\PreferencesFormTest 1.6"_s;

class PreferencesFormTest : public TRegistryKeyTest
{
protected:
    PreferencesFormTest()
        : TRegistryKeyTest({PreferencesKey})
    {
    }
    // Each call builds a new object from the same ini file and registry key, so a later Open shows
    // what was stored and not what an earlier object holds.
    std::unique_ptr<TPreferences> Open() const
    {
        return std::make_unique<TPreferences>(Folder.filePath(u"Quorva.ini"_s), PreferencesKey);
    }

    QTemporaryDir Folder;
};

TEST_F(PreferencesFormTest, OkStoresWhatThePagesShowAndCancelNothing)
{
    {
        // The block ends the form and its preferences before the values are read again, so what is
        // found below must come from storage.
        const std::unique_ptr<TPreferences> Preferences = Open();
        TPreferencesEditForm Form(*Preferences);
        EXPECT_EQ(Form.PageControl->count(), 7);
        EXPECT_EQ(Form.PageControl->isTabVisible(6), Extensions() && Extensions()->Count() > 0)
            << "no extensions, no extension page";
        Form.UserFullNameEdit->setText(u"Jens Hansen"_s);
        Form.AutoCalcCheckBox->setChecked(!Preferences->OptionAutoCalc());
        Form.LimitSearchResultCheckBox->setChecked(true);
        // The limit is ticked but its text is no number. OK is expected to go through and store 0,
        // not to refuse.
        Form.LimitSearchResultEdit->setText(u"mange"_s);
        // Backup is turned off while its generations are set to 7: the interval is then stored as
        // 0, and the generations still keep their value.
        Form.ProjectBackupCheckBox->setChecked(false);
        Form.ProjectHistoryGenerationsEdit->setValue(7);
        Form.SystemUpdateCheckBox->setChecked(true);
        Form.SystemUpdateDatabaseCheckBox->setChecked(false);
        // The callback changes Selection in place and returns true when the user accepts, false
        // when the user cancels.
        Form.PickFiles = [](const QStringList&, QString& Selection) {
            Selection = u"a.zip;b.zip"_s;
            return true;
        };
        // A click on a disabled button does nothing in Qt, so the enabled states are refreshed
        // after the tick boxes change and before the button is used.
        Form.UpdateActions();
        Form.SystemUpdateFilesButton->click();
        EXPECT_EQ(Preferences->UpdateFiles(), QString()) << "nothing changes before OK";
        Form.UpdateActions();
        EXPECT_FALSE(Form.ProjectBackupIntervalEdit->isEnabled());
        EXPECT_FALSE(Form.SystemUpdateDatabaseNameEdit->isEnabled());
        EXPECT_FALSE(Form.PersonalDatabaseProfilesFrame->isEnabled());
        Form.OkButton->click();
    }
    const std::unique_ptr<TPreferences> Read = Open();
    EXPECT_EQ(Read->UserFullName(), u"Jens Hansen"_s);
    EXPECT_EQ(Read->SearchResultMaxCount(), 0) << "a limit that is no number is none";
    EXPECT_EQ(Read->BackupInterval(), 0);
    EXPECT_EQ(Read->BackupGenerations(), 7);
    EXPECT_TRUE(Read->AutoUpdate());
    EXPECT_EQ(Read->UpdateDatabase(), QString());
    EXPECT_EQ(Read->UpdateFiles(), u"a.zip;b.zip"_s);

    TPreferencesEditForm Cancelled(*Read);
    Cancelled.UserFullNameEdit->setText(u"Ingen"_s);
    // The callback changes Selection and still returns false, so the form must go by the return
    // value and not by the changed text.
    Cancelled.PickFiles = [](const QStringList&, QString& Selection) {
        Selection = u"c.zip"_s;
        return false;
    };
    Cancelled.UpdateActions();
    Cancelled.SystemUpdateFilesButton->click();
    Cancelled.CancelButton->click();
    // The name is checked in the object the form was given, the files in a newly opened one:
    // Cancel may change neither the memory nor the storage.
    EXPECT_EQ(Read->UserFullName(), u"Jens Hansen"_s);
    EXPECT_EQ(Open()->UpdateFiles(), u"a.zip;b.zip"_s);
}

TEST_F(PreferencesFormTest, NoOkWithoutADatabase)
{
    const std::unique_ptr<TPreferences> Preferences = Open();
    TPreferencesEditForm Form(*Preferences);
    Form.PersonalDatabaseRadioButton->setChecked(true);
    Form.UpdateActions();
    // The number of profiles depends on the setup, so the button is compared with the count and
    // not with a fixed value: no profile means no OK.
    EXPECT_EQ(Form.OkButton->isEnabled(), Preferences->GetDatabaseProfiles().Count() > 0);
    EXPECT_FALSE(Form.CanApply() && Preferences->GetDatabaseProfiles().Count() == 0);
}

TEST(FilePicker, TicksFollowTheSelectionAndBuildItInListOrder)
{
    TFilePickerDialogForm Picker;
    // A candidate reads "caption=file": the list shows the caption, while the selection is made of
    // file names.
    Picker.SetCandidates({u"Program=quorva.zip"_s, u"Skabeloner=layouts.zip"_s, u"Hjælp=help.zip"_s});
    // The names are given against the list's order to show that the list decides: layouts.zip,
    // ticked last, comes out between the other two.
    Picker.SetSelection(u"help.zip;quorva.zip"_s);
    ASSERT_EQ(Picker.FileListBox->count(), 3);
    EXPECT_EQ(Picker.FileListBox->item(0)->text(), u"Program"_s);
    EXPECT_EQ(Picker.FileListBox->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Picker.FileListBox->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Picker.FileListBox->currentRow(), 0);
    Picker.FileListBox->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Picker.Selection(), u"quorva.zip;layouts.zip;help.zip"_s);
}

// The file list's entries may name several files each; single names compare exactly.
TEST(FilePicker, AnEntryOfSeveralFilesIsTickedWhenAllAreChosenAndKeptByOtherTicks)
{
    TFilePickerDialogForm Picker;
    Picker.SetCandidates({u"Brugerdata=x.prv;y.txt"_s, u"Program=quorva.zip"_s, u"Priser=x.prv"_s});
    // Writes one character per row, so the ticks of a whole list compare as a single text such as
    // "-xx".
    const auto Ticks = [&Picker] {
        QString Marks;
        for (int Row = 0; Row < Picker.FileListBox->count(); ++Row)
            Marks += Picker.FileListBox->item(Row)->checkState() == Qt::Checked ? u'x' : u'-';
        return Marks;
    };
    // With "x.prv;quorva.zip" the first row stays clear because y.txt is missing, while the other
    // two have all they name: "-xx". In the last case X.PRV and Quorva.zip differ from the entries
    // in letter case, and y.txt alone is not enough for the first row: "---".
    const struct
    {
        const char* Selection;
        const char* Ticks;
    } Cases[] = {
        {"y.txt;quorva.zip;x.prv", "xxx"},
        {"x.prv;quorva.zip", "-xx"},
        {"y.txt", "---"},
        {"X.PRV;y.txt;Quorva.zip", "---"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Selection);
        Picker.SetSelection(QString::fromLatin1(Case.Selection));
        EXPECT_EQ(Ticks(), QString::fromLatin1(Case.Ticks));
    }

    // Rows 0 and 2 both name x.prv, so both start ticked, yet the built selection holds the name
    // once.
    Picker.SetSelection(u"y.txt;x.prv"_s);
    Picker.FileListBox->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Picker.Selection(), u"x.prv;y.txt;quorva.zip"_s);
    Picker.FileListBox->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Picker.Selection(), u"x.prv;y.txt;quorva.zip"_s) << "Brugerdata still names x.prv";
    // With this row cleared no ticked entry names x.prv or y.txt any longer, so both go and
    // quorva.zip is left.
    Picker.FileListBox->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Picker.Selection(), u"quorva.zip"_s);
}

TEST(RemoteSupport, WithoutAnAddressNothingCanBeStarted)
{
    const TDemoCatalogueState Catalogue;
    TRemoteSupportForm Form;
    EXPECT_EQ(Form.windowTitle(), u"Fjernsupport"_s);
    EXPECT_EQ(Form.OkButton()->text(), u"Start fjernforbindelse..."_s);
    // No address is set up here. The form still opens with its texts in place, and the missing
    // address shows as a disabled start button.
    EXPECT_FALSE(Form.OkButton()->isEnabled());
}

TEST(ObjectExplorer, ListsTheCataloguesProductsAndRefusesABadQuery)
{
    const TDemoCatalogueState Catalogue;
    TScriptedInteraction User;
    TObjectExplorerForm Form;
    EXPECT_EQ(Form.QueryMemo->toPlainText(), u"SELECT * FROM "_s);
    Form.QueryMemo->setPlainText(u"SELECT * FROM TProduct"_s);
    Form.Run();
    // The demo catalogue has more than 100 products, so the count shows that rows were really
    // fetched and not just that the query was accepted.
    EXPECT_GT(Form.ExposerSource().RecordCount(), 100);
    EXPECT_TRUE(Form.ShowSql().contains(u"SELECT"_s));
    Form.QueryMemo->setPlainText(u"SELECT * FROM TNoSuchClass"_s);
    // The error leaves Run for the caller to handle, and the rows of the earlier query must not
    // remain: the count falls from over 100 to 0.
    EXPECT_THROW(Form.Run(), Exception);
    EXPECT_EQ(Form.ExposerSource().RecordCount(), 0) << "the selector stays closed";
}

} // namespace
