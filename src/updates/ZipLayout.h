#pragma once

#include <QString>

// Why the entries of the zip archive FileName do not each have bytes of their own, read from
// its central directory as written: two entries whose data overlap (one compressed stream
// read as many files, the trick of zip bombs), an entry reaching into the directory, or a
// directory that does not hold Entries entries. Empty when every entry's local header and data
// lie apart from all others'.
QString ZipLayoutFault(const QString& FileName, qint64 Entries);
