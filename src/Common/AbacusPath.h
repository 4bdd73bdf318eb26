#pragma once

#include <QString>
#include <vector>

class TAbacusNode;

// The nodes from the top of a tree down to a node, for path texts.
class TAbacusPath
{
public:
    void Prepend(TAbacusNode* Node) { FNodes.insert(FNodes.begin(), Node); }
    int Count() const { return static_cast<int>(FNodes.size()); }
    TAbacusNode* Node(int Index) const { return FNodes.at(Index); }
    // Nothing for an empty path.
    TAbacusNode* Last() const { return FNodes.empty() ? nullptr : FNodes.back(); }
    // The captions joined by "/", first to last.
    QString Text() const;

private:
    std::vector<TAbacusNode*> FNodes;
};
