#pragma once

#include <QString>
#include <QStringView>

// Applies an edit mask of the old program to a stored value, as its masked edits showed it.
// The mask has up to three fields separated by ";": the picture, "0" when the value holds no
// literal characters of the picture ("1" or no field when it does) and the blank character
// (default "_"). In the picture "0", "9", "#", "L", "l", "A", "a", "C" and "c" are places for
// characters of the value, ">" and "<" switch to upper and lower case and "<>" back to as-is,
// "!" is ignored, "\" takes the next character as a literal and every other character is a
// literal. Places for which the value has no character show the blank character.
QString FormatMaskText(QStringView EditMask, QStringView Value);
