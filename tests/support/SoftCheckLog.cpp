/*
 * Picks failed soft checks out of Qt's messages by their category and gives them to the newest
 * living log, or fails the test when there is none.
 */
#include "support/SoftCheckLog.h"

#include <QMutex>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

QMutex GMutex;
TSoftCheckLog* GLog = nullptr;
QtMessageHandler GPrevious = nullptr;

void HandleMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Context.category && std::strcmp(Context.category, "quorva.check") == 0) {
        QMutexLocker Lock(&GMutex);
        if (GLog) {
            // GMutex is held here and is not recursive, so Record must not lock it.
            GLog->Record(Message);
            return;
        }
        // Without a log the message also goes on to the previous handler.
        ADD_FAILURE() << Message.toStdString();
    }
    GPrevious(Type, Context, Message);
}

} // namespace

TSoftCheckLog::TSoftCheckLog()
{
    QMutexLocker Lock(&GMutex);
    // Logs form a stack through FPrevious, so they must be destroyed newest first.
    FPrevious = std::exchange(GLog, this);
}

TSoftCheckLog::~TSoftCheckLog()
{
    QMutexLocker Lock(&GMutex);
    GLog = FPrevious;
}

QStringList TSoftCheckLog::Messages() const
{
    QMutexLocker Lock(&GMutex);
    return FMessages;
}

void FailTestsOnSoftChecks()
{
    GPrevious = qInstallMessageHandler(HandleMessage);
}
