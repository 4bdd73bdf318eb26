/*
 * Lists and deletes registry keys, with a fresh TRegistry for each call.
 */
#include "foundation/RegistryUtils.h"

#include "platform/registry/Registry.h"

void GetRegistrySubKeys(const QString& Key, QStringList& Strings)
{
    Strings.clear();
    TRegistry Registry;
    if (Registry.OpenKeyReadOnly(Key))
        Strings = Registry.GetKeyNames();
}

bool DeleteRegistryKey(const QString& Key)
{
    TRegistry Registry;
    // A failed delete skips the flush.
    return Registry.DeleteKey(Key) && Registry.Flush();
}
