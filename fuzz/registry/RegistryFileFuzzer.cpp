// Feeds arbitrary bytes to the reader of the registry stand-in's files. What it reads must
// write out, read back and write out again to the same text.
#include "platform/registry/RegistryStore.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Written = SerializeRegistry(*ParseRegistry(FuzzInput(Data, Size)));
    QUORVA_FUZZ_CHECK(SerializeRegistry(*ParseRegistry(Written)) == Written);
    return 0;
}
