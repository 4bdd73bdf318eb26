#pragma once

#include "Common/AbacusValues.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Summaries/Summary.h"

#include <QHash>

#include <memory>
#include <optional>
#include <utility>

class TAbacusFactor;
class TAbacusFolder;
class TAbacusSubjectNode;

// What one factor detail adds to a folder's price at its level, in the article and labour
// parts. Never stored.
class TFactorTotalSummaryEntry : public TSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double ArticleAmount READ ArticleAmount)
    Q_PROPERTY(double ArticleFactor READ ArticleFactor)
    Q_PROPERTY(TAbacusCombo Factors READ Factors)
    Q_PROPERTY(bool IsContribution READ IsContribution WRITE SetIsContribution)
    Q_PROPERTY(double LabourAmount READ LabourAmount)
    Q_PROPERTY(double LabourFactor READ LabourFactor)
    Q_PROPERTY(AbacusTypes::TAbacusLevel Level READ Level WRITE SetLevel)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    // Divides the amounts of every level by the node's price at the level below, where that
    // price is not 0: an amount relative to the price it applies to.
    virtual void AddFactorValues(TAbacusCombo& Factors, const TAbacusPrice& NodePrice) const;

    void AddAmount(TAbacusScope Scope, double Amount);
    TAbacusPrice& GetPrice() override { return FPrice; }
    // The amounts relative to the node's price, computed on first read after an addition.
    const TAbacusCombo& Factors() const;

    double ArticleAmount() const { return FPrice.Article().GetLevelValue(FLevel); }
    double LabourAmount() const { return FPrice.Labour().GetLevelValue(FLevel); }
    double ArticleFactor() const { return Factors().Article().GetLevelValue(FLevel); }
    double LabourFactor() const { return Factors().Labour().GetLevelValue(FLevel); }
    bool IsContribution() const { return FIsContribution; }
    void SetIsContribution(bool Value) { FIsContribution = Value; }
    TAbacusLevel Level() const { return FLevel; }
    void SetLevel(TAbacusLevel Value) { FLevel = Value; }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }

private:
    mutable std::optional<TAbacusCombo> FFactors;
    bool FIsContribution = false;
    TAbacusLevel FLevel = lvBase;
    TAbacusPrice FPrice;
    QString FText;
};

// Splits, level by level, the change that the factors make to a folder's price among the
// details that cause it. The content of assemblies and modules is walked.
class TFactorTotalSummary : public TSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The entry of Text (the letters A to Z compared without case) at Level, made when there
    // is none; the flag is not compared, the first entry keeps its own.
    TFactorTotalSummaryEntry* FindOrAddFactorEntry(const QString& Text, TAbacusLevel Level,
                                                   bool IsContribution);
    TFactorTotalSummaryEntry* FindFactorEntry(const QString& Text, TAbacusLevel Level) const;

    void BeforeExecute() override;
    void AfterExecute() override {}
    void AddNode(TAbacusNode* Node) override;
    std::unique_ptr<TAbacusAgent> CreateAgent() override;
    const QMetaObject* GetEntryClass() const override { return &TFactorTotalSummaryEntry::staticMetaObject; }

private:
    void AddFolderDetails(TAbacusFolder* Folder);
    void AddFactorAmounts(TAbacusSubjectNode* Node);

    QHash<std::pair<QString, int>, TFactorTotalSummaryEntry*> FIndex;
};

// One factor of a folder. Grids read the factor's own properties through it.
class TFactorSummaryEntry : public TSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TFactor* Factor READ Factor WRITE SetFactor)

public:
    TFactor* Factor() const { return FFactor; }
    void SetFactor(TFactor* Factor) { FFactor = Factor; }
    // An entry of no prices: grids read its factor.
    TAbacusPrice& GetPrice() override;

private:
    TFactor* FFactor = nullptr;
};

// The factor objects of a folder and of the folders below it, one entry each: the folder's own
// factors of other kinds than its folder factors, then every factor of every folder walked.
class TFactorSummary : public TSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    void BeforeExecute() override;
    void AddNode(TAbacusNode* Node) override;
    const QMetaObject* GetEntryClass() const override { return &TFactorSummaryEntry::staticMetaObject; }

private:
    void AddFactor(TFactor* Factor);
};
