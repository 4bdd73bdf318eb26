#pragma once

#include "exchange/workbook/WorkBookFilters.h"
#include "exchange/workbook/XLSWrite.h"
#include "platform/rtl/Exceptions.h"

// A sheet that the file's version cannot hold: more rows or columns than it has. Raised before
// anything is written, so that the caller can offer another format.
class EWorkBookSizeError : public Exception
{
public:
    using Exception::Exception;
};

// A workbook as an Excel 5.0/95 file: one sheet per sheet of the report, the header captions in
// the first row and the data one row down, every value with the one cell format "#,##0.00".
class TWorkBookXLSFilter : public TWorkBookFileFilter
{
public:
    explicit TWorkBookXLSFilter(QString FileName);

    // Bit 0 moves the data rows one row down, below the header.
    quint8 FilterOptions = 0;
    TXLSWrite& Writer() { return FWriter; }

    void VisitReport(TWorkBookReport& Report) override;
    void VisitSheet(TWorkBookSheet& Sheet) override;
    void VisitCell(TWorkBookCell& Cell) override;
    void WriteBoolean(int Column, int Row, bool Value) override;
    void WriteDateTime(int Column, int Row, const QDateTime& Value) override;
    void WriteFloat(int Column, int Row, double Value) override;
    void WriteInteger(int Column, int Row, int Value) override;
    void WriteString(int Column, int Row, const QString& Value) override;
    // Completes the file; a report without sheets writes none.
    void Finish() override { FWriter.CloseFile(); }

    // A sheet name that spreadsheet programs take: first in the characters the file holds
    // (Windows-1252, where a missing one becomes "?", unless Unicode), then their forbidden
    // characters replaced, at most 31 characters, and names equal but for case told apart by
    // " (2)", " (3)"; empty stays empty (and is refused when the file opens).
    static QString SheetName(const QString& Name, const QStringList& Taken, bool Unicode = false);

protected:
    virtual void InitWriter(TXLSWrite& Writer);

private:
    // Raises EWorkBookSizeError for a sheet beyond the writer's rows or columns.
    void CheckSize(const TWorkBookSheet& Sheet) const;
    QString NameOf(const TWorkBookSheet& Sheet) const;
    int WriterRow(int Row) const { return Row - 1 + (FilterOptions & 1 ? 1 : 0); }

    TXLSWrite FWriter;
};
