/*
 * Formats discount-group numbers and texts for display from plain strings alone, so callers look
 * up the supplier and its mask beforehand.
 */
#include "Common/Model/suppliers/DiscountGroupTexts.h"

#include "platform/rtl/EditMask.h"

using namespace Qt::StringLiterals;

QString DisplayGroupNumber(const QString& GroupNumber, const QString& Mask)
{
    const QString Picture = Mask.section(u';', 0, 0);
    // CCC.CCC less its point has six places: 010203 becomes 010.203, while 0102 is returned
    // unchanged.
    if (Mask.startsWith(u'C') && GroupNumber.size() != QString(Picture).remove(u'.').size())
        return GroupNumber;
    // Masked text such as "123.   " loses the dangling point and the blanks, leaving "123".
    return FormatMaskText(Mask, GroupNumber).remove(u". "_s).remove(u" ."_s).trimmed();
}

QString DiscountGroupDisplayText(const QString& ShortName, const QString& Text)
{
    if (Text.startsWith(ShortName, Qt::CaseInsensitive))
        return Text;
    return ShortName + u" - " + Text;
}
