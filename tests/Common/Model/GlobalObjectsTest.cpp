/*
 * Runs the program's global state object against a program folder made for the test and checks its
 * file paths, settings, defaults, open projects, logs, price book and shutdown. The settings come
 * from an ini, so a test writes the ini first and then creates the state; a changed ini calls for
 * a new state. Tests that need stored records or open connections first create an empty catalogue,
 * and some also call Initialize. A recording subscriber, a fake news reader and a scripted user
 * take the place of the outside world, and they must exist before the action that reaches them.
 */
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/IntelJournal.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/AppUtils.h"
#include "foundation/NewsReader.h"
#include "foundation/Preferences.h"
#include "foundation/RecentFileList.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantStream.h"
#include "support/ErrorMessage.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Keeps the names of the messages in order of arrival, but only the last data object. That pointer
// is not owned and serves for comparing identity.
class RecordingSubscriber : public IMessageSubscriber
{
public:
    void HandleMessage(const QString& MsgName, QObject*, QObject* Data) override
    {
        Messages.append(MsgName);
        LastData = Data;
    }
    QStringList Messages;
    QObject* LastData = nullptr;
};

// Installs itself on construction and puts the previous reader back on destruction, so a test
// needs just a local variable. Nested fakes have to be destroyed in reverse order for the right
// one to be restored.
class FakeNewsReader : public INewsReader
{
public:
    FakeNewsReader() { FPrevious = SetNewsReader(this); }
    ~FakeNewsReader() override { SetNewsReader(FPrevious); }
    bool Execute(const QString& Url, int Width, int Height, bool ShowDoNotShowAgain) override
    {
        // One string per call lets a test compare a whole sequence at once. The flag is written as
        // 0 or 1, so a 400 by 500 page without the box ends in "400x500 0".
        Calls.append(u"%1 %2x%3 %4"_s.arg(Url).arg(Width).arg(Height).arg(ShowDoNotShowAgain));
        // A box that was not shown can't be ticked, so the result is false then, whatever Ticked
        // says.
        return Ticked && ShowDoNotShowAgain;
    }
    QDateTime PageTime(const QString&) override { return Changed; }
    // Invalid until a test sets it, so by default the page reports no time of change.
    QDateTime Changed;
    QStringList Calls;
    bool Ticked = true;

private:
    INewsReader* FPrevious;
};

// Returns the texts of one kind of detail, in the factor's order. The value check covers the
// details of the other kind too, so each call verifies that the whole factor is at 0.
QStringList DetailTexts(const TAbacusFactor* Factor, bool Contributions)
{
    QStringList Texts;
    for (int Index = 0; Index < Factor->DetailCount(); ++Index) {
        const TAbacusFactorDetail* Detail = Factor->Detail(Index);
        EXPECT_EQ(Detail->Value(), 0) << Detail->Text().toStdString();
        if (Detail->IsContribution() == Contributions)
            Texts.append(Detail->Text());
    }
    return Texts;
}

} // namespace

// A program folder of its own with an ini whose catalogue is "Data/Quorva.qdb" below it.
class GlobalObjectsTest : public ModelFolderTest
{
protected:
    // Writes a plain ini after the base set-up, so a test that never calls WriteIni still has a
    // catalogue path.
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        WriteIni(u""_s);
    }
    // Replaces the whole ini. Extra lands directly behind the connection section: a bare
    // "ReadOnly=0" becomes a connection setting, while text that starts with "[Settings]" opens a
    // section of its own.
    void WriteIni(const QString& Extra)
    {
        QDir().mkpath(PathOf(u"Data"_s));
        QFile Ini(PathOf(ExeBaseName() + u".ini"_s));
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Ini.write((u"[Connection]\r\nDatabasePath=.\\Data\\Quorva.qdb\r\n"_s + Extra).toUtf8());
    }
    std::unique_ptr<TGlobalObjects> NewState() { return std::make_unique<TGlobalObjects>(PathOf(u"."_s)); }
    // A new state over a new, empty catalogue.
    std::unique_ptr<TGlobalObjects> NewStateWithCatalogue()
    {
        std::unique_ptr<TGlobalObjects> State = NewState();
        State->GetPublicDataContext().CreateDatabase();
        return State;
    }
};

TEST_F(GlobalObjectsTest, FilesLieBesideTheCatalogueAndTheProgram)
{
    const std::unique_ptr<TGlobalObjects> State = NewState();
    // The ini holds a relative path with backslashes, while the state is expected to give a
    // cleaned one with forward slashes, based on the program folder and not on the working
    // directory.
    const QString Data = QDir::cleanPath(PathOf(u"Data"_s)) + u'/';
    EXPECT_EQ(State->GetPublicDatabasePath(), Data + u"Quorva.qdb"_s);
    // The user's files take the program's base name but lie in the catalogue's folder. The backup
    // keeps the catalogue's name and changes the suffix.
    EXPECT_EQ(State->GetUserDatabasePath(), Data + ExeBaseName() + u".prvdb"_s);
    EXPECT_EQ(State->GetPrivateDataFileName(), Data + ExeBaseName() + u".prv"_s);
    EXPECT_EQ(State->GetDatabaseBackupFileName(), Data + u"Quorva.dbr"_s);
    EXPECT_EQ(State->ProgramFileName(u".def"_s), QDir::cleanPath(PathOf(ExeBaseName() + u".def"_s)));
    EXPECT_EQ(State->GetJournalFileName(), AppDataFileName(u"UserInfo.dat"_s));
}

TEST_F(GlobalObjectsTest, WithoutADefaultsFileTheBuiltInDefaultsApply)
{
    const std::unique_ptr<TGlobalObjects> State = NewState();
    TDefaults& Defaults = State->Defaults();
    TSupplier* Supplier = Defaults.GetDefaultSupplier();
    EXPECT_EQ(Supplier->Id(), u"0000001"_s);
    EXPECT_EQ(Supplier->CompanyName(), u"Quorva"_s);
    EXPECT_EQ(Supplier->ShortName(), u"Quorva"_s);
    // No database has been created here, so the supplier is an object in memory that was never
    // stored.
    EXPECT_FALSE(Supplier->IsPersistent());
    EXPECT_EQ(Defaults.GetDefaultDataProvider()->Id(), u"0000001"_s);
    EXPECT_EQ(Defaults.EnvironmentTypeFactor(), 1.0);
    EXPECT_EQ(Defaults.LabourHourPrice(), 0);

    TDefaultFactors* Factors = Defaults.GetFactors();
    struct Case
    {
        TAbacusScope Scope;
        TAbacusLevel Level;
        QStringList Details;
        QStringList Contributions;
    };
    // Cost factors hold plain details and gross factors hold contributions. The empty lists matter
    // as well: a detail flagged as the wrong kind shows up in the list that should be empty.
    const Case Cases[] = {
        {scArticle,
         lvCost,
         {u"Fastpristillæg"_s, u"Befæstigelse"_s, u"Svind"_s, u"Mat.omkostninger, variable"_s},
         {}},
        {scArticle, lvGross, {}, {u"Avance"_s, u"Mat.omkostninger, faste"_s}},
        {scLabour, lvCost, {u"Fastpristillæg"_s, u"Sociale ydelser"_s, u"Arb.omkostninger, variable"_s}, {}},
        {scLabour, lvGross, {}, {u"Avance"_s, u"Arb.omkostninger, faste"_s}},
    };
    for (const Case& C : Cases) {
        const TAbacusFactor* Factor = Factors->GetFactor(C.Scope, C.Level);
        ASSERT_NE(Factor, nullptr);
        EXPECT_EQ(DetailTexts(Factor, false), C.Details) << Factor->GetFactorTypeName().toStdString();
        EXPECT_EQ(DetailTexts(Factor, true), C.Contributions) << Factor->GetFactorTypeName().toStdString();
    }
    // List and net factors are neutral: multiplying by 1.0 changes nothing, and there are no
    // details to explain.
    for (TAbacusScope Scope : {scArticle, scLabour})
        for (TAbacusLevel Level : {lvList, lvNet}) {
            EXPECT_EQ(Factors->GetFactor(Scope, Level)->Value(), 1.0);
            EXPECT_EQ(Factors->GetFactor(Scope, Level)->DetailCount(), 0);
        }
    EXPECT_EQ(Factors->GetFactor(scArticle, lvBase), nullptr);
}

TEST_F(GlobalObjectsTest, ADefaultsFileIsReadWithItsScopesAndLevelsMended)
{
    {
        TInstantPtr<TDefaults> Written = InstantCreate<TDefaults>();
        Written->SetLabourHourPrice(455);
        TFolderFactor* LabourNet = Written->GetFactors()->Part(scLabour, lvNet);
        LabourNet->SetValue(0.85);
        // The labour net factor is deliberately saved with the scope and level of another one. On
        // reading, its place among the factors must decide, so that it comes back as labour and
        // net with its 0.85 intact.
        LabourNet->SetScope(scArticle);
        LabourNet->SetLevel(lvGross);
        // The file closes at the end of this block, which writes out its contents before the state
        // reads them.
        QFile File(PathOf(ExeBaseName() + u".def"_s));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        InstantWriteObject(&File, Written.get(), TInstantStreamFormat::Xml);
    }
    const std::unique_ptr<TGlobalObjects> State = NewState();
    TAbacusFactor* Factor = State->Defaults().GetFactors()->GetFactor(scLabour, lvNet);
    EXPECT_EQ(Factor->Value(), 0.85);
    EXPECT_EQ(Factor->GetScope(), scLabour);
    EXPECT_EQ(Factor->Level(), lvNet);
    EXPECT_EQ(State->Defaults().LabourHourPrice(), 455);
    // A price in the defaults file is the one the state reports; the next test covers a price of
    // 0.
    EXPECT_EQ(State->GetLabourHourPrice(), 455);
    EXPECT_EQ(State->Defaults().FileName(), State->ProgramFileName(u".def"_s));

    QFile Broken(PathOf(ExeBaseName() + u".def"_s));
    ASSERT_TRUE(Broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // XML that breaks off inside an element must give an error that names the defaults, not a
    // silent return to the built-in ones. Only the start of the message is compared, since the
    // file's path follows.
    Broken.write("<Defaults><LabourHourPrice>");
    Broken.close();
    const QString Message = ErrorMessage([this] { NewState()->Defaults(); });
    EXPECT_TRUE(Message.startsWith(u"Standardværdierne i \""_s)) << Message.toStdString();
}

TEST_F(GlobalObjectsTest, TheHourPriceFallsBackToTheCatalogues)
{
    const std::unique_ptr<TGlobalObjects> State = NewStateWithCatalogue();
    State->GetPublicDataContext().Connect();
    // There is no defaults file here, so the built-in hour price of 0 applies and the catalogue's
    // 398.5 is used in its place.
    State->GetPublicDataContext().GetSystem()->SetLabourHourPrice(398.5);
    EXPECT_EQ(State->GetLabourHourPrice(), 398.5);
}

// An amount is divided by the hour price and multiplied by 60: 30 at 120 an hour is a quarter of
// an hour, so 15 minutes. With an hour price of 0 the result is 0 rather than a division by zero.
TEST_F(GlobalObjectsTest, LegacyAmountsBecomeMinutesUnlessThereIsNoHourPrice)
{
    WriteIni(u"[Settings]\r\nLegacyHourPrice=0\r\n"_s);
    EXPECT_EQ(NewState()->LegacyAmountToMinutes(100), 0);
    WriteIni(u"[Settings]\r\nLegacyHourPrice=120\r\n"_s);
    EXPECT_EQ(NewState()->LegacyAmountToMinutes(30), 15);
}

TEST_F(GlobalObjectsTest, TheCatalogueIsReadOnlyUnlessTheIniSaysOtherwise)
{
    for (const auto& [Ini, Writable] : {std::pair{u""_s, false}, std::pair{u"ReadOnly=0\r\n"_s, true}}) {
        // Both databases are removed so that each round creates them anew; in the first round
        // there is nothing to remove. The previous round's state has gone out of scope by then and
        // no longer holds the files.
        QFile::remove(PathOf(u"Data/Quorva.qdb"_s));
        QFile::remove(PathOf(u"Data/"_s + ExeBaseName() + u".prvdb"_s));
        WriteIni(Ini);
        const std::unique_ptr<TGlobalObjects> State = NewStateWithCatalogue();
        State->Initialize();
        EXPECT_EQ(State->IsDatabaseReadOnly(), !Writable);
        // The answer for 1 follows whether the catalogue can be written, while 0 is allowed in
        // both rounds.
        EXPECT_EQ(State->IsSubjectAllowed(nullptr, 1), Writable);
        EXPECT_TRUE(State->IsSubjectAllowed(nullptr, 0));
        EXPECT_TRUE(State->GetUserDataContext().Created());
    }
}

TEST_F(GlobalObjectsTest, WindowsVersionsCompareAsText)
{
    WriteIni(u"[Settings]\r\nWindowsVersion=6.1\r\n"_s);
    EXPECT_TRUE(NewState()->IsWindowsBefore7());
    WriteIni(u"[Settings]\r\nWindowsVersion=10.0\r\n"_s);
    // Compared as text, "10.0" sorts before "6.1" because "1" comes before "6", so the higher
    // version counts as the older one.
    EXPECT_TRUE(NewState()->IsWindowsBefore7()) << "as text, as the settings were compared";
    WriteIni(u""_s);
    // With no version in the ini, neither check reports an old system.
    EXPECT_FALSE(NewState()->IsWindowsBefore7());
    EXPECT_FALSE(NewState()->IsWindowsBefore8());
}

TEST_F(GlobalObjectsTest, PreferenceChangesArePublishedAsDataChange)
{
    const std::unique_ptr<TGlobalObjects> State = NewState();
    RecordingSubscriber Subscriber;
    State->Subscribe(u"DataChange"_s, &Subscriber);
    State->GetPreferences().SetOptionIgnoreDiscount(true);
    // The subscriber is declared after the state and is therefore destroyed first, so it has to be
    // taken off the list before the test ends.
    State->Unsubscribe(u"DataChange"_s, &Subscriber);
    EXPECT_EQ(Subscriber.Messages, QStringList{u"DataChange"_s});
    // The message carries the preferences object itself, so a subscriber can tell what changed by
    // comparing pointers.
    EXPECT_EQ(Subscriber.LastData, &State->GetPreferences());
    EXPECT_EQ(State->GetStatus().GetStatusText(), u"Rabatter ignoreres"_s);
}

TEST_F(GlobalObjectsTest, ClosingAProjectTakesItsNodesOffTheClipboard)
{
    const std::unique_ptr<TGlobalObjects> State = NewState();
    TInstantPtr<TProject> Closed = InstantCreate<TProject>();
    TInstantPtr<TProject> Open = InstantCreate<TProject>();
    TInstantPtr<TFolder> ClosedFolder = InstantCreate<TFolder>();
    TInstantPtr<TFolder> OpenFolder = InstantCreate<TFolder>();
    Closed->Add(ClosedFolder.get());
    Open->Add(OpenFolder.get());
    State->AddOpenProject(Closed.get());
    State->AddOpenProject(Open.get());
    // Adding a project that is already open has no effect, which is why the count below is 2 and
    // not 3.
    State->AddOpenProject(Open.get());
    EXPECT_EQ(State->OpenProjectCount(), 2);
    State->GetClipboard().Add(ClosedFolder.get());
    State->GetClipboard().Add(OpenFolder.get());

    State->RemoveOpenProject(Closed.get());
    EXPECT_EQ(State->OpenProjectCount(), 1);
    ASSERT_EQ(State->GetClipboard().Count(), 1);
    EXPECT_EQ(State->GetClipboard().Node(0), OpenFolder.get());
    // Closing a project a second time must be harmless and leave the other project's node on the
    // clipboard.
    State->RemoveOpenProject(Closed.get());
    EXPECT_EQ(State->GetClipboard().Count(), 1);
}

TEST_F(GlobalObjectsTest, TheNewsPageShowsOnlyWhenConfigured)
{
    FakeNewsReader Reader;
    int Raised = 0;
    const auto Raise = [&] {
        ++Raised;
    };
    // Without an address in the ini the reader is not called, but the callback still runs. It runs
    // once per ShowNews, which gives 3 at the end.
    NewState()->ShowNews(Raise, false);
    EXPECT_TRUE(Reader.Calls.isEmpty());
    EXPECT_EQ(Raised, 1);

    WriteIni(u"[Settings]\r\nNewsletterUrl=https://news.example/quorva\r\n"_s);
    const std::unique_ptr<TGlobalObjects> State = NewState();
    // A forced showing offers no box, so the fake returns false and no time is stored. The
    // unforced call that follows shows the box, gets true and stores the time.
    State->ShowNews(Raise, true);
    EXPECT_FALSE(State->GetPreferences().NewsletterTime().isValid()) << "no box to tick when forced";
    State->ShowNews(Raise, false);
    EXPECT_EQ(Reader.Calls, (QStringList{u"https://news.example/quorva 400x500 0"_s,
                                         u"https://news.example/quorva 400x500 1"_s}));
    EXPECT_TRUE(State->GetPreferences().NewsletterTime().isValid());
    // Reads the ini into a separate object, which proves that the time reached the file and not
    // just the state's memory.
    TPreferences Saved(State->ProgramFileName(u".ini"_s));
    EXPECT_TRUE(Saved.NewsletterTime().isValid()) << "saved when ticked";
    EXPECT_EQ(Raised, 3);
}

TEST_F(GlobalObjectsTest, AFailedJournalSaveStillSavesTheRecentFilesAndClosesBothDatabases)
{
    TScriptedInteraction User;
    std::unique_ptr<TGlobalObjects> State = NewStateWithCatalogue();
    State->Initialize();
    // Fetching the journal and adding a recent file give the destructor both things to save.
    State->GetJournal();
    State->GetRecentFiles().Add(u"/home/user/Tilbud.prj"_s);
    // One connection for the catalogue and one for the user's database; both must be gone after
    // the reset.
    EXPECT_EQ(TInstantSQLiteConnector::OpenConnections(), 2);
    // A folder where the journal file should be: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(State->GetJournalFileName()));

    // Destroying the state does the saving. The failed journal has to be reported to the user and
    // not thrown, or the later steps of the shutdown would be skipped.
    State.reset();

    EXPECT_EQ(TInstantSQLiteConnector::OpenConnections(), 0);
    const QStringList Errors = User.Log.filter(u"error: "_s);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(u"UserInfo.dat"_s)) << Errors[0].toStdString();
    TRecentFileList Saved(20);
    Saved.Load();
    EXPECT_EQ(Saved.Count(), 1);
    // The folder occupies the journal's usual path in the application data, so it is removed
    // before another test needs a file there.
    QDir(AppDataFileName(u"UserInfo.dat"_s)).removeRecursively();
}

TEST_F(GlobalObjectsTest, LogEntriesGoToBothLogsOnlyWhenDebugging)
{
    const std::unique_ptr<TGlobalObjects> Quiet = NewState();
    // Debug is off unless set, and both ways of logging must then leave the log empty.
    Quiet->LogEntry(u"silent"_s);
    Quiet->AddLogEntry(u"silent"_s);
    EXPECT_TRUE(Quiet->GetPublicDataContext().Connector()->Log().isEmpty());

    const std::unique_ptr<TGlobalObjects> State = NewState();
    State->Debug = true;
    State->LogEntry(u"Gemmer"_s, u"Tilbud.prj"_s);
    State->LogEntry(u"Færdig"_s);
    // The casts give the list a single element type, since the two getters return different kinds
    // of context.
    for (TDataContext* Context : {static_cast<TDataContext*>(&State->GetPublicDataContext()),
                                  static_cast<TDataContext*>(&State->GetUserDataContext())}) {
        const QStringList& Log = Context->Connector()->Log();
        ASSERT_EQ(Log.size(), 2);
        // The second text is set between ">>>" and "<<<" lines separated by carriage returns. Only
        // the end is compared because a varying prefix closing with "]" comes first.
        EXPECT_TRUE(Log[0].endsWith(u"] Gemmer\r>>>\rTilbud.prj\r<<<\r"_s)) << Log[0].toStdString();
        EXPECT_TRUE(Log[1].endsWith(u"] Færdig"_s)) << Log[1].toStdString();
    }
    State->SaveLogs();
    QFile Saved(AppDataFileName(u"User.log"_s));
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(Saved.readAll()).endsWith(u"] Færdig"_s));
    State->ClearLogs();
    EXPECT_TRUE(State->GetUserDataContext().Connector()->Log().isEmpty());
}

TEST_F(GlobalObjectsTest, ThePriceBookIsLookedForUntilItsFileIsThere)
{
    const std::unique_ptr<TGlobalObjects> State = NewState();
    EXPECT_FALSE(State->HasPriceBook());
    const QString FileName = State->ProgramFileName(u".prb"_s);
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    // An empty file is enough for the book to be looked for again: the earlier "no" was not
    // remembered. With no loader installed, the attempt fails with a message naming the file.
    EXPECT_EQ(ErrorMessage([&] { State->GetPriceBook(); }),
              u"Prisbogen \"%1\" kan ikke indlæses: projektformatet er ikke installeret."_s.arg(FileName));

    QStringList Loaded;
    // The loader is set on the class, so it is shared by all states. It writes to a local list by
    // reference and must be taken away again before that list is gone.
    TGlobalObjects::SetPriceBookLoader([&Loaded](const QString& Name) {
        Loaded.append(Name);
        return InstantCreate<TProject>();
    });
    TProject* PriceBook = State->GetPriceBook();
    EXPECT_NE(PriceBook, nullptr);
    EXPECT_EQ(State->GetPriceBook(), PriceBook);
    // The loader ran once for two requests, so the loaded book is kept, while the failed attempt
    // before it was not held against the file.
    EXPECT_EQ(Loaded, QStringList{FileName});
    TGlobalObjects::SetPriceBookLoader({});
}

TEST_F(GlobalObjectsTest, TheBuiltInDefaultsTakeTheStoredSupplierAndProvider)
{
    const std::unique_ptr<TGlobalObjects> State = NewStateWithCatalogue();
    State->Initialize();
    // Two providers are stored because the state uses them differently: 0000001 becomes the
    // default provider and 0000009 the standard one.
    for (const QString& Id : {u"0000001"_s, u"0000009"_s}) {
        TInstantPtr<TDataProvider> Provider =
            InstantCreate<TDataProvider>(State->GetPublicDataContext().Connector());
        Provider->SetId(Id);
        Provider->SetCompanyName(u"Grossist "_s + Id);
        Provider->Store();
    }
    TInstantPtr<TSupplier> Supplier = State->FindOrCreateSupplier(u"0000001"_s, u"Egen"_s);
    EXPECT_FALSE(Supplier->IsPersistent());
    // Until this call the new supplier exists only in memory. It is stored before the defaults are
    // first asked for, so that they can pick it up in place of the built-in one.
    Supplier->Store();

    // Compares pointers: the defaults must hand out the same supplier object, not a second one
    // loaded from the same record.
    EXPECT_EQ(State->Defaults().GetDefaultSupplier(), Supplier.get());
    EXPECT_EQ(State->Defaults().GetDefaultDataProvider()->CompanyName(), u"Grossist 0000001"_s);
    EXPECT_TRUE(State->Defaults().GetDefaultDataProvider()->IsPersistent());
    ASSERT_NE(State->GetStandardDataProvider(), nullptr);
    EXPECT_EQ(State->GetStandardDataProvider()->CompanyName(), u"Grossist 0000009"_s);
    EXPECT_EQ(State->GetLocalSupplier()->ShortName(), u"Lokale"_s);
    EXPECT_EQ(State->GetLocalDataProvider()->CompanyName(), u"Lokale emner"_s);
}
