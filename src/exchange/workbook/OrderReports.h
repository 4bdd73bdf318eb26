#pragma once

#include "exchange/workbook/WorkBookFlexFileFilter.h"
#include "exchange/workbook/WorkBookReports.h"

#include <QDateTime>

#include <functional>

// An order of a wholesaler from a product summary: each entry becomes a line with the
// wholesaler's article, a package count and the package prices; Name is the order's reference.
class TOrderReport : public TSubjectSummaryReport
{
public:
    virtual void GetWholesalerNumber(QString& Number) = 0;

protected:
    std::unique_ptr<TSummaryEntryProcessor> GetProcessorClass() override;
};

class TOrderNSC : public TOrderReport
{
public:
    void GetWholesalerNumber(QString& Number) override { Number = QStringLiteral("5705150"); }
};

class TOrderLP : public TOrderReport
{
public:
    void GetWholesalerNumber(QString& Number) override { Number = QStringLiteral("5709728"); }
};

// A product entry as an order line: the article of the wholesaler (by supplier number, in any
// case), else the product's current one. An entry that is no product, or a product without
// articles, gives the plain summary row.
class TOrderProcessor : public TSubjectSummaryEntryProcessor
{
public:
    using TSubjectSummaryEntryProcessor::TSubjectSummaryEntryProcessor;

    void Process(TSummaryEntry& Entry) override;
    // Quantity in whole packages, rounded up (towards zero below 0); a package quantity of 0
    // counts each unit as a package.
    static double PackageCount(double Quantity, double PackageQuantity);
};

// The order lines as records of a wholesaler's format. A number longer than its field would
// order another article: it is refused.
class TOrderFilter : public TWorkBookFlexFileFilter
{
public:
    using TWorkBookFlexFileFilter::TWorkBookFlexFileFilter;

    void VisitCell(TWorkBookCell& Cell) override;

protected:
    virtual QString LineRecordType() const = 0;
};

class TOrderNSCFilter : public TOrderFilter
{
public:
    using TOrderFilter::TOrderFilter;

    void VisitReport(TWorkBookReport& Report) override;

protected:
    void DefineSchemes(TTrenqoFlexFile& FlexFile) override;
    QString LineRecordType() const override { return QStringLiteral("3"); }
};

class TOrderLPFilter : public TOrderFilter
{
public:
    using TOrderFilter::TOrderFilter;

    // The order's date and time; tests set their own.
    std::function<QDateTime()> Clock = [] {
        return QDateTime::currentDateTime();
    };

    void VisitReport(TWorkBookReport& Report) override;
    void VisitRow(TWorkBookRow& Row) override;

protected:
    void DefineSchemes(TTrenqoFlexFile& FlexFile) override;
    QString LineRecordType() const override { return QStringLiteral("15"); }

private:
    // The records so far plus one, counted from the file's size.
    void SetRowNo();
};
