#pragma once

#include <QString>

#include <memory>
#include <vector>

class TAbacusNode;

enum TProjectReportCustomColumnType {
    ctListPrice,
    ctNetPrice,
    ctCostPrice,
    ctGrossPrice,
    ctOperationTime,
    ctWorkTime
};

// An extra column of the project report: a price or a time of each line, weighted by two
// factors.
class TProjectReportCustomColumn
{
public:
    QString Name;
    QString Caption;
    double ArticleFactor = 0;
    double LabourFactor = 0;
    TProjectReportCustomColumnType ColumnType = ctNetPrice;

    int ColumnTypeIndex() const { return ColumnType; }
    // Out-of-range indexes are ignored.
    void SetColumnTypeIndex(int Index);
    // Copies all but Name.
    void Assign(const TProjectReportCustomColumn& Source);

    bool IsPriceColumn() const { return ColumnType <= ctGrossPrice; }
    // The price level read: List, Net, Cost, Gross; the operation time reads List, the work
    // time Net.
    int LevelIndex() const;
    // The value of a line: the weighted article and labour prices, or the weighted time in
    // minutes; a missing value counts as 0.
    double Value(TAbacusNode* Node) const;
    // The value as the report prints it; blank on a line without number.
    QString Text(TAbacusNode* Node) const;
};

static constexpr const char* ProjectReportColumnTypeNames[] = {
    "ctListPrice", "ctNetPrice", "ctCostPrice", "ctGrossPrice", "ctOperationTime", "ctWorkTime"};

class TProjectReportCustomColumns
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TProjectReportCustomColumn& Items(int Index) const { return *FItems.at(Index); }
    TProjectReportCustomColumn& Add();
    TProjectReportCustomColumn& Insert(int Index);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    void Assign(const TProjectReportCustomColumns& Source);

private:
    std::vector<std::unique_ptr<TProjectReportCustomColumn>> FItems;
};
