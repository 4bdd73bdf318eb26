/*
 * Reads and writes a text file of ids, one a line, converting between ANSI bytes and QString on
 * the way. Writing goes through QSaveFile, so the former content stays until the commit succeeds.
 */
#include "Common/Model/suppliers/PriorityFile.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QStringList ReadPriorityFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.exists())
        return {};
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(u"Filen \"%1\" kan ikke læses: %2"_s.arg(FileName, File.errorString()));
    // The text "1\r\n2\r\n" splits into "1\r", "2\r" and an empty part, and ends as 1 and 2. An
    // empty file splits into one empty part and so gives no ids.
    QStringList Ids = AnsiToString(File.readAll()).split(u'\n');
    // The line break after the last line ends it; it starts no empty line.
    if (!Ids.isEmpty() && Ids.constLast().isEmpty())
        Ids.removeLast();
    for (QString& Id : Ids)
        if (Id.endsWith(u'\r'))
            Id.chop(1);
    return Ids;
}

void WritePriorityFile(const QString& FileName, const QStringList& Ids)
{
    QString Text;
    for (const QString& Id : Ids)
        Text += Id + u"\r\n";
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(StringToAnsi(Text)) < 0 || !File.commit())
        throw Exception(u"Filen \"%1\" kan ikke gemmes: %2"_s.arg(FileName, File.errorString()));
}
