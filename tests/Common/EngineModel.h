/*
 * A minimal concrete model of factors, folders, subjects and lines on top of the abstract engine
 * classes, with the fixture that builds and resets it. Folders and lines write their text to a
 * shared log as they calculate, and lines and subjects count certain engine calls, so a test can
 * check what was recalculated and how often, not just the resulting amounts. A fixture that
 * derives from EngineTest and overrides SetUp has to call the base first, since that turns
 * rounding on and empties the log.
 */
#pragma once

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubjectNode.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// Found by GoogleTest through argument-dependent lookup, so a failed comparison prints readable
// text.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// The texts of the nodes that calculated, in order.
QStringList& CalculationLog();

// A factor as the business folder factor has it: any node that asks may use it.
class TTestFactor : public TAbacusFactor
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return TAbacusScope(FScope.Value()); }
    void SetScope(TAbacusScope Scope) { FScope.SetValue(this, Scope); }
    // The context is the object that holds the factor.
    TInstantObject* GetContext() const override { return Owner(); }
    bool Matches(const TInstantObject* Context, TAbacusLevel Level, TAbacusScope Scope) const override
    {
        // Level and scope must both agree, and the context must be a node; the cast gives null for
        // anything else.
        return this->Level() == Level && GetScope() == Scope && InstantCast<TAbacusNode>(Context);
    }
    // A factor that must be prepared drops its detail "Bidrag" for the calculation.
    bool NeedsPreparation() const override { return FindDetail(u"Bidrag"_s) != nullptr; }
    // Once the detail is gone, NeedsPreparation answers false.
    void Prepare() override { RemoveDetail(FindDetail(u"Bidrag"_s)); }

private:
    // The scope is kept as a plain integer, hence the conversion in GetScope.
    TInstantInteger FScope{this, "Scope"};
};

class TTestFolder : public TAbacusFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TInstantPtr<TAbacusFactor> CreateFactor(TAbacusScope Scope, TAbacusLevel Level) override;
    // Called before a calculation, so the log shows the order in which nodes were reached.
    void BeforeCalculate() override { CalculationLog().append(GetText()); }
    bool GetIsRoot() const override { return IsRoot; }
    // A plain member and not an attribute of the object; a test sets it directly.
    bool IsRoot = false;
};

// A catalogue item with prices of its own and, on request, a content folder.
class TTestSubject : public TAbacusSubject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    QString Caption() const override { return FText.Value(); }
    void SetText(const QString& Text) { FText.SetValue(this, Text); }
    // The price, tax and flag overrides read and write attributes of the subject itself, so a test
    // controls each amount without a catalogue behind it.
    double GetArticlePriceValue() override { return FArticlePrice.Value(); }
    void SetArticlePriceValue(double Value) override { FArticlePrice.SetValue(this, Value); }
    double GetArticleTaxValue() override { return FArticleTax.Value(); }
    void SetArticleTaxValue(double Value) override { FArticleTax.SetValue(this, Value); }
    double GetLabourPriceValue() override { return FLabourPrice.Value(); }
    void SetLabourPriceValue(double Value) override { FLabourPrice.SetValue(this, Value); }
    bool GetIsFixedPrice() override { return FFixedPrice.Value(); }
    void SetFixedPrice(bool Value) { FFixedPrice.SetValue(this, Value); }
    bool GetIsDeleted() override { return FDeleted.Value(); }
    void SetDeleted(bool Value) { FDeleted.SetValue(this, Value); }
    bool GetCanEditArticlePrice() override { return true; }
    QString GetUnitName() override { return u"m"_s; }
    // Peek gives null while there is no content, which tells the engine that the subject is a
    // simple item.
    TAbacusFolder* GetContent() override { return FContent.Peek(); }
    // Value creates the folder if it is missing, so a test can add lines to the result at once.
    TTestFolder* EnsureContent() { return FContent.Value(); }
    TInstantPtr<TAbacusFolder> CreateContent(TAbacusNode*) override;

    // Counts the calls and drops nothing, as this subject keeps no cache.
    int InvalidatedCaches = 0;
    void InvalidateCache() override { ++InvalidatedCaches; }

private:
    TInstantString FText{this, "Text", 50};
    TInstantFloat FArticlePrice{this, "ArticlePrice"};
    TInstantFloat FArticleTax{this, "ArticleTax"};
    TInstantFloat FLabourPrice{this, "LabourPrice"};
    TInstantBoolean FFixedPrice{this, "FixedPrice"};
    TInstantBoolean FDeleted{this, "Deleted"};
    TInstantPartOf<TTestFolder> FContent{this, "Content"};
};

class TTestLine : public TAbacusSubjectNode
{
    Q_GADGET
    INSTANT_OBJECT

public:
    void BeforeCalculate() override { CalculationLog().append(GetText()); }
    // Makes each line ask for preparation, so that a factor carrying "Bidrag" gets its Prepare
    // call.
    bool GetNeedsFactorPreparation() override { return true; }
    int MarkedDirtyCount = 0;
    void MarkedDirty() override
    {
        ++MarkedDirtyCount;
        // The base must still run, or counting would change how dirtiness spreads.
        TAbacusSubjectNode::MarkedDirty();
    }
    // How often the line searched its factors (once per scope).
    int FactorSearches = 0;
    void InitFactors(TAbacusFactors& Factors, TAbacusScope Scope) override
    {
        ++FactorSearches;
        // Counts first and then leaves the search to the base, so the factors found are the
        // engine's own.
        TAbacusSubjectNode::InitFactors(Factors, Scope);
    }
    // How often a subject's change asked this line whether it uses the subject.
    int ReferenceChecks = 0;
    bool ReferencesSubject(TAbacusSubject* Subject) override
    {
        ++ReferenceChecks;
        return TAbacusSubjectNode::ReferencesSubject(Subject);
    }
};

// Rounding on, an empty calculation log, and small builders.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AbacusSettings().SetRounding(true);
        CalculationLog().clear();
    }
    // Switches rounding off, the state a fresh settings object has, so the next test does not
    // inherit it.
    void TearDown() override { AbacusSettings().SetRounding(false); }

    static TInstantPtr<TTestFolder> NewFolder(const QString& Text);
    static TTestFolder* AddFolder(TAbacusContainerNode* Parent, const QString& Text);
    static TInstantPtr<TTestSubject> NewSubject(const QString& Text, double ArticlePrice,
                                                double LabourPrice = 0, double ArticleTax = 0);
    static TTestLine* AddLine(TAbacusContainerNode* Parent, TAbacusSubject* Subject, double Quantity);
    static TTestFactor* AddFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level,
                                  double Value);
};
