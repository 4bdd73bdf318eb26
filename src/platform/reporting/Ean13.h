#pragma once

#include <QString>

// The 95 modules of an EAN-13 symbol ('1' a bar, '0' a space) for exactly 13 digits, taken
// as given (the last digit is not checked); empty for anything else.
QString Ean13Modules(const QString& Digits);
