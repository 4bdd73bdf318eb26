/*
 * Routes requests for user interaction through one process-wide pointer: UserInteraction returns
 * the installed implementation, or a headless one that answers at once. SetUserInteraction swaps
 * the pointer and hands back the old one, so a caller can put it back afterwards.
 */
#include "Common/Trenqo/TrenqoInteraction.h"

#include <QDebug>

namespace {

IUserInteraction* GInstalled = nullptr;

THeadlessInteraction& Headless()
{
    static THeadlessInteraction Instance;
    return Instance;
}

} // namespace

void THeadlessInteraction::SetBusyCursor(bool) {}

void THeadlessInteraction::ProcessMessages() {}

bool THeadlessInteraction::Confirm(const QString&, bool DefaultYes)
{
    return DefaultYes;
}

bool THeadlessInteraction::Choose(const QString&, const QString&, const QStringList&, QString&)
{
    // Choice keeps the text the caller preselected; the result alone tells that nothing was
    // picked.
    return false;
}

bool THeadlessInteraction::Input(const QString&, const QString&, QString&, bool)
{
    return false;
}

void THeadlessInteraction::ShowMessage(const QString& Msg)
{
    qInfo().noquote() << Msg;
}

void THeadlessInteraction::ShowError(const QString& Msg)
{
    qWarning().noquote() << Msg;
}

bool THeadlessInteraction::Progress(const QString&, int)
{
    // True means carry on, so a headless operation is not stopped from here.
    return true;
}

IUserInteraction& UserInteraction()
{
    return GInstalled ? *GInstalled : Headless();
}

IUserInteraction* SetUserInteraction(IUserInteraction* Interaction)
{
    IUserInteraction* Previous = GInstalled;
    GInstalled = Interaction;
    return Previous;
}
