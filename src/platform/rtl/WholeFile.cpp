#include "platform/rtl/WholeFile.h"

#include "platform/rtl/FileErrors.h"

#include <QSaveFile>

#include <cerrno>

// A save file that keeps the errno of its first failed write: Qt reports a write that the disk
// took only in part as "Unknown error", and later writes of a painter or serializer that fail
// are not checked by them.
class TWholeFile::TDevice : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

    bool Failed() const { return FFailed; }
    int FirstError() const { return FFirstError; }

protected:
    qint64 writeData(const char* Data, qint64 Length) override
    {
        errno = 0;
        const qint64 Count = QSaveFile::writeData(Data, Length);
        if (Count != Length && !FFailed) {
            FFailed = true;
            FFirstError = errno;
        }
        return Count;
    }

private:
    bool FFailed = false;
    int FFirstError = 0;
};

TWholeFile::TWholeFile(QString FileName)
    : FFileName(std::move(FileName))
    , FDevice(std::make_unique<TDevice>(FFileName))
{
    // Writing straight into the target would defeat the point of the temporary file.
    FDevice->setDirectWriteFallback(false);
    errno = 0;
    if (!FDevice->open(QIODevice::WriteOnly))
        Fail(errno, DeviceText());
}

TWholeFile::~TWholeFile() = default;

QFileDevice& TWholeFile::Device()
{
    return *FDevice;
}

void TWholeFile::Write(QByteArrayView Bytes)
{
    if (FDevice->write(Bytes.data(), Bytes.size()) != Bytes.size())
        Fail(FDevice->FirstError(), DeviceText());
}

void TWholeFile::Commit()
{
    if (FDevice->Failed())
        Fail(FDevice->FirstError(), DeviceText());
    errno = 0;
    if (!FDevice->flush())
        Fail(errno, DeviceText());
    errno = 0;
    if (!FDevice->commit())
        Fail(errno, DeviceText());
}

// The device's own text, only when it set one: a write the disk took in part leaves Qt's
// "Unknown error".
QString TWholeFile::DeviceText() const
{
    return FDevice->error() == QFileDevice::NoError ? QString() : FDevice->errorString();
}

void TWholeFile::Fail(int Error, const QString& Fallback) const
{
    throw EFileWriteError(FFileName, FileWriteReason(Error, Fallback));
}
