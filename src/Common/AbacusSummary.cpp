/*
 * Builds a tree of entries from the nodes below one node. Setting another node runs the summary:
 * the old entries go, an agent is made for the node, and the before and after hooks frame its run.
 * Entries made with AddEntry hang under one root entry, which is created on first use and owns
 * them.
 */
#include "Common/AbacusSummary.h"

#include "Common/AbacusAgent.h"
#include "Common/AbacusNode.h"

using namespace Qt::StringLiterals;

namespace {

// Runs at static initialization, since AddEntry creates only entry classes that the model knows.
const bool Registered = [] {
    InstantRegisterClass<TAbacusSummaryEntry>();
    InstantRegisterClass<TAbacusSummary>();
    return true;
}();

} // namespace

// The parent's hooks run in here, before the constructor body of any class derived from the entry.
TAbacusSummaryEntry::TAbacusSummaryEntry(TAbacusSummary* Summary, TAbacusSummaryEntry* Parent)
    : FSummary(Summary)
{
    if (Parent)
        Parent->AddEntry(this);
}

TAbacusSummaryEntry::~TAbacusSummaryEntry() = default;

void TAbacusSummaryEntry::AddEntry(TAbacusSummaryEntry* Entry)
{
    BeforeAdd(Entry);
    Entry->FParent = this;
    // An entry that already names a summary keeps it; sub-entries it brings along are not updated.
    if (!Entry->FSummary)
        Entry->FSummary = FSummary;
    FEntries.emplace_back(Entry);
    AfterAdd(Entry);
}

TAbacusSummary::TAbacusSummary() = default;

TAbacusSummary::~TAbacusSummary() = default;

// Without a node there is nothing to walk, and no agent.
std::unique_ptr<TAbacusAgent> TAbacusSummary::CreateAgent()
{
    if (!Node())
        return nullptr;
    return std::make_unique<TAbacusSummaryAgent>(Node(), this);
}

void TAbacusSummary::NodeChanged(TAbacusNode*)
{
    Execute();
}

TAbacusNode* TAbacusSummary::Node() const
{
    return static_cast<TAbacusNode*>(FNode.get());
}

void TAbacusSummary::SetNode(TAbacusNode* Node)
{
    if (Node == this->Node())
        return;
    FNode = Node;
    NodeChanged(Node);
}

void TAbacusSummary::Execute()
{
    // A summary run for another node starts from no entries.
    Root()->ClearEntries();
    std::unique_ptr<TAbacusAgent> Agent = CreateAgent();
    // Without an agent the hooks are skipped too, and the summary stays empty.
    if (!Agent)
        return;
    BeforeExecute();
    Agent->Execute();
    AfterExecute();
}

TAbacusSummaryEntry* TAbacusSummary::AddEntry()
{
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindByMetaObject(GetEntryClass());
    if (!Class || Class->MetaObject() != GetEntryClass())
        throw EInstantError(
            u"Class not registered: %1"_s.arg(QString::fromLatin1(GetEntryClass()->className())));
    TInstantPtr<TInstantObject> Created(Class->CreateObject());
    auto* Entry = InstantCast<TAbacusSummaryEntry>(Created.get());
    if (!Entry)
        throw EInstantError(u"%1 is not a summary entry"_s.arg(Created->ClassName()));
    // Set before the root adds the entry, so that BeforeAdd already sees its summary.
    Entry->FSummary = this;
    Root()->AddEntry(Entry);
    return Entry;
}

TAbacusSummaryEntry* TAbacusSummary::Root()
{
    if (!FRoot) {
        FRoot = InstantCreate<TAbacusSummaryEntry>();
        FRoot->FSummary = this;
    }
    return FRoot.get();
}
