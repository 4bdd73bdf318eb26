/*
 * Follows a tree walk by replacing the current place at each step, handing the parent chain on
 * from the old place to the new one.
 */
#include "exchange/projects/TreeTracker.h"

TTreePosition::TTreePosition(int Level, std::unique_ptr<TTreePosition> Parent, int Index)
    : FLevel(Level)
    , FIndex(Index)
    , FParent(std::move(Parent))
{
    // The root's index is left out: place 2 under the root is "2", its third child "2.3".
    if (!FParent || Level < 2)
        FText = QString::number(Index);
    else
        FText = FParent->Text() + u'.' + QString::number(Index);
}

void TTreeTracker::Reset()
{
    FCurrent = std::make_unique<TTreePosition>(0, nullptr, 1);
}

void TTreeTracker::Descend()
{
    const int Level = FCurrent->Level() + 1;
    FCurrent = std::make_unique<TTreePosition>(Level, std::move(FCurrent), 1);
}

void TTreeTracker::Next()
{
    const int Level = FCurrent->Level();
    const int Index = FCurrent->Index() + 1;
    FCurrent = std::make_unique<TTreePosition>(Level, FCurrent->TakeParent(), Index);
}

void TTreeTracker::Ascend()
{
    if (std::unique_ptr<TTreePosition> Parent = FCurrent->TakeParent())
        FCurrent = std::move(Parent);
}
