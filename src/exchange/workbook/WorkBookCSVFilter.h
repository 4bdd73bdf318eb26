#pragma once

#include "exchange/workbook/WorkBookFilters.h"

#include <memory>

class QIODevice;
class TWholeFile;

// A filter that writes its file as a stream of bytes: into the target file, or into a device
// the caller owns.
class TWorkBookStreamFileFilter : public TWorkBookFileFilter
{
public:
    // Raises EFileWriteError when the target's folder cannot take the file.
    explicit TWorkBookStreamFileFilter(QString FileName);
    explicit TWorkBookStreamFileFilter(QIODevice& Stream);
    ~TWorkBookStreamFileFilter() override;

    QIODevice& Stream() { return *FStream; }
    void Finish() override;

protected:
    void Write(const QByteArray& Bytes);

private:
    std::unique_ptr<TWholeFile> FTarget;
    QIODevice* FStream;
};

// Rows as CSV lines in Windows-1252: no header and nothing between sheets, a row from its own
// lowest column to its highest, strings always quoted, numbers with "." whatever the locale.
class TWorkBookCSVFilter : public TWorkBookStreamFileFilter
{
public:
    using TWorkBookStreamFileFilter::TWorkBookStreamFileFilter;

    // Code 0 reads as the comma and the double quote.
    QChar Separator = u',';
    QChar Quote = u'"';

    void VisitRow(TWorkBookRow& Row) override;
    void WriteBoolean(int Column, int Row, bool Value) override;
    void WriteDateTime(int Column, int Row, const QDateTime& Value) override;
    void WriteFloat(int Column, int Row, double Value) override;
    void WriteInteger(int Column, int Row, int Value) override;
    void WriteString(int Column, int Row, const QString& Value) override;

private:
    void WriteText(const QString& Text);
};
