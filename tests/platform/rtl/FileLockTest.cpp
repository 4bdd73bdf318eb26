/*
 * Checks a lock between two holders of one lock file: waiting, timing out, waking on release, and
 * removing the file afterwards. Two lock objects in one process play the two programs, and a
 * helper thread does the release while the main thread is blocked.
 */
#include "platform/rtl/FileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

TEST(FileLockTest, ASecondHolderWaitsForTheReleaseOrTimesOut)
{
    const QTemporaryDir Dir;
    const QString Name = Dir.filePath(u"settings.ini.lock"_s);
    TFileLock First(Name);
    TFileLock Second(Name);
    QString Error;
    ASSERT_TRUE(First.Lock(1000, Error)) << Error.toStdString();

    QElapsedTimer Clock;
    Clock.start();
    EXPECT_FALSE(Second.Lock(300, Error));
    // Ten milliseconds of slack for timer granularity.
    EXPECT_GE(Clock.elapsed(), 290);
    EXPECT_EQ(Error, u"The file %1 is locked by another program"_s.arg(Name));

    std::thread Release([&First] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        First.Unlock();
    });
    Clock.restart();
    EXPECT_TRUE(Second.Lock(10000, Error)) << Error.toStdString();
    // The thread starts before the clock does, so slightly less than its 400 ms sleep may be
    // measured.
    EXPECT_GE(Clock.elapsed(), 350);
    EXPECT_LT(Clock.elapsed(), 5000) << "the release wakes the waiter";
    Release.join();
    EXPECT_TRUE(QFile::exists(Name));
    Second.Unlock();
    EXPECT_FALSE(QFile::exists(Name)) << "no lock file is left behind";
    // With a timeout of 0 the lock must be free at once, so a claim left by the earlier timeout
    // would fail here.
    EXPECT_TRUE(First.Lock(0, Error)) << "the waiter that timed out holds nothing";
}

TEST(FileLockTest, ALockFileThatCannotBeMadeIsAnError)
{
    TFileLock Lock(u"/nonexistent-folder/x.lock"_s);
    QString Error;
    EXPECT_FALSE(Lock.Lock(100, Error));
    EXPECT_TRUE(Error.startsWith(u"The lock file /nonexistent-folder/x.lock cannot be opened"_s))
        << Error.toStdString();
}

} // namespace
