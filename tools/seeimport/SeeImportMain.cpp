// Speaks the converter's command line: SeeImport <project.ebcx> <project.prx>. What it does is
// told by the environment, so that tests can play each converter behaviour:
//   SEEIMPORT_PRX   a file whose content becomes the second argument's file (none: nothing is
//                   written);
//   SEEIMPORT_LOG   a file to which the arguments are appended, one per line;
//   SEEIMPORT_EXIT  the exit code (0 when not set).

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace {

bool CopyContent(const QString& From, const QString& To)
{
    QFile Source(From);
    QFile Target(To);
    if (!Source.open(QIODevice::ReadOnly) || !Target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray Content = Source.readAll();
    return Target.write(Content) == Content.size();
}

} // namespace

int main(int Argc, char** Argv)
{
    QStringList Arguments;
    for (int I = 1; I < Argc; ++I)
        Arguments << QString::fromLocal8Bit(Argv[I]);
    if (const QString Log = qEnvironmentVariable("SEEIMPORT_LOG"); !Log.isEmpty()) {
        QFile File(Log);
        if (File.open(QIODevice::WriteOnly | QIODevice::Append))
            File.write((Arguments.join(u'\n') + u'\n').toUtf8());
    }
    if (Arguments.size() != 2) {
        std::fputs("usage: SeeImport <project.ebcx> <project.prx>\n", stderr);
        return 2;
    }
    if (const QString Prx = qEnvironmentVariable("SEEIMPORT_PRX");
        !Prx.isEmpty() && !CopyContent(Prx, Arguments[1])) {
        std::fputs("SeeImport: the project could not be written\n", stderr);
        return 3;
    }
    return qEnvironmentVariableIntValue("SEEIMPORT_EXIT");
}
