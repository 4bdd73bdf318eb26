/*
 * Keeps one process-wide clipboard pointer; while it is null, callers get a reference to a static
 * clipboard that holds nothing.
 */
#include "Common/Trenqo/SystemClipboard.h"

namespace {

ISystemClipboard* GInstalled = nullptr;

} // namespace

ISystemClipboard& SystemClipboard()
{
    static TNoSystemClipboard NoClipboard;
    return GInstalled ? *GInstalled : NoClipboard;
}

ISystemClipboard* SetSystemClipboard(ISystemClipboard* Clipboard)
{
    ISystemClipboard* Previous = GInstalled;
    GInstalled = Clipboard;
    return Previous;
}
