#include "platform/rtl/FileErrors.h"

#include <cerrno>
#include <cstring>

QString FileErrorText(int Error)
{
    switch (Error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Disken er fuld");
    case EFBIG:
        return QStringLiteral("Filen er for stor");
    case EACCES:
    case EPERM:
        return QStringLiteral("Adgang nægtet");
    case EROFS:
        return QStringLiteral("Drevet er skrivebeskyttet");
    default:
        return QString::fromLocal8Bit(std::strerror(Error));
    }
}
