#pragma once

#include <QByteArray>
#include <QString>

// Where the stand-in delivers what a real service would send on: mails, orders and
// component requests become files in a folder the user chose.
class TDropFolder
{
public:
    explicit TDropFolder(QString Folder);

    // Writes Content as a new file "<Kind>-<time>-<n>.<Extension>" and returns its path.
    // Raises Exception (Danish) when no folder is set or the file cannot be written.
    QString Deliver(const QString& Kind, const QString& Extension, const QByteArray& Content) const;

private:
    QString FFolder;
};

// A header value of a mail file kept on one line, so that no value can add headers.
QString MailHeaderValue(const QString& Value);
