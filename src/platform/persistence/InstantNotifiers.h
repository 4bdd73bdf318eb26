#pragma once

#include <functional>

class TInstantObject;
struct QMetaObject;

// What happened to an object. The engine acts on Changed (0) and Disposed (2).
enum class TInstantNotification : int {
    Changed = 0,
    Created = 1,
    Disposed = 2,
    Refreshed = 3,
    Retrieved = 4,
    Stored = 5,
};

// Watches the objects of one class (and, on request, of its descendants) and calls its handler
// for each notification. Registers itself while it lives. Notifiers belong to the thread that
// made them: a reader on another thread notifies nobody here.
class TInstantObjectNotifier
{
public:
    using THandler = std::function<void(TInstantObject*, TInstantNotification)>;

    TInstantObjectNotifier(const QMetaObject* ObjectClass, bool IncludeDescendants, THandler Handler);
    ~TInstantObjectNotifier();
    TInstantObjectNotifier(const TInstantObjectNotifier&) = delete;
    TInstantObjectNotifier& operator=(const TInstantObjectNotifier&) = delete;

    bool Watches(const TInstantObject* Object) const;
    void Notify(TInstantObject* Object, TInstantNotification Notification) const;

private:
    const QMetaObject* FObjectClass;
    bool FIncludeDescendants;
    THandler FHandler;
};

// The thread's notifier list and its nested switch.
class TInstantObjectNotifiers
{
public:
    static void Disable();
    static void Enable();
    static bool IsEnabled();
    static void Notify(TInstantObject* Object, TInstantNotification Notification);
};

// Object notifications off for a scope, also when it is left by an exception.
class TInstantNotificationSuspender
{
public:
    TInstantNotificationSuspender() { TInstantObjectNotifiers::Disable(); }
    ~TInstantNotificationSuspender() { TInstantObjectNotifiers::Enable(); }
    TInstantNotificationSuspender(const TInstantNotificationSuspender&) = delete;
    TInstantNotificationSuspender& operator=(const TInstantNotificationSuspender&) = delete;
};
