/*
 * Counts nested busy-cursor requests in one shared depth, so the cursor switches only at the
 * outermost Begin and End, which must pair up.
 */
#include "Common/Trenqo/TrenqoSysUtils.h"

#include "Common/Trenqo/TrenqoInteraction.h"

namespace {

int GBusyCursorDepth = 0;

} // namespace

void BusyCursorBegin()
{
    if (GBusyCursorDepth == 0)
        UserInteraction().SetBusyCursor(true);
    ++GBusyCursorDepth;
    UserInteraction().ProcessMessages();
}

void BusyCursorEnd()
{
    if (--GBusyCursorDepth == 0)
        UserInteraction().SetBusyCursor(false);
}
