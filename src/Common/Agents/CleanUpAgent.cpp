/*
 * Gathers the nodes to drop while walking and removes them in After, so the tree keeps its shape
 * during the walk. IsCollectable decides both what is gathered and what is not entered.
 */
#include "Common/Agents/CleanUpAgent.h"

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantReference.h"

using namespace Qt::StringLiterals;

TCleanUpAgent::TCleanUpAgent(TAbacusNode* Root)
    : TAbacusAgent(Root, false)
{
}

bool TCleanUpAgent::IsCollectable(TAbacusNode* Node)
{
    auto* Line = InstantCast<TLine>(Node);
    // A line numbered 12 with quantity 0 goes; one whose number is blank stays, unless its
    // provider matches below.
    if (RemoveNullLines && Line && !Line->GetNumber().trimmed().isEmpty() && Line->GetQuantity() == 0)
        return true;
    auto* SubjectNode = InstantCast<TAbacusSubjectNode>(Node);
    auto* Subject = SubjectNode ? InstantCast<TSubject>(SubjectNode->GetSubject()) : nullptr;
    return DataProvider && Subject && Subject->DataProviderNumber() == DataProvider->Id();
}

bool TCleanUpAgent::CanEnter(TAbacusNode* Node)
{
    if (IsCollectable(Node))
        return false;
    auto* Line = InstantCast<TLine>(Node);
    return !Line || Line->IsLocal();
}

void TCleanUpAgent::Process(TAbacusNode* Node)
{
    if (IsCollectable(Node))
        FCollected.emplace_back(Node);
}

void TCleanUpAgent::After()
{
    TAbacusAgent::After();
    // A node without a parent has nothing to be removed from and stays, though it is still
    // counted.
    for (const TInstantPtr<TAbacusNode>& Node : FCollected)
        if (TAbacusNode* Parent = Node->GetParent())
            Parent->Remove(Node.get());
}
