// Feeds arbitrary text to the ini reader. What it reads must read the same after it was written
// back, and every entry it read must, written anew, read back as the same value (or be refused
// as no line can hold it).
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "support/FuzzSupport.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Every section's entries and keys, as a reader sees them.
QHash<QString, QStringList> Content(const TIniFile& Ini)
{
    QHash<QString, QStringList> Result;
    for (const QString& Section : Ini.ReadSections())
        Result.insert(Section,
                      Ini.ReadSectionValues(Section) + QStringList{u"|"_s} + Ini.ReadSection(Section));
    return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TIniFile Ini = TIniFile::FromText(QString::fromUtf8(FuzzInput(Data, Size)));
    QUORVA_FUZZ_CHECK(Content(TIniFile::FromText(Ini.Text())) == Content(Ini));

    TIniFile Written = TIniFile::FromText(QString());
    for (const QString& Section : Ini.ReadSections()) {
        for (const QString& Key : Ini.ReadSection(Section)) {
            const QString Value = Ini.ReadString(Section, Key, QString());
            try {
                Written.WriteString(Section, Key, Value);
            } catch (const Exception&) {
                continue;
            }
            QUORVA_FUZZ_CHECK(TIniFile::FromText(Written.Text()).ReadString(Section, Key, u"-"_s) ==
                              Written.ReadString(Section, Key, u"+"_s));
        }
    }
    return 0;
}
