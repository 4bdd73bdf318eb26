#pragma once

#include <QString>

// Exactly six characters, all of them the digits 0 to 9: a product's short number.
bool IsShortNumberText(const QString& Text);
