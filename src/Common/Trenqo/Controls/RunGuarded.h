#pragma once

#include <exception>
#include <utility>

// Shows what RunGuarded caught: nothing for EAbort, the message of any other Exception through
// the user interaction (UserInteraction().ShowError), and for anything else an internal error
// with the developer's text, which is logged as well.
void ShowGuardedError(std::exception_ptr Error) noexcept;

// Runs the body of an action or slot. Qt calls an exception that leaves a slot undefined
// behaviour, so every body the windows run goes through here. True when Body ran to its end.
//
//     connect(Action, &QAction::triggered, this, [this] { RunGuarded([this] { Save(); }); });
template <typename TBody>
bool RunGuarded(TBody&& Body) noexcept
{
    try {
        std::forward<TBody>(Body)();
        return true;
    } catch (...) {
        ShowGuardedError(std::current_exception());
        return false;
    }
}
