#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TSummary;
class TSummaryEntry;

// A flat row of a summary for a tree list: the entry's identity, its parent's identity and
// its displayed values. The entry is held, not owned; the rows live no longer than the summary.
class TSummaryTreeNode
{
    Q_GADGET
    Q_PROPERTY(qint64 Id READ Id)
    Q_PROPERTY(qint64 ParentId READ ParentId)
    Q_PROPERTY(QString Number READ Number)
    Q_PROPERTY(QString DisplayNumber READ Number)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString DisplayText READ Text)
    Q_PROPERTY(double Quantity READ Quantity)
    Q_PROPERTY(double Discount READ Discount WRITE SetDiscount)
    Q_PROPERTY(double DiscountExtra READ DiscountExtra WRITE SetDiscountExtra)
    Q_PROPERTY(double CostFactor READ CostFactor)
    Q_PROPERTY(double GrossFactor READ GrossFactor)
    Q_PROPERTY(double ListPrice READ ListPrice)
    Q_PROPERTY(double NetPrice READ NetPrice)
    Q_PROPERTY(double CostPrice READ CostPrice)
    Q_PROPERTY(double GrossPrice READ GrossPrice)
    Q_PROPERTY(double Increase READ Increase)

public:
    explicit TSummaryTreeNode(TSummaryEntry* Entry)
        : FEntry(Entry)
    {
    }

    TSummaryEntry* Entry() const { return FEntry; }
    // The entry's identity for the life of the summary; 0 without entry.
    qint64 Id() const;
    // The parent entry's identity: the hidden root's for a top entry.
    qint64 ParentId() const;
    QString Number() const;
    QString Text() const;
    void SetText(const QString& Value);
    double Quantity() const { return 0; }
    double Discount() const;
    void SetDiscount(double Value);
    double DiscountExtra() const;
    void SetDiscountExtra(double Value);
    double CostFactor() const;
    double GrossFactor() const;
    double ListPrice() const;
    double NetPrice() const;
    double CostPrice() const;
    double GrossPrice() const;
    double Increase() const;

private:
    TSummaryEntry* FEntry;
};

// The identity a row shows for an entry.
qint64 SummaryEntryId(const void* Entry);

// Appends, for each top entry in order, its row and then, depth first, the rows of its
// sub-entries while the depth is below Depth (1: top entries only). The caller owns the rows.
void FillTreeNodes(TSummary& Summary, std::vector<std::unique_ptr<TSummaryTreeNode>>& List, int Depth);
