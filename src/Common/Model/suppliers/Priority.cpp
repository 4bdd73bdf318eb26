/*
 * Keeps an ordered list of suppliers in memory and mirrors it to a file of their ids. Loading
 * turns ids into suppliers through the finder given at construction. Moves, inserts and deletes
 * that take effect end in Changed, and the flag it sets makes the destructor write the list back.
 */
#include "Common/Model/suppliers/Priority.h"

#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/PriorityFile.h"
#include "platform/rtl/Exceptions.h"

#include <QDebug>

#include <algorithm>

TPriority::TPriority(TSupplierFinder Finder)
    : FFinder(std::move(Finder))
{
}

TPriority::~TPriority()
{
    if (!FModified)
        return;
    try {
        SaveToFile();
    } catch (const Exception& Error) {
        // A destructor must not throw: the changed order is lost and the program goes on.
        qWarning().noquote() << Error.Message();
    }
}

int TPriority::IndexOf(const TSupplier* Supplier) const
{
    for (size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I].get() == Supplier)
            return int(I);
    return -1;
}

void TPriority::LoadFromFile(const QString& FileName)
{
    FItems.clear();
    for (const QString& Id : ReadPriorityFile(FileName))
        if (TInstantPtr<TSupplier> Supplier = FFinder(Id))
            FItems.push_back(std::move(Supplier));
    // A load replaces the whole order without calling OnChange; only the new generation tells of
    // it.
    FFileName = FileName;
    FModified = false;
    ++FGeneration;
}

void TPriority::SaveToFile(const QString& FileName)
{
    const QString Name = FileName.isEmpty() ? FFileName : FileName;
    QStringList Ids;
    for (const TInstantPtr<TSupplier>& Supplier : FItems)
        Ids.append(Supplier->Id());
    WritePriorityFile(Name, Ids);
    // Reached only when the write succeeded, since a failed one throws and leaves the old name in
    // place.
    FFileName = Name;
}

int TPriority::MoveUp(TSupplier* Supplier)
{
    return Move(Supplier, -1);
}

int TPriority::MoveDown(TSupplier* Supplier)
{
    return Move(Supplier, 1);
}

void TPriority::Insert(int Index, TSupplier* Supplier)
{
    // Clamping turns an Index of -3 into 0 and one past the end into an append.
    FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), TInstantPtr<TSupplier>(Supplier));
    Changed();
}

void TPriority::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
    Changed();
}

int TPriority::Move(TSupplier* Supplier, int Step)
{
    const int Index = IndexOf(Supplier);
    const int Target = Index + Step;
    // Index needs its own test: a supplier not in the list gives -1, and a Step of 1 then makes
    // Target 0, which would pass as a valid place.
    if (Index < 0 || Target < 0 || Target >= Count())
        return -1;
    std::swap(FItems[size_t(Index)], FItems[size_t(Target)]);
    Changed();
    return Target;
}

void TPriority::Changed()
{
    FModified = true;
    ++FGeneration;
    if (OnChange)
        OnChange(*this);
}
