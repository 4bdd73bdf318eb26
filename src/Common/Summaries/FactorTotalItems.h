#pragma once

#include "Common/AbacusFactors.h"
#include "Common/AbacusValues.h"
#include "platform/persistence/InstantObject.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TAbacusFactor;
class TAbacusFactorDetail;
class TAbacusNode;
class TFactorTotalItems;
class TFactorTotalSummary;
class TFolder;

// One row of a folder's totals page: a factor detail, the sum of a level's changes, or the
// level's total, in the article and labour parts. Editing a row writes details and factor
// values into the folder; the page then recalculates and builds the rows again.
class TFactorTotalItem
{
    Q_GADGET
    Q_PROPERTY(double ArticleAmount READ ArticleAmount WRITE SetArticleAmount)
    Q_PROPERTY(double ArticleFactor READ ArticleFactor)
    Q_PROPERTY(double ArticleRate READ ArticleRate WRITE SetArticleRate)
    Q_PROPERTY(bool IsArticleOverridden READ IsArticleOverridden)
    Q_PROPERTY(bool IsContribution READ IsContribution WRITE SetIsContribution)
    Q_PROPERTY(bool IsLabourOverridden READ IsLabourOverridden)
    Q_PROPERTY(double LabourAmount READ LabourAmount WRITE SetLabourAmount)
    Q_PROPERTY(double LabourFactor READ LabourFactor)
    Q_PROPERTY(double LabourRate READ LabourRate WRITE SetLabourRate)
    Q_PROPERTY(AbacusTypes::TAbacusLevel Level READ Level)
    Q_PROPERTY(double SumAmount READ SumAmount WRITE SetSumAmount)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    // A row the page adds itself carries an explicit sum.
    enum TKind { ikDetail = 0, ikSum = 1, ikLevelTotal = 2, ikExplicitSum = 3 };
    // The fields as the page numbers them.
    enum TField {
        fiOther = 0,
        fiText = 1,
        fiIsContribution = 2,
        fiArticleRate = 3,
        fiLabourRate = 4,
        fiArticleAmount = 5,
        fiLabourAmount = 6,
        fiSumAmount = 7
    };
    // Chooses which part an edited sum goes to: Labour set for the labour part.
    using TSplitEvent = std::function<void(TFactorTotalItem& Item, bool& Labour)>;

    TFactorTotalItem(TFactorTotalItems* Items, TKind Kind, const QString& Text, TAbacusLevel Level);
    ~TFactorTotalItem();

    TKind Kind() const { return FKind; }
    TAbacusLevel Level() const { return FLevel; }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value);
    bool IsContribution() const { return FIsContribution; }
    void SetIsContribution(bool Value);

    double ArticleAmount() const { return FAmount[scArticle]; }
    void SetArticleAmount(double Value) { SetAmount(scArticle, Value); }
    double LabourAmount() const { return FAmount[scLabour]; }
    void SetLabourAmount(double Value) { SetAmount(scLabour, Value); }
    double ArticleFactor() const { return FFactor[scArticle]; }
    double LabourFactor() const { return FFactor[scLabour]; }
    // The percentage of the row's detail, 0 without one.
    double ArticleRate() { return Rate(scArticle); }
    void SetArticleRate(double Value) { SetRate(scArticle, Value); }
    double LabourRate() { return Rate(scLabour); }
    void SetLabourRate(double Value) { SetRate(scLabour, Value); }
    // The row's detail belongs to a factor that the folder holds itself.
    bool IsArticleOverridden() { return IsOverridden(scArticle); }
    bool IsLabourOverridden() { return IsOverridden(scLabour); }
    // The explicit sum when one was stored, else the two amounts.
    double SumAmount() const;
    // Through the split event; nothing without one.
    void SetSumAmount(double Value);
    void SetSumValue(double Value);
    void SetOnSplit(TSplitEvent Event) { FOnSplit = std::move(Event); }

    // The values the rows are built with; no write-back.
    void Assign(double ArticleAmount, double ArticleFactor, double LabourAmount, double LabourFactor);

    bool CanEditField(int Field) const;
    bool CanRemove() const;
    // A row just added by the user gets an own article detail unless it has an own detail.
    void EnsureOwnDetail();
    void RemoveArticleDetail() { RemoveDetail(scArticle); }
    void RemoveLabourDetail() { RemoveDetail(scLabour); }

private:
    friend class TFactorTotalItems;

    TAbacusFactorDetail* FindDetail(TAbacusScope Scope);
    bool IsOwnDetail(TAbacusScope Scope);
    TAbacusFactorDetail* MakeOwnDetail(TAbacusScope Scope);
    double Rate(TAbacusScope Scope);
    void SetRate(TAbacusScope Scope, double Value);
    bool IsOverridden(TAbacusScope Scope);
    void SetAmount(TAbacusScope Scope, double Value);
    void RemoveDetail(TAbacusScope Scope);

    TFactorTotalItems* FItems;
    TKind FKind;
    TAbacusLevel FLevel;
    QString FText;
    bool FIsContribution = false;
    std::array<double, 2> FAmount{};
    std::array<double, 2> FFactor{};
    std::array<TInstantPtr<TAbacusFactorDetail>, 2> FDetail;
    double FSumValue = 0;
    bool FHasSumValue = false;
    TSplitEvent FOnSplit;
};

// The rows of a folder's totals page, built at once from its factor-total summary: for each of
// the levels list, net, cost and gross, a row per factor detail, from net on a "Sum" row, and
// the level's total.
class TFactorTotalItems
{
public:
    explicit TFactorTotalItems(TAbacusNode* Node);
    ~TFactorTotalItems();
    TFactorTotalItems(const TFactorTotalItems&) = delete;
    TFactorTotalItems& operator=(const TFactorTotalItems&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TFactorTotalItem* Item(int Index) const { return FItems.at(Index).get(); }
    int IndexOf(const TFactorTotalItem* Item) const;
    // A row the page adds (the collection owns it).
    TFactorTotalItem* Add(std::unique_ptr<TFactorTotalItem> Item);
    TAbacusNode* Node() const;
    // Raises "Unassigned summary" when none was built.
    TFactorTotalSummary* GetSummary() const;
    // The folder's own factor for the scope and level, made by cloning the one in effect when
    // it has none; raises for a node that is no project folder.
    TAbacusFactor* GetFactor(TAbacusScope Scope, TAbacusLevel Level);
    // The factors in effect for the folder itself, level by level, built on first use.
    const TAbacusFactors& FactorSet(TAbacusScope Scope);
    void ResetArticleFactors() { FFactorSets[scArticle].reset(); }
    void ResetLabourFactors() { FFactorSets[scLabour].reset(); }
    void ResetFactors(TAbacusScope Scope) { FFactorSets[Scope].reset(); }
    // The folder holds the factor itself.
    bool IsOwnFactor(const TAbacusFactor* Factor) const;
    TFolder* EditedFolder() const;

private:
    void Build();
    void AddLevelRows(TAbacusLevel Level);

    TInstantPtr<TInstantObject> FNode;
    TInstantPtr<TFactorTotalSummary> FSummary;
    std::array<std::unique_ptr<TAbacusFactors>, 2> FFactorSets;
    std::vector<std::unique_ptr<TFactorTotalItem>> FItems;
};

// The level names of the totals rows: "Basis", "Liste", "Netto", "Kost", "Brutto".
const QString& FactorTotalLevelName(TAbacusLevel Level);
