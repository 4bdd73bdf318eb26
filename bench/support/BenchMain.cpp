// The main of every benchmark program: a Qt application object, and the sockets of the run in
// a private runtime folder, so that a run neither meets nor leaves pipes of the user's own.
// Benchmarks of widgets link the GUI variant (QUORVA_BENCH_GUI): a QApplication on the
// offscreen platform unless QT_QPA_PLATFORM names another. Every run is in UTC: a baseline that
// converts dates (QDataStream's read does) would otherwise pay a time-zone lookup per date, which
// moves it by a quarter from one machine's zone to another's.
#ifdef QUORVA_BENCH_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <time.h>

int main(int argc, char** argv)
{
    qputenv("TZ", "UTC");
    tzset();
    QTemporaryDir Runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
#ifdef QUORVA_BENCH_GUI
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
#else
    QCoreApplication Application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
