// A main program for the self-update test. It reports its mark and its arguments, one per
// line, to the Unix socket named by $QUORVA_PROBE_SOCKET. Started with "--update-from FILE" it
// leaves FILE as its own replacement and ends as the program does after a self-update.
#include "platform/rtl/Halt.h"
#include "updates/SelfUpdate.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

void Report(const QStringList& Arguments)
{
    const QByteArray Path = qgetenv("QUORVA_PROBE_SOCKET");
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Path.isEmpty() || size_t(Path.size()) >= sizeof Address.sun_path)
        return;
    std::memcpy(Address.sun_path, Path.constData(), size_t(Path.size()));
    const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    QByteArray Text = QByteArray(QUORVA_PROBE_MARK) + '\n';
    for (const QString& Argument : Arguments)
        Text += '[' + Argument.toUtf8() + "]\n";
    if (connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0) {
        for (qsizetype Sent = 0, Count = 0; Sent < Text.size(); Sent += Count) {
            Count = write(Socket, Text.constData() + Sent, size_t(Text.size() - Sent));
            if (Count <= 0)
                break;
        }
    }
    close(Socket);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication Application(argc, argv);
    const QStringList Arguments = Application.arguments().mid(1);
    Report(Arguments);
    if (Arguments.size() == 2 && Arguments[0] == QLatin1String("--update-from")) {
        try {
            ApplySelfUpdate(Arguments[1], false);
        } catch (const THaltProgram&) {
            return ExitCode();
        } catch (const std::exception& Error) {
            fprintf(stderr, "%s\n", Error.what());
            return 2;
        }
    }
    return 0;
}
