// Feeds arbitrary bytes as an update package and extracts it into a fresh temporary folder.
// Whatever it accepts or refuses, nothing may appear outside that folder, and no link inside.
#include "platform/rtl/Exceptions.h"
#include "support/FuzzSupport.h"
#include "updates/PackageArchive.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    QTemporaryDir Root;
    const QString Zip = Root.filePath(QStringLiteral("package.zip"));
    const QString Target = Root.filePath(QStringLiteral("target/"));
    {
        QFile File(Zip);
        if (!File.open(QIODevice::WriteOnly))
            return 0;
        File.write(FuzzInput(Data, Size));
    }
    QDir().mkpath(Target);
    try {
        TPackageArchive Archive(Zip);
        Archive.ExtractTo(Target, QStringLiteral("Quorva.bin"));
    } catch (const Exception&) {
    }
    QDirIterator It(Root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Path = It.next();
        QUORVA_FUZZ_CHECK(Path == Zip || Path.startsWith(Target) ||
                          Path == Root.filePath(QStringLiteral("target")));
        QUORVA_FUZZ_CHECK(!It.fileInfo().isSymLink());
    }
    return 0;
}
