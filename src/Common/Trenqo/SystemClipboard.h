#pragma once

#include <QString>

// What the node clipboard needs of the desktop's clipboard: whether it holds anything, the text
// it holds (pasted into a folder) and emptying it. The GUI installs an implementation over QClipboard at
// start; the engine itself links no GUI library.
class ISystemClipboard
{
public:
    virtual ~ISystemClipboard() = default;

    // True when the desktop's clipboard holds at least one format.
    virtual bool HasFormats() const = 0;
    // The plain text on the clipboard; empty when it holds none.
    virtual QString Text() const = 0;
    virtual void Clear() = 0;
};

// A process without a desktop has no clipboard: it never holds a format and there is nothing
// to empty.
class TNoSystemClipboard : public ISystemClipboard
{
public:
    bool HasFormats() const override { return false; }
    QString Text() const override { return QString(); }
    void Clear() override {}
};

// The installed clipboard (the desktop-less one when none is installed).
ISystemClipboard& SystemClipboard();
// Installs Clipboard (not owned; nullptr restores the desktop-less one) and returns the previous.
ISystemClipboard* SetSystemClipboard(ISystemClipboard* Clipboard);
