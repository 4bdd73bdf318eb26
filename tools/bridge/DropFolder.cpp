/*
 * Turns content into new files in one folder and keeps mail header values on one line. A delivery
 * fills a hidden file, syncs it to disk and then links it to its visible name, so a reader of the
 * folder meets only complete files under visible names.
 */
#include "bridge/DropFolder.h"

#include "bridge/OutputFiles.h"
#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <unistd.h>

using namespace Qt::StringLiterals;

TDropFolder::TDropFolder(QString Folder)
    : FFolder(std::move(Folder))
{
}

QString TDropFolder::Deliver(const QString& Kind, const QString& Extension, const QByteArray& Content) const
{
    if (FFolder.trimmed().isEmpty())
        throw Exception(u"Der er ikke angivet en afleveringsmappe (indstillingen DropFolder)"_s);
    QDir Folder(FFolder);
    if (!Folder.mkpath(u"."_s))
        throw Exception(u"Afleveringsmappen %1 kan ikke oprettes"_s.arg(FFolder));
    const QString Stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    // Written whole under a hidden name, then linked to a name no other file has: a delivery
    // never replaces another, even one that another bridge makes at the same moment.
    const QString Hidden = CreateHiddenFile(FFolder, u'.' + Extension);
    // Runs on success too: the link is a second name for the same content, so removing the hidden
    // name leaves the delivered file.
    const auto RemoveHidden = qScopeGuard([&Hidden] { QFile::remove(Hidden); });
    QFile File(Hidden);
    // flush() hands Qt's buffer to the system and fsync() puts it on disk, so they must run in
    // this order, before the link.
    if (!File.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) ||
        File.write(Content) != Content.size() || !File.flush() || ::fsync(File.handle()) != 0)
        throw Exception(u"Filen %1 kan ikke skrives: %2"_s.arg(Hidden, File.errorString()));
    File.close();
    // Two deliveries of one kind in the same millisecond end in -1 and -2.
    for (int Counter = 1; Counter <= 1000; ++Counter) {
        const QString FileName =
            Folder.filePath(u"%1-%2-%3.%4"_s.arg(Kind, Stamp).arg(Counter).arg(Extension));
        if (LinkExclusive(Hidden, FileName))
            return FileName;
    }
    throw Exception(u"Der kan ikke dannes et nyt filnavn i %1"_s.arg(FFolder));
}

QString MailHeaderValue(const QString& Value)
{
    QString Line = Value;
    Line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Line;
}
