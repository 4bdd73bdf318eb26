#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Applies an edit mask of the old program to a stored value, as its masked edits showed it.
// The mask has up to three fields separated by ";": the picture, "0" when the value holds no
// literal characters of the picture ("1" or no field when it does) and the blank character
// (default "_"). In the picture "0", "9", "#", "L", "l", "A", "a", "C" and "c" are places for
// characters of the value, ">" and "<" switch to upper and lower case and "<>" back to as-is,
// "!" is ignored, "\" takes the next character as a literal and every other character is a
// literal. Places for which the value has no character show the blank character.
QString FormatMaskText(QStringView EditMask, QStringView Value);
// The other way: the value that the mask shows exactly as Text, every place filled with a
// character it takes ("0" and "9" a digit, "#" a digit or a sign, "L" and "l" a letter, "A"
// and "a" a letter or a digit, "C" and "c" any character but the blank) and every literal
// where the picture has it; nothing when Text is not written so. Case switches ask nothing.
std::optional<QString> UnformatMaskText(QStringView EditMask, QStringView Text);
