#pragma once

#include "Common/Model/LineBuilder.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/ExtraWorkItem.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"

using namespace Qt::StringLiterals;

// A subject with prices of its own, optionally a work price, in a discount group.
class TTestMaterial : public TSubject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    QString Caption() const override { return FText.Value(); }
    void SetText(const QString& Text) { FText.SetValue(this, Text); }
    double GetArticlePriceValue() override { return FArticlePrice.Value(); }
    void SetArticlePriceValue(double Value) override { FArticlePrice.SetValue(this, Value); }
    double GetArticleTaxValue() override { return FArticleTax.Value(); }
    void SetArticleTaxValue(double Value) override { FArticleTax.SetValue(this, Value); }
    double GetLabourPriceValue() override { return FLabourPrice.Value(); }
    void SetLabourPriceValue(double Value) override { FLabourPrice.SetValue(this, Value); }
    bool GetIsWorkPrice() override { return WorkPrice; }
    TInstantPtr<TDiscountGroup> GetDiscountGroup() override { return Group; }
    // The subject's own article Net factor when one is set, as a product's discount group gives.
    TAbacusFactor* FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level) override
    {
        if (OwnNet && Scope == scArticle && Level == lvNet)
            return OwnNet.get();
        return TSubject::FindFactor(Folder, Scope, Level);
    }

    bool WorkPrice = false;
    TInstantPtr<TDiscountGroup> Group;
    TInstantPtr<TAbacusFactor> OwnNet;

private:
    TInstantString FText{this, "Text", 50};
    TInstantFloat FArticlePrice{this, "ArticlePrice"};
    TInstantFloat FArticleTax{this, "ArticleTax"};
    TInstantFloat FLabourPrice{this, "LabourPrice"};
};

// A line that logs its upgrades and repairs.
class TLoggedLine : public TLine
{
    Q_GADGET
    INSTANT_OBJECT

public:
    void DoUpgrade(TAbacusObject* Project) override
    {
        Log().append(u"upgrade "_s + GetText() + (Project ? u" in project"_s : QString()));
        TLine::DoUpgrade(Project);
    }
    void DoRepair() override { Log().append(u"repair "_s + GetText()); }
    static QStringList& Log()
    {
        static QStringList Entries;
        return Entries;
    }
};

// Rounding on, the built-in defaults with an hour price of 480 and an environment factor of 1,
// and builders of projects, folders and subjects (lines: LineBuilder.h).
class ProjectModelTest : public ModelFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TInstantPtr<TProject> NewProject();
    static TFolder* AddFolder(TAbacusContainerNode* Parent, const QString& Text = QString());
    static TInstantPtr<TTestMaterial> NewMaterial(const QString& Number, double ArticlePrice,
                                                  double LabourMinutes = 0, double Tax = 0);
    static TFolderFactor* AddFactor(TFolder* Folder, TAbacusScope Scope, TAbacusLevel Level, double Value);
    static TInstantPtr<TDiscountGroup> NewDiscountGroup(const QString& Supplier, const QString& Number);
};

// A new extra work item of Folder, entered as Value of Kind.
TExtraWorkItem* AddExtraWorkItem(TFolder* Folder, TExtraWorkItemSourceKind Kind, double Value);

// A project with the folder "A" in it.
class ProjectFolderTest : public ProjectModelTest
{
protected:
    void SetUp() override
    {
        ProjectModelTest::SetUp();
        FProject = NewProject();
        FFolder = AddFolder(FProject.get(), u"A"_s);
    }

    TInstantPtr<TProject> FProject;
    TFolder* FFolder = nullptr;
};
