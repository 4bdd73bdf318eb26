#pragma once

#include <QStringView>

// Whether Text (trimmed), which has no comma, can only be a number with the point as decimal
// separator: it has a point and is no number grouped in threes after its points ("12.5", "3.75"
// and "0.125" are; "1.234" and "1.234.567" are not).
bool NeedsDecimalPoint(QStringView Text);
