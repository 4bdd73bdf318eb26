/*
 * Prepares the global state that project tests calculate with and builds the objects they need.
 * SetUp installs the agents and turns rounding on, and TearDown takes both back. The builders that
 * attach an object to a parent return a plain pointer, which is valid while the parent holds the
 * object.
 */
#include "Common/Model/ProjectTestSupport.h"

#include "Common/Agents/AgentsInstall.h"
#include "Common/Agents/FactorCalculationAgent.h"

#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/ProjectAgents.h"

using namespace Qt::StringLiterals;

void ProjectModelTest::SetUp()
{
    ModelFolderTest::SetUp();
    // TTestMaterial belongs to the tests, so it is registered here before a test creates one.
    InstantRegisterClass<TTestMaterial>();
    TFactorCalculationAgent::Install();
    InstallProjectAgents();
    AbacusSettings().SetRounding(true);
    GlobalObjects().Defaults().SetLabourHourPrice(480);
}

void ProjectModelTest::TearDown()
{
    // Rounding and the agents are global and would otherwise carry over into the next test.
    AbacusSettings().SetRounding(false);
    ProjectAgents() = {};
    ReleaseGlobalObjects();
}

TInstantPtr<TProject> ProjectModelTest::NewProject()
{
    return InstantCreate<TProject>();
}

TFolder* ProjectModelTest::AddFolder(TAbacusContainerNode* Parent, const QString& Text)
{
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    Folder->SetText(Text);
    Folder->SetQuantity(1);
    Parent->Add(Folder.get());
    return Folder.get();
}

TInstantPtr<TTestMaterial> ProjectModelTest::NewMaterial(const QString& Number, double ArticlePrice,
                                                         double LabourMinutes, double Tax)
{
    TInstantPtr<TTestMaterial> Material = InstantCreate<TTestMaterial>();
    // Number serves as both id and text; the subject's own number is not set.
    Material->SetId(Number);
    Material->SetText(Number);
    Material->SetArticlePrice(ArticlePrice);
    Material->SetLabourPrice(LabourMinutes);
    Material->SetArticleTax(Tax);
    return Material;
}

TFolderFactor* ProjectModelTest::AddFactor(TFolder* Folder, TAbacusScope Scope, TAbacusLevel Level,
                                           double Value)
{
    TInstantPtr<TFolderFactor> Factor = InstantCreate<TFolderFactor>();
    Factor->SetScope(Scope);
    Factor->SetLevel(Level);
    Factor->SetValue(Value);
    Folder->AddFactor(Factor);
    return Factor.get();
}

TInstantPtr<TDiscountGroup> ProjectModelTest::NewDiscountGroup(const QString& Supplier,
                                                               const QString& Number)
{
    TInstantPtr<TDiscountGroup> Group = InstantCreate<TDiscountGroup>();
    // Supplier 0000002 and number A1 give the id 0000002-A1. The supplier is named by class and
    // id, so no supplier object has to be passed in.
    Group->SetId(Supplier + u'-' + Number);
    Group->SetGroupNumber(Number);
    Group->SupplierReference().ReferenceObject(u"TSupplier"_s, Supplier);
    return Group;
}

TExtraWorkItem* AddExtraWorkItem(TFolder* Folder, TExtraWorkItemSourceKind Kind, double Value)
{
    TInstantPtr<TExtraWorkItem> Item = InstantCreate<TExtraWorkItem>();
    Item->SetSourceKind(Kind);
    // The kind decides which value is entered; whatever is neither factor nor time counts as a
    // price.
    if (Kind == skFactor)
        Item->SetFactor(Value);
    else if (Kind == skTime)
        Item->SetTime(Value);
    else
        Item->SetPrice(Value);
    Folder->AddExtraWorkItem(Item);
    return Item.get();
}
