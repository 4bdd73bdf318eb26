/*
 * Reads the same few lines through the different summaries: by supplier, discount group, product,
 * labour and labour provider. A test adds its lines and settings first, then creates a summary
 * with Summary and reads its entries through Top. Some entries also write: texts and special
 * discounts go to the project, and a new product number asks the user and then calls the
 * ReplaceSubject callback. That callback and the default supplier are shared state, which SetUp
 * and TearDown manage.
 */
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryWorld.h"
#include "Common/Summaries/SupplierSummary.h"
#include "support/ScriptedInteraction.h"

namespace {

class SummaryKinds : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        // Free lines name no supplier, so their article value counts for this one.
        GlobalObjects().Defaults().SetDefaultSupplier(A.get());
    }
    void TearDown() override
    {
        // A test's callback captures its local variables by reference, so it must not outlive the
        // test.
        ProjectAgents().ReplaceSubject = {};
        SummaryWorld::TearDown();
    }
    // Summarises Sub unless another node is given; some tests pass the project, whose entries can
    // be edited further.
    template <class T>
    TInstantPtr<T> Summary(TAbacusNode* Node = nullptr)
    {
        return TAbacusSummary::Create<T>(Node ? Node : Sub.get());
    }
    // The cast checks nothing, so E must be the entry class this summary makes, and the index must
    // be below its Count.
    template <class E = TScopeSummaryEntry>
    static E* Top(TAbacusSummary* Summary, int Index = 0)
    {
        return static_cast<E*>(Summary->Entry(Index));
    }
    // A line of two units without a subject, so an article value of 100 gives 200.
    TLine* FreeLine(double ArticleValue)
    {
        TLine* Line = AddLine(Sub.get(), nullptr, 2);
        Line->SetArticleValue(ArticleValue);
        return Line;
    }
};

} // namespace

TEST_F(SummaryKinds, AFreeLineWithAnArticleValue)
{
    FreeLine(100);
    TInstantPtr<TSupplierSummary> BySupplier = Summary<TSupplierSummary>();
    ASSERT_EQ(BySupplier->Count(), 1);
    EXPECT_EQ(Top(BySupplier.get())->GetKey(), A.get());
    ASSERT_EQ(Top(BySupplier.get())->Count(), 1);
    // Below the supplier the line lands in that supplier's default discount group, as it names
    // none itself.
    EXPECT_EQ(static_cast<TDiscountGroupSummaryEntry*>(Top(BySupplier.get())->Entry(0))->DiscountGroup(),
              A->GetDefaultDiscountGroup().get());
    TInstantPtr<TDiscountGroupSummary> ByGroup = Summary<TDiscountGroupSummary>();
    ASSERT_EQ(ByGroup->Count(), 1);
    EXPECT_EQ(Top(ByGroup.get())->GetKey(), A->GetDefaultDiscountGroup().get());
    TInstantPtr<TProductSummary> ByProduct = Summary<TProductSummary>();
    ASSERT_EQ(ByProduct->Count(), 1);
    // The product summary collects the free line under "Diverse". Its prices are all 2 x 100 =
    // 200, since no discount applies.
    EXPECT_EQ(Top(ByProduct.get())->GetText(), u"Diverse"_s);
    EXPECT_EQ(Figures(Top(ByProduct.get())), (TFigures{2, 200, 200, 200, 200}));
}

TEST_F(SummaryKinds, LinesThatLandNowhere)
{
    // A free line without article value, and a line whose article price is ignored.
    FreeLine(0);
    AddLine(Sub.get(), P1.get(), 1)->SetIgnoreArticlePrice(true);
    EXPECT_EQ(Summary<TSupplierSummary>()->Count(), 0);
    EXPECT_EQ(Summary<TDiscountGroupSummary>()->Count(), 0);
    // The product summary keys the product whatever its price, and counts no quantity of it.
    TInstantPtr<TProductSummary> ByProduct = Summary<TProductSummary>();
    ASSERT_EQ(ByProduct->Count(), 1);
    EXPECT_EQ(Top(ByProduct.get())->Quantity(), 0);
}

TEST_F(SummaryKinds, AReservedProductIsNoMaterial)
{
    // Just the number sets this product apart from an ordinary one made the same way.
    TInstantPtr<TProduct> Reserved = StoredProduct(u"9900000000001"_s, {A->Id()});
    AddLine(Sub.get(), Reserved.get(), 3);
    // The supplier's entry is found, but the entry leaves the line out.
    TInstantPtr<TSupplierSummary> BySupplier = Summary<TSupplierSummary>();
    ASSERT_EQ(BySupplier->Count(), 1);
    EXPECT_EQ(Figures(Top(BySupplier.get())), (TFigures{0, 0, 0, 0, 0}));
    EXPECT_EQ(Summary<TProductSummary>()->Count(), 0);
}

TEST_F(SummaryKinds, IgnoredDiscountsShowNone)
{
    AddLine(Sub.get(), P1.get(), 1);
    SetIgnoreDiscount(true);
    // The project is recalculated after each change of the flag, so that the summaries made next
    // read prices that follow it.
    Project->Recalculate();
    EXPECT_EQ(Top(Summary<TSupplierSummary>().get())->GetDiscount(), 0);
    EXPECT_EQ(Top(Summary<TDiscountGroupSummary>().get())->GetDiscount(), 0);
    SetIgnoreDiscount(false);
    Project->Recalculate();
    // List 100 and net 65 give 35 %.
    EXPECT_DOUBLE_EQ(Top(Summary<TDiscountGroupSummary>().get())->GetDiscount(), 35);
}

TEST_F(SummaryKinds, TheProjectsTextsAndSpecialDiscountsOfAGroup)
{
    AddLine(Sub.get(), P1.get(), 1);
    TInstantPtr<TDiscountGroupSummary> ByGroup = Summary<TDiscountGroupSummary>(Project.get());
    auto* Twelve = Top<TDiscountGroupSummaryEntry>(ByGroup.get());
    // Kept for comparison: a text equal to the caption must leave the display as it was.
    const QString Shown = Twelve->GetDisplayText();
    // The group's own caption as the project's text customizes nothing.
    Twelve->SetText(u"Gruppe 12"_s);
    EXPECT_FALSE(Twelve->IsFieldCustomized(u"Text"_s));
    EXPECT_EQ(Twelve->GetDisplayText(), Shown);
    Twelve->SetText(u"Kabler"_s);
    EXPECT_TRUE(Twelve->IsFieldCustomized(u"Text"_s));
    EXPECT_EQ(Twelve->GetDisplayText(), u"Kabler"_s);
    // The special discount of the group is the project's, and only a project summary edits it.
    EXPECT_TRUE(Twelve->CanEditField(u"discountextra"_s));
    Twelve->SetDiscountExtra(5);
    EXPECT_EQ(Twelve->GetDiscountExtra(), 5);
    EXPECT_TRUE(Twelve->IsFieldCustomized(u"DiscountExtra"_s));
    EXPECT_FALSE(Top<TDiscountGroupSummaryEntry>(Summary<TDiscountGroupSummary>().get())
                     ->CanEditField(u"DiscountExtra"_s));
    // A supplier's special discount shows on the supplier's entry.
    TInstantPtr<TSupplierSummary> BySupplier = Summary<TSupplierSummary>(Project.get());
    auto* Supplier = Top<TSupplierSummaryEntry>(BySupplier.get());
    // The 5 % given to the group above does not make the supplier's own special discount
    // customized.
    EXPECT_FALSE(Supplier->IsFieldCustomized(u"DiscountExtra"_s));
    Supplier->SetDiscountExtra(3);
    // The entry writes through to the project, which keeps the percentage for the supplier. The
    // ordinary discount stays closed to editing even here.
    EXPECT_EQ(Project->SupplierSpecialDiscountPercent(A.get()), 3);
    EXPECT_TRUE(Supplier->IsFieldCustomized(u"DiscountExtra"_s));
    EXPECT_FALSE(Supplier->CanEditField(u"Discount"_s));
}

TEST_F(SummaryKinds, LabourByProviderAndTheHourPriceAdjustment)
{
    // 100 minutes at 60 an hour with an adjustment of 25 %: list 125, of which 25 the adjustment.
    Sub->SetLabourHourPrice(60);
    Sub->SetLabourHourPriceAdjustment(25);
    TInstantPtr<TLabour> Work = InstantCreate<TLabour>();
    Work->SetId(u"101100000003"_s);
    Work->SetLabourPrice(100);
    Project->AddSubject(Work.get());
    TLine* Line = AddLine(Sub.get(), nullptr, 1);
    // Being local, the line counts for the local supplier and not for the default one set in
    // SetUp.
    Line->SetIsLocal(true);
    Line->SetSubject(Work.get());
    TInstantPtr<TLabourProviderSummary> ByProvider = Summary<TLabourProviderSummary>();
    ASSERT_EQ(ByProvider->Count(), 1);
    auto* Provider = Top(ByProvider.get());
    EXPECT_EQ(Provider->GetKey(), GlobalObjects().GetLocalSupplier());
    EXPECT_EQ(Provider->ListPrice(), 125);
    // The reduced price takes the adjustment out again: 125 - 25 = 100.
    EXPECT_NEAR(Provider->GetLabourListReduced(), 100, 1e-9);
    ASSERT_EQ(Provider->Count(), 1);
    // Below the provider the labour itself is the key.
    EXPECT_EQ(static_cast<TScopeSummaryEntry*>(Provider->Entry(0))->GetKey(), Work.get());
    // The base price stands without the 25 % that the list price includes.
    EXPECT_EQ(Top(Summary<TLabourSummary>().get())->BasePrice(), 100);
}

TEST_F(SummaryKinds, ACatalogueAssemblysLabourCountsForItsDataProvider)
{
    Sub->SetLabourHourPrice(60);
    TInstantPtr<TAssembly> Mounting = InstantCreate<TAssembly>();
    Mounting->SetAssemblyCode(u"01"_s);
    // 100 minutes at 60 an hour give the list price of 100 expected below.
    Mounting->SetFixedLabourPrice(100);
    Mounting->AttributeByName(u"DataProvider"_s)
        .As<TInstantReference>()
        .ReferenceObject(u"TDataProvider"_s, A->Id());
    P1->AddAssembly(Mounting);
    AddLine(Sub.get(), Mounting.get(), 1);
    TInstantPtr<TLabourProviderSummary> ByProvider = Summary<TLabourProviderSummary>();
    ASSERT_EQ(ByProvider->Count(), 1);
    EXPECT_EQ(Top(ByProvider.get())->GetKey(), A.get());
    EXPECT_NEAR(Top(ByProvider.get())->ListPrice(), 100, 1e-9);
}

TEST_F(SummaryKinds, ReplacingAProductByItsNumber)
{
    Sub->SetText(u"Stue"_s);
    AddLine(Sub.get(), P1.get(), 1);
    TInstantPtr<TProductSummary> ByProduct = Summary<TProductSummary>();
    auto* Entry = Top<TProductSummaryEntry>(ByProduct.get());
    // Answers the questions from a script and logs what the user would see. An answer has to be
    // set before the call that asks.
    TScriptedInteraction User;
    // A number that names no product.
    Entry->SetDisplayNumber(u"1234567"_s);
    // An unknown number is reported to the user and not thrown, and the entry keeps its product.
    EXPECT_TRUE(User.Log.contains(u"error: Materiale \"1234567\" findes ikke"_s))
        << User.Log.join(u'|').toStdString();
    EXPECT_EQ(Entry->Product(), P1.get());

    // Without the replacement the user is told so, after agreeing, and nothing changes.
    User.AnswerConfirm(true);
    // No ReplaceSubject callback is installed yet, so agreeing ends in an exception, raised before
    // the entry takes the new product.
    EXPECT_THROW(Entry->SetDisplayNumber(P2->Id()), EBusinessError);
    EXPECT_EQ(Entry->Product(), P1.get());

    std::vector<TSubject*> Calls;
    // Records the two subjects and replaces nothing, so the lines still hold P1 afterwards.
    ProjectAgents().ReplaceSubject = [&](TAbacusNode* Root, TSubject* Old, TSubject* New) {
        EXPECT_EQ(Root, Sub.get());
        Calls = {Old, New};
    };
    User.AnswerConfirm(false);
    Entry->SetDisplayNumber(P2->Id());
    // Refusing ends the attempt before the callback is reached.
    EXPECT_TRUE(Calls.empty());
    User.AnswerConfirm(true);
    Entry->SetDisplayNumber(P2->Id());
    EXPECT_EQ(Calls, (std::vector<TSubject*>{P1.get(), P2.get()}));
    // As the callback changed nothing, the entry itself has taken on P2.
    EXPECT_EQ(Entry->Product(), P2.get());
    // Earlier attempts have asked as well, so the last question is the one checked.
    const QStringList Asked = User.Log.filter(u"confirm: "_s);
    ASSERT_FALSE(Asked.isEmpty());
    // The question is broken into lines by \r. Its start and its end with the folder's name are
    // fixed; the product's text between them is left open.
    EXPECT_TRUE(Asked.last().startsWith(u"confirm: Erstat alle forekomster\raf "_s))
        << Asked.last().toStdString();
    EXPECT_TRUE(Asked.last().endsWith(u"\ri mappen \"Stue\"?"_s)) << Asked.last().toStdString();
}
