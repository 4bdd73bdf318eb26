#pragma once

#include "platform/persistence/InstantTypes.h"

#include <functional>
#include <vector>

class TAbacusNode;

// The in-program clipboard of cut or copied tree nodes. It holds counted references to the
// nodes themselves, so they stay alive until it lets them go; the desktop's clipboard is only
// asked whether it holds anything and emptied with it.
class TAbacusClipboard
{
public:
    enum TMode { cmEmpty = 0, cmCut = 1, cmCopy = 2 };
    enum TPasteMode { pmBefore = 0, pmAfter = 1, pmInto = 2 };

    TAbacusClipboard();
    virtual ~TAbacusClipboard();
    TAbacusClipboard(const TAbacusClipboard&) = delete;
    TAbacusClipboard& operator=(const TAbacusClipboard&) = delete;

    int Add(TAbacusNode* Node);
    int Count() const { return static_cast<int>(FNodes.size()); }
    TAbacusNode* Node(int Index) const { return FNodes.at(Index).get(); }
    void Remove(TAbacusNode* Node);
    // Node and all its descendants.
    void RemoveTree(TAbacusNode* Node);
    void Clear();
    bool HasNodes() const { return !FNodes.empty(); }
    bool CanPaste() const;
    bool CanPasteNodes() const;
    // Places the nodes before or after Target, or as its last children. A cut that would put a
    // node into itself or its own subtree, or next to a node that is itself being moved, and any
    // paste into a node that holds no children, is refused before anything changes.
    void Paste(TAbacusNode* Target, TPasteMode PasteMode);
    // Whether Paste would take the nodes there.
    bool CanPasteAt(TAbacusNode* Target, TPasteMode PasteMode) const;
    void Changed();

    int Mode() const { return FMode; }
    void SetMode(int Mode) { FMode = Mode; }
    // The view that filled the clipboard; not owned.
    void* Source() const { return FSource; }
    void SetSource(void* Source) { FSource = Source; }

    std::function<void(TAbacusClipboard& Sender)> OnChange;

private:
    void CheckDestination(TAbacusNode* Target, TPasteMode PasteMode) const;
    TInstantPtr<TAbacusNode> TakeNode(TAbacusNode* Node) const;

    int FMode = cmEmpty;
    void* FSource = nullptr;
    std::vector<TInstantPtr<TAbacusNode>> FNodes;
};
