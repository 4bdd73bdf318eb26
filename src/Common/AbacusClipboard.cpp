/*
 * Moves or copies a held list of tree nodes to a place in a tree. Paste checks mode and
 * destination, has TakeNode detach or clone each node, puts the result into the container and then
 * tells the listener. Add leaves the mode alone, so Paste does nothing until SetMode has set cut
 * or copy. After a cut the clipboard is emptied; after a copy it stays filled for another paste.
 */
#include "Common/AbacusClipboard.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusNode.h"
#include "Common/Trenqo/SystemClipboard.h"
#include "platform/persistence/InstantNotifiers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TAbacusClipboard::TAbacusClipboard() = default;

TAbacusClipboard::~TAbacusClipboard() = default;

int TAbacusClipboard::Add(TAbacusNode* Node)
{
    FNodes.emplace_back(Node);
    return Count() - 1;
}

void TAbacusClipboard::Remove(TAbacusNode* Node)
{
    // Add accepts duplicates, so each entry for Node goes, not just the first.
    FNodes.erase(std::remove(FNodes.begin(), FNodes.end(), Node), FNodes.end());
}

void TAbacusClipboard::RemoveTree(TAbacusNode* Node)
{
    if (!Node)
        return;
    Remove(Node);
    for (int I = 0; I < Node->GetNodeCount(); ++I)
        RemoveTree(Node->GetNodes(I));
}

void TAbacusClipboard::Clear()
{
    FNodes.clear();
    FMode = cmEmpty;
    OnChange = nullptr;
    FSource = nullptr;
    SystemClipboard().Clear();
}

bool TAbacusClipboard::CanPaste() const
{
    return HasNodes() || SystemClipboard().HasFormats();
}

bool TAbacusClipboard::CanPasteNodes() const
{
    // Nodes held here count only while the desktop's clipboard is empty.
    return HasNodes() && !SystemClipboard().HasFormats();
}

bool TAbacusClipboard::CanPasteAt(TAbacusNode* Target, TPasteMode PasteMode) const
{
    TAbacusNode* Container = PasteMode == pmInto ? Target : Target->GetParent();
    if (!Container || !Container->CanHoldNodes())
        return false;
    // A cut node that receives itself, or lands next to itself, would leave the tree.
    return FMode != cmCut ||
           std::none_of(FNodes.begin(), FNodes.end(), [&](const TInstantPtr<TAbacusNode>& Node) {
               return Node.get() == Container || Node->IsAncestorOf(Container) ||
                      (PasteMode != pmInto && Node.get() == Target);
           });
}

void TAbacusClipboard::CheckDestination(TAbacusNode* Target, TPasteMode PasteMode) const
{
    if (!CanPasteAt(Target, PasteMode))
        throw Exception(Target->ClassName() + u": Unable to transfer node. Invalid destination"_s);
}

TInstantPtr<TAbacusNode> TAbacusClipboard::TakeNode(TAbacusNode* Node) const
{
    // A cut moves the node itself. The returned reference holds it while it has no parent.
    if (FMode == cmCut)
        return Node->DetachFromParent();
    // A copied project arrives as a plain folder with its whole subtree.
    if (auto* Folder = InstantCast<TAbacusFolder>(Node))
        return Folder->CloneFolder(true, nullptr);
    return InstantCast<TAbacusNode>(Node->Clone(Node->OwnConnector()));
}

void TAbacusClipboard::Paste(TAbacusNode* Target, TPasteMode PasteMode)
{
    if (!Target || (PasteMode != pmInto && !Target->GetParent()))
        return;
    if (FMode != cmCut && FMode != cmCopy)
        return;
    CheckDestination(Target, PasteMode);
    TAbacusNode* Container = PasteMode == pmInto ? Target : Target->GetParent();
    {
        TInstantNotificationSuspender Quiet;
        // The loop runs over its own counted copy, so a change to FNodes during a transfer cannot
        // disturb it.
        const std::vector<TInstantPtr<TAbacusNode>> Nodes = FNodes;
        for (int I = 0; I < static_cast<int>(Nodes.size()); ++I) {
            TInstantPtr<TAbacusNode> Placed = TakeNode(Nodes[I].get());
            switch (PasteMode) {
            case pmBefore:
                // The index is read after TakeNode, since detaching a sibling in front of Target
                // moves Target up.
                Container->Insert(Target->GetIndex(), Placed.get());
                break;
            case pmAfter:
                // I + 1 keeps the order: with T at 0, A goes to 1 and B to 2, giving T, A, B.
                Container->Insert(std::min(Target->GetIndex() + I + 1, Container->GetNodeCount()),
                                  Placed.get());
                break;
            case pmInto:
                Container->Add(Placed.get());
                break;
            }
            Placed->AfterTransfer();
        }
    }
    // This must come before Clear, which drops OnChange along with the nodes.
    Changed();
    if (FMode == cmCut)
        Clear();
}

void TAbacusClipboard::Changed()
{
    if (OnChange)
        OnChange(*this);
}
