#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The N-th field of S split at Delimiter, counting from 1: N of 1 or less gives the first field,
// a field beyond the last or an empty field between two delimiters gives an empty text.
QString ExtractWord(QStringView S, int N, QChar Delimiter);

// OEM bytes to ANSI bytes, then every 0xA5 to 0xD8 (Ø) and every 0xA2 to 0xF8 (ø): files written
// under the US OEM page carry the Danish letters as the bytes of ¥ and ¢.
QByteArray OemToAnsiDanish(QByteArrayView S);
