/*
 * Visits a node before its children, depth first, and gives each child an equal share of its
 * parent's progress range. Execute starts with the range 0 to 1 between Before and After.
 */
#include "Common/AbacusCrawler.h"

#include "Common/AbacusNode.h"

#include <cmath>

TAbacusCrawler::TAbacusCrawler(TAbacusNode* Root)
    : FRoot(Root)
{
}

void TAbacusCrawler::Execute()
{
    Before();
    if (FRoot)
        Crawl(FRoot, 0, 1);
    After();
}

void TAbacusCrawler::CrawlNode(TAbacusNode* Node)
{
    // Negative bounds switch progress off, and they are passed down unchanged through the whole
    // subtree.
    if (Node)
        Crawl(Node, -1, -1);
}

void TAbacusCrawler::DoProgress(int Position, bool& Continue)
{
    if (OnProgress)
        OnProgress(*this, Position, Continue);
}

bool TAbacusCrawler::CanCrawl(TAbacusNode*)
{
    return true;
}

void TAbacusCrawler::Process(TAbacusNode*) {}

void TAbacusCrawler::Crawl(TAbacusNode* Node, double Low, double High)
{
    Process(Node);
    // A refused node has still been processed; only its children are skipped.
    if (!CanCrawl(Node))
        return;
    const int Count = Node->GetNodeCount();
    const bool WithProgress = Low >= 0 && High >= 0 && Count > 0;
    // With two children under the root, each gets 0.5. If the first has two leaves, the positions
    // are 25, 50, 50 and 100.
    const double Step = WithProgress ? (High - Low) / Count : 0;
    // The count is read again on every round: Process may add or remove children.
    for (int I = 0; I < Node->GetNodeCount(); ++I) {
        TAbacusNode* Child = Node->GetNodes(I);
        if (!WithProgress) {
            Crawl(Child, Low, High);
            continue;
        }
        const double Upper = Low + (I + 1) * Step;
        Crawl(Child, Low + I * Step, Upper);
        bool Continue = true;
        DoProgress(static_cast<int>(std::nearbyint(100 * Upper)), Continue);
        if (!Continue)
            break;
    }
}
