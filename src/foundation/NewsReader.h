#pragma once

#include <QDateTime>
#include <QString>

// The newsletter window, as the application state asks for it: the GUI installs the real
// window at start; without one nothing is shown and the answer is false.
class INewsReader
{
public:
    virtual ~INewsReader() = default;

    // Shows the page at Url (nothing when empty) in a window of Width x Height (a value of 0 or
    // less keeps the window's own), with the "do not show again" check box when asked; true
    // when that box was shown and ticked.
    virtual bool Execute(const QString& Url, int Width, int Height, bool ShowDoNotShowAgain) = 0;
    // When the page at Url last changed, as its server says; invalid when it says none or the
    // page cannot be had.
    virtual QDateTime PageTime(const QString& Url) = 0;
};

// The installed reader (one that shows nothing when none is installed).
INewsReader& NewsReader();
// Installs Reader (not owned; nullptr restores the one that shows nothing) and returns the previous.
INewsReader* SetNewsReader(INewsReader* Reader);
