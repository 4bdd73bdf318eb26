#include "Common/AbacusSubjectNotifiers.h"

#include "Common/AbacusSubject.h"
#include "Common/AbacusSubjectNode.h"

#include <algorithm>
#include <mutex>

namespace {
// Guards the links of every thread's list: a node made on one thread may leave its list from
// another, and a thread's list may end while nodes filed in it live on.
std::mutex& LinkMutex()
{
    static std::mutex Mutex;
    return Mutex;
}
} // namespace

void TAbacusSubjectNotifier::Refile()
{
    const TInstantReference& Reference = FNode->SubjectReference();
    const QString Id = Reference.HasReference() ? Reference.ObjectId() : QString();
    TAbacusSubjectNotifiers& List = TAbacusSubjectNotifiers::Instance();
    const std::lock_guard Lock(LinkMutex());
    if (FBucket && FBucket->List == &List && FBucket->Id == Id)
        return;
    if (FBucket)
        TAbacusSubjectNotifiers::Unlink(this);
    if (!Id.isEmpty())
        List.Link(this, Id);
}

void TAbacusSubjectNotifier::Leave()
{
    const std::lock_guard Lock(LinkMutex());
    if (FBucket)
        TAbacusSubjectNotifiers::Unlink(this);
}

TAbacusSubjectView::TAbacusSubjectView()
{
    TAbacusSubjectNotifiers::Instance().AddView(this);
}

TAbacusSubjectView::~TAbacusSubjectView()
{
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
    for (auto& [Id, Bucket] : FBuckets)
        for (TAbacusSubjectNotifier* Notifier : Bucket.Notifiers)
            Notifier->FBucket = nullptr;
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
    if (FDisableCount > 0)
        --FDisableCount;
}

void TAbacusSubjectNotifiers::HandleNotification(TAbacusSubject* Subject, int Kind)
{
    if (IsDisabled() || !Subject)
        return;
    if (Kind != static_cast<int>(TInstantNotification::Changed) &&
        Kind != static_cast<int>(TInstantNotification::Disposed))
        return;
    // The nodes are collected first and held: dirtying a node frees its built content, whose
    // lines leave this list while it is walked, and asking a node may load its subject.
    std::vector<TInstantPtr<TAbacusSubjectNode>> Filed;
    {
        const std::lock_guard Lock(LinkMutex());
        if (const auto Found = FBuckets.find(Subject->Id()); Found != FBuckets.end()) {
            Filed.reserve(Found->second.Notifiers.size());
            for (TAbacusSubjectNotifier* Notifier : Found->second.Notifiers)
                Filed.emplace_back(Notifier->FNode);
        }
    }
    for (const auto& Node : Filed)
        if (Node->ReferencesSubject(Subject))
            Node->SubjectNotification(Subject, Kind);
    NotifyViews();
}

void TAbacusSubjectNotifiers::NotifyViews()
{
    const std::vector<TAbacusSubjectView*> Views = FViews;
    for (TAbacusSubjectView* View : Views)
        if (std::find(FViews.begin(), FViews.end(), View) != FViews.end())
            View->SubjectChanged();
}

void TAbacusSubjectNotifiers::SubjectRenaming(TAbacusSubject* Subject, const QString& NewId)
{
    std::vector<TAbacusSubjectNotifier*> Following;
    const std::lock_guard Lock(LinkMutex());
    const auto Found = FBuckets.find(Subject->Id());
    if (Found == FBuckets.end() || Subject->Id() == NewId)
        return;
    for (TAbacusSubjectNotifier* Notifier : Found->second.Notifiers) {
        TInstantReference& Reference = Notifier->FNode->SubjectReference();
        if (Reference.HasValue() && Reference.TInstantReference::Value() == Subject)
            Following.push_back(Notifier);
    }
    for (TAbacusSubjectNotifier* Notifier : Following) {
        Unlink(Notifier);
        Link(Notifier, NewId);
    }
}

void TAbacusSubjectNotifiers::Link(TAbacusSubjectNotifier* Notifier, const QString& Id)
{
    TAbacusSubjectBucket& Bucket = FBuckets[Id];
    if (!Bucket.List) {
        Bucket.List = this;
        Bucket.Id = Id;
    }
    Notifier->FBucket = &Bucket;
    Notifier->FSlot = Bucket.Notifiers.size();
    Bucket.Notifiers.push_back(Notifier);
    ++FCount;
}

// The last of the bucket takes the leaving one's slot.
void TAbacusSubjectNotifiers::Unlink(TAbacusSubjectNotifier* Notifier)
{
    TAbacusSubjectBucket* Bucket = Notifier->FBucket;
    TAbacusSubjectNotifier* Last = Bucket->Notifiers.back();
    Bucket->Notifiers[Notifier->FSlot] = Last;
    Last->FSlot = Notifier->FSlot;
    Bucket->Notifiers.pop_back();
    Notifier->FBucket = nullptr;
    TAbacusSubjectNotifiers* List = Bucket->List;
    --List->FCount;
    if (Bucket->Notifiers.empty()) {
        const QString Id = Bucket->Id;
        List->FBuckets.erase(Id);
    }
}

void NotifySubjectChange(TAbacusSubject* Subject, int Kind)
{
    if (Subject)
        TAbacusSubjectNotifiers::Instance().HandleNotification(Subject, Kind);
}
