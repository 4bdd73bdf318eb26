// Feeds arbitrary bytes to the reader of update lists. Whatever it reads has names that occur
// once, and an archive name that is not plain is never one the update would download.
//
// The bytes up to a first NUL are also a list merged with the installed list the rest reads as
// (without a NUL, with itself): the merged list reads every package at no lower version than
// either gives it, and a list merged with itself stays word for word.
#include "support/FuzzSupport.h"
#include "updates/UpdateList.h"

#include "platform/rtl/Exceptions.h"

#include <QSet>

namespace {

const TFileVersion Program{1, 6, 0, 0};

// Every package of From is in Merged at the same or a higher version.
bool KeepsAll(const TUpdateCollection& Merged, const TUpdateCollection& From)
{
    for (int Index = 0; Index < From.Count(); ++Index) {
        const int Found = Merged.IndexOf(From[Index].Name);
        if (Found < 0 || Merged[Found].Version < From[Index].Version)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Input = FuzzInput(Data, Size);
    const TUpdateCollection List = ReadUpdateList(Input, Program);
    QSet<QString> Names;
    for (int Index = 0; Index < List.Count(); ++Index) {
        QUORVA_FUZZ_CHECK(!Names.contains(List[Index].Name));
        Names.insert(List[Index].Name);
        if (IsPlainFileName(List[Index].FileName))
            QUORVA_FUZZ_CHECK(!List[Index].FileName.contains(QLatin1Char('/')) &&
                              !List[Index].FileName.contains(QLatin1String("..")));
    }

    const qsizetype Nul = Input.indexOf('\0');
    const QByteArray Offered = Nul < 0 ? Input : Input.left(Nul);
    const TUpdateCollection Installed = ReadUpdateList(Nul < 0 ? Input : Input.mid(Nul + 1), Program);
    try {
        const QByteArray Merged = MergeWithInstalled(Offered, Installed, Program);
        if (Nul < 0)
            QUORVA_FUZZ_CHECK(Merged == Input);
        const TUpdateCollection Read = ReadUpdateList(Merged, Program);
        QUORVA_FUZZ_CHECK(KeepsAll(Read, Installed) && KeepsAll(Read, ReadUpdateList(Offered, Program)));
    } catch (const Exception&) {
        // Too large together.
    }
    return 0;
}
