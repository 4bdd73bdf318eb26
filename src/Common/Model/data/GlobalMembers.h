#pragma once

#include "Common/AbacusClipboard.h"

#include <QString>

class TGlobalObjects;
class TInstantObject;

// The program's clipboard of nodes; it can always paste.
class TClipBoard : public TAbacusClipboard
{
public:
    bool GetIsActive() const { return true; }
    // Removes the entries whose node is gone or belongs to Project; others stay.
    void RemoveProjectNodes(const TInstantObject* Project);
};

// The status text the document windows show.
class TGlobalStatus
{
public:
    explicit TGlobalStatus(TGlobalObjects& Owner)
        : FOwner(Owner)
    {
    }
    // "Rabatter ignoreres" while discounts are ignored, else empty.
    QString GetStatusText() const;
    bool HasStatusText() const { return !GetStatusText().isEmpty(); }

private:
    TGlobalObjects& FOwner;
};
