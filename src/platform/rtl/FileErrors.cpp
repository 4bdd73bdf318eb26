/*
 * Words the reasons for file errors, from an errno value where there is one. Callers must save
 * errno before other calls can change it.
 */
#include "platform/rtl/FileErrors.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

QString FileErrorText(int Error)
{
    switch (Error) {
    case ENOSPC:
    case EDQUOT:
        return u"Disken er fuld"_s;
    case EFBIG:
        return u"Filen er for stor"_s;
    case EACCES:
    case EPERM:
        return u"Adgang nægtet"_s;
    case EROFS:
        return u"Drevet er skrivebeskyttet"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(Error));
    }
}

QString FileWriteReason(int Error, const QString& Fallback)
{
    // An errno value wins over the device's own text.
    if (Error != 0)
        return FileErrorText(Error);
    return Fallback.isEmpty() ? u"filen kunne ikke skrives færdig"_s : Fallback;
}

// The base builds its message before the members move the two strings away.
EFileWriteError::EFileWriteError(QString FileName, QString Reason)
    : Exception(u"Filen \"%1\" kan ikke gemmes: %2"_s.arg(FileName, Reason))
    , FFileName(std::move(FileName))
    , FReason(std::move(Reason))
{
}
