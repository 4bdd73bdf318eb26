#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target of the project shares: the input as bytes, a check that ends the run
// with a message, and an application object for code that needs one.

// Ends the run (a finding) when a reader did not do what it must with an input it accepted.
#define QUORVA_FUZZ_CHECK(Condition)                                                                        \
    do {                                                                                                    \
        if (!(Condition)) {                                                                                 \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #Condition, __FILE__, __LINE__);        \
            std::abort();                                                                                   \
        }                                                                                                   \
    } while (false)

inline QByteArray FuzzInput(const uint8_t* Data, size_t Size)
{
    return QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

// Creates the run's QCoreApplication once (Qt's plugins and locale need one).
void EnsureFuzzApplication();
// Calls Write with the folder that QUORVA_FUZZ_SEEDS names, for a target that writes the seeds
// of a new corpus; nothing without the variable.
void WriteFuzzSeedsWhenAsked(void (*Write)(const QString& Folder));
