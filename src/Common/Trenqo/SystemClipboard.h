#pragma once

// What the node clipboard needs of the desktop's clipboard: whether it holds anything and
// emptying it. The GUI installs an implementation over QClipboard at start; the engine itself
// links no GUI library.
class ISystemClipboard
{
public:
    virtual ~ISystemClipboard() = default;

    // True when the desktop's clipboard holds at least one format.
    virtual bool HasFormats() const = 0;
    virtual void Clear() = 0;
};

// A process without a desktop has no clipboard: it never holds a format and there is nothing
// to empty.
class TNoSystemClipboard : public ISystemClipboard
{
public:
    bool HasFormats() const override { return false; }
    void Clear() override {}
};

// The installed clipboard (the desktop-less one when none is installed).
ISystemClipboard& SystemClipboard();
// Installs Clipboard (not owned; nullptr restores the desktop-less one) and returns the previous.
ISystemClipboard* SetSystemClipboard(ISystemClipboard* Clipboard);
