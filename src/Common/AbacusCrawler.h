#pragma once

#include <functional>

class TAbacusNode;

// Recursive walk over a node and its subtree that reports progress as a percentage split
// evenly over the children at every level. Subclasses visit nodes in Process.
class TAbacusCrawler
{
public:
    using TProgressEvent = std::function<void(TAbacusCrawler& Sender, int Position, bool& Continue)>;

    explicit TAbacusCrawler(TAbacusNode* Root);
    virtual ~TAbacusCrawler() = default;

    void Execute();
    // Walks Node's subtree without reporting progress.
    void CrawlNode(TAbacusNode* Node);

    TAbacusNode* Root() const { return FRoot; }
    TProgressEvent OnProgress;

protected:
    virtual void After() {}
    virtual void Before() {}
    virtual void DoProgress(int Position, bool& Continue);
    // Whether to walk into the children of Node.
    virtual bool CanCrawl(TAbacusNode* Node);
    virtual void Process(TAbacusNode* Node);

private:
    void Crawl(TAbacusNode* Node, double Low, double High);

    TAbacusNode* FRoot;
};
