/*
 * Calls handlers when something happens to an object, using a notifier list and a disable count
 * that each thread keeps for itself. A notifier joins the list of the thread that constructs it
 * and must be destroyed on that thread, because the destructor searches the current thread's list.
 * A notification passes the disable count first, then each notifier's class filter.
 */
#include "platform/persistence/InstantNotifiers.h"

#include "platform/persistence/InstantObject.h"

#include <algorithm>
#include <vector>

namespace {
struct TNotifierList
{
    std::vector<TInstantObjectNotifier*> Notifiers;
    int DisableCount = 0;
};

TNotifierList& ThreadNotifiers()
{
    thread_local TNotifierList List;
    return List;
}
} // namespace

TInstantObjectNotifier::TInstantObjectNotifier(const QMetaObject* ObjectClass, bool IncludeDescendants,
                                               THandler Handler)
    : FObjectClass(ObjectClass)
    , FIncludeDescendants(IncludeDescendants)
    , FHandler(std::move(Handler))
{
    ThreadNotifiers().Notifiers.push_back(this);
}

TInstantObjectNotifier::~TInstantObjectNotifier()
{
    auto& List = ThreadNotifiers().Notifiers;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

bool TInstantObjectNotifier::Watches(const TInstantObject* Object) const
{
    const QMetaObject* Meta = Object->metaObject();
    // Without descendants the class must match exactly; inherits() accepts FObjectClass itself as
    // well.
    return FIncludeDescendants ? Meta->inherits(FObjectClass) : Meta == FObjectClass;
}

void TInstantObjectNotifier::Notify(TInstantObject* Object, TInstantNotification Notification) const
{
    if (FHandler && Watches(Object))
        FHandler(Object, Notification);
}

void TInstantObjectNotifiers::Disable()
{
    ++ThreadNotifiers().DisableCount;
}

void TInstantObjectNotifiers::Enable()
{
    auto& List = ThreadNotifiers();
    // A surplus call is ignored, so the count cannot go negative and cancel a later Disable.
    if (List.DisableCount > 0)
        --List.DisableCount;
}

bool TInstantObjectNotifiers::IsEnabled()
{
    return ThreadNotifiers().DisableCount == 0;
}

void TInstantObjectNotifiers::Notify(TInstantObject* Object, TInstantNotification Notification)
{
    auto& List = ThreadNotifiers();
    if (List.DisableCount > 0 || List.Notifiers.empty())
        return;
    // A handler may add or remove notifiers; walk a copy.
    const std::vector<TInstantObjectNotifier*> Notifiers = List.Notifiers;
    // The search in the live list skips a notifier that an earlier handler destroyed, since the
    // copy still holds its pointer.
    for (TInstantObjectNotifier* Notifier : Notifiers)
        if (std::find(List.Notifiers.begin(), List.Notifiers.end(), Notifier) != List.Notifiers.end())
            Notifier->Notify(Object, Notification);
}
