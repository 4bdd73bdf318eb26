#pragma once

#include <QDateTime>
#include <QFileInfo>

#include <optional>

// The legacy agreements file whose conversion failed last (its path, size and modification
// time), kept in the program's registry key, so that a later start tells that same file from
// a changed one.

// Remembers that converting File failed now.
void RememberFailedConversion(const QFileInfo& File);
// When File, unchanged, is the one whose conversion failed last: the time of that try.
std::optional<QDateTime> FailedConversionOf(const QFileInfo& File);
// The legacy file was converted: nothing failed.
void ForgetFailedConversion();
