#include "bridge/DropFolder.h"

#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    for (int Counter = 1; Counter <= 1000; ++Counter) {
        const QString FileName =
            Folder.filePath(u"%1-%2-%3.%4"_s.arg(Kind, Stamp).arg(Counter).arg(Extension));
        if (QFile::exists(FileName))
            continue;
        QSaveFile File(FileName);
        if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size() || !File.commit())
            throw Exception(u"Filen %1 kan ikke skrives: %2"_s.arg(FileName, File.errorString()));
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
