/*
 * Passes a subject's change to the nodes whose reference names its id, and then to the views. A
 * node's notifier first puts the node in the waiting bucket; a notification or a rename moves the
 * waiting nodes into buckets by id, and the notifier remembers bucket and slot so that it can
 * leave without a search. One mutex guards these links across the lists of all threads, while the
 * views and the disable count are reached through the calling thread's own list and take no lock.
 */
#include "Common/AbacusSubjectNotifiers.h"

#include "Common/AbacusSubject.h"
#include "Common/AbacusSubjectNode.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {
// Guards the links of every thread's list: a node made on one thread may leave its list from
// another, and a thread's list may end while nodes filed in it live on.
std::mutex& LinkMutex()
{
    static std::mutex Mutex;
    return Mutex;
}

// An empty result means the reference names nothing, and FileWaiting then files the node nowhere.
QString FiledId(TAbacusSubjectNode* Node)
{
    const TInstantReference& Reference = Node->SubjectReference();
    return Reference.HasReference() ? Reference.ObjectId() : QString();
}
} // namespace

void TAbacusSubjectNotifier::Refile(TAbacusSubjectNode* Node)
{
    const bool Referenced = Node->SubjectReference().HasReference();
    TAbacusSubjectNotifiers& List = TAbacusSubjectNotifiers::Instance();
    const std::lock_guard Lock(LinkMutex());
    // A waiting node can stay whatever its id is now, because the id is read when FileWaiting
    // runs. A node filed under A whose reference now names B leaves A's bucket and waits again, as
    // does a node filed in another thread's list.
    if (FBucket && FBucket->List == &List && Referenced &&
        (FBucket == &List.FWaiting || FBucket->Id == FiledId(Node)))
        return;
    if (FBucket)
        TAbacusSubjectNotifiers::Unlink(this);
    if (Referenced)
        List.Wait(Node);
}

void TAbacusSubjectNotifier::Leave()
{
    const std::lock_guard Lock(LinkMutex());
    // Tested under the lock, because the end of another thread's list may clear the bucket at the
    // same moment.
    if (FBucket)
        TAbacusSubjectNotifiers::Unlink(this);
}

TAbacusSubjectView::TAbacusSubjectView()
{
    TAbacusSubjectNotifiers::Instance().AddView(this);
}

TAbacusSubjectView::~TAbacusSubjectView()
{
    // Looks in the list of the thread that runs it, so a view has to be destroyed on the thread
    // that made it.
    TAbacusSubjectNotifiers::Instance().RemoveView(this);
}

void TAbacusSubjectView::SubjectChanged()
{
    if (OnChange)
        OnChange(*this);
}

TAbacusSubjectNotifiers& TAbacusSubjectNotifiers::Instance()
{
    thread_local TAbacusSubjectNotifiers List;
    return List;
}

TAbacusSubjectNotifiers::TAbacusSubjectNotifiers()
    : FInner(&TAbacusSubject::staticMetaObject, true,
             [this](TInstantObject* Object, TInstantNotification Kind) {
                 if (auto* Subject = InstantCast<TAbacusSubject>(Object))
                     HandleNotification(Subject, static_cast<int>(Kind));
             })
{
}

// The thread ends while nodes filed here live on elsewhere: they are filed nowhere now.
TAbacusSubjectNotifiers::~TAbacusSubjectNotifiers()
{
    const std::lock_guard Lock(LinkMutex());
    // Without this a later Leave or Refile of such a node would follow a pointer into a bucket
    // that is gone.
    for (TAbacusSubjectNode* Node : FWaiting.Nodes)
        NotifierOf(Node).FBucket = nullptr;
    for (auto& [Id, Bucket] : FBuckets)
        for (TAbacusSubjectNode* Node : Bucket.Nodes)
            NotifierOf(Node).FBucket = nullptr;
}

void TAbacusSubjectNotifiers::AddView(TAbacusSubjectView* View)
{
    FViews.push_back(View);
}

void TAbacusSubjectNotifiers::RemoveView(TAbacusSubjectView* View)
{
    FViews.erase(std::remove(FViews.begin(), FViews.end(), View), FViews.end());
}

void TAbacusSubjectNotifiers::Enable()
{
    // Calls nest: after two Disable calls it takes two of Enable, and a surplus one has no effect.
    if (FDisableCount > 0)
        --FDisableCount;
}

void TAbacusSubjectNotifiers::HandleNotification(TAbacusSubject* Subject, int Kind)
{
    // Changes that arrive while disabled are dropped, not kept for later.
    if (IsDisabled() || !Subject)
        return;
    if (Kind != static_cast<int>(TInstantNotification::Changed) &&
        Kind != static_cast<int>(TInstantNotification::Disposed))
        return;
    // The nodes are collected first and held: dirtying a node frees its built content, whose
    // lines leave this list while it is walked, and asking a node may load its subject.
    std::vector<TInstantPtr<TAbacusSubjectNode>> Filed;
    {
        // The lock ends with this block. The nodes called below may refile or leave, which takes
        // the same non-recursive mutex.
        const std::lock_guard Lock(LinkMutex());
        FileWaiting();
        if (const auto Found = FBuckets.find(TAbacusSubjectKey(Subject->Id())); Found != FBuckets.end()) {
            Filed.reserve(Found->second.Nodes.size());
            for (TAbacusSubjectNode* Node : Found->second.Nodes)
                Filed.emplace_back(Node);
        }
    }
    for (const auto& Node : Filed)
        if (Node->ReferencesSubject(Subject))
            Node->SubjectNotification(Subject, Kind);
    NotifyViews();
}

void TAbacusSubjectNotifiers::NotifyViews()
{
    // Walks a copy, since a handler may add or remove views. One removed meanwhile is skipped by
    // the search, one added hears of the next change.
    const std::vector<TAbacusSubjectView*> Views = FViews;
    for (TAbacusSubjectView* View : Views)
        if (std::find(FViews.begin(), FViews.end(), View) != FViews.end())
            View->SubjectChanged();
}

// Has to run while Subject still carries its old id, which is the key of the bucket searched here.
void TAbacusSubjectNotifiers::SubjectRenaming(TAbacusSubject* Subject, const QString& NewId)
{
    // Collected first, because Unlink reorders the bucket's nodes and erases the bucket with its
    // last one.
    std::vector<TAbacusSubjectNode*> Following;
    const std::lock_guard Lock(LinkMutex());
    FileWaiting();
    const auto Found = FBuckets.find(TAbacusSubjectKey(Subject->Id()));
    if (Found == FBuckets.end() || Subject->Id() == NewId)
        return;
    for (TAbacusSubjectNode* Node : Found->second.Nodes) {
        TInstantReference& Reference = Node->SubjectReference();
        // A node that has not loaded the subject stays under the old id.
        if (Reference.HasValue() && Reference.TInstantReference::Value() == Subject)
            Following.push_back(Node);
    }
    for (TAbacusSubjectNode* Node : Following) {
        Unlink(&NotifierOf(Node));
        Link(Node, NewId);
    }
}

void TAbacusSubjectNotifiers::Link(TAbacusSubjectNode* Node, const QString& Id)
{
    // The map keeps its elements in place when it grows, so the bucket pointers held by the
    // notifiers stay valid. A null List marks a bucket just made.
    TAbacusSubjectBucket& Bucket = FBuckets[TAbacusSubjectKey(Id)];
    if (!Bucket.List) {
        Bucket.List = this;
        Bucket.Id = Id;
    }
    Enter(Bucket, Node);
}

void TAbacusSubjectNotifiers::Wait(TAbacusSubjectNode* Node)
{
    Enter(FWaiting, Node);
}

void TAbacusSubjectNotifiers::Enter(TAbacusSubjectBucket& Bucket, TAbacusSubjectNode* Node)
{
    TAbacusSubjectNotifier& Notifier = NotifierOf(Node);
    Notifier.FBucket = &Bucket;
    Notifier.FSlot = Bucket.Nodes.size();
    Bucket.Nodes.push_back(Node);
    ++Bucket.List->FCount;
}

// Under the link mutex.
void TAbacusSubjectNotifiers::FileWaiting()
{
    const std::vector<TAbacusSubjectNode*> Waiting = std::exchange(FWaiting.Nodes, {});
    // Takes off all of them, as Link counts each filed one again: with five waiting and two
    // without an id, the count falls by five and rises by three.
    FCount -= int(Waiting.size());
    for (TAbacusSubjectNode* Node : Waiting)
        if (const QString Id = FiledId(Node); !Id.isEmpty())
            Link(Node, Id);
        else
            NotifierOf(Node).FBucket = nullptr;
}

// The last of the bucket takes the leaving one's slot.
void TAbacusSubjectNotifiers::Unlink(TAbacusSubjectNotifier* Notifier)
{
    TAbacusSubjectBucket* Bucket = Notifier->FBucket;
    TAbacusSubjectNode* Last = Bucket->Nodes.back();
    // With A, B, C filed and A leaving, C moves to slot 0. If the leaving node is itself the last,
    // these writes change nothing.
    Bucket->Nodes[Notifier->FSlot] = Last;
    NotifierOf(Last).FSlot = Notifier->FSlot;
    Bucket->Nodes.pop_back();
    Notifier->FBucket = nullptr;
    TAbacusSubjectNotifiers* List = Bucket->List;
    --List->FCount;
    if (Bucket->Nodes.empty() && Bucket != &List->FWaiting) {
        // The key holds its own copy of the id, since the erase destroys the bucket. The waiting
        // bucket is a member and not in the map, so it stays when empty.
        const TAbacusSubjectKey Key(Bucket->Id);
        List->FBuckets.erase(Key);
    }
}

TAbacusSubjectNotifier& TAbacusSubjectNotifiers::NotifierOf(TAbacusSubjectNode* Node)
{
    return Node->FNotifier;
}

void NotifySubjectChange(TAbacusSubject* Subject, int Kind)
{
    // Takes the same path as a notification of the engine, so a disabled list or another Kind
    // drops it, and just the calling thread's nodes and views hear of it.
    if (Subject)
        TAbacusSubjectNotifiers::Instance().HandleNotification(Subject, Kind);
}
