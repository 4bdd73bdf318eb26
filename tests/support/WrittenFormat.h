#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The format a written file is in, told by its first bytes: "xlsx" (a zip archive), "xls" (a
// compound file), "nsc" and "lp" (the order files' first records), "csv" (text that begins with a
// quoted field); "?" and the bytes in hexadecimal for anything else and "" for a file that cannot be read.
inline QString WrittenFormat(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QByteArray Bytes = File.read(16);
    if (Bytes.startsWith("PK\x03\x04"))
        return QStringLiteral("xlsx");
    if (Bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return QStringLiteral("xls");
    if (Bytes.startsWith("507.00"))
        return QStringLiteral("nsc");
    if (Bytes.startsWith("  101"))
        return QStringLiteral("lp");
    if (Bytes.startsWith("\""))
        return QStringLiteral("csv");
    return QStringLiteral("? ") + QString::fromLatin1(Bytes.toHex());
}
