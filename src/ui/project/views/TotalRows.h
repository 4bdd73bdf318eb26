#pragma once

#include "Common/Summaries/FactorTotalItems.h"
#include "platform/binding/InstantObjectList.h"
#include "platform/persistence/InstantObject.h"

#include <QString>

#include <memory>

class TAbacusNode;
struct TTrenqoCellDraw;

// One row of the totals page as its grid binds it: the fields of the model's row, read and
// written in place. The row keeps the collection of its row alive.
class TFactorTotalRow : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool IsContribution READ IsContribution WRITE SetIsContribution)
    Q_PROPERTY(double ArticleRate READ ArticleRate WRITE SetArticleRate)
    Q_PROPERTY(double ArticleFactor READ ArticleFactor)
    Q_PROPERTY(double ArticleAmount READ ArticleAmount WRITE SetArticleAmount)
    Q_PROPERTY(double LabourRate READ LabourRate WRITE SetLabourRate)
    Q_PROPERTY(double LabourFactor READ LabourFactor)
    Q_PROPERTY(double LabourAmount READ LabourAmount WRITE SetLabourAmount)
    Q_PROPERTY(double SumAmount READ SumAmount WRITE SetSumAmount)

public:
    TFactorTotalRow() = default;
    TFactorTotalRow(std::shared_ptr<TFactorTotalItems> Items, TFactorTotalItem* Item);

    TFactorTotalItem* Item() const { return FItem; }

    QString Text() const { return FItem ? FItem->Text() : QString(); }
    void SetText(const QString& Value) { Write(&TFactorTotalItem::SetText, Value); }
    bool IsContribution() const { return FItem && FItem->IsContribution(); }
    void SetIsContribution(bool Value) { Write(&TFactorTotalItem::SetIsContribution, Value); }
    double ArticleRate() const { return FItem ? FItem->ArticleRate() : 0; }
    void SetArticleRate(double Value) { Write(&TFactorTotalItem::SetArticleRate, Value); }
    double ArticleFactor() const { return FItem ? FItem->ArticleFactor() : 0; }
    double ArticleAmount() const { return FItem ? FItem->ArticleAmount() : 0; }
    void SetArticleAmount(double Value) { Write(&TFactorTotalItem::SetArticleAmount, Value); }
    double LabourRate() const { return FItem ? FItem->LabourRate() : 0; }
    void SetLabourRate(double Value) { Write(&TFactorTotalItem::SetLabourRate, Value); }
    double LabourFactor() const { return FItem ? FItem->LabourFactor() : 0; }
    double LabourAmount() const { return FItem ? FItem->LabourAmount() : 0; }
    void SetLabourAmount(double Value) { Write(&TFactorTotalItem::SetLabourAmount, Value); }
    double SumAmount() const { return FItem ? FItem->SumAmount() : 0; }
    // The part a sum goes to is chosen before it is written (ChooseLabourPart).
    void SetSumAmount(double Value);
    void ChooseLabourPart(bool Labour) { FLabourPart = Labour; }

private:
    template <class TValue, class TArgument>
    void Write(void (TFactorTotalItem::*Setter)(TArgument), const TValue& Value)
    {
        if (FItem)
            (FItem->*Setter)(Value);
    }

    std::shared_ptr<TFactorTotalItems> FItems;
    TFactorTotalItem* FItem = nullptr;
    bool FLabourPart = false;
};

// The rows of the totals page: the folder's factor totals, then the three contribution rows
// the page works out itself, as a list for the page's exposer, and the rules by which the
// page shows and edits their cells.
class TFactorTotalRows
{
public:
    // The grid's columns by the fields they show.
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
        coOther
    };

    TFactorTotalRows();
    ~TFactorTotalRows();
    TFactorTotalRows(const TFactorTotalRows&) = delete;
    TFactorTotalRows& operator=(const TFactorTotalRows&) = delete;

    // Builds the rows of Node anew (none without a folder).
    void Rebuild(TAbacusNode* Node);
    // Adds the contribution rows to Items; exposed for the page's tests of the arithmetic.
    static void AddContributionRows(TFactorTotalItems& Items, TAbacusNode* Node);
    TFactorTotalItems* Items() const { return FItems.get(); }
    IInstantObjectList& List() { return FList; }
    // A new detail row of Level for the exposer to insert: all values 0, counting as
    // contribution. Its collection owns its item from now on.
    TInstantPtr<TInstantObject> NewDetailRow(TAbacusLevel Level);

    static TColumn ColumnOf(const QString& FieldName);
    static TAbacusScope ScopeOf(TColumn Column);
    static bool IsRateColumn(TColumn Column) { return Column == coArticleRate || Column == coLabourRate; }
    // A detail row of the cost or gross level: the rows whose contribution flag means something.
    static bool HasContributionFlag(const TFactorTotalItem& Item);

    // What a cell shows, from the text of its column's display format.
    QString Text(TFactorTotalItem& Item, TColumn Column, const QString& Shown) const;
    // The colours of a cell by the page's display rules, in edit mode or not.
    void Draw(TTrenqoCellDraw& Draw, TFactorTotalItem& Item, TColumn Column, bool EditMode) const;
    bool CanEdit(const TFactorTotalItem& Item, TColumn Column) const;
    bool IsOverridden(TFactorTotalItem& Item, TColumn Column) const;

private:
    static int FieldOf(TColumn Column);
    // A rate cell of a cost or gross row that has nothing to show: no own rate, no factor, and no
    // detail of the row's text in the folder's default factor.
    bool IsBlankRate(TFactorTotalItem& Item, TColumn Column) const;

    std::shared_ptr<TFactorTotalItems> FItems;
    TInstantObjectList FList;
};
