/*
 * Walks a tree of nodes with one iterator and hands each node to virtual hooks. Execute drives a
 * run: Before, then Process for every node the iterator yields, then After; the iterator's
 * callbacks lead to CanEnter and Leave on the way. Node agents narrow this to a yes or no in
 * Accept and gather the accepted nodes in FResults as plain pointers, while the summary agent
 * passes every node it meets to a summary.
 */
#include "Common/AbacusAgent.h"

#include "Common/AbacusNode.h"
#include "Common/AbacusSubjectNode.h"
#include "Common/AbacusSummary.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <algorithm>

TAbacusAgent::TAbacusAgent(TAbacusNode* Root, bool NoDescend)
    : FIterator(std::make_unique<TAbacusIterator>(Root, NoDescend))
{
    // Both callbacks capture this, so the agent must stay at its address while the iterator can
    // call them. The virtual calls happen during the walk, when derived overrides are in place.
    FIterator->OnEnter = [this](TAbacusIterator&, TAbacusNode* Node, bool& Descend) {
        Descend = CanEnter(Node);
    };
    FIterator->OnLeave = [this](TAbacusIterator&, TAbacusNode* Container) {
        Leave(Container);
    };
}

TAbacusAgent::~TAbacusAgent() = default;

void TAbacusAgent::Execute()
{
    Before();
    // The measured time covers the walk alone, without Before and After.
    FStartTime = QDateTime::currentDateTime();
    FIterator->Reset();
    while (TAbacusNode* Node = FIterator->Next())
        Process(Node);
    FEndTime = QDateTime::currentDateTime();
    After();
}

bool TAbacusAgent::CanEnter(TAbacusNode*)
{
    return true;
}

void TAbacusAgent::Leave(TAbacusNode*) {}

void TAbacusAgent::Process(TAbacusNode*) {}

TAbacusNodeAgent::TAbacusNodeAgent(TAbacusNode* Root)
    : TAbacusAgent(Root, false)
{
}

void TAbacusNodeAgent::AddResult(TAbacusNode* Node)
{
    FResults.push_back(Node);
}

bool TAbacusNodeAgent::Accept(TAbacusNode*)
{
    return true;
}

bool TAbacusNodeAgent::CanEnter(TAbacusNode* Node)
{
    // The flag matters for subject nodes only; all other nodes are entered.
    return dynamic_cast<TAbacusSubjectNode*>(Node) ? FDescendIntoSubjectNodes : true;
}

void TAbacusNodeAgent::Process(TAbacusNode* Node)
{
    if (Accept(Node))
        AddResult(Node);
}

TAbacusMessageAgent::TAbacusMessageAgent(TAbacusNode* Root, TAbacusSeverity MinimumSeverity)
    : TAbacusNodeAgent(Root)
    , FMinimumSeverity(MinimumSeverity)
{
}

bool TAbacusMessageAgent::Accept(TAbacusNode* Node)
{
    // The threshold is inclusive, and a node without a note is refused before its severity is
    // asked for.
    return Node->GetHasNote() && Node->GetNoteSeverity() >= FMinimumSeverity;
}

TAbacusSearchAgent::TAbacusSearchAgent(TAbacusNode* Root, const QString& SearchText, int Options)
    : TAbacusNodeAgent(Root)
    , FOptions(Options)
    // Without soMatchCase both sides are compared in the locale's capitals: the search text's
    // are taken once.
    , FSearchText(Options & soMatchCase ? SearchText : QLocale().toUpper(SearchText))
{
}

bool TAbacusSearchAgent::Accept(TAbacusNode* Node)
{
    // Every caption contains the empty string, so without this test an empty search would return
    // all nodes.
    if (FSearchText.isEmpty())
        return false;
    if (FOptions & soMatchCase)
        return Node->Caption().contains(FSearchText, Qt::CaseSensitive);
    // Both sides are in capitals here, so a case-sensitive search is enough: "beam" became "BEAM"
    // and is found in "STEEL BEAM".
    return QLocale().toUpper(Node->Caption()).contains(FSearchText, Qt::CaseSensitive);
}

TAbacusFindNodesAgent::TAbacusFindNodesAgent(TAbacusNode* Root, TMatchFunction Match)
    : TAbacusNodeAgent(Root)
    , FMatch(std::move(Match))
{
}

bool TAbacusFindNodesAgent::Accept(TAbacusNode* Node)
{
    return FMatch && FMatch(*this, Node);
}

// Keeps the pointer, not a copy, so the vector must outlive the agent's runs. A null pointer makes
// the agent accept nothing.
TAbacusFindSubjectsAgent::TAbacusFindSubjectsAgent(TAbacusNode* Root,
                                                   const std::vector<TAbacusSubject*>* Subjects)
    : TAbacusNodeAgent(Root)
    , FSubjects(Subjects)
{
}

bool TAbacusFindSubjectsAgent::ContainsSubject(TAbacusSubject* Subject) const
{
    // Compares addresses in a linear search, so an equal but separate subject does not match.
    return FSubjects && std::find(FSubjects->begin(), FSubjects->end(), Subject) != FSubjects->end();
}

bool TAbacusFindSubjectsAgent::Accept(TAbacusNode* Node)
{
    auto* SubjectNode = dynamic_cast<TAbacusSubjectNode*>(Node);
    return FSubjects && SubjectNode && ContainsSubject(SubjectNode->GetSubject());
}

TAbacusSummaryAgent::TAbacusSummaryAgent(TAbacusNode* Root, TAbacusSummary* Summary)
    : TAbacusAgent(Root, false)
    , FSummary(Summary)
{
    // Refusing null here lets Process use FSummary without a test.
    if (!FSummary)
        throw Exception(QStringLiteral("Unassigned Summary"));
}

// Subject nodes are not entered, so the summary gets nothing from below them.
bool TAbacusSummaryAgent::CanEnter(TAbacusNode* Node)
{
    return !dynamic_cast<TAbacusSubjectNode*>(Node);
}

void TAbacusSummaryAgent::Process(TAbacusNode* Node)
{
    FSummary->AddNode(Node);
}
