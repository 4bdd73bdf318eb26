// Feeds arbitrary bytes to the reading of the number-mapping journal (UserInfo.dat): a file
// is read into a journal or refused with an error, and what was read writes and reads back
// to the same mappings.
#include "Common/Model/data/IntelJournal.h"
#include "Common/Model/data/ModelClasses.h"
#include "platform/rtl/Exceptions.h"
#include "support/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    static const bool Registered = (RegisterModelClasses(), TIntelJournal::RegisterClasses(), true);
    Q_UNUSED(Registered);
    static const QTemporaryDir Folder;
    const QString Name = Folder.filePath(u"UserInfo.dat"_s);
    {
        QFile File(Name);
        QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly));
        File.write(FuzzInput(Data, Size));
    }
    TInstantPtr<TIntelJournal> Journal;
    try {
        Journal = TIntelJournal::LoadFromFile(Name);
    } catch (const Exception&) {
        return 0;
    }
    QUORVA_FUZZ_CHECK(Journal);
    const QString Copy = Folder.filePath(u"Copy.dat"_s);
    Journal->SaveToFile(Copy);
    TInstantPtr<TIntelJournal> Again = TIntelJournal::LoadFromFile(Copy);
    QUORVA_FUZZ_CHECK(Again && Again->MappingCount() == Journal->MappingCount());
    return 0;
}
