// A main program for the self-update test. It reports its mark and its arguments, one per
// line, to the Unix socket named by $QUORVA_PROBE_SOCKET. Started with "--update-from FILE" it
// leaves FILE as its own replacement and ends as the program does after a self-update.
// With $QUORVA_PROBE_FILES (a folder below the installation $QUORVA_PROBE_INSTALLATION, whose
// Quorva.bin is a script that starts this probe) it first does what the program's start does
// before anything else, finishing an update cut short (and restarting when that put its own
// replacement in place: it reports "restart"), then reports how many files of that folder hold
// each content.
#include "platform/rtl/Halt.h"
#include "updates/SelfUpdate.h"
#include "updates/WebUpdate.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>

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

// "<content>=<count>" for each content of the files below Folder, in content order.
QStringList CountContents(const QString& Folder)
{
    QMap<QByteArray, int> Counts;
    QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        QFile File(It.next());
        ++Counts[File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>")];
    }
    QStringList Lines;
    for (auto Count = Counts.cbegin(); Count != Counts.cend(); ++Count)
        Lines << QString::fromUtf8(Count.key()) + u'=' + QString::number(Count.value());
    return Lines;
}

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
    if (const QString Files = qEnvironmentVariable("QUORVA_PROBE_FILES"); !Files.isEmpty()) {
        const QString Folder = qEnvironmentVariable("QUORVA_PROBE_INSTALLATION");
        const QString Program = Folder + QStringLiteral("/Quorva.bin");
        try {
            if (const QString Replacement = FinishInterruptedUpdate(Folder, Program);
                !Replacement.isEmpty()) {
                Report({QStringLiteral("restart")});
                ApplySelfUpdate(Replacement, false, Program);
            }
        } catch (const THaltProgram&) {
            return ExitCode();
        } catch (const std::exception& Error) {
            Report({QString::fromUtf8(Error.what())});
            return 2;
        }
        Report(CountContents(QDir(Folder).filePath(Files)));
        return 0;
    }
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
