#pragma once

#include <QIODevice>
#include <QString>

// Writes all of Data to the open file File; false with the errno of the failure when the
// system takes less (a full disk gives a short write first, whose errno says nothing: the next
// write tells).
bool WriteAll(int File, const char* Data, qint64 Size, int& Error);

// A new file that a download is written into, written straight through (no buffer that
// would fail later) and never beyond a limit: an endless answer ends there, not on a full
// disk. A failed write gives the real reason in Danish ("Disken er fuld"), also after a short
// write, whose errno says nothing.
class TDownloadFile : public QIODevice
{
public:
    // Limit: the most it takes; LimitReason: the reason a write beyond it fails with.
    TDownloadFile(QString FileName, qint64 Limit, QString LimitReason);
    ~TDownloadFile() override;

    QString FileName() const { return FFileName; }
    // Creates the file (replacing none); false with errorString() when it cannot.
    bool Create();
    // Closes the file; false with errorString() when that failed.
    bool Finish();
    // The reason the last write failed, else empty.
    const QString& WriteFailure() const { return FWriteFailure; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* Data, qint64 MaxSize) override;
    qint64 writeData(const char* Data, qint64 Size) override;

private:
    QString FFileName;
    qint64 FLimit;
    QString FLimitReason;
    QString FWriteFailure;
    qint64 FWritten = 0;
    int FFile = -1;
};
