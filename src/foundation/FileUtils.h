#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Writes Dest with the UTF-8 text of Source converted to ANSI (Windows-1252): a leading
// byte-order mark dropped, characters ANSI lacks as "?", at most MaxBytes of Source when above 0
// (a character cut there is left out). Raises "File not found: " and "File is empty: " (Dest is
// then left empty), and EConvertError naming the byte when Source is not valid UTF-8, so that no
// caller goes on with an empty text.
void ConvertUtf8FileToAnsi(const QString& Source, const QString& Dest, int MaxBytes);

// Whether the file exists and begins with EF BB BF.
bool HasUtf8Bom(const QString& FileName);

// Whether the file is to be read as UTF-8: it begins with the byte-order mark, or it is valid
// UTF-8 throughout and holds at least one multi-byte sequence (an ANSI text with Danish letters
// is not valid UTF-8, and an ASCII text reads the same either way).
bool IsUtf8File(const QString& FileName);

// S unchanged when shorter than 2 bytes or holding no UTF-8 multi-byte sequence; otherwise S
// decoded as UTF-8 and converted to ANSI. A malformed sequence raises EConvertError naming it.
QByteArray Utf8ToAnsiIfEncoded(const QByteArray& S);

// Bytes as strict UTF-8 (no overlong forms, surrogates or codes above U+10FFFF). A malformed
// sequence raises EConvertError naming its byte, counted from 1 plus Offset.
QString DecodeUtf8(QByteArrayView Bytes, qsizetype Offset = 0);

// Appends the names of the files in Folder that match Mask (hidden files included, in the
// order of the file system); "*.*" matches every name, as it did on Windows.
void ListFiles(const QString& Folder, const QString& Mask, QStringList& Strings);

// Makes sure Folder and its missing parents exist; one trailing separator is ignored. Raises
// Exception when a folder cannot be created.
void CreateFolderPath(const QString& Folder);
