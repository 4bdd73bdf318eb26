// Feeds arbitrary bytes as an update package, checks it as the update does and extracts it
// into a fresh temporary folder, against the manifest of what it holds (as a signer would have
// signed it). Whatever it accepts or refuses, nothing may appear outside that folder, and no
// link inside.
#include "platform/rtl/Exceptions.h"
#include "support/FuzzSupport.h"
#include "updates/PackageArchive.h"
#include "updates/TestSigningKey.h"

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
        try {
            Archive.VerifySignature(DecodePublicKey(QString::fromLatin1(TestPublicKey)));
        } catch (const Exception&) {
        }
        // Small limits: an input of a few kilobytes may not unpack into gigabytes.
        const TPackageLimits Limits{1 << 20, 64 << 20, 1000};
        Archive.CheckLayout(Limits);
        const TPackageManifest Manifest = Archive.ReadManifest();
        Archive.CheckContents(Manifest, Limits);
        TExtractOptions Options;
        Options.ProgramFileName = QStringLiteral("Quorva.bin");
        Archive.ExtractTo(Target, Manifest, Options);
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
