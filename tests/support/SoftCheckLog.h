#pragma once

#include <QStringList>

// Collects the soft checks that fail while it lives, for tests of the checks themselves;
// outside one, a failed soft check fails the running test.
class TSoftCheckLog
{
public:
    TSoftCheckLog();
    ~TSoftCheckLog();
    TSoftCheckLog(const TSoftCheckLog&) = delete;
    TSoftCheckLog& operator=(const TSoftCheckLog&) = delete;

    QStringList Messages() const;
    // Called for each soft check that fails while the log is the newest one alive.
    void Record(const QString& Message) { FMessages << Message; }

private:
    TSoftCheckLog* FPrevious;
    QStringList FMessages;
};

// Installs the message handler that fails a test on a failed soft check (called by the mains).
void FailTestsOnSoftChecks();
