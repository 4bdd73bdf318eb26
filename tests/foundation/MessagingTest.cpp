/*
 * Checks how a publisher delivers named messages to its subscribers. Recorders subscribe under a
 * name, Publish calls them, and the tests compare the names each one received. The second test
 * changes the subscriptions from inside a delivery, which must neither skip the remaining
 * subscribers nor reach new ones too early.
 */
#include "foundation/Messaging.h"

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The name is recorded before OnMessage runs, so a call counts even when the callback unsubscribes
// the recorder.
class TRecorder : public IMessageSubscriber
{
public:
    void HandleMessage(const QString& MsgName, QObject*, QObject*) override
    {
        Received.append(MsgName);
        if (OnMessage)
            OnMessage();
    }
    QStringList Received;
    std::function<void()> OnMessage;
};

} // namespace

TEST(MessagePublisher, SubscribersAreCalledOncePerNameWhateverItsCase)
{
    TMessagePublisher Publisher;
    TRecorder First, Second;
    Publisher.Subscribe(u"DataChange"_s, &First);
    // Subscribing twice must not lead to two calls.
    Publisher.Subscribe(u"DataChange"_s, &First);
    Publisher.Subscribe(u"datachange"_s, &Second);
    Publisher.Subscribe(u"Other"_s, &Second);

    Publisher.Publish(u"DATACHANGE"_s, nullptr, nullptr);
    // Subscribers get the name as it was published, not as they spelled it.
    EXPECT_EQ(First.Received, QStringList{u"DATACHANGE"_s});
    EXPECT_EQ(Second.Received, QStringList{u"DATACHANGE"_s});

    Publisher.Unsubscribe(u"DataChange"_s, &First);
    Publisher.Unsubscribe(u"DataChange"_s, &Second);
    EXPECT_FALSE(Publisher.HasSubscribers(u"DataChange"_s));
    EXPECT_TRUE(Publisher.HasSubscribers(u"Other"_s));
    Publisher.Publish(u"DataChange"_s, nullptr, nullptr);
    // Unsubscribing from a name nobody uses has no effect.
    Publisher.Unsubscribe(u"Unknown"_s, &First);
    EXPECT_EQ(First.Received.size(), 1);
    EXPECT_EQ(Second.Received.size(), 1);
}

// A window that closes in response to a message leaves the list while it is being walked.
TEST(MessagePublisher, ASubscriberMayLeaveOrRemoveAnotherWhileBeingCalled)
{
    TMessagePublisher Publisher;
    TRecorder Leaving, Removed, Last, Newcomer;
    Leaving.OnMessage = [&] {
        Publisher.Unsubscribe(u"DataChange"_s, &Leaving);
        Publisher.Unsubscribe(u"DataChange"_s, &Removed);
        Publisher.Subscribe(u"DataChange"_s, &Newcomer);
    };
    for (TRecorder* Each : {&Leaving, &Removed, &Last})
        Publisher.Subscribe(u"DataChange"_s, Each);

    Publisher.Publish(u"DataChange"_s, nullptr, nullptr);
    EXPECT_EQ(Leaving.Received.size(), 1);
    // Removed was on the list when Publish began, but left before its turn. Newcomer joined during
    // the same delivery and has to wait for the next one.
    EXPECT_EQ(Removed.Received.size(), 0);
    EXPECT_EQ(Last.Received.size(), 1);
    EXPECT_EQ(Newcomer.Received.size(), 0);

    Publisher.Publish(u"DataChange"_s, nullptr, nullptr);
    EXPECT_EQ(Leaving.Received.size(), 1);
    EXPECT_EQ(Last.Received.size(), 2);
    EXPECT_EQ(Newcomer.Received.size(), 1);
}
