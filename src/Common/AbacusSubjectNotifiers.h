#pragma once

#include "platform/persistence/InstantNotifiers.h"

#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

class TAbacusSubject;
class TAbacusSubjectNode;
class TAbacusSubjectNotifiers;
struct TAbacusSubjectBucket;

// A subject node's registration with the subject notifier list, inside the node. The node is
// filed with the other nodes whose reference names the same subject id, so that a change of a
// subject visits the nodes of that subject only, and the registration knows its slot there, so
// that it leaves in constant time. A node without a subject is filed nowhere.
class TAbacusSubjectNotifier
{
public:
    TAbacusSubjectNotifier() = default;
    ~TAbacusSubjectNotifier() { Leave(); }
    TAbacusSubjectNotifier(const TAbacusSubjectNotifier&) = delete;
    TAbacusSubjectNotifier& operator=(const TAbacusSubjectNotifier&) = delete;

    // Files Node, whose registration this is, under the id its subject reference names now,
    // in the calling thread's list. The node calls it whenever its reference may have changed.
    void Refile(TAbacusSubjectNode* Node);
    // Out of the list it is in, whichever thread's that is (a node made by a reader thread
    // may be released on another).
    void Leave();

private:
    friend class TAbacusSubjectNotifiers;
    TAbacusSubjectBucket* FBucket = nullptr;
    std::size_t FSlot = 0;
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

// The nodes filed under one subject id.
struct TAbacusSubjectBucket
{
    TAbacusSubjectNotifiers* List = nullptr;
    QString Id;
    // Side by side, so that a change reads them without chasing links.
    std::vector<TAbacusSubjectNode*> Nodes;
};

// Hands the changes of subject objects to the nodes that use them and to the views. There is
// one list per thread, as the persistence layer keeps its notifiers: a reader on another thread
// (the project validator) reaches nobody here.
class TAbacusSubjectNotifiers
{
public:
    static TAbacusSubjectNotifiers& Instance();
    ~TAbacusSubjectNotifiers();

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
    // The nodes filed in this list.
    int NotifierCount() const { return FCount; }
    // Before Subject's id changes to NewId: the nodes that hold it loaded follow it.
    void SubjectRenaming(TAbacusSubject* Subject, const QString& NewId);

private:
    friend class TAbacusSubjectNotifier;
    TAbacusSubjectNotifiers();
    void Link(TAbacusSubjectNode* Node, const QString& Id);
    static void Unlink(TAbacusSubjectNotifier* Notifier);
    static TAbacusSubjectNotifier& NotifierOf(TAbacusSubjectNode* Node);

    TInstantObjectNotifier FInner;
    std::unordered_map<QString, TAbacusSubjectBucket> FBuckets;
    int FCount = 0;
    int FDisableCount = 0;
    std::vector<TAbacusSubjectView*> FViews;
};

// Feeds a change of Subject into the notifier list; nothing without a subject.
void NotifySubjectChange(TAbacusSubject* Subject, int Kind);
