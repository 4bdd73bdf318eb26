#pragma once

#include "Common/AbacusFactors.h"
#include "Common/Model/project/BusinessFactors.h"
#include "platform/persistence/InstantPart.h"

#include <QStringList>

#include <memory>

class TDataProvider;
class TSupplier;

// The factors that apply where no folder has its own, with the default detail texts of the
// cost and gross levels ("AC", "AG", "LC", "LG": scope letter and level letter).
class TDefaultFactors : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Texts READ Texts WRITE SetTexts)

public:
    TDefaultFactors();
    ~TDefaultFactors() override;

    // The part of that scope and level, with its scope and level set whatever a file stored;
    // none for lvBase.
    TFolderFactor* Part(TAbacusScope Scope, TAbacusLevel Level);
    const TAbacusFactors& ArticleFactors() { return Factors(scArticle); }
    const TAbacusFactors& LabourFactors() { return Factors(scLabour); }
    TAbacusFactor* GetFactor(TAbacusScope Scope, TAbacusLevel Level);

    const QString& Texts() const { return FTexts.Value(); }
    void SetTexts(const QString& Value) { FTexts.SetValue(this, Value); }
    // The words of the texts of that scope and level, split on ";" and trimmed.
    void GetDetailTexts(TAbacusScope Scope, TAbacusLevel Level, QStringList& Strings) const;
    void SetDetailTexts(const QString& Key, const QString& Value);
    static QString DetailTextKey(TAbacusScope Scope, TAbacusLevel Level);
    // The sets are built again on next use (after the parts were read anew).
    void ResetFactorSets();

private:
    const TAbacusFactors& Factors(TAbacusScope Scope);

    TInstantPartOf<TFolderFactor> FArticleCost{this, "ArticleCost"};
    TInstantPartOf<TFolderFactor> FArticleGross{this, "ArticleGross"};
    TInstantPartOf<TFolderFactor> FArticleList{this, "ArticleList"};
    TInstantPartOf<TFolderFactor> FArticleNet{this, "ArticleNet"};
    TInstantPartOf<TFolderFactor> FLabourCost{this, "LabourCost"};
    TInstantPartOf<TFolderFactor> FLabourGross{this, "LabourGross"};
    TInstantPartOf<TFolderFactor> FLabourList{this, "LabourList"};
    TInstantPartOf<TFolderFactor> FLabourNet{this, "LabourNet"};
    TInstantMemo FTexts{this, "Texts"};
    std::unique_ptr<TAbacusFactors> FArticleFactors;
    std::unique_ptr<TAbacusFactors> FLabourFactors;
};

// The defaults of the installation: the default factors, hour price and environment factor,
// and the default supplier and data provider.
class TDefaults : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double EnvironmentTypeFactor READ EnvironmentTypeFactor WRITE SetEnvironmentTypeFactor)
    Q_PROPERTY(double LabourHourPrice READ LabourHourPrice WRITE SetLabourHourPrice)

public:
    TDefaults();
    ~TDefaults() override;

    double EnvironmentTypeFactor() const { return FEnvironmentTypeFactor.Value(); }
    void SetEnvironmentTypeFactor(double Value) { FEnvironmentTypeFactor.SetValue(this, Value); }
    // 0: the catalogue database's.
    double LabourHourPrice() const { return FLabourHourPrice.Value(); }
    void SetLabourHourPrice(double Value) { FLabourHourPrice.SetValue(this, Value); }
    TDefaultFactors* GetFactors() { return FFactors.Value(); }
    double GetPrecision() const { return 0.01; }

    // Made empty and unsaved on first read when none was set.
    TDataProvider* GetDefaultDataProvider();
    void SetDefaultDataProvider(TDataProvider* Value);
    TSupplier* GetDefaultSupplier();
    void SetDefaultSupplier(TSupplier* Value);

    // Reads the XML text form of a TDefaults in FileName when the file exists; the name is
    // remembered in every case. True when the file existed; raises Exception when it cannot
    // be read.
    bool LoadFromFile(const QString& FileName);
    const QString& FileName() const { return FFileName; }

private:
    TInstantFloat FEnvironmentTypeFactor{this, "EnvironmentTypeFactor"};
    TInstantPartOf<TDefaultFactors> FFactors{this, "Factors"};
    TInstantFloat FLabourHourPrice{this, "LabourHourPrice"};
    QString FFileName;
    TInstantPtr<TDataProvider> FDefaultDataProvider;
    TInstantPtr<TSupplier> FDefaultSupplier;
};
