#pragma once

#include "platform/persistence/InstantObject.h"

#include <array>
#include <cstddef>
#include <utility>

// InstantCast for the calculation's hot paths (parents, subjects and factor contexts are
// tested for every line and level). The answer is remembered per class: a class's ancestry
// never changes, so it never goes stale, and a few slots cover the classes a calculation
// alternates between.
template <class T>
bool AbacusIsA(const TInstantObject* Object)
{
    if (!Object)
        return false;
    // Per thread, so that a reader on another thread never sees a half-written slot.
    thread_local std::array<std::pair<const QMetaObject*, bool>, 4> Seen{};
    thread_local std::size_t Next = 0;
    const QMetaObject* Class = Object->metaObject();
    for (const auto& [Known, Answer] : Seen)
        if (Known == Class)
            return Answer;
    const bool Answer = Class->inherits(&T::staticMetaObject);
    Seen[Next++ % Seen.size()] = {Class, Answer};
    return Answer;
}

template <class T>
T* AbacusCast(TInstantObject* Object)
{
    return AbacusIsA<T>(Object) ? static_cast<T*>(Object) : nullptr;
}
