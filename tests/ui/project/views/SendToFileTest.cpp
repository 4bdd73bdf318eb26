/*
 * Drives the project view's send-to-file and send-to-portal actions through a real form that is
 * shown on screen. The fixture builds the folder tree and selects the folder, so a test only
 * refreshes the actions and triggers one. Dialogs that block are answered by something set up
 * beforehand: a timer for the save dialog, scripted answers for questions. The outcome is read
 * outside the form, from the files written, from a Python reader of the workbook and from the log
 * of the scripted user.
 */
#include "ui/project/views/ViewFixture.h"

#include "ui/project/views/ProjectView.h"

#include "Common/Model/project/Line.h"
#include "Common/Summaries/SummaryClasses.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "exchange/workbook/WorkBookExport.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "foundation/ShellUtils.h"
#include "foundation/forms/SaveDialogScript.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The folder "Stue" with a line and the sub-folder "Lys".
class SendToFileTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        RegisterSummaryClasses();
        InstallWorkbookExport();
        Folder->SetText(u"Stue"_s);
        auto Line = InstantCreate<TLine>();
        Line->SetQuantity(2);
        // The local pointers end with SetUp, so from then on it is the tree that keeps the line
        // and the sub-folder alive.
        Folder->Add(Line.get());
        auto Light = InstantCreate<TFolder>();
        Light->SetText(u"Lys"_s);
        Folder->Add(Light.get());
        View = std::make_unique<TProjectViewForm>();
        View->SetProject(Project);
        View->show();
        // The send actions work on the current tree node. Choosing the folder here is why "Stue"
        // is the name proposed for the file and the one named in the portal question.
        View->Explorer()->setCurrentItem(View->TreeNodeOf(Folder.get()));
    }
    void TearDown() override
    {
        // The form still shows Project, so it goes before the base class releases the global
        // objects.
        View.reset();
        ViewFixture::TearDown();
    }

    std::unique_ptr<TProjectViewForm> View;
    // Answers are set here before an action runs; what was asked or reported can then be read from
    // Log.
    TScriptedInteraction User;
};

TEST_F(SendToFileTest, TheSaveDialogProposesTheFolderAndTheWorkbookOpensInXlrd)
{
    QTemporaryDir Target;
    View->UpdateActions();
    ASSERT_TRUE(View->NodeSendToFileAction->isEnabled());
    QString Proposed;
    QString Filter;
    QStringList Filters;
    // trigger() does not return while the modal dialog is open, so the steps inside the dialog are
    // queued first. The delay gives the dialog time to appear, and View as context drops the
    // callback if the form is gone.
    QTimer::singleShot(100, View.get(), [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Filter = Dialog->selectedNameFilter();
        Filters = Dialog->nameFilters();
        // The proposals are read before the directory and name are changed below, which would
        // overwrite them.
        Proposed = Dialog->selectedFiles().value(0);
        Dialog->setDirectory(Target.path());
        Dialog->selectFile(u"Stue"_s);
        // accept() is protected in QFileDialog, so it is invoked by name as a slot.
        QMetaObject::invokeMethod(Dialog, "accept");
    });
    View->NodeSendToFileAction->trigger();
    EXPECT_EQ(QDir(Target.path()).entryList(QDir::Files), QStringList{u"Stue.xls"_s})
        << User.Log.join(u'|').toStdString();
    EXPECT_TRUE(Proposed.endsWith(u"/Stue"_s)) << Proposed.toStdString();
    EXPECT_EQ(Filter, u"Excel 1997-2003 (*.xls)"_s);
    EXPECT_EQ(Filters, QStringList({Filter, u"Excel (*.xlsx)"_s})) << "xlsx for a folder too large for xls";
    QProcess Python;
    // The script prints the sheet names and how often "Nummer" stands in the first sheet. The
    // expected "['Stue', 'Lys'] 1" means a sheet for the folder, another for its sub-folder, and a
    // single heading row in the first.
    Python.start(
        u"/usr/bin/python3"_s,
        {u"-c"_s,
         u"import sys, xlrd; b = xlrd.open_workbook(sys.argv[1]); "
         "s = b.sheet_by_index(0); "
         "print(b.sheet_names(), [c.value for r in range(s.nrows) for c in s.row(r)].count('Nummer'))"_s,
         Target.filePath(u"Stue.xls"_s)});
    ASSERT_TRUE(Python.waitForFinished(60000));
    EXPECT_EQ(Python.readAllStandardOutput().trimmed().toStdString(), "['Stue', 'Lys'] 1")
        << Python.readAllStandardError().toStdString();
}

// Every name with both filters: one file appears, in the chosen format under the name with its
// extension added; a name typed with ".xls" or ".xlsx" is written as typed, in that format.
TEST_F(SendToFileTest, TheFileIsTheNamedOneInTheFormatChosen)
{
    ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
    // The bridge and its settings provider outlive the test, so the guard puts them back on every
    // way out, a failed assertion included.
    const auto Stop = qScopeGuard([] {
        StopExtensionBridge();
        ExtensibilityBridge().SetSettingsProvider({});
    });
    View->UpdateActions();
    // A row holds the folder's text, the name typed (none keeps the proposed one), the file
    // expected with %1 for the extension, and the format when the typed extension decides it.
    // "Hansen A/S" with xls thus gives "Hansen A_S.xls", while "liste.XLSX" keeps its name under
    // both filters.
    ExpectEachNameWritten(QStringList{u"xls"_s, u"xlsx"_s},
                          {{u"Stue 1.sal"_s, {}, u"Stue 1.sal.%1"_s, {}},
                           {u"Kabel 3G1.5mm"_s, {}, u"Kabel 3G1.5mm.%1"_s, {}},
                           {u"Hus 4.B"_s, {}, u"Hus 4.B.%1"_s, {}},
                           {u"Etape 1.a"_s, {}, u"Etape 1.a.%1"_s, {}},
                           {u"Tilbud nr. 12"_s, {}, u"Tilbud nr. 12.%1"_s, {}},
                           {u"Etape 2.1"_s, {}, u"Etape 2.1.%1"_s, {}},
                           {u"Hansen A/S"_s, {}, u"Hansen A_S.%1"_s, {}},
                           {u"Stue"_s, u"liste"_s, u"liste.%1"_s, {}},
                           {u"Stue"_s, u"liste.XLSX"_s, u"liste.XLSX"_s, u"xlsx"_s},
                           {u"Stue"_s, u"liste.xls"_s, u"liste.xls"_s, u"xls"_s},
                           {u"Stue"_s, u"liste.txt"_s, u"liste.txt.%1"_s, {}}},
                          [this](const QString& Node) {
                              Folder->SetText(Node);
                              View->NodeSendToFileAction->trigger();
                          });
    // Log entries begin with their kind, as in "confirm: " or "error: ", so filtering on the colon
    // finds questions and messages alike.
    EXPECT_EQ(User.Log.filter(u": "_s), QStringList()) << "neither a question nor a message";
}

TEST_F(SendToFileTest, SendingToThePortalAsksFirstAndNamesAMissingHost)
{
    View->UpdateActions();
    ASSERT_TRUE(View->NodeSendToWebAction->isEnabled());
    const QDir Temporary(GetTempFolder());
    const QStringList Before = Temporary.entryList(QDir::Files);
    User.AnswerConfirm(false);
    View->NodeSendToWebAction->trigger();
    // The whole log is compared, so a refusal must end the matter: an error after the "no" would
    // add a second entry.
    EXPECT_EQ(User.Log, QStringList{u"confirm: Send \"Stue\" til EL-Torvet?"_s});

    User.Log.clear();
    User.AnswerConfirm(true);
    View->NodeSendToWebAction->trigger();
    ASSERT_FALSE(User.Log.isEmpty());
    EXPECT_TRUE(User.Log.last().startsWith(u"error: "_s) && User.Log.last().contains(u"[ElTorvet]"_s))
        << User.Log.join(u'|').toStdString();
    // Comparing with the list taken at the start leaves out files that other programs already had
    // in the shared temporary folder.
    EXPECT_EQ(Temporary.entryList(QDir::Files), Before) << "the tender file goes with the upload";
}

} // namespace
