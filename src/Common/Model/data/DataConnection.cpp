/*
 * Turns a configured path into a connector on a database file. CreateDataConnector asks
 * ResolveDatabaseFile, which decides by the extension alone; for a data-link file it decodes the
 * text, picks out the data source and makes it absolute. Whether the resulting file exists is not
 * looked at here.
 */
#include "Common/Model/data/DataConnection.h"

#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// Data-link files are written by Windows as UTF-16 with a byte-order mark.
QString ReadDataLinkText(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(Format(u"Databaseforbindelsen \"%s\" kan ikke læses: %s", Path, File.errorString()));
    const QByteArray Bytes = File.readAll();
    const std::optional<QStringConverter::Encoding> Encoding = QStringConverter::encodingForData(Bytes);
    // Without a byte-order mark no encoding is detected and the text is read as UTF-8.
    QStringDecoder Decoder(Encoding.value_or(QStringConverter::Utf8));
    return Decoder.decode(Bytes);
}

QString DataSourceOf(const QString& DataLinkPath)
{
    // The quoted form is tried first, so a semicolon inside quotes stays in the value: Data
    // Source="My;Db.qdb" captures all of "My;Db.qdb", while an unquoted value ends at the
    // semicolon.
    static const QRegularExpression Entry(uR"((?:^|;|\n)\s*Data Source\s*=\s*("[^"]*"|[^;\r\n]*))"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch Match = Entry.match(ReadDataLinkText(DataLinkPath));
    QString Source = Match.hasMatch() ? Match.captured(1).trimmed() : QString();
    if (Source.size() >= 2 && Source.startsWith(u'"') && Source.endsWith(u'"'))
        Source = Source.mid(1, Source.size() - 2);
    // An entry that is missing, blank or just a pair of quotes ends up here alike.
    if (Source.isEmpty())
        throw Exception(
            Format(u"Databaseforbindelsen \"%s\" angiver ingen database (\"Data Source=\").", DataLinkPath));
    // An absolute source stays as it is; "db/Quorva.qdb" in "/srv/link.udl" gives
    // "/srv/db/Quorva.qdb".
    return QDir::cleanPath(QFileInfo(DataLinkPath).dir().absoluteFilePath(Source));
}

} // namespace

QString ResolveDatabaseFile(const QString& Path)
{
    const QString Suffix = QFileInfo(Path).suffix();
    if (Suffix.compare(u"udl"_s, Qt::CaseInsensitive) == 0)
        return DataSourceOf(Path);
    if (Suffix.isEmpty())
        throw Exception(Format(u"Databaseforbindelsen \"%s\" kan ikke åbnes: denne udgave af programmet "
                               u"understøtter kun databasefiler (f.eks. Quorva.qdb) og .udl-filer, hvis "
                               u"\"Data Source=\" angiver en databasefil.",
                               Path));
    return Path;
}

std::unique_ptr<TInstantSQLiteConnector> CreateDataConnector(const QString& Path, bool ReadWrite)
{
    // The connector takes a read-only flag, hence the negation.
    return std::make_unique<TInstantSQLiteConnector>(ResolveDatabaseFile(Path), !ReadWrite);
}
