#pragma once

#include <QString>

// The result of Find for the longest leading part of Code (at least one character) for which it
// answers something; an empty result when none does, or when Code is empty. A supplier finds an
// article's discount group by its discount code this way.
template <typename TFind>
auto FindByLongestPrefix(const QString& Code, TFind Find) -> decltype(Find(Code))
{
    for (qsizetype Length = Code.size(); Length >= 1; --Length)
        if (auto Found = Find(Code.first(Length)))
            return Found;
    return {};
}
