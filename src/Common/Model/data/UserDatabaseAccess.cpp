#include "Common/Model/data/UserDatabaseAccess.h"

#include "platform/rtl/FileErrors.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString Problem(const QString& Path, const QString& Why, const QString& WhatToDo)
{
    return Format(u"Brugerdatabasen \"%s\" kan ikke bruges: %s.\r\r%s", Path, Why, WhatToDo);
}

// What a failed system call on the database (InFolder: on the folder it lies in) means; Rights
// says what the user must be allowed to do with the file.
QString ErrorProblem(const QString& Path, int Error, bool InFolder, const QString& Rights = QString())
{
    const QString Folder = QFileInfo(Path).absolutePath();
    switch (Error) {
    case EACCES:
    case EPERM:
        if (InFolder)
            return Problem(
                Path, Format(u"du har ikke ret til at skrive i mappen \"%s\"", Folder),
                Format(u"Giv din bruger adgang til at skrive i mappen \"%s\", og start programmet igen.",
                       Folder));
        return Problem(
            Path, Format(u"du har ikke ret til at %s filen", Rights),
            Format(u"Giv din bruger adgang til at %s filen (den tilhører måske en anden bruger), og "
                   u"start programmet igen.",
                   Rights));
    case EROFS:
        return Problem(
            Path, u"drevet, den ligger på, er skrivebeskyttet"_s,
            u"Gør drevet skrivbart, eller vælg en database på et drev, der kan skrives på, og start "
            u"programmet igen."_s);
    default:
        return Problem(Path, Format(u"den kan ikke åbnes (%s)", FileErrorText(Error)),
                       u"Kontrollér disken, og start programmet igen."_s);
    }
}

// SQLite writes the database's journal beside it: without the right to write in the folder,
// no change of the database could be stored, nor a missing one made.
QString FolderProblem(const QString& Path)
{
    if (::access(QFile::encodeName(QFileInfo(Path).absolutePath()).constData(), W_OK | X_OK) != 0)
        return ErrorProblem(Path, errno, true);
    return QString();
}

} // namespace

QString UserDatabaseProblem(const QString& Path, bool Writes)
{
    const QByteArray Name = QFile::encodeName(Path);
    struct stat Status = {};
    if (::stat(Name.constData(), &Status) != 0)
        return errno == ENOENT ? FolderProblem(Path) : ErrorProblem(Path, errno, true);
    const QString Move = u"Flyt eller omdøb %1, så programmet kan oprette en ny brugerdatabase, og start "
                         u"programmet igen."_s;
    if (S_ISDIR(Status.st_mode))
        return Problem(Path, u"det er en mappe og ikke en fil"_s, Move.arg(u"mappen"_s));
    if (!S_ISREG(Status.st_mode))
        return Problem(Path, u"det er ikke en almindelig fil"_s, Move.arg(u"den"_s));
    const int Descriptor = ::open(Name.constData(), (Writes ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
    if (Descriptor < 0)
        return ErrorProblem(Path, errno, false, Writes ? u"læse og skrive"_s : u"læse"_s);
    ::close(Descriptor);
    return Writes ? FolderProblem(Path) : QString();
}
