/*
 * Carries calls to an outside program over a local socket and looks after that program's life.
 * Each named method turns its arguments into text and passes them to Call, which formats the
 * request, sees to it that a server answers, sends it and returns the value of the reply.
 * EnsureConnected starts or restarts the process when nobody answers; Stop ends it and removes its
 * socket. The process handle and the started flag tell a bridge started here from one that was
 * already there.
 */
#include "foundation/ExtensibilityBridge.h"

#include "foundation/AppUtils.h"
#include "foundation/Remoting.h"
#include "foundation/ShellUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// BridgePipeName appends the process id to this prefix and RemoveStaleBridgePipes reads it back,
// so both depend on nothing else following it.
const QString BridgePipePrefix = u"Quorva.Extensibility.Bridge."_s;

// Empty parts are dropped, so an empty answer gives an empty list and not a list with one empty
// name.
QStringList SplitList(const QString& Text)
{
    return Text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The sockets of bridges whose programs have ended: a killed bridge cannot remove its own.
void RemoveStaleBridgePipes()
{
    const QDir Folder(PipeFolder());
    // Qt lists sockets as system files; without QDir::System they would not be found.
    for (const QFileInfo& Entry :
         Folder.entryInfoList({BridgePipePrefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden)) {
        bool Ok = false;
        // The number is the id of the program that uses the bridge, not of the bridge:
        // "Quorva.Extensibility.Bridge.4711" belongs to process 4711. A name with anything but a
        // number there is left alone.
        const qint64 Pid = Entry.fileName().mid(BridgePipePrefix.size()).toLongLong(&Ok);
        // Signal 0 only asks whether the process exists. ESRCH alone means that it is gone; a
        // living process of another user gives EPERM and keeps its socket.
        if (Ok && Pid > 0 && kill(pid_t(Pid), 0) != 0 && errno == ESRCH)
            QFile::remove(Entry.filePath());
    }
}

} // namespace

QString BridgePipeName()
{
    return BridgePipePrefix + QString::number(QCoreApplication::applicationPid());
}

// The static object is destroyed at normal program exit, and its destructor then stops a bridge
// that was started here.
TExtensibilityBridge& ExtensibilityBridge()
{
    static TExtensibilityBridge Bridge(BridgePipeName());
    return Bridge;
}

TExtensibilityBridge::TExtensibilityBridge(QString PipeName)
    : FPipeClient(std::move(PipeName))
{
}

TExtensibilityBridge::~TExtensibilityBridge()
{
    Stop();
}

void TExtensibilityBridge::SetSettingsProvider(std::function<TBridgeSettings()> Provider)
{
    FSettingsProvider = std::move(Provider);
}

// Asks the provider each time, so a changed preference counts from the next use on.
TBridgeSettings TExtensibilityBridge::Settings() const
{
    return FSettingsProvider ? FSettingsProvider() : TBridgeSettings();
}

QString TExtensibilityBridge::GetBridgePath() const
{
    const QString Folder = Settings().ExtensibilityBridgePath;
    const QString FileName = QLatin1StringView(BridgeFileName);
    if (Folder.isEmpty())
        return AppFileName(FileName);
    return Folder + QLatin1Char('/') + FileName;
}

void TExtensibilityBridge::Start()
{
    const QString Path = GetBridgePath();
    if (!QFileInfo::exists(Path))
        throw Exception(Path + u" is missing"_s);
    // The bridge is told the name to listen on, which is how it and FPipeClient meet.
    QStringList Arguments{u"/PipeName="_s + FPipeClient.Name()};
    const QString WindowsVersion = Settings().WindowsVersion;
    if (!WindowsVersion.isEmpty() && WindowsVersion < "8"_L1)
        Arguments << u"/WindowsVersion=7"_s;
    std::unique_ptr<QProcess> Process = StartProgram(Path, Arguments, false);
    if (!Process)
        throw Exception(u"Unable to start "_s + Path);
    FProcess = std::move(Process);
    FStarted = true;
}

void TExtensibilityBridge::Stop()
{
    // Without a process of our own there is nothing to end, and the socket of a bridge started
    // elsewhere is left in place.
    if (FProcess) {
        KillProcess(FProcess);
        // The killed bridge left its socket behind: no socket outlives the run.
        QFile::remove(FPipeClient.GetPipePath());
    }
    FStarted = false;
}

bool TExtensibilityBridge::ProcessRunning() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

void TExtensibilityBridge::StartIfNeeded()
{
    // Sockets of bridges of programs that ended without a word.
    RemoveStaleBridgePipes();
    // Looks without waiting and does not wait after Start either; the first EnsureConnected gives
    // the new bridge its time.
    if (!FPipeClient.WaitForServer(0))
        Start();
}

// Tries the cheap answers first: a short wait for a running server, then a long one if our process
// is alive and may still be starting. After that the process counts as lost, and Stop clears it
// and its socket away before a new one starts.
void TExtensibilityBridge::EnsureConnected()
{
    if (FPipeClient.WaitForServer(500))
        return;
    // A bridge we started may still be starting; one that has ended will not come back.
    if (FStarted && ProcessRunning() && FPipeClient.WaitForServer(10000))
        return;
    Stop();
    Start();
    if (FStarted && !FPipeClient.WaitForServer(10000))
        throw Exception(u"Failed to connect to bridge"_s);
}

QString TExtensibilityBridge::Send(const QByteArray& Request, int Timeout)
{
    const TRemoteResult Result = ParseRemoteResponse(FPipeClient.Request(Request, Timeout));
    // Negative codes are no success either: a code that is no number is refused when parsing.
    if (Result.Code != 0)
        throw Exception(Result.ErrorText);
    return Result.Value;
}

// Request and size check come before EnsureConnected, which may have to start a program. An error
// answer from the bridge is not an EPipeError, so it goes to the caller without a second try.
QString TExtensibilityBridge::Call(const QString& Method, const QStringList& Args, int Timeout)
{
    TRemoteCall RemoteCall;
    BuildRemoteCall(RemoteCall, Method, Args);
    const QByteArray Request = FormatRemoteRequest(RemoteCall);
    CheckPipeMessageSize(FPipeClient.GetPipePath(), Request.size());
    EnsureConnected();
    try {
        return Send(Request, Timeout);
    } catch (const EPipeError& Error) {
        // Once delivered, a repeat could do the work twice, such as uploading the same order
        // again.
        if (Error.Delivered())
            throw;
    }
    // The second try runs outside the try block, so its failure reaches the caller and there is no
    // third.
    EnsureConnected();
    return Send(Request, Timeout);
}

QStringList TExtensibilityBridge::GetExtensionNames()
{
    return SplitList(Call(u"GetExtensionNames"_s, {}));
}

QString TExtensibilityBridge::GetExtensionTitle(const QString& Name)
{
    return Call(u"GetExtensionTitle"_s, {Name});
}

QString TExtensibilityBridge::GetExtensionTypeId(const QString& Name)
{
    return Call(u"GetExtensionTypeId"_s, {Name});
}

QString TExtensibilityBridge::GetExtensionIcon16Data(const QString& Name)
{
    return Call(u"GetExtensionIcon16Data"_s, {Name});
}

QString TExtensibilityBridge::GetExtensionIcon32Data(const QString& Name)
{
    return Call(u"GetExtensionIcon32Data"_s, {Name});
}

QStringList TExtensibilityBridge::GetExtensionSettingKeys(const QString& Name)
{
    return SplitList(Call(u"GetExtensionSettingKeys"_s, {Name}));
}

QString TExtensibilityBridge::GetExtensionSettingValue(const QString& Name, const QString& Key)
{
    return Call(u"GetExtensionSettingValue"_s, {Name, Key});
}

// The returned text is dropped, but a refusal by the bridge still raises from Call.
void TExtensibilityBridge::SetExtensionSettingValue(const QString& Name, const QString& Key,
                                                    const QString& Value)
{
    Call(u"SetExtensionSettingValue"_s, {Name, Key, Value});
}

QString TExtensibilityBridge::ConvertFile(const QString& Name, const QString& Conversion,
                                          const QString& Source, const QString& Target)
{
    return Call(u"ConvertFile"_s, {Name, Conversion, Source, Target}, ConvertTimeout);
}

QString TExtensibilityBridge::SendMail(const QString& Name, const QString& Subject, const QString& Body,
                                       const QString& Recipient)
{
    return Call(u"SendMail"_s, {Name, Subject, Body, Recipient});
}

QString TExtensibilityBridge::UploadOrder(const QString& Name, const QString& OrderText)
{
    return Call(u"UploadOrder"_s, {Name, OrderText});
}

QString TExtensibilityBridge::LookupComponents(const QString& Name, const QString& Caption,
                                               const QString& Text)
{
    return Call(u"LookupComponents"_s, {Name, Caption, Text});
}

QString TExtensibilityBridge::ShowComponentDetails(const QString& Name, const QString& Caption,
                                                   const QString& Text, bool Flag)
{
    // Arguments travel as text, so the flag is spelled out as a word.
    return Call(u"ShowComponentDetails"_s, {Name, Caption, Text, Flag ? u"true"_s : u"false"_s});
}

QString TExtensibilityBridge::ShopForComponents(const QString& Name, const QString& Caption)
{
    return Call(u"ShopForComponents"_s, {Name, Caption});
}
