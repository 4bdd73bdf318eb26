// The main of every benchmark program: a Qt application object, and the sockets of the run in
// a private runtime folder, so that a run neither meets nor leaves pipes of the user's own.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    QTemporaryDir Runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
