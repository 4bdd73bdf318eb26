#pragma once

#include "exchange/workbook/WorkBook.h"

#include <memory>
#include <vector>

class TAbacusNode;
class TNodeBasedReport;
class TSummaryEntry;
class TSummaryReport;

// Writes the cells of one node into a node-based report.
class TNodeProcessor
{
public:
    // Raises "Unassigned report for processor" without a report.
    explicit TNodeProcessor(TNodeBasedReport* Report);
    virtual ~TNodeProcessor() = default;

    TNodeBasedReport& Report() const { return *FReport; }
    virtual void InitSheet(TWorkBookSheet& Sheet);
    virtual void GetSheetName(TAbacusNode& Node, QString& Name);
    virtual void Process(TAbacusNode& Node);
    // The sheet of the node's name, initialised when it has no header yet.
    TWorkBookSheet& GetSheet(TAbacusNode& Node);

private:
    TNodeBasedReport* FReport;
};

// A report over a list of nodes, each handed to the report's processor.
class TNodeBasedReport : public TWorkBookReport
{
public:
    // The nodes are not owned; nothing for null.
    void AssignNodes(const std::vector<TAbacusNode*>* List);
    const std::vector<TAbacusNode*>& Nodes() const { return FNodes; }
    TNodeProcessor& Processor();

protected:
    void DoGenerate() override;
    virtual std::unique_ptr<TNodeProcessor> GetProcessorClass() = 0;

private:
    std::vector<TAbacusNode*> FNodes;
    std::unique_ptr<TNodeProcessor> FProcessor;
};

// One sheet per folder caption: its factor totals, its discount groups and its child nodes
// with every price level.
class TFolderReport : public TNodeBasedReport
{
protected:
    std::unique_ptr<TNodeProcessor> GetProcessorClass() override;
};

class TFolderNodeProcessor : public TNodeProcessor
{
public:
    using TNodeProcessor::TNodeProcessor;

    void InitSheet(TWorkBookSheet& Sheet) override;
    void GetSheetName(TAbacusNode& Node, QString& Name) override;
    // Nodes that are no folders are left out.
    void Process(TAbacusNode& Node) override;
};

// Writes the cells of one summary entry into a summary report.
class TSummaryEntryProcessor
{
public:
    // Raises "Unassigned report for processor" without a report.
    explicit TSummaryEntryProcessor(TSummaryReport* Report);
    virtual ~TSummaryEntryProcessor() = default;

    TSummaryReport& Report() const { return *FReport; }
    virtual void Process(TSummaryEntry& Entry);

private:
    TSummaryReport* FReport;
};

// A report over a list of summary entries, each handed to the report's processor.
class TSummaryReport : public TWorkBookReport
{
public:
    // The entries are not owned.
    void AssignEntries(const std::vector<TSummaryEntry*>& List) { FEntries = List; }
    const std::vector<TSummaryEntry*>& Entries() const { return FEntries; }
    TSummaryEntryProcessor& Processor();
    using TWorkBookReport::GetSheet;
    // The sheet of the entry's name, initialised when it has no header yet.
    TWorkBookSheet& GetSheet(TSummaryEntry& Entry);

    virtual void InitSheet(TWorkBookSheet& Sheet);
    virtual void GetSheetName(TSummaryEntry& Entry, QString& Name);

protected:
    void DoGenerate() override;
    virtual std::unique_ptr<TSummaryEntryProcessor> GetProcessorClass() = 0;

private:
    std::vector<TSummaryEntry*> FEntries;
    std::unique_ptr<TSummaryEntryProcessor> FProcessor;
};

// The entries of a subject summary on the sheet "Materialer", with quantity and prices.
class TSubjectSummaryReport : public TSummaryReport
{
public:
    void InitSheet(TWorkBookSheet& Sheet) override;
    void GetSheetName(TSummaryEntry& Entry, QString& Name) override;

protected:
    std::unique_ptr<TSummaryEntryProcessor> GetProcessorClass() override;
};

class TSubjectSummaryEntryProcessor : public TSummaryEntryProcessor
{
public:
    using TSummaryEntryProcessor::TSummaryEntryProcessor;

    // Entries without subject, or whose subject has no number, are left out.
    void Process(TSummaryEntry& Entry) override;
};
