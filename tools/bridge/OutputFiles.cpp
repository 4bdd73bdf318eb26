/*
 * Creates and names files without ever taking a name that is in use. Both functions leave the test
 * for an existing name to the system call itself, so no other process can slip in between test and
 * creation.
 */
#include "bridge/OutputFiles.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString CreateHiddenFile(const QString& Folder, const QString& Suffix)
{
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const QString Name = QDir(Folder).filePath(
            u".quorva-%1%2"_s.arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                .arg(Suffix));
        const int Handle =
            ::open(QFile::encodeName(Name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Handle >= 0) {
            ::close(Handle);
            return Name;
        }
        // Only a taken name is worth another random number; other errors, such as a missing
        // folder, would just repeat.
        if (errno != EEXIST)
            break;
    }
    throw Exception(u"Der kan ikke skrives i mappen %1: %2"_s.arg(Folder, SystemError()));
}

bool LinkExclusive(const QString& Source, const QString& Target)
{
    // link() fails when Target exists, where rename() would replace it.
    if (::link(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw Exception(u"Filen %1 kan ikke skrives: %2"_s.arg(Target, SystemError()));
}
