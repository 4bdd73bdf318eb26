#pragma once

#include <QObject>
#include <QString>

#include <vector>

// What a subscriber of the message publisher implements.
class IMessageSubscriber
{
public:
    virtual ~IMessageSubscriber() = default;
    virtual void HandleMessage(const QString& MsgName, QObject* Sender, QObject* Data) = 0;
};

class IMessagePublisher
{
public:
    virtual ~IMessagePublisher() = default;
    virtual void Subscribe(const QString& MsgName, IMessageSubscriber* Subscriber) = 0;
    virtual void Unsubscribe(const QString& MsgName, IMessageSubscriber* Subscriber) = 0;
};

// An in-process publish and subscribe hub keyed by message names (compared without regard to
// case). Subscribers are not owned: each unsubscribes before it is destroyed. Publishing calls
// the subscribers of a name in subscription order; one may subscribe or unsubscribe (itself
// or another) while being called, and a subscriber removed meanwhile is not called.
class TMessagePublisher : public QObject, public IMessagePublisher
{
    Q_OBJECT

public:
    using QObject::QObject;

    void Subscribe(const QString& MsgName, IMessageSubscriber* Subscriber) override;
    void Unsubscribe(const QString& MsgName, IMessageSubscriber* Subscriber) override;
    void Publish(const QString& MsgName, QObject* Sender, QObject* Data);
    bool HasSubscribers(const QString& MsgName) const;

private:
    struct TTopic
    {
        QString Name;
        std::vector<IMessageSubscriber*> Subscribers;
    };

    TTopic* FindTopic(const QString& MsgName);
    const TTopic* FindTopic(const QString& MsgName) const;

    std::vector<TTopic> FTopics;
};
