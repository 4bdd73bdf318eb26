#pragma once

#include <QString>

// Why the user database at Path cannot be used as it stands, as the user reads it: the path,
// why (a folder, no right to read or write it or its folder, the disk) and what to do. Empty
// when it can be used: a file this user may read and, with Writes, write, in a folder where
// the user may write (the database's journal lies beside it); or none, in a folder where one
// can be made. Without Writes (a database the system update brings) reading it is enough.
// Nothing is changed on disk.
QString UserDatabaseProblem(const QString& Path, bool Writes);
