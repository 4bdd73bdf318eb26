/*
 * Turns a caught exception into a message for the user by throwing it again and sorting it by
 * type. Nothing gets out, since a failure while showing the message is caught and only logged.
 */
#include "Common/Trenqo/Controls/RunGuarded.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/Exceptions.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

void ShowInternalError(const QString& Detail)
{
    qCritical().noquote() << "Unexpected exception in an action:" << Detail;
    UserInteraction().ShowError(u"Der opstod en intern fejl i programmet: %1"_s.arg(Detail));
}

} // namespace

void ShowGuardedError(std::exception_ptr Error) noexcept
{
    try {
        try {
            // An exception_ptr does not show its type, so it is thrown again; EAbort has to be
            // caught before the more general Exception.
            std::rethrow_exception(Error);
        } catch (const EAbort&) {
        } catch (const Exception& E) {
            UserInteraction().ShowError(E.Message());
        } catch (const std::exception& E) {
            ShowInternalError(QString::fromUtf8(E.what()));
        } catch (...) {
            ShowInternalError(u"an exception of unknown type"_s);
        }
    } catch (...) {
        // Showing the error failed in turn; nothing may leave the slot.
        qCritical("An error could not be shown");
    }
}
