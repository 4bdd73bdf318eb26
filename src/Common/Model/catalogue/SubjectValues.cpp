// The subject's number and values as users see them (declared in Subject.h).
#include "Common/Model/catalogue/Subject.h"

#include "Common/Model/project/Project.h"
#include "foundation/utils/DateTimeUtils.h"

#include "platform/rtl/EditMask.h"
#include "platform/rtl/Format.h"

#include <QLocale>

#include <optional>

namespace {

// The value of Text as the user's locale writes numbers; nothing for other text.
std::optional<double> DisplayedValue(const QString& Text)
{
    bool Ok = false;
    const double Value = QLocale().toDouble(Text, &Ok);
    return Ok ? std::optional<double>(Value) : std::nullopt;
}

} // namespace

// For a work price inside a project the time follows from the money: a labour price of 120 with a
// time factor of 4 gives 30, taken as minutes. Otherwise LabourTime stands.
double TSubject::OperationTime()
{
    TProject* Project = GetProject();
    if (!Project || !GetIsWorkPrice())
        return LabourTime();
    return MinutesToDateTime(LabourPrice() / Project->TimeFactor());
}

QString TSubject::OperationTimeText()
{
    return FormatDuration(OperationTime());
}

QString TSubject::GetDisplayArticleValue()
{
    return FormatFloat(u",0.00", ArticlePrice());
}

QString TSubject::GetDisplayLabourValue()
{
    return FormatFloat(u",0.00", LabourPrice());
}

void TSubject::SetDisplayArticleValue(const QString& Text)
{
    // Text the locale cannot read as a number, an empty one included, leaves the old value
    // standing and raises nothing.
    if (const auto Value = DisplayedValue(Text))
        SetArticleValue(*Value);
}

void TSubject::SetDisplayLabourValue(const QString& Text)
{
    if (const auto Value = DisplayedValue(Text))
        SetLabourValue(*Value);
}

QString TSubject::GetDisplayNumber()
{
    const QString Mask = GetDisplayNumberMask();
    const QString Number = GetNumber();
    // Only a complete number goes through the mask; a partial one is shown as its bare characters.
    if (Mask.isEmpty() || Number.isEmpty() || !GetIsNumberComplete())
        return Number;
    return FormatMaskText(Mask, Number);
}

QString TSubject::GetDisplayNumberMask()
{
    QString Mask = GetNumberMask();
    // TypedSubjectNumber accepts both separators, so a number shown with "-" can be typed back.
    if (GetIsDetached())
        Mask.replace(u'.', u'-');
    return Mask;
}
