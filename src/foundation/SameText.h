#pragma once

#include <QStringView>

// Equal texts when the letters A to Z are compared without regard to case (other letters must
// match exactly), as the original compared file extensions and profile names.
bool SameText(QStringView A, QStringView B);
