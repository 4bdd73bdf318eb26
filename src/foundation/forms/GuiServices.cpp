/*
 * Puts its own three services in place on construction, keeping the previous pointers, and
 * restores those before its members are destroyed.
 */
#include "foundation/forms/GuiServices.h"

TGuiServices::TGuiServices()
    : FPreviousInteraction(SetUserInteraction(&FInteraction))
    , FPreviousClipboard(SetSystemClipboard(&FClipboard))
    , FPreviousNewsReader(SetNewsReader(&FNewsReader))
{
}

TGuiServices::~TGuiServices()
{
    SetNewsReader(FPreviousNewsReader);
    SetSystemClipboard(FPreviousClipboard);
    SetUserInteraction(FPreviousInteraction);
}
