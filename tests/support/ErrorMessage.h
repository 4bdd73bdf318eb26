#pragma once

#include "platform/rtl/Exceptions.h"

#include <QString>
#include <functional>

// The message of the Exception that Action raises, or "no error", so that a table of
// failures can compare the exact texts.
inline QString ErrorMessage(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exception& E) {
        return E.Message();
    }
    return QStringLiteral("no error");
}
