#pragma once

#include "platform/persistence/InstantNotifiers.h"

#include <functional>
#include <vector>

class TAbacusSubject;
class TAbacusSubjectNode;

// A subject node's registration with the subject notifier list. It is a link of an intrusive
// list inside the node, so that a project of many lines registers and unregisters its lines
// in constant time each, without an allocation.
class TAbacusSubjectNotifier
{
public:
    explicit TAbacusSubjectNotifier(TAbacusSubjectNode* Node);
    ~TAbacusSubjectNotifier();
    TAbacusSubjectNotifier(const TAbacusSubjectNotifier&) = delete;
    TAbacusSubjectNotifier& operator=(const TAbacusSubjectNotifier&) = delete;

    TAbacusSubjectNode* Node() const { return FNode; }

private:
    friend class TAbacusSubjectNotifiers;
    TAbacusSubjectNode* FNode;
    TAbacusSubjectNotifier* FPrevious = nullptr;
    TAbacusSubjectNotifier* FNext = nullptr;
};

// Something that wants to know when any subject changed (a view showing subjects).
class TAbacusSubjectView
{
public:
    TAbacusSubjectView();
    virtual ~TAbacusSubjectView();
    TAbacusSubjectView(const TAbacusSubjectView&) = delete;
    TAbacusSubjectView& operator=(const TAbacusSubjectView&) = delete;

    virtual void SubjectChanged();
    std::function<void(TAbacusSubjectView& Sender)> OnChange;
};

// Hands the changes of subject objects to the nodes that use them and to the views. There is
// one list per thread, as the persistence layer keeps its notifiers: a reader on another thread
// (the project validator) reaches nobody here.
class TAbacusSubjectNotifiers
{
public:
    static TAbacusSubjectNotifiers& Instance();

    void AddView(TAbacusSubjectView* View);
    void RemoveView(TAbacusSubjectView* View);
    int ViewCount() const { return static_cast<int>(FViews.size()); }
    TAbacusSubjectView* View(int Index) const { return FViews.at(Index); }
    void Disable() { ++FDisableCount; }
    void Enable();
    bool IsDisabled() const { return FDisableCount > 0; }
    // Kind 0 (changed) and 2 (deleted) reach the nodes of Subject and then every view.
    void HandleNotification(TAbacusSubject* Subject, int Kind);
    void NotifyViews();
    int NotifierCount() const { return FCount; }

private:
    friend class TAbacusSubjectNotifier;
    TAbacusSubjectNotifiers();
    void Link(TAbacusSubjectNotifier* Notifier);
    void Unlink(TAbacusSubjectNotifier* Notifier);

    TInstantObjectNotifier FInner;
    TAbacusSubjectNotifier* FFirst = nullptr;
    int FCount = 0;
    int FDisableCount = 0;
    std::vector<TAbacusSubjectView*> FViews;
};

// Feeds a change of Subject into the notifier list; nothing without a subject.
void NotifySubjectChange(TAbacusSubject* Subject, int Kind);
