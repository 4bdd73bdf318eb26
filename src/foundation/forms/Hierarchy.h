#pragma once

#include <QString>

#include <memory>

// What a hierarchy view needs of the objects it shows: a text, the children, and the object
// the item stands for (which identifies its node).
class IHierarchyItem
{
public:
    virtual ~IHierarchyItem() = default;

    virtual void GetText(QString& Text) = 0;
    virtual int GetChildCount() = 0;
    // The child at Index, 0-based.
    virtual void GetChild(int Index, std::shared_ptr<IHierarchyItem>& Item) = 0;
    virtual void* GetData() = 0;
};

using THierarchyItemPtr = std::shared_ptr<IHierarchyItem>;
