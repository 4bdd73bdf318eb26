/*
 * Decides which nodes a summary walk may enter: CanEnter picks out subject nodes and asks the
 * virtual DescendIntoSubject, which the selective agent answers from its flags.
 */
#include "Common/Summaries/SummaryAgent.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Module.h"

TSummaryAgent::TSummaryAgent(TAbacusNode* Root, TAbacusSummary* Summary, std::uint8_t Flags)
    : TAbacusSummaryAgent(Root, Summary)
    , FFlags(Flags)
{
}

bool TSummaryAgent::DescendIntoSubject(TAbacusSubject* Subject)
{
    Q_UNUSED(Subject);
    return true;
}

bool TSummaryAgent::CanEnter(TAbacusNode* Node)
{
    auto* SubjectNode = AbacusCast<TAbacusSubjectNode>(Node);
    return !SubjectNode || DescendIntoSubject(SubjectNode->GetSubject());
}

bool TSelectiveSummaryAgent::CanEnter(TAbacusNode* Node)
{
    // The base test calls back into this class's DescendIntoSubject, so flags and quantity must
    // both agree.
    return TSummaryAgent::CanEnter(Node) && Node->GetQuantity() != 0;
}

bool TSelectiveSummaryAgent::DescendIntoSubject(TAbacusSubject* Subject)
{
    // With Flags 2, an assembly gives 2 & 1 = 0 and stays closed, while a module gives 2 & 2 and
    // is entered.
    if (AbacusIsA<TAssembly>(Subject))
        return Flags() & WalkAssemblies;
    if (AbacusIsA<TModule>(Subject))
        return Flags() & WalkModules;
    return TSummaryAgent::DescendIntoSubject(Subject);
}
