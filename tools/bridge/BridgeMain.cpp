// The stand-in of the extension bridge program: a pipe server named by the /PipeName=
// argument that answers the bridge's remote calls until it is ended or the program whose
// process id ends the pipe name has gone.
#include "bridge/BridgeService.h"

#include "foundation/PipeServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct TOptions
{
    QString PipeName;
    bool WithComponents = false;
    int OrderFolders = 1;
};

TOptions ParseOptions(const QStringList& Arguments)
{
    TOptions Options;
    for (const QString& Argument : Arguments.mid(1)) {
        if (Argument.startsWith("/PipeName="_L1))
            Options.PipeName = Argument.mid(10);
        else if (Argument == "/Components"_L1)
            Options.WithComponents = true;
        else if (Argument.startsWith("/OrderFolders="_L1))
            Options.OrderFolders = std::clamp(Argument.mid(14).toInt(), 0, 2);
        // /WindowsVersion= and anything else change nothing here.
    }
    return Options;
}

// The process id that ends the pipe name ("Quorva.Extensibility.Bridge.<pid>"), 0 if none.
pid_t OwnerProcess(const QString& PipeName)
{
    bool IsNumber = false;
    const qint64 Pid = PipeName.section(QLatin1Char('.'), -1).toLongLong(&IsNumber);
    return IsNumber && Pid > 0 ? pid_t(Pid) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Taken as events before any thread starts, so that ending the bridge removes its pipe.
    sigset_t Signals;
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGTERM);
    sigaddset(&Signals, SIGINT);
    sigprocmask(SIG_BLOCK, &Signals, nullptr);
    const int SignalFd = signalfd(-1, &Signals, SFD_CLOEXEC);

    QCoreApplication Application(argc, argv);
    const TOptions Options = ParseOptions(Application.arguments());
    QTextStream Errors(stderr);
    if (Options.PipeName.isEmpty()) {
        Errors << "Usage: Quorva.Bridge /PipeName=<name> [/Components] [/OrderFolders=0|1|2]\n";
        return 2;
    }

    TBridgeService Service(Options.WithComponents, Options.OrderFolders);
    TPipeServer Server(Options.PipeName);
    // The program writes its request right after connecting; one that stays silent must not
    // hold up the next caller long.
    Server.SetRequestTimeout(3000);
    Server.SetOnRequest([&Service](TPipeListener&, const QByteArray& Request, QByteArray& Response) {
        Response = Service.Handle(Request);
    });
    Server.SetOnError([&Errors](const QString& Error) { Errors << Error << '\n' << Qt::flush; });
    try {
        Server.Start();
    } catch (const Exception& Error) {
        Errors << Error.Message() << '\n';
        return 1;
    }

    QSocketNotifier SignalNotifier(SignalFd, QSocketNotifier::Read);
    QObject::connect(&SignalNotifier, &QSocketNotifier::activated, &Application, &QCoreApplication::quit);
    QTimer OwnerWatch;
    if (const pid_t Owner = OwnerProcess(Options.PipeName)) {
        QObject::connect(&OwnerWatch, &QTimer::timeout, &Application, [Owner] {
            if (kill(Owner, 0) != 0 && errno == ESRCH)
                QCoreApplication::quit();
        });
        OwnerWatch.start(2000);
    }
    const int Result = Application.exec();
    Server.Stop();
    close(SignalFd);
    return Result;
}
