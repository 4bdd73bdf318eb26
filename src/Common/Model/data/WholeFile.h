#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes FileName whole or not at all: Write fills a temporary file beside it, which then
// replaces the file. The folder is created when missing; raises Exception (Danish) on failure.
void WriteWholeFile(const QString& FileName, const std::function<void(QIODevice& File)>& Write);
