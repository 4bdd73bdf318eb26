#pragma once

#include "foundation/forms/DesktopClipboard.h"
#include "foundation/forms/GuiInteraction.h"
#include "foundation/forms/NewsReaderForm.h"

// What the GUI installs for the model at start: the dialogs for questions and the busy cursor,
// the desktop clipboard and the news window. The previous ones come back when it goes.
class TGuiServices
{
public:
    TGuiServices();
    ~TGuiServices();
    TGuiServices(const TGuiServices&) = delete;
    TGuiServices& operator=(const TGuiServices&) = delete;

private:
    TGuiInteraction FInteraction;
    TDesktopClipboard FClipboard;
    TGuiNewsReader FNewsReader;
    IUserInteraction* FPreviousInteraction;
    ISystemClipboard* FPreviousClipboard;
    INewsReader* FPreviousNewsReader;
};
