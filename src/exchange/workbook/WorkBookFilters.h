#pragma once

#include "exchange/workbook/WorkBook.h"

#include <QDateTime>

class TWorkBookReport;

// A filter that hands each kind of item to a method of its own.
class TWorkBookFilter : public TWorkBookCustomFilter
{
public:
    void Visit(TWorkBookCollectionItem& Item) override;

    virtual void VisitCell(TWorkBookCell& Cell);
    virtual void VisitRow(TWorkBookRow& Row);
    virtual void VisitSheet(TWorkBookSheet& Sheet);
    virtual void VisitReport(TWorkBookReport& Report);
};

// A filter that writes a file. The file is complete, and replaces an earlier one, only when
// Finish returns; a filter freed without Finish (after an error) leaves the target as it was
// and no temporary file behind.
class TWorkBookFileFilter : public TWorkBookFilter
{
public:
    explicit TWorkBookFileFilter(QString FileName)
        : FFileName(std::move(FileName))
    {
    }

    const QString& FileName() const { return FFileName; }
    virtual void Finish() {}

    // Column and Row are the workbook's positions.
    virtual void WriteBoolean(int Column, int Row, bool Value);
    virtual void WriteDateTime(int Column, int Row, const QDateTime& Value);
    virtual void WriteFloat(int Column, int Row, double Value);
    virtual void WriteInteger(int Column, int Row, int Value);
    virtual void WriteString(int Column, int Row, const QString& Value);
    // By the cell's type; nothing for null.
    void WriteCell(const TWorkBookCell* Cell);

private:
    QString FFileName;
};

// A date as the exports write it: the short date and the long time of the record files' date
// rules, the time left out at midnight.
QString WorkBookDateText(const QDateTime& Value);
