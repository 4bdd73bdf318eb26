#pragma once

#include <QString>
#include <QStringList>

// The supplier priority file beside the program: one supplier number a line, most preferred
// first. Lines may end with CR LF or LF.

// The numbers of FileName in file order; none when the file does not exist. Empty lines are
// kept: the priority list drops every line that names no supplier.
QStringList ReadPriorityFile(const QString& FileName);

// Writes Ids, one a line ended by CR LF as the Windows program wrote them, whole or not at all.
// Raises Exception with the file's name when it cannot be written.
void WritePriorityFile(const QString& FileName, const QStringList& Ids);
