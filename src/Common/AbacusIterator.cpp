/*
 * Steps through a node tree one node per call, holding the open container and the next child index
 * as its position. Counts are read afresh on each step, so children added or removed before that
 * position shift what comes next.
 */
#include "Common/AbacusIterator.h"

#include "Common/AbacusNode.h"
#include "platform/rtl/Exceptions.h"

TAbacusIterator::TAbacusIterator(TAbacusNode* Root, bool NoDescend)
    : FNoDescend(NoDescend)
{
    SetRoot(Root);
}

void TAbacusIterator::SetRoot(TAbacusNode* Root)
{
    FRoot = Root;
    Reset();
}

void TAbacusIterator::Reset()
{
    FStack.clear();
    FContainer = FRoot;
    FIndex = 0;
    FCurrent = nullptr;
}

TAbacusNode* TAbacusIterator::Next()
{
    if (!FRoot)
        throw Exception(QStringLiteral("Unassigned root node"));
    for (;;) {
        if (FContainer && FIndex < FContainer->GetNodeCount()) {
            TAbacusNode* Child = FContainer->GetNodes(FIndex++);
            if (!FNoDescend && Child->GetNodeCount() > 0) {
                bool Descend = true;
                if (OnEnter)
                    OnEnter(*this, Child, Descend);
                if (Descend) {
                    // FIndex already points past Child, so the walk resumes at its next sibling.
                    FStack.push_back({FContainer, FIndex});
                    FContainer = Child;
                    FIndex = 0;
                }
            }
            FCurrent = Child;
            return Child;
        }
        if (FNoDescend || FStack.empty())
            break;
        // The root never gets here, since an empty stack has ended the loop above.
        if (OnLeave)
            OnLeave(*this, FContainer);
        FContainer = FStack.back().Container;
        FIndex = FStack.back().Index;
        FStack.pop_back();
    }
    FCurrent = nullptr;
    return nullptr;
}
