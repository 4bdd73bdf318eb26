#pragma once

class TAbacusNode;

// A recursive walk from a root in which Process may put another node in the place of the one
// it is given; the walk goes on with the replacement's children.
class TToolAgent
{
public:
    explicit TToolAgent(TAbacusNode* Root);
    virtual ~TToolAgent() = default;

    // With object notifications suspended.
    void Execute();

protected:
    virtual void Process(TAbacusNode*& Node);

private:
    void Walk(TAbacusNode* Node);

    TAbacusNode* FRoot;
};
