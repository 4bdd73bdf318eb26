#pragma once

#include <QString>

#include <memory>

// A place in a tree: its depth, its 1-based index among its siblings and its position text
// ("2.1.3"), which children of the root and the root itself write as the bare index.
class TTreePosition
{
public:
    TTreePosition(int Level, std::unique_ptr<TTreePosition> Parent, int Index);

    int Level() const { return FLevel; }
    int Index() const { return FIndex; }
    const QString& Text() const { return FText; }
    // Gives up the parent chain.
    std::unique_ptr<TTreePosition> TakeParent() { return std::move(FParent); }

private:
    int FLevel;
    int FIndex;
    QString FText;
    std::unique_ptr<TTreePosition> FParent;
};

// Follows a walk through a tree in pre-order and names the place of each node.
class TTreeTracker
{
public:
    TTreeTracker() { Reset(); }

    const TTreePosition& Current() const { return *FCurrent; }
    // Level 0, index 1, no parent.
    void Reset();
    // The first child of the current place.
    void Descend();
    // The next sibling.
    void Next();
    // Back to the parent.
    void Ascend();

private:
    std::unique_ptr<TTreePosition> FCurrent;
};
