#pragma once

#include "Common/Summaries/PieceworkItem.h"

#include <functional>
#include <memory>
#include <vector>

class TAbacusSummary;
class TFolder;

// The piecework pay sheet of one folder: the working time and its price per labour provider,
// the adjustment of the payment factor, the user's extra payments and time items, and the
// piecework basis. Edits of its rows write back into the folder (its hour-price adjustment and
// its extra work items). Built at once; the figures need Calculate.
class TPieceworkSheet
{
public:
    using TChangeEvent = std::function<void(TPieceworkSheet& Sheet)>;

    explicit TPieceworkSheet(TFolder* Folder);
    ~TPieceworkSheet();
    TPieceworkSheet(const TPieceworkSheet&) = delete;
    TPieceworkSheet& operator=(const TPieceworkSheet&) = delete;

    TFolder* Folder() const;
    // The rows again from the folder's labour-provider summary and its extra work items.
    void Rebuild();
    // The running sums, then the total rows from the folder; then OnChange.
    void Calculate();
    // Calculate now, or at the end of the outermost update.
    void Invalidate();
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // A new empty extra-work row after the last one; the first one is linked to a new item
    // of the folder when the folder has none of its own. Nothing without an extra-work row.
    TPieceworkItem* AddUserRow();
    // The folder's hour-price adjustment, with the summary dropped for a new reading.
    void SetPaymentAdjustment(double Percent);
    // The extra price over the folder's labour list price; 0 without either.
    double ExtraPriceRate() const;
    double ExtraPrice() const { return FExtraPrice; }
    double ExtraTime() const { return FExtraTime; }
    // An extra-work row of the folder's own with a factor.
    bool HasExtraWork() const;
    // The extra-work rows, inherited ones included.
    int UserRowCount() const;
    void ClearAllExtraWorkItems();
    // The part of the labour list price that comes from the hour-price adjustment.
    double Reduction() const { return FFigures.Reduction; }

    int Count() const { return static_cast<int>(FRows.size()); }
    TPieceworkItem* GetItem(int Index) const { return FRows.at(Index).get(); }
    int IndexOf(const TPieceworkItem* Row) const;
    TPieceworkItem* Insert(int Index, std::unique_ptr<TPieceworkItem> Row);
    TPieceworkItem* AddItem(std::unique_ptr<TPieceworkItem> Row);
    // Frees the row.
    void Remove(TPieceworkItem* Row);
    // The last extra-work row; none without one.
    TPieceworkItem* FindLastUserRow() const;
    TPieceworkItem* AdjustedTimeRow() const { return FAdjustedTimeRow; }
    TPieceworkItem* BasisRow() const { return FBasisRow; }

    void SetOnChange(TChangeEvent Event) { FOnChange = std::move(Event); }

private:
    // The folder's price per unit, and the labour providers' reduction.
    struct TFigures
    {
        double ListTime = 0;
        double ListLabour = 0;
        double NetTime = 0;
        double NetLabour = 0;
        double Reduction = 0;
    };

    void Build();
    void AddExtraWorkRows();
    void RecalcTotals();
    void ReadFolderFigures();
    void AssignTotalRows();
    TAbacusSummary* Summary();

    TInstantPtr<TInstantObject> FFolder;
    TInstantPtr<TAbacusSummary> FSummary;
    std::vector<std::unique_ptr<TPieceworkItem>> FRows;
    TPieceworkItem* FAdjustedTimeRow = nullptr;
    TPieceworkItem* FBasisRow = nullptr;
    TFigures FFigures;
    int FUpdateCount = 0;
    bool FRecalcPending = false;
    double FExtraPrice = 0;
    double FExtraTime = 0;
    TChangeEvent FOnChange;
};
