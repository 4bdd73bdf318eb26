/*
 * Builds the rows of a folder's piecework sheet from its labour-provider summary and extra work
 * items, then fills in the sums with a single pass down the rows. Row order carries meaning,
 * because each subtotal closes the section above it and user rows are worked out against the
 * subtotal before them. The two total rows finally take their values from the folder's own price.
 * Recalculation is batched by an update counter: inside an update a request is just remembered,
 * and closing the outermost update carries it out.
 */
#include "Common/Summaries/PieceworkSheet.h"

#include "Common/Model/project/Folder.h"
#include "Common/Summaries/ScopeSummary.h"
#include "Common/Summaries/SupplierSummary.h"
#include "foundation/utils/Utility.h"

using namespace Qt::StringLiterals;

TPieceworkSheet::TPieceworkSheet(TFolder* Folder)
    : FFolder(Folder)
{
    Rebuild();
}

TPieceworkSheet::~TPieceworkSheet() = default;

TFolder* TPieceworkSheet::Folder() const
{
    return static_cast<TFolder*>(FFolder.get());
}

// Fetched on first use and then held, so later calls read the same summary until
// SetPaymentAdjustment drops it. Null without a folder.
TAbacusSummary* TPieceworkSheet::Summary()
{
    if (!FSummary && Folder())
        FSummary = Folder()->GetSummary(&TLabourProviderSummary::staticMetaObject);
    return FSummary.get();
}

void TPieceworkSheet::Rebuild()
{
    // The counter must be brought down on the error path too. Left raised, it would make every
    // later Invalidate wait for an end that never comes.
    BeginUpdate();
    try {
        FRows.clear();
        // These two point into FRows without owning anything, so they must not outlive the rows
        // just freed.
        FAdjustedTimeRow = FBasisRow = nullptr;
        Build();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Provider rows, "Arbejdstid i alt" (more than one provider), "Evt. regulering af
// betalingsfaktor", "Arbejdstid inkl. regulering", the extra-work rows (or the empty
// "Evt. brugerdefineret betaling") with "Brugerdefineret tid og betaling i alt" for two or
// more, and "Akkordgrundlag".
void TPieceworkSheet::Build()
{
    TAbacusSummary* Providers = Summary();
    if (!Providers)
        return;
    for (int I = 0; I < Providers->Count(); ++I) {
        auto* Entry = static_cast<TScopeSummaryEntry*>(Providers->Entry(I));
        AddItem(TPieceworkItem::Plain(this, u"Arbejdstid, "_s + Entry->GetDisplayText(), Entry->ListTime(),
                                      Entry->GetLabourListReduced()));
    }
    ReadFolderFigures();
    auto AdjustedTime =
        TPieceworkItem::Total(this, u"Arbejdstid inkl. regulering"_s, TPieceworkItem::tsAdjustedTime);
    auto Basis = TPieceworkItem::Total(this, u"Akkordgrundlag"_s, TPieceworkItem::tsBasis);
    // The raw pointers stay valid when the rows move into FRows below, since moving a unique_ptr
    // leaves the object where it is.
    FAdjustedTimeRow = AdjustedTime.get();
    FBasisRow = Basis.get();
    AssignTotalRows();
    // The price here is before the payment-factor adjustment. With a list labour of 1100 and a
    // reduction of 100, this row shows 1000, the adjustment row below adds 100, and the adjusted
    // working time shows 1100.
    if (Providers->Count() > 1)
        AddItem(TPieceworkItem::FixedSubtotal(this, u"Arbejdstid i alt"_s, FFigures.ListTime,
                                              FFigures.ListLabour - FFigures.Reduction,
                                              TPieceworkItem::ssWorkingTime));
    AddItem(TPieceworkItem::User(this, Folder()->GetLabourHourPriceAdjustment(), 0, FFigures.Reduction,
                                 u"Evt. regulering af betalingsfaktor"_s, false));
    AddItem(std::move(AdjustedTime));
    AddExtraWorkRows();
    AddItem(std::move(Basis));
}

void TPieceworkSheet::AddExtraWorkRows()
{
    std::vector<TExtraWorkItem*> Items;
    Folder()->CollectExtraWorkItems(Items);
    // The empty row gives AddUserRow something to insert after, since it does nothing on a sheet
    // without an extra-work row.
    if (Items.empty()) {
        AddItem(TPieceworkItem::User(this, 0, 0, 0, u"Evt. brugerdefineret betaling"_s, true));
        return;
    }
    // An item that belongs to another folder makes an inherited row, which cannot be deleted from
    // this sheet.
    for (TExtraWorkItem* Item : Items)
        AddItem(TPieceworkItem::ForExtraWork(this, Item, Item->Folder() != Folder()));
    if (Items.size() > 1)
        AddItem(TPieceworkItem::Subtotal(this, u"Brugerdefineret tid og betaling i alt"_s,
                                         TPieceworkItem::ssUserDefined));
}

// Without a folder the earlier figures stay. The reduction is summed afresh over the providers,
// each giving its labour list price less the same price before the hour-price adjustment.
void TPieceworkSheet::ReadFolderFigures()
{
    TFolder* Owner = Folder();
    if (!Owner)
        return;
    const TAbacusPrice& Price = Owner->Price();
    FFigures.ListTime = Price.Time().List();
    FFigures.ListLabour = Price.Labour().List();
    FFigures.NetTime = Price.Time().Net();
    FFigures.NetLabour = Price.Labour().Net();
    FFigures.Reduction = 0;
    if (TAbacusSummary* Providers = Summary())
        for (int I = 0; I < Providers->Count(); ++I) {
            auto* Entry = static_cast<TScopeSummaryEntry*>(Providers->Entry(I));
            FFigures.Reduction += Entry->ListPrice() - Entry->GetLabourListReduced();
        }
}

// The adjusted working time is the folder's labour at list level, the basis its labour at net
// level, which holds the extra labour factor.
void TPieceworkSheet::AssignTotalRows()
{
    if (FAdjustedTimeRow)
        FAdjustedTimeRow->AssignTotal(FFigures.ListTime, FFigures.ListLabour, 0);
    if (FBasisRow)
        FBasisRow->AssignTotal(FFigures.NetTime, FFigures.NetLabour, 0);
}

// Saving rows may ask for another calculation. The raised counter turns such a request into a
// pending mark, and the mark is cleared before EndUpdate, which would otherwise call Calculate
// again from within itself.
void TPieceworkSheet::Calculate()
{
    BeginUpdate();
    try {
        RecalcTotals();
    } catch (...) {
        FRecalcPending = false;
        EndUpdate();
        throw;
    }
    FRecalcPending = false;
    EndUpdate();
    // Read after the pass, because saving the user rows can write into the folder's extra work
    // items. The total rows then get the folder's figures in place of any running sums.
    ReadFolderFigures();
    AssignTotalRows();
    if (FOnChange)
        FOnChange(*this);
}

void TPieceworkSheet::Invalidate()
{
    if (FUpdateCount < 1)
        Calculate();
    else
        FRecalcPending = true;
}

void TPieceworkSheet::EndUpdate()
{
    if (--FUpdateCount == 0 && FRecalcPending)
        Calculate();
}

// A subtotal takes the sums of its section, a total those of the whole sheet.
void TPieceworkSheet::RecalcTotals()
{
    FExtraPrice = FExtraTime = 0;
    double SectionTime = 0, SectionPrice = 0, WholeTime = 0, WholePrice = 0;
    for (const std::unique_ptr<TPieceworkItem>& Row : FRows) {
        // Saved before its values are read. Going from top to bottom means that an accumulating
        // subtotal above already holds its new sums when this row derives its price or time from
        // it.
        if (Row->IsUserRow())
            Row->Save();
        if (Row->IsSubtotal() || Row->IsTotal()) {
            if (Row->Accumulates())
                Row->IsSubtotal() ? Row->AssignSums(SectionTime, SectionPrice)
                                  : Row->AssignSums(WholeTime, WholePrice);
            // Each subtotal or total starts a new section, also one with fixed values, and is
            // itself left out of the sums. Plain rows of 100 and 200 give a following accumulating
            // subtotal 300; after another row of 50, an accumulating total gets 350.
            SectionTime = SectionPrice = 0;
            continue;
        }
        SectionPrice += Row->Price();
        WholePrice += Row->Price();
        // A user row's price counts in any case, its time just when the row is marked as a time
        // adjustment.
        if (!Row->IsUserRow() || Row->IsTimeAdjustment()) {
            SectionTime += Row->Time();
            WholeTime += Row->Time();
        }
        if (Row->IsExtraWorkRow()) {
            FExtraTime += Row->Time();
            FExtraPrice += Row->Price();
        }
    }
}

TPieceworkItem* TPieceworkSheet::AddUserRow()
{
    TPieceworkItem* Last = FindLastUserRow();
    if (!Last)
        return nullptr;
    // The link is made before the new row goes in, so that the values of the row already on the
    // sheet have an item to be written to.
    if (Folder() && Folder()->ExtraWorkItemCount() == 0)
        Last->CreateExtraWorkItem(Folder());
    // Placed directly after the last extra-work row, hence before any subtotal of them. No
    // subtotal is added and nothing is recalculated here.
    return Insert(IndexOf(Last) + 1, TPieceworkItem::User(this, 0, 0, 0, QString(), true));
}

void TPieceworkSheet::SetPaymentAdjustment(double Percent)
{
    THourglass Busy;
    // Dropped first, so that ReadFolderFigures below fetches the summary again instead of reading
    // the reduction from the old one. The rows themselves keep their values until Calculate.
    FSummary = nullptr;
    if (!Folder())
        return;
    Folder()->SetLabourHourPriceAdjustment(Percent);
    // The payment-factor row's price is the new reduction.
    ReadFolderFigures();
}

// A ratio, not a percentage: an extra price of 50 on a list labour of 1000 gives 0.05. The extra
// price is that of the last Calculate, whereas the labour is read from the folder now.
double TPieceworkSheet::ExtraPriceRate() const
{
    if (!Folder())
        return 0;
    const double ListLabour = Folder()->Price().Labour().List();
    return ListLabour == 0 ? 0 : FExtraPrice / ListLabour;
}

bool TPieceworkSheet::HasExtraWork() const
{
    for (const std::unique_ptr<TPieceworkItem>& Row : FRows)
        if (Row->IsExtraWorkRow() && !Row->IsInherited() && Row->Factor() != 0)
            return true;
    return false;
}

int TPieceworkSheet::UserRowCount() const
{
    int Count = 0;
    for (const std::unique_ptr<TPieceworkItem>& Row : FRows)
        Count += Row->IsExtraWorkRow() ? 1 : 0;
    return Count;
}

// Cuts the links but keeps the rows and the values they show.
void TPieceworkSheet::ClearAllExtraWorkItems()
{
    for (const std::unique_ptr<TPieceworkItem>& Row : FRows)
        Row->ForgetExtraWorkItem();
}

int TPieceworkSheet::IndexOf(const TPieceworkItem* Row) const
{
    for (int I = 0; I < Count(); ++I)
        if (FRows[I].get() == Row)
            return I;
    return -1;
}

// Index must lie between 0 and Count, the latter appending. The caller asks for any recalculation.
TPieceworkItem* TPieceworkSheet::Insert(int Index, std::unique_ptr<TPieceworkItem> Row)
{
    return FRows.insert(FRows.begin() + Index, std::move(Row))->get();
}

TPieceworkItem* TPieceworkSheet::AddItem(std::unique_ptr<TPieceworkItem> Row)
{
    FRows.push_back(std::move(Row));
    return FRows.back().get();
}

void TPieceworkSheet::Remove(TPieceworkItem* Row)
{
    const int Index = IndexOf(Row);
    if (Index < 0)
        return;
    // The shortcuts are cleared before the erase frees the row, so AssignTotalRows skips a total
    // that is gone.
    if (Row == FAdjustedTimeRow)
        FAdjustedTimeRow = nullptr;
    if (Row == FBasisRow)
        FBasisRow = nullptr;
    FRows.erase(FRows.begin() + Index);
}

// Searches from the end and passes over the payment-factor row, which is a user row but not extra
// work.
TPieceworkItem* TPieceworkSheet::FindLastUserRow() const
{
    for (auto Row = FRows.rbegin(); Row != FRows.rend(); ++Row)
        if ((*Row)->IsExtraWorkRow())
            return Row->get();
    return nullptr;
}
