#pragma once

#include <QString>

// The edit mask with which a supplier shows its discount-group numbers.
inline constexpr char16_t DiscountGroupMask[] = u"CCC.CCC;0;0";

// GroupNumber shown through Mask: a number whose length is not that of the mask's places stays
// as it is; otherwise the masked text without the points next to blanks, trimmed.
QString DisplayGroupNumber(const QString& GroupNumber, const QString& Mask);

// Text, preceded by the supplier's ShortName and " - " unless it already begins with the short
// name (in any case).
QString DiscountGroupDisplayText(const QString& ShortName, const QString& Text);
