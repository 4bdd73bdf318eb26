#pragma once

#include "platform/rtl/Exceptions.h"

#include <QString>

// Why a system call on a file failed, as a user reads it: Danish for what users meet most
// ("Disken er fuld", "Adgang nægtet"), the system's own text otherwise.
QString FileErrorText(int Error);

// Why writing a file failed: FileErrorText of Error (an errno value); when the system left
// none, Fallback (a device's own text), else that the file could not be written whole.
QString FileWriteReason(int Error, const QString& Fallback = QString());

// A file that could not be written, named with the reason, as the project's save says it:
// "Filen "<file>" kan ikke gemmes: <reason>".
class EFileWriteError : public Exception
{
public:
    EFileWriteError(QString FileName, QString Reason);

    const QString& FileName() const noexcept { return FFileName; }
    const QString& Reason() const noexcept { return FReason; }

private:
    QString FFileName;
    QString FReason;
};
