#include "Common/Model/project/Upgrader.h"

#include "Common/Model/project/Line.h"

TUpgrader::TUpgrader(TAbacusNode* Root, int OptionA, int OptionB)
    : TAbacusCrawler(Root)
    , FOptionA(OptionA)
    , FOptionB(OptionB)
{
}

bool TUpgrader::CanCrawl(TAbacusNode* Node)
{
    // A line without a subject has no content to walk.
    if (auto* Line = AbacusCast<TLine>(Node))
        return !Line->IsLocal() && Line->HasSubjectReference();
    return AbacusCast<TFolder>(Node) != nullptr;
}

void TUpgrader::Process(TAbacusNode* Node)
{
    // Most lines of a large project are such.
    if (auto* Line = AbacusCast<TLine>(Node); Line && Line->IsUpToDate(Root()))
        return;
    Node->Upgrade(Root());
    Node->Repair();
}
