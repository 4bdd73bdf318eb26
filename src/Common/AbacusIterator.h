#pragma once

#include <functional>
#include <vector>

class TAbacusNode;

// Pre-order walk over the descendants of a root node with an explicit stack, so that deep
// trees cost no recursion; the root itself is never returned.
class TAbacusIterator
{
public:
    // Descend is true on entry; a handler clears it to pass over the node's children.
    using TEnterEvent = std::function<void(TAbacusIterator& Sender, TAbacusNode* Node, bool& Descend)>;
    using TLeaveEvent = std::function<void(TAbacusIterator& Sender, TAbacusNode* Container)>;

    TAbacusIterator(TAbacusNode* Root, bool NoDescend);

    // The next node, or nullptr when the walk is over.
    TAbacusNode* Next();
    TAbacusNode* Current() const { return FCurrent; }
    TAbacusNode* Root() const { return FRoot; }
    void SetRoot(TAbacusNode* Root);
    void Reset();

    TEnterEvent OnEnter;
    TLeaveEvent OnLeave;

private:
    struct TFrame
    {
        TAbacusNode* Container;
        int Index;
    };

    int FIndex = 0;
    TAbacusNode* FCurrent = nullptr;
    TAbacusNode* FContainer = nullptr;
    TAbacusNode* FRoot = nullptr;
    std::vector<TFrame> FStack;
    bool FNoDescend;
};
