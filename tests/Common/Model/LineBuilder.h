#pragma once

#include "Common/AbacusContainerNode.h"
#include "Common/Model/project/Line.h"

// A new line of Quantity at the end of Parent; of Subject, or a free line without one.
inline TLine* AddLine(TAbacusContainerNode* Parent, TAbacusSubject* Subject, double Quantity)
{
    TInstantPtr<TLine> Line = InstantCreate<TLine>();
    if (Subject)
        Line->SetSubject(Subject);
    Line->SetQuantity(Quantity);
    Parent->Add(Line.get());
    return Line.get();
}
