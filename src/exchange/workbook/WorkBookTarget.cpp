/*
 * Wraps a QSaveFile that is open from construction on, and turns each failed open, write or commit
 * into an Exception naming the file and the device's error.
 */
#include "exchange/workbook/WorkBookTarget.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TWorkBookTarget::TWorkBookTarget(const QString& FileName)
    : FFile(FileName)
{
    // Writing straight into the target would defeat the point of the temporary file.
    FFile.setDirectWriteFallback(false);
    if (!FFile.open(QIODevice::WriteOnly))
        throw Exception(u"Cannot create file \"%1\". %2"_s.arg(FileName, FFile.errorString()));
}

void TWorkBookTarget::Write(const QByteArray& Bytes)
{
    // A short write counts as a failure too, like the -1 that QFile returns on an error.
    if (FFile.write(Bytes) != Bytes.size())
        throw Exception(u"Cannot write file \"%1\". %2"_s.arg(FFile.fileName(), FFile.errorString()));
}

void TWorkBookTarget::Commit()
{
    if (!FFile.commit())
        throw Exception(u"Cannot write file \"%1\". %2"_s.arg(FFile.fileName(), FFile.errorString()));
}
