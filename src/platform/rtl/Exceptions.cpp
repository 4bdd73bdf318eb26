/*
 * Makes the UTF-8 copy for what() from FMessage, which is initialised first.
 */
#include "platform/rtl/Exceptions.h"

Exception::Exception(QString Message)
    : FMessage(std::move(Message))
    , FUtf8(FMessage.toUtf8())
{
}

EAbort::EAbort()
    : Exception(QStringLiteral("Operation aborted"))
{
}
