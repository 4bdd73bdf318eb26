/*
 * Keeps a list of topics, each a message name with its subscribers, and calls those subscribers in
 * turn when a message is published under that name. The lookup by name is shared and ignores case.
 * A topic exists only while it has a subscriber: subscribing creates it and the last unsubscribing
 * erases it. Adding or erasing topics can move the others in memory, so a topic pointer must not
 * be kept across a handler call.
 */
#include "foundation/Messaging.h"

#include <algorithm>

const TMessagePublisher::TTopic* TMessagePublisher::FindTopic(const QString& MsgName) const
{
    const auto It = std::find_if(FTopics.begin(), FTopics.end(), [&](const TTopic& Topic) {
        return Topic.Name.compare(MsgName, Qt::CaseInsensitive) == 0;
    });
    return It != FTopics.end() ? &*It : nullptr;
}

TMessagePublisher::TTopic* TMessagePublisher::FindTopic(const QString& MsgName)
{
    return const_cast<TTopic*>(std::as_const(*this).FindTopic(MsgName));
}

void TMessagePublisher::Subscribe(const QString& MsgName, IMessageSubscriber* Subscriber)
{
    TTopic* Topic = FindTopic(MsgName);
    if (Topic == nullptr)
        Topic = &FTopics.emplace_back(TTopic{MsgName, {}});
    // Subscribing twice under one name leaves a single entry, so a message arrives once and one
    // Unsubscribe is enough.
    if (std::find(Topic->Subscribers.begin(), Topic->Subscribers.end(), Subscriber) ==
        Topic->Subscribers.end())
        Topic->Subscribers.push_back(Subscriber);
}

void TMessagePublisher::Unsubscribe(const QString& MsgName, IMessageSubscriber* Subscriber)
{
    TTopic* Topic = FindTopic(MsgName);
    if (Topic == nullptr)
        return;
    std::erase(Topic->Subscribers, Subscriber);
    // HasSubscribers tests only whether the topic exists, so an empty one must not stay.
    if (Topic->Subscribers.empty())
        FTopics.erase(FTopics.begin() + (Topic - FTopics.data()));
}

bool TMessagePublisher::HasSubscribers(const QString& MsgName) const
{
    return FindTopic(MsgName) != nullptr;
}

void TMessagePublisher::Publish(const QString& MsgName, QObject* Sender, QObject* Data)
{
    const TTopic* Topic = FindTopic(MsgName);
    if (Topic == nullptr)
        return;
    // The handlers may change the lists: walk a copy and skip whoever left meanwhile.
    const std::vector<IMessageSubscriber*> Snapshot = Topic->Subscribers;
    for (IMessageSubscriber* Subscriber : Snapshot) {
        // Looked up anew for each subscriber, as the last handler may have erased the topic or
        // made FTopics reallocate. Subscribers added meanwhile are not in Snapshot and miss this
        // message.
        const TTopic* Current = FindTopic(MsgName);
        if (Current == nullptr)
            return;
        if (std::find(Current->Subscribers.begin(), Current->Subscribers.end(), Subscriber) !=
            Current->Subscribers.end())
            Subscriber->HandleMessage(MsgName, Sender, Data);
    }
}
