// The labour time texts of a node, as the node views show and take them.

#include "Common/AbacusNode.h"

#include "foundation/utils/DateTimeUtils.h"

void TAbacusNode::SetDisplayLabourTimeLevel0Text(const QString& Text)
{
    if (Text != GetDisplayLabourTimeLevel0Text())
        SetDisplayLabourMinutesLevel0(TypedMinutes(Text));
}

void TAbacusNode::SetDisplayLabourTimeLevel1Text(const QString& Text)
{
    if (Text != DisplayLabourTimeLevel1Text())
        SetDisplayLabourMinutesLevel1(TypedMinutes(Text));
}

QString TAbacusNode::FormatLabourTime(double Minutes)
{
    return GetIsSubjectless() ? QString() : FormatMinutes(Minutes);
}

double TAbacusNode::LabourTime()
{
    return MinutesToDateTime(Price().Labour().Base());
}

QString TAbacusNode::LabourTimeText()
{
    return FormatDuration(LabourTime());
}
