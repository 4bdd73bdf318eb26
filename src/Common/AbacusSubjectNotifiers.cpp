#include "Common/AbacusSubjectNotifiers.h"

#include "Common/AbacusSubject.h"
#include "Common/AbacusSubjectNode.h"

#include <algorithm>

TAbacusSubjectNotifier::TAbacusSubjectNotifier(TAbacusSubjectNode* Node)
    : FNode(Node)
{
    TAbacusSubjectNotifiers::Instance().Link(this);
}

TAbacusSubjectNotifier::~TAbacusSubjectNotifier()
{
    TAbacusSubjectNotifiers::Instance().Unlink(this);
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
    // lines leave this list while it is walked.
    std::vector<TInstantPtr<TAbacusSubjectNode>> Nodes;
    for (TAbacusSubjectNotifier* Notifier = FFirst; Notifier; Notifier = Notifier->FNext)
        if (Notifier->FNode->ReferencesSubject(Subject))
            Nodes.emplace_back(Notifier->FNode);
    for (const auto& Node : Nodes)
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

void TAbacusSubjectNotifiers::Link(TAbacusSubjectNotifier* Notifier)
{
    Notifier->FNext = FFirst;
    if (FFirst)
        FFirst->FPrevious = Notifier;
    FFirst = Notifier;
    ++FCount;
}

void TAbacusSubjectNotifiers::Unlink(TAbacusSubjectNotifier* Notifier)
{
    if (Notifier->FPrevious)
        Notifier->FPrevious->FNext = Notifier->FNext;
    else
        FFirst = Notifier->FNext;
    if (Notifier->FNext)
        Notifier->FNext->FPrevious = Notifier->FPrevious;
    Notifier->FPrevious = Notifier->FNext = nullptr;
    --FCount;
}

void NotifySubjectChange(TAbacusSubject* Subject, int Kind)
{
    if (Subject)
        TAbacusSubjectNotifiers::Instance().HandleNotification(Subject, Kind);
}
