#pragma once

#include "Common/AbacusSummary.h"
#include "Common/AbacusValues.h"

#include <vector>

class TAbacusFactor;
class TAbacusFolder;
class TAbacusSubject;
class TProject;
class TSummary;

// An entry of a summary of prices and factors. Its figures are read through the virtual
// operations below; an edit writes a factor into the tree, never into the entry.
class TSummaryEntry : public TAbacusSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT

public:
    virtual double GetCostFactor() { return 1.0; }
    virtual double GetDiscount() { return 0; }
    virtual double GetDiscountExtra() { return 0; }
    // The class of the factors an edit of this entry makes; the summary's here.
    virtual const QMetaObject* GetFactorClass();
    virtual double GetGrossFactor() { return 1.0; }
    // 2; the kinds answer 3 for an entry whose subject needs attention.
    virtual int GetImageIndex() { return 2; }
    virtual QString GetNumber() { return {}; }
    virtual TAbacusPrice& GetPrice() = 0;
    virtual QString GetSortKey() { return GetNumber(); }
    virtual QString GetText() { return ClassName(); }
    virtual void SetDiscount(double Value) { Q_UNUSED(Value); }
    virtual void SetDiscountExtra(double Value) { Q_UNUSED(Value); }
    virtual void SetText(const QString& Value) { Q_UNUSED(Value); }
    virtual bool CanEditField(const QString& FieldName)
    {
        Q_UNUSED(FieldName);
        return true;
    }
    virtual bool IsFieldCustomized(const QString& FieldName)
    {
        Q_UNUSED(FieldName);
        return false;
    }

    TSummary* GetSummary() const;
};

// A summary whose entries carry prices and factors, and whose edits place own factors on the
// summary's folder.
class TSummary : public TAbacusSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TSummary();
    ~TSummary() override;

    // The factor used when no folder in the chain defines one; none here.
    virtual TAbacusFactor* FindDefaultFactor(TInstantObject* Context, TAbacusScope Scope,
                                             TAbacusLevel Level);
    // The factor class that edits create; none here, so that the inherited factor is cloned.
    virtual const QMetaObject* GetFactorClass() { return nullptr; }
    std::unique_ptr<TAbacusAgent> CreateAgent() override;
    const QMetaObject* GetEntryClass() const override { return &TSummaryEntry::staticMetaObject; }

    bool IsProjectSummary() const;
    // The node's project when the node is a folder; none otherwise.
    TProject* GetProject() const;
    // The folder whose factors the summary reads: the node when it is a folder, the content
    // of a subject node; none otherwise.
    TAbacusFolder* FactorFolder() const;
    // How many times Line occurs in one unit of the summary's node.
    double NodeMultiplier(TAbacusNode* Line) const;

    // The folder chain's factor for Context, else FindDefaultFactor.
    TAbacusFactor* FindFactor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level);
    // As a line of Context would find it: a subject's own factor, a discount group's lookup.
    TAbacusFactor* FindFactorFor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level);
    // The own factor for Context, made (and placed on the summary's folder) when missing;
    // none when there is nothing to make it from.
    TAbacusFactor* GetFactor(TInstantObject* Context, TAbacusScope Scope, const QMetaObject* FactorClass,
                             TAbacusLevel Level);
    TAbacusFactor* CreateOwnFactor(TInstantObject* Context, TAbacusScope Scope,
                                   const QMetaObject* FactorClass, TAbacusLevel Level,
                                   TAbacusFactor* Inherited);
    bool IsOwnFactor(const TAbacusFactor* Factor) const;
    // Whether the factor FindFactorFor answers is the summary's own for exactly Context.
    bool IsOwnContextFactor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level);
    bool HasOwnFactor(TInstantObject* Context, TAbacusScope Scope, TAbacusLevel Level);

    // Appends every entry of EntryClass (or a descendant), at any depth, depth first, and
    // sorts List by sort key; entries of equal keys keep the order in which they were met.
    void CollectEntries(std::vector<TSummaryEntry*>& List, const QMetaObject* EntryClass);

private:
    // Own factors made while the node is no folder: they reach no tree but must outlive the
    // edit that asked for them.
    std::vector<TInstantPtr<TAbacusFactor>> FDetachedFactors;
};

// Sort keys compare as the ordinary text comparison does: a-z fold to A-Z and nothing else,
// the shorter text first on a common prefix.
int CompareSortKeys(const QString& A, const QString& B);

// Round(X x 1000) half to even, as the summaries compare and show factors.
double RoundFactor(double X);
bool FactorsDiffer(double A, double B);
