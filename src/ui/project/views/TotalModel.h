#pragma once

#include "Common/Summaries/FactorTotalItems.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class TAbacusNode;

// The rows of the totals page as a table: the folder's factor totals, then the three
// contribution rows the page works out itself. The cells' texts, colours and editability
// follow the page's display rules; typed rates and amounts go into the rows, which write them
// into the folder.
class TFactorTotalModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn {
        coText,
        coIsContribution,
        coArticleRate,
        coArticleFactor,
        coArticleAmount,
        coLabourRate,
        coLabourFactor,
        coLabourAmount,
        coSumAmount,
        coCount
    };
    // Asked which amount a sum typed on a level total row goes to; false when the user
    // cancelled (the row stays as it was).
    using TChooseAmountEvent = std::function<bool(bool& Labour)>;

    using QAbstractTableModel::QAbstractTableModel;
    ~TFactorTotalModel() override;

    // Builds the rows of Node anew (none without a folder).
    void Rebuild(TAbacusNode* Node);
    // The same rows, shown again after they changed.
    void Rebind();
    // Adds the contribution rows to Items; exposed for the page's tests of the arithmetic.
    static void AddContributionRows(TFactorTotalItems& Items, TAbacusNode* Node);

    TFactorTotalItems* Items() const { return FItems.get(); }
    TFactorTotalItem* ItemAt(int Row) const;
    int RowOf(const TFactorTotalItem* Item) const;
    // Inserts an empty detail row at Row's level after Row, counting as contribution; its first
    // text makes its detail at the folder.
    int InsertDetailRow(int Row);
    // Drops the row InsertDetailRow added while it has no text yet.
    void DropInsertedRow();
    bool Inserting() const { return FInserted != nullptr; }

    bool EditMode() const { return FEditMode; }
    void SetEditMode(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Whether the contribution flag of Row may be changed here and now.
    bool CanToggleContribution(int Row) const;
    void ToggleContribution(int Row);

    TChooseAmountEvent OnChooseAmount;
    // A typed value went into a row: the page updates.
    std::function<void(const TFactorTotalItem& Item)> OnEdited;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    static int FieldOf(int Column);
    QString Text(TFactorTotalItem& Item, int Column) const;
    QVariant Background(TFactorTotalItem& Item, int Column) const;
    // A rate cell of a cost or gross row that has nothing to show: no own rate, no factor, and no
    // detail of the row's text in the folder's default factor.
    bool IsBlankRate(TFactorTotalItem& Item, int Column) const;
    bool IsOverridden(TFactorTotalItem& Item, int Column) const;
    bool CanEditCell(const TFactorTotalItem& Item, int Column) const;

    std::unique_ptr<TFactorTotalItems> FItems;
    // The rows in the order shown: an inserted row sits after the row it was added at.
    std::vector<TFactorTotalItem*> FRows;
    TFactorTotalItem* FInserted = nullptr;
    bool FEditMode = false;
    bool FReadOnly = false;
};
