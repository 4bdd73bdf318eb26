#pragma once

#include "exchange/workbook/WorkBookFilters.h"

#include "foundation/JsonSerializer.h"

#include <functional>

// Writes a report as the workbook JSON that the xlsx converter reads: sheets, rows and cells in
// the order of creation, the header row first at position 0, values as strings.
class TWorkBookJsonSerializer : public TJsonSerializer
{
public:
    // AfterRow is called after every row (header row excluded) with its index in its sheet.
    void WriteReport(const TWorkBookReport& Report, const std::function<void(int RowIndex)>& AfterRow = {});

private:
    void WriteRow(const TWorkBookRow& Row, int Position);
};

// A workbook as an xlsx file, made by the infrastructure extension of the bridge from the
// workbook JSON; it must be given the report. The JSON lives in the program's temporary folder
// only while the converter reads it.
class TWorkBookXLSXFilter : public TWorkBookFileFilter
{
public:
    using TWorkBookFileFilter::TWorkBookFileFilter;

    void VisitReport(TWorkBookReport& Report) override;
};
