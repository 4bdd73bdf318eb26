/*
 * Exports the materials view of a summary page to files, to a folder, to order-upload extensions
 * and to print, and compares the results with the grid's entries. SetUp sorts the grid against the
 * summary's own order and collects Entries and Numbers from it, so a wrong order shows. Files are
 * read back by separate programs where that is possible, so python3 with xlrd and openpyxl,
 * soffice and pdftotext must be installed. Upload tests start a bridge process of their own and
 * make a new page, because the views make their uploaders from the extension list at first use.
 */
#include "ui/project/summaries/SummaryPageFixture.h"

#include "foundation/forms/SaveDialogScript.h"

#include "ui/project/summaries/ProductSummaryView.h"
#include "ui/project/summaries/SummaryReportForms.h"

#include "Common/Agents/SubjectReplaceAgent.h"
#include "Common/Summaries/SubjectSummary.h"
#include "exchange/workbook/OrderReports.h"
#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/registry/Registry.h"
#include "platform/reporting/ReportDrawList.h"
#include "platform/reporting/ReportPrinting.h"
#include "support/ErrorMessage.h"
#include "support/OpenedAddresses.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Waits up to two minutes and returns what the program wrote to standard output. A timeout or a
// non-zero exit code is recorded as a failure, but the caller still gets the text and goes on.
QString RunProgram(const QString& Program, const QStringList& Arguments)
{
    QProcess Process;
    Process.start(Program, Arguments);
    EXPECT_TRUE(Process.waitForFinished(120000)) << Program.toStdString();
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    return QString::fromUtf8(Process.readAllStandardOutput());
}

// The first column's texts of the first sheet, one a line, as a Python reader sees them.
QString FirstColumn(const QString& Reader, const QString& File)
{
    // Both scripts skip the header row: xlrd counts rows from 0 and starts at 1, openpyxl counts
    // from 1 and starts at 2.
    const QString Script =
        Reader == u"xlrd"_s
            ? u"import sys, xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
              "print('\\n'.join(str(s.cell_value(r, 0)) for r in range(1, s.nrows)))"_s
            : u"import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
              "print('\\n'.join(str(r[0].value) for r in s.iter_rows(min_row=2)))"_s;
    return RunProgram(u"/usr/bin/python3"_s, {u"-c"_s, Script, File}).trimmed();
}

QByteArray ReadAll(const QString& FileName)
{
    QFile File(FileName);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return File.readAll();
}

// Adds the materials view, its entries in grid order and the extension bridge to the summary page.
// TearDown has to undo the bridge and registry state, which outlives a single test.
class SummaryExportTest : public SummaryPageTest
{
protected:
    void SetUp() override
    {
        SummaryPageTest::SetUp();
        Materials = static_cast<TProductSummaryViewForm*>(&Show(2));
        // Descending by text, so that the written order is the grid's and not the summary's.
        const int Text = Materials->GetGrid()->SectionOf(Materials->Column(u"DisplayText"_s));
        Materials->GetGrid()->header()->setSortIndicator(Text, Qt::DescendingOrder);
        Materials->Refresh();
        // Collected after the sort and the refresh, so Entries follows the rows as shown; Numbers
        // is derived from it and keeps that order.
        Materials->CollectEntries(Entries);
        for (TSummaryEntry* Entry : Entries)
            Numbers << static_cast<TSubjectSummaryEntry*>(Entry)->GetSubjectId();
    }
    void TearDown() override
    {
        // The bridge goes first, then the extensions' registry key, so that no setting made here
        // reaches the next test. The base class comes last, as it was set up first.
        EndOwnBridge();
        StopExtensionBridge();
        ExtensibilityBridge().SetSettingsProvider({});
        TRegistry Registry;
        Registry.DeleteKey(ProgramRegistryKey() + u"\\Extensions"_s);
        Registry.Flush();
        SummaryPageTest::TearDown();
    }
    // Starts the bridge through the program's own loading of extensions and expects one
    // order-upload extension, which it returns.
    TExtension& StartBridge()
    {
        ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
        LoadExtensions();
        EXPECT_EQ(Extensions()->GetOrderUploadExtensions().size(), 1u);
        return *Extensions()->GetOrderUploadExtensions().at(0);
    }
    // The stand-in started here with Count order-upload extensions, its list loaded before a
    // new page is made (the views make their uploaders from the list at first use), and the
    // plain materials shown. Each extension delivers into a drop folder of its own.
    void OfferOrderFolders(int Count)
    {
        // Clears away the bridge of an earlier call, so a test may call this repeatedly with
        // different counts.
        EndOwnBridge();
        StopExtensionBridge();
        TExtensibilityBridge& Bridge = ExtensibilityBridge();
        Bridge.SetSettingsProvider([] { return TBridgeSettings(); });
        OwnBridge = std::make_unique<QProcess>();
        // The pipe name is taken from the client, so that the process listens where the program
        // will look for it.
        OwnBridge->start(Bridge.GetBridgePath(), {u"/PipeName="_s + Bridge.PipeClient().Name(),
                                                  u"/OrderFolders="_s + QString::number(Count)});
        ASSERT_TRUE(Bridge.PipeClient().WaitForServer(60000)) << "the stand-in did not start";
        LoadExtensions();
        const std::vector<TExtension*> Orders = Extensions()->GetOrderUploadExtensions();
        ASSERT_EQ(int(Orders.size()), Count);
        Drops.clear();
        // Drops gets its folders in the order of the extensions, so index 1 in Delivered belongs
        // to the second extension.
        for (TExtension* Each : Orders) {
            Drops.push_back(std::make_unique<QTemporaryDir>());
            Each->SetSettings({u"DropFolder="_s + Drops.back()->path()});
        }
        MakePage();
        // MakePage has replaced the page, so the view must be fetched again; the pointer from
        // SetUp belonged to the old one.
        Materials = static_cast<TProductSummaryViewForm*>(&Show(2));
        Page->UpdateActions();
    }
    void EndOwnBridge()
    {
        if (!OwnBridge)
            return;
        OwnBridge->terminate(); // the stand-in removes its socket on SIGTERM
        OwnBridge->waitForFinished(30000);
        OwnBridge.reset();
    }
    // The orders each extension's drop folder received, in the extensions' name order.
    std::vector<QStringList> Delivered() const
    {
        // Gives one list for each drop folder, empty where nothing arrived, so the indexes still
        // match the extensions.
        std::vector<QStringList> Orders;
        for (const auto& Drop : Drops) {
            Orders.emplace_back();
            for (const QString& File : QDir(Drop->path()).entryList(QDir::Files))
                Orders.back() << QString::fromUtf8(ReadAll(Drop->filePath(File)));
        }
        return Orders;
    }
    QString Path(const QString& Name) const { return Target.filePath(Name); }
    // Saves the materials as Name in the format of the export filter whose extension is Kind.
    void Save(const QString& Name, const QString& Kind) const
    {
        // The format is passed to SaveToFile as an index into this list, so the position found is
        // what counts, not the ending of Name.
        const std::vector<TSummaryExportKind>& Kinds = SummaryExportKinds();
        const auto Found = std::find_if(Kinds.begin(), Kinds.end(), [&Kind](const TSummaryExportKind& Each) {
            return Each.Extension == Kind;
        });
        // Must stop here when the kind is unknown, since end() would otherwise turn into an index
        // one past the last filter.
        ASSERT_NE(Found, Kinds.end()) << Kind.toStdString();
        Materials->SaveToFile(Path(Name), int(Found - Kinds.begin()));
    }
    // The order file its report writes from the grid's entries, named as the folder.
    template <class TOrder, class TFilter>
    QByteArray WrittenStraight(const QString& FileName) const
    {
        TOrder Order;
        Order.Name = u"Stue"_s;
        Order.AssignEntries(Entries);
        Order.Generate();
        {
            // The filter is finished and destroyed before the file is read, so that nothing is
            // left in a buffer.
            TFilter Filter(FileName);
            Order.WriteTo(Filter);
            Filter.Finish();
        }
        return ReadAll(FileName);
    }

    QTemporaryDir Target;
    TProductSummaryViewForm* Materials = nullptr;
    // Pointers borrowed from the summary and not freed here, in the order the grid had at SetUp.
    std::vector<TSummaryEntry*> Entries;
    QStringList Numbers;
    std::unique_ptr<QProcess> OwnBridge;
    std::vector<std::unique_ptr<QTemporaryDir>> Drops;
};

} // namespace

// The format is the one asked for, whatever the name's extension says.
TEST_F(SummaryExportTest, EachFormatWritesItsKindInTheGridsOrder)
{
    ASSERT_EQ(Numbers.size(), 5);
    StartBridge();
    // The last pair gives a .txt name the csv format, and the first an upper-case ending, to show
    // that the name does not choose the format.
    for (const auto& [Name, Kind] : {std::pair{u"stue.XLSX"_s, u"xlsx"_s},
                                     {u"stue.xls"_s, u"xls"_s},
                                     {u"stue.csv"_s, u"csv"_s},
                                     {u"stue.txt"_s, u"csv"_s}})
        Save(Name, Kind);
    EXPECT_EQ(FirstColumn(u"openpyxl"_s, Path(u"stue.XLSX"_s)), Numbers.join(u'\n')) << "upper case is xlsx";
    EXPECT_EQ(FirstColumn(u"xlrd"_s, Path(u"stue.xls"_s)), Numbers.join(u'\n'));
    for (const QString& Csv : {u"stue.csv"_s, u"stue.txt"_s}) {
        // The csv has no header row: five entries give five lines, separated by CR LF, each
        // opening with its number in quotes.
        const QStringList Lines = QString::fromUtf8(ReadAll(Path(Csv))).split(u"\r\n"_s, Qt::SkipEmptyParts);
        ASSERT_EQ(Lines.size(), 5) << Csv.toStdString();
        for (int Row = 0; Row < Numbers.size(); ++Row)
            EXPECT_TRUE(Lines[Row].startsWith(u'"' + Numbers[Row])) << Lines[Row].toStdString();
    }
    // A profile folder of its own keeps soffice away from the user's settings and from an instance
    // already running.
    QTemporaryDir Profile;
    const QString Out = Profile.path() + u"/csv"_s;
    RunProgram(u"soffice"_s,
               {u"-env:UserInstallation="_s + QUrl::fromLocalFile(Profile.path() + u"/lo"_s).toString(),
                u"--headless"_s, u"--convert-to"_s, u"csv"_s, u"--outdir"_s, Out, Path(u"stue.xls"_s)});
    const QString Office = QString::fromUtf8(ReadAll(Out + u"/stue.csv"_s));
    for (const QString& Number : Numbers)
        EXPECT_TRUE(Office.contains(Number)) << Office.toStdString();
    // Comparing the first and the last number is enough to show that the grid's descending order
    // survived the conversion.
    EXPECT_LT(Office.indexOf(Numbers.first()), Office.indexOf(Numbers.last()));

    // The order files are what their reports write from the same entries, byte for byte.
    Save(u"stue.nsc"_s, u"nsc"_s);
    Save(u"stue.lp"_s, u"lp"_s);
    EXPECT_EQ(ReadAll(Path(u"stue.nsc"_s)),
              (WrittenStraight<TOrderNSC, TOrderNSCFilter>(Path(u"direct.nsc"_s))));
    const QByteArray Lp = ReadAll(Path(u"stue.lp"_s));
    EXPECT_EQ(Lp, (WrittenStraight<TOrderLP, TOrderLPFilter>(Path(u"direct.lp"_s))));
    EXPECT_TRUE(Lp.contains("Stue")) << "the order is named after the folder";
    // Two lines come on top of one for each entry, so five entries make seven.
    EXPECT_EQ(Lp.count("\r\n"), 2 + Numbers.size()) << Lp.toStdString();
}

// "Gem som" through the dialog, every name with every filter: one file appears, in the chosen
// filter's format under the name with that filter's extension added, unless the name typed ends in
// an extension one of the filters offers: that filter's format under the name as typed.
TEST_F(SummaryExportTest, SaveAsWritesTheChosenFormatUnderTheNameWithItsExtension)
{
    StartBridge();
    Page->UpdateActions();
    ASSERT_TRUE(Page->SaveAction()->isEnabled());
    // Each row holds the folder's text, a name typed over the suggestion if there is one, the file
    // expected, and the format where the typed ending decides it. %1 takes the chosen filter's
    // extension: "Etape 1.a" saved as csv becomes "Etape 1.a.csv", and "liste.txt" becomes
    // "liste.txt.csv", as no filter offers txt. The "/" in "Hansen A/S" is replaced by "_" in the
    // suggestion.
    ExpectEachNameWritten(QStringList{u"xlsx"_s, u"xls"_s, u"lp"_s, u"nsc"_s, u"csv"_s},
                          {{u"Stue 1.sal"_s, {}, u"Stue 1.sal.%1"_s, {}},
                           {u"Kabel 3G1.5mm"_s, {}, u"Kabel 3G1.5mm.%1"_s, {}},
                           {u"Hus 4.B"_s, {}, u"Hus 4.B.%1"_s, {}},
                           {u"Etape 1.a"_s, {}, u"Etape 1.a.%1"_s, {}},
                           {u"Tilbud nr. 12"_s, {}, u"Tilbud nr. 12.%1"_s, {}},
                           {u"Hansen A/S"_s, {}, u"Hansen A_S.%1"_s, {}},
                           {u"Stue"_s, u"Etape 1.a"_s, u"Etape 1.a.%1"_s, {}},
                           {u"Stue"_s, u"liste.csv"_s, u"liste.csv"_s, u"csv"_s},
                           {u"Stue"_s, u"liste.XLSX"_s, u"liste.XLSX"_s, u"xlsx"_s},
                           {u"Stue"_s, u"liste.txt"_s, u"liste.txt.%1"_s, {}}},
                          [this](const QString& Node) {
                              Folder->SetText(Node);
                              Page->SaveAction()->trigger();
                          });
    EXPECT_EQ(User.Log.filter(u": "_s), QStringList()) << "neither a question nor a message";
}

// A "/" typed names a folder: one that is not there is named in Danish, the dialog comes back
// with the name as typed, and nothing is written.
TEST_F(SummaryExportTest, ANameInAFolderThatIsNotThereIsRefusedAndNothingIsWritten)
{
    Page->UpdateActions();
    QString ShownAgain;
    // The answers are set up before the action is triggered, since the dialog is modal. Then runs
    // during the first answer and prepares the second, which notes the name shown and cancels;
    // without it the returning dialog would wait.
    AnswerSaveDialog({.Folder = Target.path(), .Typed = u"Hansen A/S"_s, .Then = [&] {
                          AnswerSaveDialog({.Folder = Target.path(), .Shown = &ShownAgain, .Cancel = true});
                      }});
    Page->SaveAction()->trigger();
    EXPECT_EQ(
        User.Log.filter(u": "_s).join(u'|').toStdString(),
        u"error: Mappen \"%1\" findes ikke.\rVælg en mappe, der findes, eller skriv navnet uden \"/\"."_s
            .arg(Target.filePath(u"Hansen A"_s))
            .toStdString());
    EXPECT_EQ(ShownAgain.toStdString(), "Hansen A/S");
    // Folders are listed too, so a "Hansen A" made on the way would also fail the test.
    EXPECT_EQ(
        QDir(Target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u'|').toStdString(), "");
}

// Where the project's file lies, else the user's documents folder (the home folder while there
// is none); never the program's own folder.
TEST_F(SummaryExportTest, TheSaveDialogOpensWhereTheProjectLiesElseInTheDocuments)
{
    const QString Documents = QDir::home().filePath(u"Documents"_s);
    const auto Cleanup = qScopeGuard([&Documents] { QDir(Documents).removeRecursively(); });
    // Triggers the save, reads the folder the dialog opened in, and closes it without choosing a
    // file. If another kind of window appears, Opened stays empty and the comparison fails.
    const auto OpenedIn = [this] {
        QString Opened;
        WhenModal([&Opened](QWidget& Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(&Modal))
                Opened = Dialog->directory().absolutePath();
            Modal.close();
        });
        Page->SaveAction()->trigger();
        return Opened;
    };
    Page->UpdateActions();
    Project->SetFileName(Target.filePath(u"Villa Hansen.prj"_s));
    EXPECT_EQ(OpenedIn().toStdString(), Target.path().toStdString());
    // The folder "flyttet" is not made, so the project's path leads nowhere and the next choice
    // applies. There is no documents folder yet, which leaves the home folder.
    Project->SetFileName(Target.filePath(u"flyttet/Villa Hansen.prj"_s));
    EXPECT_EQ(OpenedIn().toStdString(), QDir::homePath().toStdString()) << "the project's folder is gone";
    Project->SetFileName({});
    EXPECT_EQ(OpenedIn().toStdString(), QDir::homePath().toStdString());
    ASSERT_TRUE(QDir().mkpath(Documents));
    EXPECT_EQ(OpenedIn().toStdString(), Documents.toStdString());
}

// The question names the file the extension added makes; No goes back to the dialog with that
// name, and leaves the file as it was.
TEST_F(SummaryExportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYesOnce)
{
    // The suggested file name comes from the folder's text; its dot does not count as an
    // extension, so csv is added to the whole name.
    Folder->SetText(u"Tilbud nr. 12"_s);
    const QString File = Path(u"Tilbud nr. 12.csv"_s);
    QFile Earlier(File);
    ASSERT_TRUE(Earlier.open(QIODevice::WriteOnly));
    Earlier.write("earlier");
    Earlier.close();
    const QString Question =
        u"confirm: Filen \"Tilbud nr. 12.csv\" findes allerede.\rVil du erstatte den?"_s;
    Page->UpdateActions();
    ASSERT_TRUE(Page->SaveAction()->isEnabled());
    QString ShownAgain;
    User.AnswerConfirm(false);
    // Filter 4 is csv, counting from 0 through xlsx, xls, lp, nsc and csv. After the No, the
    // dialog opens again and the inner answer cancels it, which leaves the earlier file in place.
    AnswerSaveDialog({.Folder = Target.path(), .Filter = 4, .Then = [&] {
                          AnswerSaveDialog(
                              {.Folder = Target.path(), .Filter = 4, .Shown = &ShownAgain, .Cancel = true});
                      }});
    Page->SaveAction()->trigger();
    EXPECT_EQ(User.Log.filter(u": "_s), QStringList{Question});
    EXPECT_EQ(ShownAgain, u"Tilbud nr. 12.csv"_s);
    EXPECT_EQ(ReadAll(File), "earlier");

    User.Log.clear();
    User.AnswerConfirm(true);
    // Here the full name is typed, so no second ".csv" may be added. One question in the log shows
    // that the dialog and the page do not both ask.
    AnswerSaveDialog({.Folder = Target.path(), .Filter = 4, .Typed = u"Tilbud nr. 12.csv"_s});
    Page->SaveAction()->trigger();
    EXPECT_EQ(User.Log.filter(u": "_s), QStringList{Question});
    EXPECT_EQ(WrittenFormat(File), u"csv"_s);
    EXPECT_EQ(QDir(Target.path()).entryList(QDir::Files), QStringList{u"Tilbud nr. 12.csv"_s});
}

TEST_F(SummaryExportTest, AFolderThatCannotBeWrittenLeavesNoFile)
{
    // The folder "gone" is not there; saving must throw and not pass in silence.
    const QString Missing = Path(u"gone/stue.xls"_s);
    EXPECT_ANY_THROW(Save(u"gone/stue.xls"_s, u"xls"_s));
    EXPECT_FALSE(QFile::exists(Missing));
}

TEST_F(SummaryExportTest, AnEmptySummaryAsXlsSaysSoAndWritesNothing)
{
    // Removes the node at index 0 until none is left, because the ones behind it move down each
    // time.
    while (Folder->GetNodeCount() > 0)
        Folder->Remove(Folder->GetNodes(0));
    Page->Refresh();
    Materials->Refresh();
    std::vector<TSummaryEntry*> None;
    Materials->CollectEntries(None);
    // Confirms that the view has nothing to write; otherwise the message below would be expected
    // for the wrong reason.
    ASSERT_TRUE(None.empty());
    User.Log.clear();
    Save(u"tom.xls"_s, u"xls"_s);
    // The whole log is compared: an empty summary gives one message, not an error, and Save
    // returns normally.
    EXPECT_EQ(User.Log,
              QStringList{u"message: Sammenstillingen er tom, så der er ikke gemt noget i \"%1\"."_s.arg(
                  Path(u"tom.xls"_s))});
    EXPECT_FALSE(QFile::exists(Path(u"tom.xls"_s)));
}

// An Excel 5.0/95 sheet holds 16,384 rows, the header's among them.
TEST_F(SummaryExportTest, ASummaryTooLargeForXlsKeepsTheEarlierFileAndSuggestsXlsx)
{
    {
        // Holds back notifications while 16,384 products and lines are added, so that views do not
        // react to each one. The scope ends before the refreshes, which then bring the views up to
        // date in one go.
        const TInstantNotificationSuspender Quiet;
        for (int Index = 0; Index < 16384; ++Index) {
            TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
            // Pads the index to eleven digits after "99", so index 5 gives 9900000000005. The
            // numbers are distinct, and so the products are not gathered into one row.
            Local->SetNumber(u"99%1"_s.arg(Index, 11, 10, QChar(u'0')));
            Local->SetText(u"Vare %1"_s.arg(Index));
            Project->AddSubject(Local.get());
            TInstantPtr<TLine> Line = InstantCreate<TLine>();
            Folder->Add(Line.get());
            Line->SetSubject(Local.get());
            Line->SetQuantity(1);
        }
    }
    Page->Refresh();
    Materials->Refresh();
    const QString File = Path(u"stor.xls"_s);
    QFile Earlier(File);
    ASSERT_TRUE(Earlier.open(QIODevice::WriteOnly));
    Earlier.write("earlier");
    Earlier.close();
    // The count in the message is 16,384 new materials, the 5 from the fixture and 1 header row:
    // 16,390, six more than the sheet can hold.
    EXPECT_EQ(
        ErrorMessage([&] { Save(u"stor.xls"_s, u"xls"_s); }),
        u"Arket \"Materialer\" har 16.390 rækker og 8 kolonner, men et ark i en Excel 5.0/95-fil kan højst "
        u"have 16.384 rækker og 256 kolonner. Filen \"%1\" er ikke gemt. Gem sammenstillingen som Excel "
        u"(xlsx), der rummer over en million rækker."_s.arg(File));
    // The size must be refused before the old file is touched, so its content is still there.
    EXPECT_EQ(ReadAll(File), "earlier");
}

TEST_F(SummaryExportTest, CopyToFolderMakesALineOfEveryNumberedMaterial)
{
    User.AnswerText(u"Stykliste"_s);
    // The count before the copy is also the index of the new folder, since it is added behind the
    // existing nodes.
    const int Children = Folder->GetNodeCount();
    Materials->AskCopyToFolder();
    ASSERT_EQ(Folder->GetNodeCount(), Children + 1);
    auto* Copy = InstantCast<TFolder>(Folder->GetNodes(Children));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->GetText(), u"Stykliste"_s);
    EXPECT_EQ(Copy->GetQuantity(), 0);
    ASSERT_EQ(Copy->GetNodeCount(), int(Entries.size()));
    // The lines must come in the order of the grid, with the same product and the summed quantity
    // of each entry.
    for (int Row = 0; Row < Copy->GetNodeCount(); ++Row) {
        auto* Line = static_cast<TLine*>(Copy->GetNodes(Row));
        EXPECT_EQ(Line->GetSubject(), static_cast<TProductSummaryEntry*>(Entries[Row])->Product());
        EXPECT_EQ(Line->GetQuantity(), static_cast<TLineSummaryEntry*>(Entries[Row])->Quantity());
    }
    EXPECT_TRUE(User.Log.join(u'|').contains(u"Angiv mappe titel"_s)) << User.Log.join(u'|').toStdString();
}

// The button is never clicked while it holds the drop-down: that menu would wait for a user.
TEST_F(SummaryExportTest, TheUploadButtonFollowsTheUploadersAndAnUploadKeepsItsId)
{
    // Asked for anew at each use, because OfferOrderFolders makes a new page and a kept pointer
    // would belong to the old one.
    const auto Button = [this] {
        return Page->UploadButton();
    };
    // Icons cannot be compared directly, so they are drawn at 16 pixels and compared as images.
    const auto ActionIcons = [this] {
        QList<QImage> Icons;
        for (QAction* Action : {Page->CopyToFolderAction(), Page->SaveAction(), Page->PrintAction()})
            Icons << Action->icon().pixmap(16).toImage();
        Icons << Page->UploadButton()->icon().pixmap(16).toImage();
        return Icons;
    };
    OfferOrderFolders(0);
    EXPECT_FALSE(Button()->isVisibleTo(Page.get())) << "no uploader, no button";

    OfferOrderFolders(1);
    const TExtension& Orders = *Extensions()->GetOrderUploadExtensions().at(0);
    EXPECT_TRUE(Button()->isVisibleTo(Page.get()));
    EXPECT_EQ(Button()->text(), u"Send til "_s + Orders.Title());
    ASSERT_EQ(Button()->menu(), nullptr) << "one uploader acts at a click";
    const QList<QImage> Icons = ActionIcons();
    Show(1);
    Page->UpdateActions();
    EXPECT_FALSE(Button()->isVisibleTo(Page.get())) << "the grouped view sends nothing";
    // Goes through a further view and back to the materials, so that icons changed by a switch
    // would differ from those taken before.
    Show(4);
    Show(2);
    Page->UpdateActions();
    EXPECT_EQ(ActionIcons(), Icons) << "switching views leaves the page's icons as they were";
    ASSERT_EQ(Button()->menu(), nullptr);

    // Clears the changed mark, so that the mark found after the click comes from the new id.
    Project->Unchanged();
    ASSERT_TRUE(Folder->ExternalId().isEmpty());
    Button()->click();
    EXPECT_TRUE(Project->IsChanged()) << "the new id must be saved with the project";
    const QString Id = Folder->ExternalId();
    ASSERT_FALSE(Id.isEmpty());
    // The second upload must reuse the id of the first, so that the receiver can tell it is the
    // same folder.
    Button()->click();
    const QStringList Sent = Delivered().at(0);
    ASSERT_EQ(Sent.size(), 2);
    for (const QString& Xml : Sent) {
        EXPECT_TRUE(Xml.contains(Id)) << "the same id both times";
        EXPECT_TRUE(Xml.contains(u"<Title>Stue</Title>"_s)) << Xml.toStdString();
        EXPECT_EQ(Xml.count(u"<OrderLine>"_s), 5) << Xml.toStdString();
    }
    // Without a drop folder the bridge refuses: its error is shown, the hourglass is off and the
    // folder keeps its id.
    Extensions()->GetOrderUploadExtensions().at(0)->SetSettings({u"DropFolder="_s});
    User.Log.clear();
    Button()->click();
    EXPECT_EQ(User.Log.filter(u"error: "_s).size(), 1) << User.Log.join(u'|').toStdString();
    // The hourglass must be taken down on the error path as well; a depth above 0 would leave the
    // program looking busy.
    EXPECT_EQ(User.BusyDepth(), 0);
    EXPECT_EQ(Folder->ExternalId(), Id);

    // The stand-in names them OrderDrop, OrderDrop2; their captions sort the other way.
    OfferOrderFolders(2);
    EXPECT_TRUE(Button()->isVisibleTo(Page.get()));
    EXPECT_EQ(Button()->text(), u"Send til"_s);
    ASSERT_EQ(Button()->menu(), Page->UploadMenu()) << "a choice is a drop-down";
    QStringList Captions;
    for (QAction* Item : Page->UploadMenu()->actions())
        Captions << Item->text();
    // Items are sorted by caption, not by extension name: "Ordre til anden mappe" is OrderDrop2
    // and comes first.
    EXPECT_EQ(Captions, (QStringList{u"Ordre til anden mappe"_s, u"Ordre til mappe"_s}));
    // This one answers with the address of the file it wrote: shown, never opened.
    const TOpenedAddresses Opener({u"file"_s});
    User.Log.clear();
    Page->UploadMenu()->actions().at(0)->trigger();
    // The first menu item belongs to the second extension in name order, so the order is expected
    // at index 1 and index 0 stays empty.
    const std::vector<QStringList> Choice = Delivered();
    EXPECT_EQ(Choice.at(0).size(), 0) << "only the chosen extension gets the order";
    ASSERT_EQ(Choice.at(1).size(), 1);
    EXPECT_TRUE(Choice.at(1).at(0).contains(Id)) << "the folder keeps its id";
    EXPECT_TRUE(Opener.Opened.isEmpty()) << Opener.Opened.join(u' ').toStdString();
    EXPECT_EQ(User.Log.filter(u"message: file://"_s).size(), 1) << User.Log.join(u'|').toStdString();
    EXPECT_TRUE(User.Log.filter(u"error: "_s).isEmpty()) << User.Log.join(u'|').toStdString();
}

TEST_F(SummaryExportTest, ThePrintedMaterialsAreListedByNumberInsideElevenMillimetres)
{
    TProductSummaryReportForm Report;
    Report.SetSummary(Materials->GetSummary());
    const std::unique_ptr<TReportDocument> Document = Report.Generate();
    ASSERT_GE(Document->PageCount(), 1);
    // Entries follows the grid, which is sorted by descending text, while the report lists by
    // number. The numbers are therefore sorted here, without regard to case.
    QStringList Sorted;
    for (TSummaryEntry* Entry : Entries)
        Sorted << static_cast<TProductSummaryEntry*>(Entry)->Product()->GetDisplayNumber();
    std::sort(Sorted.begin(), Sorted.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    // Starts above what a box on the page can reach and falls to the leftmost edge. Positions
    // count in thousandths of a millimetre, so 11000 is 11 mm.
    qint32 Left = 1 << 30;
    for (const TReportDrawItem& Item : Document->Pages[0].Items)
        Left = std::min(Left, Item.Box.left());
    EXPECT_EQ(Left, 11000) << "11 mm margin";
    const QString Pdf = Path(u"stue.pdf"_s);
    {
        // The scope closes the writer, which completes the PDF before pdftotext opens it.
        QPdfWriter Writer(Pdf);
        Writer.setResolution(600);
        PrintReportDocument(*Document, Writer);
    }
    const QString Text = RunProgram(u"pdftotext"_s, {u"-layout"_s, Pdf, u"-"_s});
    // Each number must be found further on than the one before. A missing number gives -1, which
    // is not greater than Last, so it fails even as the first.
    int Last = -1;
    for (const QString& Number : Sorted) {
        const int At = int(Text.indexOf(Number));
        EXPECT_GT(At, Last) << Number.toStdString() << "\n" << Text.toStdString();
        Last = At;
    }
    EXPECT_TRUE(Text.contains(u"Samlet pris"_s));
}

TEST_F(SummaryExportTest, ReplacingASubjectAsksAndChangesEveryOccurrenceOnYes)
{
    TSubjectReplaceAgent::Install();
    auto* First = static_cast<TProductSummaryEntry*>(Entries[0]);
    // These pointers hold both products through the replacement, after which no line in the folder
    // refers to From.
    const TInstantPtr<TSubject> From(First->Product());
    const TInstantPtr<TSubject> To(static_cast<TProductSummaryEntry*>(Entries[1])->Product());
    // Counts the lines directly in the folder that use the subject; each comparison adds 0 or 1,
    // and nodes that are not lines are passed over.
    const auto Uses = [this](TSubject* Subject) {
        int Count = 0;
        for (int Row = 0; Row < Folder->GetNodeCount(); ++Row)
            if (auto* Line = InstantCast<TLine>(Folder->GetNodes(Row)))
                Count += Line->GetSubject() == Subject;
        return Count;
    };
    const int FromUses = Uses(From.get());
    const int ToUses = Uses(To.get());
    Page->SetEditMode(true);
    Materials->Exposer().GotoObject(First);
    User.Log.clear();
    Materials->ReplaceSubject(From.get());
    EXPECT_TRUE(User.Log.isEmpty()) << "a subject replaced by itself asks nothing";
    // No comes first, because Yes leaves no use of From to try again with.
    for (const bool Yes : {false, true}) {
        SCOPED_TRACE(Yes);
        // Focus is set again in each round, since ReplaceSubject works on the focused entry and
        // not on one passed to it.
        ASSERT_TRUE(Materials->FocusEntryOf(From.get()));
        ASSERT_EQ(static_cast<TSubjectSummaryViewForm*>(Materials)->FocusedSubject(), From.get());
        User.AnswerConfirm(Yes);
        Materials->ReplaceSubject(To.get());
        // With one use of each, No leaves 1 and 1, and Yes gives 0 and 2: the lines move over and
        // none is lost.
        EXPECT_EQ(Uses(From.get()), Yes ? 0 : FromUses);
        EXPECT_EQ(Uses(To.get()), Yes ? FromUses + ToUses : ToUses);
    }
    EXPECT_TRUE(User.Log.join(u'|').contains(u"i mappen \"Stue\"?"_s)) << User.Log.join(u'|').toStdString();
    EXPECT_EQ(Materials->FocusedSubject(), To.get()) << "the replacement is focused";
}
