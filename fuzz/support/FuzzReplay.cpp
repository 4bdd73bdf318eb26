// Runs a fuzz target once on every file of the folders or files it is given, so that the test
// build replays each target's corpus without libFuzzer: a known crash cannot come back.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) __attribute__((weak));

namespace {

bool Run(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(FileName));
        return false;
    }
    const QByteArray Bytes = File.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size()));
    return true;
}

} // namespace

int main(int Argc, char** Argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&Argc, &Argv);
    int Count = 0;
    for (int I = 1; I < Argc; ++I) {
        const QString Path = QString::fromLocal8Bit(Argv[I]);
        if (!QFileInfo(Path).isDir()) {
            if (!Run(Path))
                return 1;
            ++Count;
            continue;
        }
        QStringList Files;
        QDirIterator Entries(Path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (Entries.hasNext())
            Files << Entries.next();
        Files.sort();
        for (const QString& File : Files) {
            if (!Run(File))
                return 1;
            ++Count;
        }
    }
    if (Count == 0) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    std::printf("%d inputs replayed\n", Count);
    return 0;
}
