/*
 * Tests the price factors on their own, without calculating prices: how a factor's scope and level
 * shape its discount and type name, how named details come and go, and what a factor applies to. A
 * folder factor answers for the nodes of the folder that holds it, a product factor for products
 * with its product's number, so the tests contrast attached factors with loose ones. Two further
 * tests cover the default detail texts kept per scope and level and the order in which the
 * business classes are registered.
 */
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantMetadata.h"

using namespace Qt::StringLiterals;

namespace {

// The returned pointer owns the factor, which belongs to no folder until a test adds it to one.
TInstantPtr<TFolderFactor> NewFolderFactor(TAbacusScope Scope, TAbacusLevel Level, double Value)
{
    TInstantPtr<TFolderFactor> Factor = InstantCreate<TFolderFactor>();
    Factor->SetScope(Scope);
    Factor->SetLevel(Level);
    Factor->SetValue(Value);
    return Factor;
}

// Keeps the order of the details, so a comparison also catches a reordering.
QStringList DetailNames(const TAbacusFactor& Factor)
{
    QStringList Names;
    for (int Index = 0; Index < Factor.DetailCount(); ++Index)
        Names.append(Factor.Detail(Index)->Text());
    return Names;
}

} // namespace

class FactorsTest : public ModelFolderTest
{
};

TEST_F(FactorsTest, DiscountsAndTypeNamesFollowScopeAndLevel)
{
    struct Case
    {
        TAbacusScope Scope;
        TAbacusLevel Level;
        double Value;
        double Discount;
        QString TypeName;
    };
    // Article and labour read the same value differently: an article factor gives what is taken
    // off, (1 - 0.85) * 100 = 15, a labour factor the whole percentage, 1.25 * 100 = 125. An
    // article factor of 1.0 is thus a discount of 0.
    const Case Cases[] = {
        {scArticle, lvNet, 0.85, 15, u"Mat.netto"_s},
        {scArticle, lvList, 1.0, 0, u"Mat.liste"_s},
        {scLabour, lvCost, 1.25, 125, u"Arb.kost"_s},
        {scLabour, lvGross, 1.1, 110, u"Arb.brutto"_s},
    };
    for (const Case& C : Cases) {
        TInstantPtr<TFolderFactor> Factor = NewFolderFactor(C.Scope, C.Level, C.Value);
        EXPECT_NEAR(Factor->DiscountPercent(), C.Discount, 1e-9) << C.TypeName.toStdString();
        EXPECT_NEAR(Factor->GetDiscount(), C.Discount, 1e-9) << C.TypeName.toStdString();
        EXPECT_EQ(Factor->GetFactorTypeName(), C.TypeName);
        EXPECT_EQ(Factor->ScopeText(), C.Scope == scArticle ? u"Article"_s : u"Labour"_s);
    }
}

TEST_F(FactorsTest, TheDiscountDetailIsAddedAndRemoved)
{
    TInstantPtr<TFolderFactor> Factor = NewFolderFactor(scArticle, lvCost, 1.0);
    Factor->SetDiscount(12);
    // The discount lives in a detail of its own with the sign turned: 12 is kept as -12 and read
    // back as 12.
    ASSERT_NE(Factor->FindDetail(u"Rabat"_s), nullptr);
    EXPECT_EQ(Factor->FindDetail(u"Rabat"_s)->Value(), -12);
    EXPECT_EQ(Factor->GetDiscount(), 12);
    // A discount of 0 removes the detail instead of leaving one with value 0.
    Factor->SetDiscount(0);
    EXPECT_EQ(Factor->FindDetail(u"Rabat"_s), nullptr);
}

TEST_F(FactorsTest, PreparingDropsOnlyTheFasteningDetail)
{
    TInstantPtr<TFolderFactor> Factor = InstantCreate<TFolderFactor>();
    Factor->SetLevel(lvCost);
    Factor->EnsureDetail(u"Svind"_s)->SetValue(2);
    EXPECT_FALSE(Factor->NeedsPreparation());
    Factor->EnsureDetail(u"Befæstigelse"_s)->SetValue(5);
    Factor->EnsureDetail(u"Avance"_s)->SetValue(1);
    EXPECT_TRUE(Factor->NeedsPreparation());
    Factor->Prepare();
    // The fastening detail stood between the other two; they keep their order and only it is gone,
    // which also makes a second Prepare() unnecessary.
    EXPECT_EQ(DetailNames(*Factor), (QStringList{u"Svind"_s, u"Avance"_s}));
    EXPECT_FALSE(Factor->NeedsPreparation());
}

TEST_F(FactorsTest, AFolderFactorMatchesAnyNodeOfItsFolderAtItsLevelAndScope)
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    Project->SetText(u"Villa"_s);
    TInstantPtr<TFolder> Sub = InstantCreate<TFolder>();
    Project->Add(Sub.get());
    TInstantPtr<TFolderFactor> Own = NewFolderFactor(scLabour, lvNet, 0.9);
    TFolderFactor* Factor = Own.get();
    Project->AddFactor(Own);

    EXPECT_EQ(Factor->GetContext(), Project.get());
    EXPECT_EQ(Factor->ContextType(), TFactor::ctFolder);
    EXPECT_EQ(Factor->GetContextCaption(), u"Alle"_s);
    EXPECT_EQ(Factor->Caption(), Project->Caption());
    // Node, level and scope must all fit. Sub holds no factor itself and matches through its
    // parent; changing just the level or just the scope is enough to fail.
    EXPECT_TRUE(Factor->Matches(Sub.get(), lvNet, scLabour));
    EXPECT_TRUE(Factor->Matches(Project.get(), lvNet, scLabour));
    EXPECT_FALSE(Factor->Matches(Sub.get(), lvCost, scLabour));
    EXPECT_FALSE(Factor->Matches(Sub.get(), lvNet, scArticle));
    // Level and scope are right here, so the refusal can only come from the supplier being no
    // node.
    TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>();
    EXPECT_FALSE(Factor->Matches(Supplier.get(), lvNet, scLabour)) << "only nodes ask a folder";

    TInstantPtr<TFolderFactor> Loose = NewFolderFactor(scLabour, lvNet, 0.9);
    EXPECT_EQ(Loose->GetContext(), nullptr);
    EXPECT_EQ(Loose->ContextType(), TFactor::ctOther);
}

TEST_F(FactorsTest, DefaultDetailTextsAreKeyedByScopeAndLevel)
{
    TInstantPtr<TDefaultFactors> Factors = InstantCreate<TDefaultFactors>();
    Factors->SetDetailTexts(u"AC"_s, u" Fragt ; Svind;;"_s);
    Factors->SetDetailTexts(u"LG"_s, u"Avance*"_s);
    // A second text for the same key replaces the first, so Svind is gone from the result. The
    // texts are split at semicolons and trimmed of blanks.
    Factors->SetDetailTexts(u"AC"_s, u"Fragt; Spild"_s);
    QStringList Texts;
    Factors->GetDetailTexts(scArticle, lvCost, Texts);
    EXPECT_EQ(Texts, (QStringList{u"Fragt"_s, u"Spild"_s}));
    Factors->GetDetailTexts(scLabour, lvGross, Texts);
    EXPECT_EQ(Texts, QStringList{u"Avance*"_s});
    // Texts still holds the previous answer, so a key without texts must empty the list, not leave
    // it alone.
    Factors->GetDetailTexts(scLabour, lvCost, Texts);
    EXPECT_TRUE(Texts.isEmpty());
}

TEST_F(FactorsTest, TheBusinessClassesRegisterInTheirFixedOrder)
{
    // The names stand in plain character order, where capitals come before small letters:
    // TDefaultFactors precedes TDefaults. A new name belongs in the list at the place where the
    // model registers it.
    const QStringList Expected = {u"TAddition"_s,
                                  u"TAddress"_s,
                                  u"TArticle"_s,
                                  u"TArticleDiscountFactor"_s,
                                  u"TArticleInfo"_s,
                                  u"TArticlePricing"_s,
                                  u"TAssembly"_s,
                                  u"TAssemblyType"_s,
                                  u"TContact"_s,
                                  u"TCustomValue"_s,
                                  u"TDataProvider"_s,
                                  u"TDefaultFactors"_s,
                                  u"TDefaults"_s,
                                  u"TDiscountGroup"_s,
                                  u"TDiscountGroupDefinition"_s,
                                  u"TDiscountGroupFactor"_s,
                                  u"TDiscountGroupText"_s,
                                  u"TElement"_s,
                                  u"TEnvironmentType"_s,
                                  u"TExtraWorkItem"_s,
                                  u"TFactor"_s,
                                  u"TFolder"_s,
                                  u"TFolderDelegate"_s,
                                  u"TFolderFactor"_s,
                                  u"TImageLink"_s,
                                  u"TLabour"_s,
                                  u"TLabourFactor"_s,
                                  u"TLabourGroup"_s,
                                  u"TLine"_s,
                                  u"TModule"_s,
                                  u"TNotionDisabler"_s,
                                  u"TProduct"_s,
                                  u"TProductFactor"_s,
                                  u"TProductGroup"_s,
                                  u"TProject"_s,
                                  u"TPseudoProduct"_s,
                                  u"TSpecialDiscount"_s,
                                  u"TSubject"_s,
                                  u"TSubjectContent"_s,
                                  u"TSubjectGroup"_s,
                                  u"TSubjectGroupBase"_s,
                                  u"TSupplier"_s,
                                  u"TSystem"_s,
                                  u"TTaxes"_s,
                                  u"TTradeGroup"_s,
                                  u"TWebLink"_s};
    QStringList Registered;
    // Classes outside the list are skipped, so other registrations do not disturb the test; a
    // missing, doubled or misplaced one of these does.
    for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes())
        if (Expected.contains(Class->Name()))
            Registered.append(Class->Name());
    EXPECT_EQ(Registered, Expected);
}

TEST_F(FactorsTest, AProductFactorAppliesToEveryProductOfItsNumber)
{
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->SetNumber(u"4711"_s);
    TInstantPtr<TProduct> LocalCopy = InstantCreate<TProduct>();
    LocalCopy->SetNumber(u"4711"_s);
    TInstantPtr<TProduct> Other = InstantCreate<TProduct>();
    Other->SetNumber(u"4712"_s);
    TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>();

    TInstantPtr<TProductFactor> Factor = InstantCreate<TProductFactor>();
    EXPECT_FALSE(Factor->MatchesContext(LocalCopy.get())) << "without a product nothing matches";
    EXPECT_EQ(Factor->ContextType(), TFactor::ctOther);
    // A context of the wrong class is ignored without an exception.
    Factor->SetContext(Supplier.get());
    EXPECT_EQ(Factor->Product(), nullptr) << "only a product becomes the context";

    Factor->SetContext(Product.get());
    EXPECT_EQ(Factor->GetContext(), Product.get());
    EXPECT_EQ(Factor->ContextType(), TFactor::ctProduct);
    // The scope is not set here: a product factor is for articles by itself.
    EXPECT_EQ(Factor->GetScope(), scArticle);
    EXPECT_EQ(Factor->ProductId(), u"4711"_s);
    EXPECT_TRUE(Factor->MatchesContext(Product.get()));
    // LocalCopy is another object with the same number, 4711; the number decides, not the
    // identity, and 4712 is refused.
    EXPECT_TRUE(Factor->MatchesContext(LocalCopy.get()));
    EXPECT_FALSE(Factor->MatchesContext(Other.get()));
    EXPECT_FALSE(Factor->MatchesContext(Supplier.get()));
    EXPECT_FALSE(Factor->MatchesContext(nullptr));
}

TEST_F(FactorsTest, AProductIdNamesTheProductWithoutLoadingIt)
{
    TInstantPtr<TProductFactor> Factor = InstantCreate<TProductFactor>();
    // No product with this number is created here, so the id has to be kept without one to look
    // at.
    Factor->SetProductId(u"4711"_s);
    EXPECT_EQ(Factor->ProductId(), u"4711"_s);
    Factor->SetProductId(QString());
    EXPECT_EQ(Factor->ProductId(), QString());

    TInstantPtr<TLabourFactor> Labour = InstantCreate<TLabourFactor>();
    // A labour factor has its scope from the start, though it has no context yet.
    EXPECT_EQ(Labour->GetScope(), scLabour);
    EXPECT_EQ(Labour->GetContext(), nullptr);
}
