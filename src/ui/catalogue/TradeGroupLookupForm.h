#pragma once

#include "foundation/forms/CustomLookup.h"

class TSelectorDataSet;
class TTradeGroup;

// The list of the catalogue's trade groups; the drop-down of a trade-code field.
class TTradeGroupLookupForm : public TCustomGridLookupForm
{
    Q_OBJECT

public:
    explicit TTradeGroupLookupForm(QWidget* Parent = nullptr);

    TInstantObject* GetSelectedObject() override;
    TTradeGroup* SelectedTradeGroup();
    void LocateTradeGroup(TTradeGroup* Group);

private:
    TSelectorDataSet* FDataSet;
};
