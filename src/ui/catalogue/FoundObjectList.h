#pragma once

#include "platform/binding/InstantObjectList.h"
#include "platform/persistence/InstantConnector.h"

#include <vector>

// The rows a query found, each object retrieved when it is first wanted: a grid that shows a
// screen of a hundred found subjects reads only that screen's.
class TFoundObjectList : public IInstantObjectList
{
public:
    // The connector retrieves the rows the query named only by class and Id.
    void Assign(TInstantConnector* Connector, std::vector<TInstantFoundRow> Rows);
    void Clear() { FRows.clear(); }

    int Count() const override { return int(FRows.size()); }
    TInstantObject* Items(int Index) const override;
    TInstantObject* Loaded(int Index) const override;
    void Insert(int Index, TInstantObject* Object) override;
    void Delete(int Index) override;
    int IndexOf(const TInstantObject* Object) const override;

private:
    const TInstantFoundRow& Row(int Index) const;

    TInstantConnector* FConnector = nullptr;
    mutable std::vector<TInstantFoundRow> FRows;
};
