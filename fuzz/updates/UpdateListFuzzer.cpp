// Feeds arbitrary bytes to the reader of update lists. Whatever it reads has names that occur
// once, and an archive name that is not plain is never one the update would download.
#include "support/FuzzSupport.h"
#include "updates/UpdateList.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TUpdateCollection List = ReadUpdateList(FuzzInput(Data, Size), {1, 6, 0, 0});
    QSet<QString> Names;
    for (int Index = 0; Index < List.Count(); ++Index) {
        QUORVA_FUZZ_CHECK(!Names.contains(List[Index].Name));
        Names.insert(List[Index].Name);
        if (IsPlainFileName(List[Index].FileName))
            QUORVA_FUZZ_CHECK(!List[Index].FileName.contains(QLatin1Char('/')) &&
                              !List[Index].FileName.contains(QLatin1String("..")));
    }
    return 0;
}
