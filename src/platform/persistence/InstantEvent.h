#pragma once

#include <utility>

// An event as small as a pointer pair: a receiver and a plain function, so that objects and
// attributes can carry events without the weight of std::function.
template <class... Args>
class TInstantEvent
{
public:
    using THandler = void (*)(void* Receiver, Args... Arguments);

    TInstantEvent() = default;
    TInstantEvent(void* Receiver, THandler Handler)
        : FReceiver(Receiver)
        , FHandler(Handler)
    {
    }
    // An event calling Method on Receiver: TInstantEvent<...>::Bind<&TFoo::Handler>(this).
    template <auto Method, class C>
    static TInstantEvent Bind(C* Receiver)
    {
        return TInstantEvent(Receiver, [](void* R, Args... Arguments) {
            (static_cast<C*>(R)->*Method)(std::forward<Args>(Arguments)...);
        });
    }

    explicit operator bool() const { return FHandler != nullptr; }
    void operator()(Args... Arguments) const { FHandler(FReceiver, std::forward<Args>(Arguments)...); }
    friend bool operator==(const TInstantEvent&, const TInstantEvent&) = default;

private:
    void* FReceiver = nullptr;
    THandler FHandler = nullptr;
};
