#pragma once

#include <QByteArray>
#include <QString>

// Creates a new empty file under a hidden unique name in Folder, ending in Suffix, with the
// mode every file the bridge writes gets (0666 less the umask), and returns its path. Raises
// Exception (Danish) when it cannot.
QString CreateHiddenFile(const QString& Folder, const QString& Suffix);

// Gives the complete file Source the name Target only when no file has that name: false when
// one has. Raises Exception (Danish) on any other failure.
bool LinkExclusive(const QString& Source, const QString& Target);
