#include "platform/rtl/SoftCheck.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(SoftCheckCategory, "quorva.check")

void SoftCheckFailed(const char* Condition, const char* File, int Line) noexcept
{
    qCCritical(SoftCheckCategory, "Soft check failed: \"%s\" in %s:%d", Condition, File, Line);
}
