// Feeds arbitrary bytes to the reader of the print layout file. Whatever it reads must write
// out, read back and write out again to the same bytes; anything else raises the stream error.
#include "platform/persistence/InstantTypes.h"
#include "support/FuzzSupport.h"
#include "ui/reports/print/ProjectReportLayoutStream.h"
#include "ui/reports/print/ProjectReportLayouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    TProjectReportLayouts Layouts;
    try {
        ReadProjectReportLayouts(FuzzInput(Data, Size), Layouts);
    } catch (const EInstantStreamError&) {
        return 0;
    }
    const QByteArray Written = WriteProjectReportLayouts(Layouts);
    TProjectReportLayouts Again;
    ReadProjectReportLayouts(Written, Again);
    QUORVA_FUZZ_CHECK(WriteProjectReportLayouts(Again) == Written);
    return 0;
}
