#include "Common/Model/data/PrivateDataManager.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

void Rename(const QString& From, const QString& To)
{
    QFile File(From);
    if (!File.rename(To))
        throw Exception(
            Format(u"Filen \"%s\" kan ikke omdøbes til \"%s\": %s", From, To, File.errorString()));
}

} // namespace

TPrivateDataManager::TPrivateDataManager(const QString& FileName)
    : FFileName(FileName)
{
}

QString TPrivateDataManager::BackupFileName(int Number) const
{
    const QFileInfo File(FFileName);
    const QString Suffix = File.suffix();
    return File.path() + u'/' + File.completeBaseName() + u"-backup"_s + QString::number(Number) +
           (Suffix.isEmpty() ? QString() : u'.' + Suffix);
}

void TPrivateDataManager::BackupFile()
{
    if (!QFile::exists(FFileName))
        return;
    int Number = 1;
    while (QFile::exists(BackupFileName(Number)))
        ++Number;
    Rename(FFileName, BackupFileName(Number));
}

void TPrivateDataManager::RestoreBackup()
{
    if (QFile::exists(FFileName) || !QFile::exists(BackupFileName(1)))
        return;
    int Number = 1;
    while (QFile::exists(BackupFileName(Number + 1)))
        ++Number;
    Rename(BackupFileName(Number), FFileName);
}
