#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

// The real readers the written files must open in: xlrd, olefile and LibreOffice headless.
namespace SpreadsheetReaders {
// Per file its sheets as dump_xls.py prints them.
QJsonArray ReadWithXlrd(const QStringList& Files);
// Per file its sheets' edges as xls_bounds.py prints them: fast also for full sheets.
QJsonArray XlrdBounds(const QStringList& Files);
// The bytes of one stream, as olefile reads it.
QByteArray OleStream(const QString& File, const QString& Stream);
// Converts every file to CSV with one LibreOffice run (its profile in Folder); the CSV text of
// each file's first sheet, in the order of Files.
QStringList ConvertWithLibreOffice(const QStringList& Files, const QString& Folder);
} // namespace SpreadsheetReaders
