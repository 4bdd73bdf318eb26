// Feeds arbitrary bytes to the opening of a substitution basis, as the replace page opens one:
// the first byte chooses the file's extension (".sub", the object stream, or ".pms", the item
// table), the rest is the file. A file is read into a basis or refused with an error.
#include "Common/Agents/Substitution.h"
#include "Common/Model/data/ModelClasses.h"
#include "platform/rtl/Exceptions.h"
#include "support/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    static const bool Registered = (RegisterModelClasses(), true);
    Q_UNUSED(Registered);
    if (Size == 0)
        return 0;
    static const QTemporaryDir Folder;
    const QString Name = Folder.filePath((Data[0] & 1) ? u"input.pms"_s : u"input.sub"_s);
    {
        QFile File(Name);
        QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly));
        File.write(FuzzInput(Data + 1, Size - 1));
    }
    TInstantPtr<TSubstitution> Basis = InstantCreate<TSubstitution>();
    try {
        Basis->LoadFromFile(Name);
    } catch (const Exception&) {
        return 0;
    }
    for (int I = 0; I < Basis->Count(); ++I)
        QUORVA_FUZZ_CHECK(Basis->Item(I) != nullptr);
    return 0;
}
