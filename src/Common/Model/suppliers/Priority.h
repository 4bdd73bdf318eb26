#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QString>

#include <functional>
#include <vector>

class TSupplier;

// The supplier priority order: a product's current article is the article of the first
// supplier in this list that has one. Loaded from and saved to the priority file; a list
// changed in memory is saved to its file when it is destroyed.
class TPriority
{
public:
    using TSupplierFinder = std::function<TInstantPtr<TSupplier>(const QString& Id)>;

    // Finder answers the stored supplier of a number (the application state's search).
    explicit TPriority(TSupplierFinder Finder);
    ~TPriority();
    TPriority(const TPriority&) = delete;
    TPriority& operator=(const TPriority&) = delete;

    int Count() const { return int(FItems.size()); }
    TSupplier* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    int IndexOf(const TSupplier* Supplier) const;

    // The suppliers of the file's numbers in file order; numbers of no supplier are dropped.
    // The name is remembered also when the file does not exist.
    void LoadFromFile(const QString& FileName);
    // To FileName, or to the remembered name when it is empty; remembers the name used.
    void SaveToFile(const QString& FileName = QString());
    // One place towards the front or the end; the new index, or -1 when the supplier is not
    // in the list or already first (last).
    int MoveUp(TSupplier* Supplier);
    int MoveDown(TSupplier* Supplier);
    // Index equal to Count appends.
    void Insert(int Index, TSupplier* Supplier);
    void Delete(int Index);
    void Changed();

    const QString& FileName() const { return FFileName; }
    bool Modified() const { return FModified; }
    // Moves whenever the order may have changed (a load or a change), so that what was chosen
    // by it can tell when to choose again.
    quint64 Generation() const { return FGeneration; }
    std::function<void(TPriority& Sender)> OnChange;

private:
    int Move(TSupplier* Supplier, int Step);

    TSupplierFinder FFinder;
    std::vector<TInstantPtr<TSupplier>> FItems;
    QString FFileName;
    bool FModified = false;
    quint64 FGeneration = 0;
};
