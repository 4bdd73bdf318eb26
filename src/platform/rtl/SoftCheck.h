#pragma once

#include <QtGlobal>

// A soft check of a programmer error: when Condition does not hold, the failure is logged
// with its place (category "quorva.check", critical) and Action runs, so that the program
// recovers instead of ending in front of the user. Action may be empty when there is nothing
// to undo; the test programs fail a test whose code fails a soft check.
//
//     QUORVA_CHECK(Index < Count(), return nullptr);
#define QUORVA_CHECK(Condition, Action)                                                                     \
    if (Q_LIKELY(Condition)) {                                                                              \
    } else {                                                                                                \
        SoftCheckFailed(#Condition, __FILE__, __LINE__);                                                    \
        Action;                                                                                             \
    }                                                                                                       \
    do {                                                                                                    \
    } while (false)

// Logs the failed soft check of Condition at File and Line.
void SoftCheckFailed(const char* Condition, const char* File, int Line) noexcept;
