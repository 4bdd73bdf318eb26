// Feeds arbitrary bytes to the reader of the ".pms" substitution table: a file it accepts must
// write back to the same bytes; anything else fails with an error, without harm.
#include "Common/Agents/SubstitutionTable.h"
#include "platform/rtl/Exceptions.h"
#include "support/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    static const QTemporaryDir Folder;
    const QString Name = Folder.filePath(u"input.pms"_s);
    const QByteArray Input = FuzzInput(Data, Size);
    {
        QFile File(Name);
        QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly));
        File.write(Input);
    }
    std::vector<TSubstitutionTableRow> Rows;
    try {
        Rows = ReadSubstitutionTable(Name);
    } catch (const Exception&) {
        return 0;
    }
    const QString Copy = Folder.filePath(u"copy.pms"_s);
    WriteSubstitutionTable(Copy, Rows);
    QFile Written(Copy);
    QUORVA_FUZZ_CHECK(Written.open(QIODevice::ReadOnly));
    QUORVA_FUZZ_CHECK(Written.readAll() == Input);
    return 0;
}
