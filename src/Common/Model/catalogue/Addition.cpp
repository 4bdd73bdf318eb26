#include "Common/Model/catalogue/Addition.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubjectNode.h"

TAbacusNode* TAddition::FindBaseNode(TAbacusNode* Node)
{
    for (TAbacusNode* Sibling = Node ? Node->GetPreviousSibling() : nullptr; Sibling;
         Sibling = Sibling->GetPreviousSibling()) {
        if (Sibling->AsFolder())
            return Sibling;
        if (auto* Line = AbacusCast<TAbacusSubjectNode>(Sibling))
            if (!AbacusCast<TAddition>(Line->GetSubject()))
                return Line;
    }
    return nullptr;
}

double TAddition::GetArticleAmount(TAbacusNode* Node)
{
    TAbacusNode* Base = FindBaseNode(Node);
    return Base ? FArticlePercent.Value() * Base->Price().Article().Base() / 100 : 0;
}

double TAddition::GetLabourAmount(TAbacusNode* Node)
{
    TAbacusNode* Base = FindBaseNode(Node);
    return Base ? FLabourPercent.Value() * Base->Price().Labour().Base() / 100 : 0;
}
