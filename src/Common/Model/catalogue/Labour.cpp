/*
 * Supplies the name of the labour kind and the mask for a labour number.
 */
#include "Common/Model/catalogue/Labour.h"

#include "foundation/utils/UserTexts.h"

using namespace Qt::StringLiterals;

QString TLabour::GetSubjectTypeName()
{
    return SKindLabour.toString();
}

const QString TLabour::NumberMask = u"999999.999999;0;_"_s;

QString TLabour::GetNumberMask()
{
    return NumberMask;
}
