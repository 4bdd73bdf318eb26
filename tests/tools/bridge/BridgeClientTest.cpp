#include "tools/bridge/StandInBridge.h"

#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "platform/registry/Registry.h"
#include "support/RegistryKeyTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Keeps the list's own order, so that a comparison with the result also checks the sorting.
QStringList Names(const TExtensionList& List)
{
    QStringList Result;
    for (int I = 0; I < List.Count(); ++I)
        Result << List.Items(I)->Name();
    return Result;
}

TExtension& Find(const QString& Name)
{
    // The null check belongs to the loop condition, so a list that was never built ends in the
    // same exception as an unknown name.
    for (int I = 0; Extensions() && I < Extensions()->Count(); ++I)
        if (Extensions()->Items(I)->Name() == Name)
            return *Extensions()->Items(I);
    throw Exception(u"no extension "_s + Name);
}

QString ReadAll(const QString& FileName)
{
    QFile File(FileName);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
    // open the test is marked as failed and goes on with an empty text.
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return QString::fromUtf8(File.readAll());
}

// The files an extension delivered into Folder, oldest name first.
QStringList Delivered(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files, QDir::Name);
}

// Reads the registry directly instead of asking the bridge, so a test can tell a stored value from
// one that only the running process knows. A key that cannot be opened gives nullopt.
std::optional<QString> StoredSetting(const QString& Extension, const QString& Key)
{
    TRegistry Registry;
    if (!Registry.OpenKeyReadOnly(ProgramRegistryKey() + u"\\Extensions\\"_s + Extension))
        return std::nullopt;
    return Registry.ReadString(Key);
}

// Freezes a process. The stop reaches its threads one after another, so a busy machine could
// let one of them serve a moment longer: wait until every thread shows it is stopped.
bool Freeze(qint64 Pid)
{
    if (kill(pid_t(Pid), SIGSTOP) != 0)
        return false;
    const QDir Tasks(u"/proc/%1/task"_s.arg(Pid));
    // At most 500 rounds of 10 ms, so about 5 seconds before the freeze counts as failed.
    for (int Attempt = 0; Attempt < 500; ++Attempt) {
        bool AllStopped = true;
        for (const QString& Task : Tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // The state follows the command name in parentheses: "pid (name) T ...".
            const QString Stat = ReadAll(Tasks.filePath(Task + u"/stat"_s));
            // The last parenthesis is searched because a command name may hold one itself: in "7
            // (a) b) T 1" it is at index 7, and two further on, past the space, stands the state
            // T. One thread in another state makes the whole round fail.
            AllStopped = AllStopped && Stat.mid(Stat.lastIndexOf(u')') + 2, 1) == "T"_L1;
        }
        if (AllStopped)
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Ties the client's settings and its bridge process to the lifetime of one test. The extensions'
// registry key goes to the base fixture, as SetSettings stores values below it.
class BridgeClient : public TRegistryKeyTest
{
protected:
    BridgeClient()
        : TRegistryKeyTest({ProgramRegistryKey() + u"\\Extensions"_s})
    {
    }
    void SetUp() override
    {
        // The callback copies Settings at the time it is called, so a test may change a field
        // midway and the client sees it at its next query.
        ExtensibilityBridge().SetSettingsProvider([this] { return Settings; });
    }
    void TearDown() override
    {
        StopExtensionBridge();
        // The provider captured this fixture, so it has to be cleared before the object goes; a
        // later query would otherwise reach a destroyed object.
        ExtensibilityBridge().SetSettingsProvider({});
        TRegistryKeyTest::TearDown();
    }

    // Gives every extension of the list the drop folder Folder.
    void SetDropFolders(const QString& Folder)
    {
        // Needs a list that LoadExtensions() has built, as Extensions() is used here without a
        // null check.
        for (int I = 0; I < Extensions()->Count(); ++I)
            Extensions()->Items(I)->SetSettings({u"DropFolder="_s + Folder});
    }

    TBridgeSettings Settings;
    QTemporaryDir Drop;
};

} // namespace

TEST_F(BridgeClient, StartsTheStandInAndListsItsExtensionsInNameOrder)
{
    StartExtensionBridge();
    EXPECT_TRUE(ExtensibilityBridge().Started());
    LoadExtensions();
    // ASSERT, since the lines below dereference the list.
    ASSERT_NE(Extensions(), nullptr);
    EXPECT_EQ(Names(*Extensions()), (QStringList{u"Quorva.Infrastructure"_s, u"Quorva.OrderDrop"_s}));
    TExtension* Infrastructure = Extensions()->FindInfrastructure();
    ASSERT_NE(Infrastructure, nullptr);
    EXPECT_EQ(Infrastructure->Title(), u"Infrastruktur"_s);
    EXPECT_EQ(Infrastructure->SettingKeys(), QStringList{u"DropFolder"_s});
    EXPECT_EQ(Infrastructure->GetIcon16().size(), QSize(16, 16));
    EXPECT_EQ(Infrastructure->GetIcon32().size(), QSize(32, 32));
    ASSERT_EQ(Extensions()->GetOrderUploadExtensions().size(), 1u);
    EXPECT_EQ(Extensions()->GetOrderUploadExtensions()[0]->Title(), u"Ordre til mappe"_s);
    EXPECT_EQ(Extensions()->FindComponentShop(), nullptr);
    EXPECT_TRUE(Extensions()->GetComponentInformationExtensions().empty());
}

TEST_F(BridgeClient, BridgeAlreadyRunningIsUsedAndNotEnded)
{
    // Takes the client's own pipe name before the client starts. The constructor waits for the
    // pipe, so StartExtensionBridge() already finds a server there.
    TStandInBridge Running(BridgePipeName(), {u"/Components"_s});
    StartExtensionBridge();
    EXPECT_FALSE(ExtensibilityBridge().Started()) << "the pipe was there, nothing to start";
    LoadExtensions();
    EXPECT_EQ(Names(*Extensions()),
              (QStringList{u"Quorva.ComponentCatalog"_s, u"Quorva.ComponentInformation"_s,
                           u"Quorva.ComponentShop"_s, u"Quorva.Infrastructure"_s, u"Quorva.OrderDrop"_s}));
    EXPECT_EQ(Extensions()->FindComponentShop()->Name(), u"Quorva.ComponentShop"_s);
    EXPECT_EQ(Extensions()->FindComponentCatalog()->Name(), u"Quorva.ComponentCatalog"_s);

    // A Windows version before 7 leaves out the information and shop extensions only.
    Settings.WindowsVersion = u"6.1"_s;
    // The same process is still running, so a changed setting takes effect by rebuilding the list
    // alone: five names become three.
    LoadExtensions();
    EXPECT_EQ(Names(*Extensions()), (QStringList{u"Quorva.ComponentCatalog"_s, u"Quorva.Infrastructure"_s,
                                                 u"Quorva.OrderDrop"_s}));

    StopExtensionBridge();
    EXPECT_TRUE(Running.IsRunning()) << "only a bridge this program started is ended";
}

TEST_F(BridgeClient, ExtensionClassFollowsTheTypeIdentifier)
{
    LoadExtensions();
    TExtensionList List;
    struct TCase
    {
        QString Kind;
        bool Infrastructure, Component;
    };
    // The kind is compared with regard to case: "infrastructure" does not give the infrastructure
    // class, and like "Unknown" it is no component kind either.
    for (const TCase& Case :
         {TCase{u"Infrastructure"_s, true, false}, TCase{u"infrastructure"_s, false, false},
          TCase{u"Unknown"_s, false, false}, TCase{u"ComponentShop"_s, false, true}}) {
        const TExtensionClass Class = ExtensionClassForKind(Case.Kind);
        // The name passed in is the same in all four cases, so a differing class can only come
        // from the kind.
        const std::unique_ptr<TExtension> Made = Class.Create(List, u"T"_s, u"Quorva.Infrastructure"_s);
        EXPECT_EQ(dynamic_cast<TInfrastructureExtension*>(Made.get()) != nullptr, Case.Infrastructure)
            << Case.Kind.toStdString();
        EXPECT_EQ(Class.ComponentKind, Case.Component) << Case.Kind.toStdString();
    }
}

TEST_F(BridgeClient, SettingsRoundTripThroughTheRegistryAndARestartedBridge)
{
    LoadExtensions();
    TExtension& Orders = Find(u"Quorva.OrderDrop"_s);
    Orders.SetSettings({u"DropFolder="_s + Drop.path()});
    // One SetSettings call has to reach both places: the registry, read here, and the running
    // bridge, asked on the next line.
    EXPECT_EQ(StoredSetting(u"Quorva.OrderDrop"_s, u"DropFolder"_s), Drop.path());
    EXPECT_EQ(Orders.GetSettings(), QStringList{u"DropFolder="_s + Drop.path()});

    // A new bridge process knows nothing until the list build hands it the stored values.
    StopExtensionBridge();
    LoadExtensions();
    // Looked up again instead of using Orders, which refers to an item of the list before it was
    // rebuilt.
    EXPECT_EQ(Find(u"Quorva.OrderDrop"_s).GetSettings(), QStringList{u"DropFolder="_s + Drop.path()});
    // A key without a stored value is still listed, with nothing after the equals sign.
    EXPECT_EQ(Find(u"Quorva.Infrastructure"_s).GetSettings(), QStringList{u"DropFolder="_s});

    // An empty value removes the stored one instead of storing an empty text, hence nullopt below.
    // The restart then shows that the old folder does not come back.
    Find(u"Quorva.OrderDrop"_s).SetSettings({u"DropFolder="_s});
    EXPECT_EQ(StoredSetting(u"Quorva.OrderDrop"_s, u"DropFolder"_s), std::nullopt);
    StopExtensionBridge();
    LoadExtensions();
    EXPECT_EQ(Find(u"Quorva.OrderDrop"_s).GetSettings(), QStringList{u"DropFolder="_s});
}

TEST_F(BridgeClient, MailOrdersAndFilesReachTheStandIn)
{
    LoadExtensions();
    // Both extensions deliver into the same folder, so mail and order are found side by side
    // below.
    SetDropFolders(Drop.path());
    TExtension& Infrastructure = *Extensions()->FindInfrastructure();

    // The line break in the subject could begin a header line of its own. The file is expected to
    // hold two spaces in place of CR and LF, which keeps "Bcc: x@y" inside the subject.
    EXPECT_EQ(Infrastructure.SendMail(u"Fejl i \"tilbud\"\r\nBcc: x@y"_s, u"Linje 1\nC:\\sti æøå"_s,
                                      u"support@example.dk"_s),
              QString());
    const QString Order = uR"(<Order><Title>Hal "2" \ æ</Title></Order>)"_s;
    EXPECT_EQ(Extensions()->GetOrderUploadExtensions()[0]->UploadOrder(Order), QString());

    // Relies on the mail's file name sorting before the order's, as the entries are used by index
    // below.
    const QStringList Files = Delivered(Drop.path());
    ASSERT_EQ(Files.size(), 2);
    const QString Mail = ReadAll(Drop.filePath(Files[0]));
    EXPECT_TRUE(Mail.startsWith(u"To: support@example.dk\nSubject: Fejl i \"tilbud\"  Bcc: x@y\n"_s))
        << Mail.toStdString();
    EXPECT_TRUE(Mail.endsWith(u"\n\nLinje 1\nC:\\sti æøå"_s)) << Mail.toStdString();
    EXPECT_EQ(ReadAll(Drop.filePath(Files[1])), Order);

    const QString Source = Drop.filePath(u"book.workbook.json"_s);
    QFile Json(Source);
    ASSERT_TRUE(Json.open(QIODevice::WriteOnly));
    Json.write(R"({"Sheets":[{"Name":"Tavle","Rows":[{"Position":0,"Cells":[]}]}]})");
    // Closed before the conversion, so that the bridge process finds the whole content on disk.
    Json.close();
    const QString Target = Drop.filePath(u"Tilbud, \"hal\" 2.xlsx"_s);
    EXPECT_EQ(Infrastructure.ConvertFile(u"workbook-json:excel-xlsx"_s, Source, Target), QString());
    EXPECT_TRUE(QFile::exists(Target));
    EXPECT_EQ(QFileInfo(Target).permissions(), QFileInfo(Drop.filePath(Files[1])).permissions())
        << "a workbook gets the mode of the other output files";
    // An unknown conversion does not raise: the reason comes back as the answer's text, where an
    // empty text means success.
    EXPECT_FALSE(Infrastructure.ConvertFile(u"other"_s, Source, Target).isEmpty());
}

TEST_F(BridgeClient, ComponentRequestsReachTheStandIn)
{
    TStandInBridge Running(BridgePipeName(), {u"/Components"_s});
    LoadExtensions();
    SetDropFolders(Drop.path());
    EXPECT_EQ(Extensions()->FindComponentCatalog()->LookupComponents(u"Komponenter"_s, u"stik"_s),
              QString());
    EXPECT_EQ(Extensions()->GetComponentInformationExtensions()[0]->ShowComponentDetails(u"Webkataloger"_s,
                                                                                         u"5710123"_s, true),
              QString());
    EXPECT_EQ(Extensions()->FindComponentShop()->ShopForComponents(u"Webkataloger"_s), QString());
    QStringList Texts;
    for (const QString& File : Delivered(Drop.path()))
        Texts << ReadAll(Drop.filePath(File));
    // Sorted by content, so the test does not depend on the file names. "Komponenter" comes before
    // "Webkataloger", and the text that ends after the caption comes before the longer one that
    // goes on with "Text:".
    Texts.sort();
    EXPECT_EQ(Texts, (QStringList{u"Caption: Komponenter\nText: stik\n"_s, u"Caption: Webkataloger\n"_s,
                                  u"Caption: Webkataloger\nText: 5710123\nFlag: true\n"_s}));
}

TEST_F(BridgeClient, ErrorAnswersOfTheBridgeRaise)
{
    LoadExtensions();
    // No drop folder yet: an order is refused with the bridge's text, a mail answers it.
    try {
        Extensions()->GetOrderUploadExtensions()[0]->UploadOrder(u"<Order/>"_s);
        FAIL() << "an order without drop folder went nowhere";
    } catch (const Exception& Error) {
        EXPECT_TRUE(Error.Message().contains("afleveringsmappe"_L1)) << Error.Message().toStdString();
    }
    EXPECT_FALSE(Extensions()->FindInfrastructure()->SendMail(u"s"_s, u"b"_s, u"r"_s).isEmpty());
    // A method the bridge does not know raises as well, even when called directly and not through
    // an extension.
    EXPECT_THROW(ExtensibilityBridge().Call(u"NoSuchMethod"_s, {}), Exception);
    EXPECT_THROW(Extensions()->FindInfrastructure()->UploadOrder(u"<Order/>"_s), Exception);
}

TEST_F(BridgeClient, OversizedOrderIsRefusedBeforeAnythingIsSent)
{
    LoadExtensions();
    SetDropFolders(Drop.path());
    // An order of 70000 characters is too long for one request, and the client raises by itself.
    EXPECT_THROW(Extensions()->GetOrderUploadExtensions()[0]->UploadOrder(QString(70000, u'x')), EPipeError);
    EXPECT_TRUE(Delivered(Drop.path()).isEmpty());
    // A further call succeeds, so the refusal leaves the connection to the bridge usable.
    EXPECT_EQ(Extensions()->FindInfrastructure()->Title(), u"Infrastruktur"_s);
}

TEST_F(BridgeClient, BridgeKilledMidCallGivesAnErrorAndTheNextCallRestartsIt)
{
    {
        // The inner block ends this object before the last checks, so the client has to start a
        // bridge of its own there.
        TStandInBridge Running(BridgePipeName());
        LoadExtensions();
        // Frozen, the bridge takes the request but never answers; then it dies, late enough
        // that the request has surely gone out even on a busy machine.
        ASSERT_TRUE(Freeze(Running.ProcessId()));
        // The call below blocks the test's thread, so the kill has to come from a second one.
        // SIGKILL also ends a stopped process, whereas SIGTERM would stay pending until it
        // continues.
        std::thread Killer([Pid = pid_t(Running.ProcessId())] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            kill(Pid, SIGKILL);
        });
        QElapsedTimer Clock;
        Clock.start();
        EXPECT_THROW(ExtensibilityBridge().GetExtensionTitle(u"Quorva.Infrastructure"_s), EPipeError);
        // The kill comes after about 1 second; the limit of 10 leaves room for a busy machine and
        // still catches a call that hangs on after the bridge's death.
        EXPECT_LT(Clock.elapsed(), 10000);
        // Between the thread's start and this join only EXPECT may be used: the early return of an
        // ASSERT would destroy a joinable std::thread, which ends the whole program.
        Killer.join();
    }
    // No explicit start here: the call itself brings up a new bridge, and Started() then tells
    // that it belongs to this program.
    EXPECT_EQ(ExtensibilityBridge().GetExtensionTitle(u"Quorva.Infrastructure"_s), u"Infrastruktur"_s);
    EXPECT_TRUE(ExtensibilityBridge().Started());
}

TEST_F(BridgeClient, SilentBridgeTimesOutTheCall)
{
    TStandInBridge Running(BridgePipeName());
    ASSERT_TRUE(Freeze(Running.ProcessId()));
    QElapsedTimer Clock;
    Clock.start();
    // The third argument is the timeout in milliseconds. The bridge stays alive but frozen, so
    // only this limit can end the call.
    EXPECT_THROW(ExtensibilityBridge().Call(u"GetExtensionNames"_s, {}, 300), EPipeError);
    EXPECT_LT(Clock.elapsed(), 3000);
    // Killed here because the destructor's terminate signal has no effect on a stopped process,
    // and it would wait its full 5 seconds first.
    kill(pid_t(Running.ProcessId()), SIGKILL);
}

TEST_F(BridgeClient, MissingBridgeProgramIsReportedAndNothingStarts)
{
    QTemporaryDir Empty;
    // The provider hands out this path at the next start, and the empty folder holds no bridge
    // program.
    Settings.ExtensibilityBridgePath = Empty.path();
    try {
        ExtensibilityBridge().Start();
        FAIL() << "started a program that is not there";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), Empty.path() + u"/Quorva.Bridge is missing"_s);
    }
    EXPECT_FALSE(ExtensibilityBridge().Started());
    // Loading the list starts a bridge when none runs, so it meets the same missing program.
    EXPECT_THROW(LoadExtensions(), Exception);
}

TEST_F(BridgeClient, NoSocketOutlivesItsBridgeAndThoseOfEndedProgramsGo)
{
    const QDir Folder(PipeFolder());
    StartExtensionBridge();
    ASSERT_TRUE(ExtensibilityBridge().Started());
    // The process may be running before its socket exists, so wait for the server before looking
    // for the file.
    ASSERT_TRUE(ExtensibilityBridge().PipeClient().WaitForServer(10000));
    const QString Own = ExtensibilityBridge().PipeClient().GetPipePath();
    EXPECT_TRUE(QFileInfo::exists(Own));
    StopExtensionBridge();
    EXPECT_FALSE(QFileInfo::exists(Own)) << "the killed bridge's socket stayed";

    // A socket named for a process that has ended goes at the next start, a file of a running
    // process stays.
    QProcess Ended;
    Ended.start(u"true"_s, {});
    ASSERT_TRUE(Ended.waitForStarted());
    // Read while QProcess still holds the number: after the process has finished, processId()
    // gives 0.
    const qint64 EndedPid = Ended.processId();
    // Also collects the exit status, so that the process is really gone from the system.
    ASSERT_TRUE(Ended.waitForFinished());
    const QString Stale = Folder.filePath(u"Quorva.Extensibility.Bridge.%1"_s.arg(EndedPid));
    // Process 1 runs as long as the system does, so its number stands for a living owner.
    const QString Live = Folder.filePath(u"Quorva.Extensibility.Bridge.1"_s);
    for (const QString& Path : {Stale, Live}) {
        QFile File(Path);
        // A file that is already there is left as it is.
        if (!File.exists())
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
    // The clean-up is part of the start, so both files have to exist before this call.
    StartExtensionBridge();
    EXPECT_FALSE(QFileInfo::exists(Stale));
    EXPECT_TRUE(QFileInfo::exists(Live));
    // The start spares this file, so the test removes it itself.
    QFile::remove(Live);
}
