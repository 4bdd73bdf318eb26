#pragma once

#include "platform/persistence/InstantNotifiers.h"

#include <QHash>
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
// that it leaves in constant time. A node without a subject is filed nowhere. A node waits
// unfiled until the list is first asked for the nodes of a subject: reading a project files
// nothing by id until a subject changes.
class TAbacusSubjectNotifier
{
public:
    TAbacusSubjectNotifier() = default;
    ~TAbacusSubjectNotifier() { Leave(); }
    TAbacusSubjectNotifier(const TAbacusSubjectNotifier&) = delete;
    TAbacusSubjectNotifier& operator=(const TAbacusSubjectNotifier&) = delete;

    // Files Node, whose registration this is, under the id its subject reference names (when
    // the list next looks), in the calling thread's list. The node calls it whenever its
    // reference may have changed.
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

// A subject id with its hash, worked out once: the table compares hashes before texts and
// never hashes a filed id again.
struct TAbacusSubjectKey
{
    explicit TAbacusSubjectKey(const QString& Id)
        : Id(Id)
        , Hash(qHash(Id))
    {
    }
    QString Id;
    size_t Hash;
    friend bool operator==(const TAbacusSubjectKey& A, const TAbacusSubjectKey& B)
    {
        return A.Hash == B.Hash && A.Id == B.Id;
    }
    struct THash
    {
        size_t operator()(const TAbacusSubjectKey& Key) const noexcept { return Key.Hash; }
    };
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
    // The nodes filed in this list, those waiting to be filed included.
    int NotifierCount() const { return FCount; }
    // Before Subject's id changes to NewId: the nodes that hold it loaded follow it.
    void SubjectRenaming(TAbacusSubject* Subject, const QString& NewId);

private:
    friend class TAbacusSubjectNotifier;
    TAbacusSubjectNotifiers();
    void Link(TAbacusSubjectNode* Node, const QString& Id);
    void Wait(TAbacusSubjectNode* Node);
    // Files the waiting nodes under their ids.
    void FileWaiting();
    static void Unlink(TAbacusSubjectNotifier* Notifier);
    static TAbacusSubjectNotifier& NotifierOf(TAbacusSubjectNode* Node);
    static void Enter(TAbacusSubjectBucket& Bucket, TAbacusSubjectNode* Node);

    TInstantObjectNotifier FInner;
    // The nodes not filed by id yet, in a bucket of their own.
    TAbacusSubjectBucket FWaiting{this, {}, {}};
    std::unordered_map<TAbacusSubjectKey, TAbacusSubjectBucket, TAbacusSubjectKey::THash> FBuckets;
    int FCount = 0;
    int FDisableCount = 0;
    std::vector<TAbacusSubjectView*> FViews;
};

// Feeds a change of Subject into the notifier list; nothing without a subject.
void NotifySubjectChange(TAbacusSubject* Subject, int Kind);
