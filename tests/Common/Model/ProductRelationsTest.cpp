/*
 * Exercises a product's links to other objects: its articles, target, master, assembly provider,
 * trade group and supplemental content. Most tests store products in the catalogue database
 * reached through GlobalObjects, change one relation, and compare the answers before and after a
 * Store, Detach or CopyFrom. Products created without a connector stand for local ones, and a
 * small localizer steers how they detach. Pointer comparisons matter as much as values, since they
 * tell whether an object was kept, shared or copied. Steps inside a test build on each other, so
 * their order is part of the setup.
 */
#include "Common/AbacusCrawler.h"
#include "Common/Model/PricingWorld.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Localizer.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// A localizer whose only say is its options and one conflict action for every number.
class TOptionsLocalizer : public TLocalizer
{
public:
    // With the default action 0 a test needs to give only the options. Both values are fixed for
    // the localizer's lifetime.
    explicit TOptionsLocalizer(int Options, int ConflictAction = 0)
        : FOptions(Options)
        , FConflictAction(ConflictAction)
    {
    }
    int Options() const override { return FOptions; }
    // Finding nothing, while AddNamedSubject discards what it is given, means no subject is
    // remembered between lookups. A detach run with this localizer is therefore steered by the
    // options and the conflict action alone.
    TSubject* FindNamedSubject(const QString&) const override { return nullptr; }
    void AddNamedSubject(const QString&, TSubject*) override {}
    void FreezeContent(TSubject*) override {}
    // The number is ignored, so every conflict in one detach gets the same answer.
    int GetConflictAction(const QString&) const override { return FConflictAction; }

private:
    int FOptions;
    int FConflictAction;
};

class ProductRelations : public PricingWorld
{
protected:
    // Passing this connector to InstantCreate ties an object to the catalogue; the tests leave it
    // out to make local or free-standing objects.
    TInstantConnector* Catalogue() { return GlobalObjects().GetPublicDataContext().Connector(); }
    // Looks the product up by class name and id. The number doubles as the id, so after a
    // renumbering the new number must be used.
    TInstantPtr<TProduct> Reread(const QString& Number)
    {
        return InstantCast<TProduct>(Catalogue()->RetrieveObject(u"TProduct"_s, Number));
    }
    // Adds to the element in memory only; a test that needs the assembly in the database must
    // store the element afterwards. Minutes is passed to SetLabourPrice, which is why the tests
    // read it back through LabourPrice.
    static TAssembly* AddAssembly(TElement* Element, const QString& Code, double Minutes)
    {
        TInstantPtr<TAssembly> Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(Code);
        Assembly->SetLabourPrice(Minutes);
        Element->AddAssembly(Assembly);
        // The result is a borrowed pointer. The local reference ends here, so callers rely on the
        // element holding the assembly.
        return Assembly.get();
    }
};

} // namespace

TEST_F(ProductRelations, PricesAreComparedOverTheArticlesNotWithdrawn)
{
    // A third supplier beside A and B gives three prices, so that one can be accepted and another
    // withdrawn with one still left.
    const TInstantPtr<TSupplier> C = StoredSupplier(u"1300031"_s);
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>(Catalogue());
    Product->SetNumber(u"5700000000010"_s);
    // Prices are compared per unit, not per package: 20 for 2 gives 10, against 12 and 15 for the
    // others. The lowest is 10 and the variation is (15 - 10) / 10 = 50 percent.
    Product->AddArticle(NewArticle(A->Id(), 20, 2));
    Product->AddArticle(NewArticle(B->Id(), 12, 1));
    Product->AddArticle(NewArticle(C->Id(), 15, 1));
    EXPECT_DOUBLE_EQ(Product->GetLowestArticlePrice(true), 10);
    EXPECT_DOUBLE_EQ(Product->GetPriceVariation(true), 50);
    EXPECT_EQ(Product->SupplierNames(), u"Lev17, Lev24, Lev31"_s);

    // Accepting C's 15 leaves 10 and 12 when the argument is false, which gives 20 percent. With
    // true the accepted price still counts, so the variation stays at 50.
    Product->FindArticle(C->Id())->AcceptPackagePrice();
    EXPECT_DOUBLE_EQ(Product->GetPriceVariation(false), 20) << "the accepted price is left out";
    EXPECT_DOUBLE_EQ(Product->GetPriceVariation(true), 50);
    // A delete date takes A out of both price calculations and of the supplier names, without a
    // store. B's 12 becomes the lowest, and with C accepted it is the only price left to compare.
    Product->FindArticle(A->Id())->SetDeleteDate(QDate(2026, 11, 30));
    EXPECT_DOUBLE_EQ(Product->GetLowestArticlePrice(true), 12);
    EXPECT_DOUBLE_EQ(Product->GetPriceVariation(false), 0) << "one article chosen";
    EXPECT_EQ(Product->SupplierNames(), u"Lev24, Lev31"_s);

    const struct
    {
        // The deviation has no sign: 15 and 5 both lie 50 percent from 10. A base of 0 gives 0
        // instead of a division by zero, and 8 to 10 gives 2 / 8 = 25 percent.
        double Base, Value, Percent;
    } Deviations[] = {{10, 15, 50}, {10, 5, 50}, {10, 10, 0}, {0, 5, 0}, {8, 10, 25}};
    for (const auto& Case : Deviations)
        EXPECT_DOUBLE_EQ(TProduct::PriceDeviationPercent(Case.Base, Case.Value), Case.Percent)
            << Case.Base << " " << Case.Value;
}

TEST_F(ProductRelations, AProductIsWithdrawnWhenAllItsArticlesAreAndShowsTheLaterUpdate)
{
    TInstantPtr<TProduct> Product = StoredProduct(u"5700000000011"_s, {A->Id(), B->Id()});
    // Read through the attribute by name and evaluated at each call, so the same lambda sees the
    // value before and after later stores.
    const auto DeleteTime = [&] {
        return Product->AttributeByName(u"DeleteTime"_s).AsVariant().toDateTime();
    };
    // The articles carry the withdrawal; the product's own state is checked after a Store each
    // time. One article still on sale is enough to keep the product.
    Product->FindArticle(A->Id())->SetDeleteDate(QDate(2026, 10, 1));
    Product->Store();
    EXPECT_FALSE(Product->GetIsDeleted()) << "B's article is still sold";
    // Now both are withdrawn, on 1 October and 2 November, and the product takes the later date,
    // the day the last one went.
    Product->FindArticle(B->Id())->SetDeleteDate(QDate(2026, 11, 2));
    Product->Store();
    EXPECT_TRUE(Product->GetIsDeleted());
    EXPECT_EQ(DeleteTime().date(), QDate(2026, 11, 2)) << "the latest of the articles'";
    // A null date puts the article back on sale. The next store must clear the product's delete
    // time again, not just leave the old one standing.
    Product->FindArticle(A->Id())->SetDeleteDate(QDate());
    Product->Store();
    EXPECT_FALSE(DeleteTime().isValid());

    // A change stamps the article, a store the product.
    QThread::msleep(5);
    // The pause before this change makes its time stamp strictly later than the product's last
    // store; without it both could fall in the same millisecond and the comparison below would
    // fail.
    Product->GetCurrentArticle()->SetStockAvailability(2);
    EXPECT_GT(Product->GetCurrentArticle()->UpdateTime(), Product->UpdateTime());
    EXPECT_EQ(Product->GetUpdateTime(), Product->GetCurrentArticle()->UpdateTime());
    // The second pause does the same the other way round: the store must be stamped after the
    // article's change, so that GetUpdateTime switches from the article's time to the product's.
    QThread::msleep(5);
    Product->Store();
    EXPECT_EQ(Product->GetUpdateTime(), Product->UpdateTime());
}

TEST_F(ProductRelations, ALinkedProductShowsItsTargetUntilItIsDetached)
{
    // Created without a connector, so it is a separate object from P1. It takes P1's number before
    // linking because the link finds its target by that number.
    TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
    Local->SetNumber(P1->Id());
    Local->SetText(u"Eget navn"_s);
    Local->SetLinkedToCatalogue(true);
    ASSERT_TRUE(Local->HasTargetWithSameNumber());
    EXPECT_EQ(Local->TargetProduct(), P1.get());
    // While linked, the getters read from the target. Neither the name set before the link nor
    // this one shows; P1's text does.
    Local->SetText(u"Ignoreret"_s);
    EXPECT_EQ(Local->GetText(), u"Stikkontakt"_s);
    EXPECT_EQ(Local->Caption(), u"Stikkontakt"_s);
    EXPECT_EQ(Local->GetArticleCount(), 1) << "the target's articles";
    EXPECT_TRUE(Local->GetIsCatalogueBound());

    // With this option Detach returns the product still linked. The call with nullptr further down
    // has no such option and does break the link, which shows that the option made the difference.
    TOptionsLocalizer KeepLink(TLocalizer::loKeepCatalogueLink);
    EXPECT_EQ(Local->Detach(&KeepLink), Local.get());
    EXPECT_TRUE(Local->HasTargetWithSameNumber()) << "asked to keep the link";
    Local->Detach(nullptr);
    EXPECT_FALSE(Local->HasTargetProduct());
    EXPECT_EQ(Local->GetText(), u"Stikkontakt"_s) << "the target's text copied in";
    ASSERT_EQ(Local->GetArticleCount(), 1);
    EXPECT_NE(Local->GetArticle(0), P1->GetArticle(0)) << "a copy of its own";
    // The copied article must carry the same price, so detaching does not change what the product
    // costs.
    EXPECT_DOUBLE_EQ(Local->ArticlePrice(), P1->ArticlePrice());
    Local->SetText(u"Nu mit eget"_s);
    EXPECT_EQ(Local->GetText(), u"Nu mit eget"_s);

    // Switching the link on and off again drops the target directly, without a Detach.
    Local->SetLinkedToCatalogue(true);
    Local->SetLinkedToCatalogue(false);
    EXPECT_FALSE(Local->HasTargetProduct());

    TInstantPtr<TProduct> Orphan = InstantCreate<TProduct>();
    // Refers to a number under which nothing is stored. The reference is set but cannot be
    // resolved, so the caption falls back to a placeholder and the product warns, while the sound
    // P1 does not.
    Orphan->AttributeByName(u"TargetProduct"_s)
        .As<TInstantReference>()
        .ReferenceObject(u"TProduct"_s, u"5799999999999"_s);
    EXPECT_EQ(Orphan->Caption(), u"(Materiale mangler)"_s);
    EXPECT_TRUE(Orphan->GetHasWarning());
    EXPECT_FALSE(P1->GetHasWarning());
}

TEST_F(ProductRelations, VariantsFollowTheirMasterThroughARenumbering)
{
    TInstantPtr<TProduct> Master = StoredProduct(u"5700000000020"_s, {A->Id()});
    for (const QString& Number : {u"5700000000021"_s, u"5700000000022"_s}) {
        TInstantPtr<TProduct> Variant = StoredProduct(Number, {A->Id()});
        // Attached before the variant is stored, so the reference to the master goes into the
        // database with it. The variant has no assemblies yet, and that is why the master also
        // becomes its provider.
        Variant->AttachToMaster(Master.get());
        EXPECT_EQ(Variant->AssemblyProvider(), Master.get()) << "without assemblies it uses the master's";
        Variant->Store();
    }
    EXPECT_TRUE(Master->IsMaster());
    EXPECT_FALSE(P1->IsMaster());
    EXPECT_EQ(Reread(u"5700000000021"_s)->MasterProductDisplayNumber(), Master->GetDisplayNumber());

    // The number is also the id that the variants refer to. The test itself stores only the master
    // from here on, so carrying the new number over to both variants is the master's work.
    // ShortNumber is the last six digits: 5700000000099 gives 000099.
    Master->SetNumber(u"5700000000099"_s);
    EXPECT_EQ(Master->ShortNumber(), u"000099"_s);
    Master->Store();
    QStringList Masters;
    for (const QString& Number : {u"5700000000021"_s, u"5700000000022"_s})
        Masters << Reread(Number)->AttributeByName(u"MasterProduct"_s).As<TInstantReference>().ObjectId();
    // Both references must name the new number; one left at 5700000000020 would point at a product
    // that no longer has that id.
    EXPECT_EQ(Masters, (QStringList{u"5700000000099"_s, u"5700000000099"_s}));
    EXPECT_EQ(Master->MasterOfProducts().size(), 2u);

    TInstantPtr<TProduct> WithOwn = StoredProduct(u"5700000000023"_s, {A->Id()});
    // The assembly has to be there before attaching: a product with assemblies of its own gets a
    // master but no provider.
    AddAssembly(WithOwn.get(), u"01"_s, 10);
    WithOwn->AttachToMaster(Master.get());
    EXPECT_FALSE(WithOwn->HasAssemblyProvider());
    EXPECT_EQ(WithOwn->GetAssembly(0)->OptionalContentPreviewLevel(), TAssembly::plLikeMaster);
}

TEST_F(ProductRelations, AProductWithAProviderUsesCopiesOfTheProvidersAssemblies)
{
    TInstantPtr<TProduct> Provider = StoredProduct(u"5700000000030"_s, {A->Id()});
    AddAssembly(Provider.get(), u"01"_s, 10);
    AddAssembly(Provider.get(), u"02"_s, 20);
    Provider->Store();
    TInstantPtr<TProduct> User = StoredProduct(u"5700000000031"_s, {A->Id()});
    User->SetAssemblyProviderNumber(Provider->Id());
    ASSERT_EQ(User->AssemblyProvider(), Provider.get());
    EXPECT_EQ(User->AssemblyProviderNumber(), Provider->Id());
    // Storing first gives an unchanged product, so that a change flag seen later could only come
    // from making the copies.
    User->Store();
    EXPECT_FALSE(User->IsChanged());

    ASSERT_TRUE(User->GetHasAssemblies());
    // Looking up an assembly yields a copy that belongs to User. It is a different object from the
    // provider's, with User as its element.
    TAssembly* Copy = User->FindAssembly(u"02"_s);
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Provider->FindAssembly(u"02"_s));
    EXPECT_EQ(Copy->Element(), User.get()) << "the copy prices with this product";
    EXPECT_FALSE(User->IsChanged()) << "the copies are not a change";
    EXPECT_TRUE(User->GetIsCatalogueBound());

    // Storing once the copies exist must leave the Assemblies column null and the copies alive:
    // Copy is used again afterwards, so a store that rebuilt them would leave it dangling.
    User->Store();
    EXPECT_TRUE(GlobalObjects()
                    .GetPublicDataContext()
                    .Connector()
                    ->SelectValue(u"SELECT Assemblies FROM Product WHERE Id = ?"_s, {User->Id()})
                    .isNull())
        << "the copies are never stored";
    EXPECT_EQ(Copy->Element(), User.get()) << "a line holding a copy keeps it";
    EXPECT_FALSE(User->IsChanged());

    // A chain that comes back ends before the repetition.
    Provider->SetAssemblyProvider(User.get());
    // User leads to Provider, which leads back to User. The walk stops before it meets its
    // starting product again, so each ends at the other instead of looping.
    EXPECT_EQ(User->GetFinalAssemblyProvider(), Provider.get());
    EXPECT_EQ(Provider->GetFinalAssemblyProvider(), User.get());
    // Breaks the ring before detaching, so that Provider answers with its own two assemblies
    // again.
    Provider->SetAssemblyProvider(nullptr);

    // Detaching turns the borrowed assemblies into real ones of User: both codes, with labour 20
    // on the second. Calling it again is an error, since there is no provider left to leave.
    User->DetachAssemblyProvider();
    EXPECT_FALSE(User->HasAssemblyProvider());
    ASSERT_EQ(User->GetAssemblyCount(), 2) << "own copies now";
    EXPECT_EQ(User->GetAssembly(1)->LabourPrice(), 20);
    EXPECT_EQ(ErrorMessage([&] { User->DetachAssemblyProvider(); }), u"AssemblyProvider is unassigned"_s);
}

TEST_F(ProductRelations, SubjectsAnswerForTheirCatalogueAndAssembliesAsTheirElement)
{
    TAssembly* Assembly = AddAssembly(P1.get(), u"01"_s, 10);
    EXPECT_EQ(P1->GetBarcodeNumber(), P1->Id());
    EXPECT_EQ(Assembly->GetBarcodeNumber(), P1->Id());
    // An assembly that belongs to no element has no number to pass on and answers with an empty
    // string.
    EXPECT_EQ(InstantCreate<TAssembly>()->GetBarcodeNumber(), QString());
    EXPECT_TRUE(P1->GetIsCatalogueBound());
    EXPECT_TRUE(Assembly->GetIsCatalogueBound());
    EXPECT_TRUE(P1->GetIsAvailable());
    // Availability follows the catalogue's read-only preference at the time of the call, for the
    // assembly as for its product. The preference is global, so it is set back before the rest of
    // the test.
    GlobalObjects().GetPreferences().SetDatabaseReadOnly(true);
    EXPECT_FALSE(P1->GetIsAvailable()) << "the catalogue is read-only";
    EXPECT_FALSE(Assembly->GetIsAvailable());
    GlobalObjects().GetPreferences().SetDatabaseReadOnly(false);

    // Cloning through the assembly gives a whole product, with the same id and its assembly but
    // not persistent, so it is not taken for the stored one.
    const TInstantPtr<TSubject> Clone = Assembly->CloneSubject();
    auto* Copy = InstantCast<TProduct>(Clone.get());
    ASSERT_NE(Copy, nullptr) << "an assembly clones its element";
    EXPECT_EQ(Copy->Id(), P1->Id());
    EXPECT_FALSE(Copy->IsPersistent());
    EXPECT_EQ(Copy->GetAssemblyCount(), 1);
    EXPECT_EQ(Assembly->Detach(nullptr), Assembly) << "a catalogue element stays itself";
}

namespace {
// Counts the nodes the crawl hands to Process and does nothing with them, so a test can tell
// whether content was walked at all.
class TCountingCrawler : public TAbacusCrawler
{
public:
    TCountingCrawler()
        : TAbacusCrawler(nullptr)
    {
    }
    int Visited = 0;

protected:
    void Process(TAbacusNode*) override { ++Visited; }
};

// Appends a line with quantity 1, so the order of calls is the order of the nodes. The returned
// pointer is borrowed from the folder, which has to outlive its use.
TLine* AddLine(TAbacusFolder* Folder, TAbacusSubject* Subject)
{
    TInstantPtr<TLine> Line = InstantCreate<TLine>();
    Line->SetSubject(Subject);
    Line->SetQuantity(1);
    Folder->Add(Line.get());
    return Line.get();
}
} // namespace

TEST_F(ProductRelations, ContentIsCrawledAndSupplementalSubjectsAreOfferedOnceEach)
{
    TAssembly* Assembly = AddAssembly(P1.get(), u"01"_s, 0);
    TInstantPtr<TProduct> Other = StoredProduct(u"5700000000040"_s, {A->Id()});
    AddLine(Assembly->GetContent(), Other.get());
    TCountingCrawler Crawler;
    P1->CrawlContent(&Crawler);
    EXPECT_GT(Crawler.Visited, 0);
    // A null crawler must be accepted and do nothing.
    P1->CrawlContent(nullptr);

    TCountingCrawler Nothing;
    TInstantPtr<TProduct> User = StoredProduct(u"5700000000041"_s, {A->Id()});
    // P1 has content, as the first crawl showed. A count of 0 for User therefore means the
    // provider's content is not walked through its users.
    User->SetAssemblyProvider(P1.get());
    User->CrawlContent(&Nothing);
    EXPECT_EQ(Nothing.Visited, 0) << "a product with a provider crawls nothing";

    EXPECT_FALSE(User->GetHasSupplementalContent());
    // The folder is fetched through the part attribute and filled directly. Before this, the
    // product reports no supplemental content.
    auto* Offered = InstantCast<TAbacusFolder>(
        User->AttributeByName(u"SupplementalContent"_s).As<TInstantPart>().Value());
    // Other is offered twice and P1 on an inactive line. Three lines thus give a single entry: the
    // repetition is merged and the inactive one skipped.
    AddLine(Offered, Other.get());
    AddLine(Offered, Other.get());
    AddLine(Offered, P1.get())->SetIsActive(false);
    EXPECT_TRUE(User->GetHasSupplementalContent());
    TSubjectList List;
    User->AddSupplementalContent(List);
    ASSERT_EQ(List.size(), 1u) << "once each, active lines only";
    EXPECT_EQ(List.front().get(), Other.get());
}

// Generated assemblies follow the source's: an equal one stays, one that differs or that the
// source lacks goes, as does a withdrawn one; the source's codes the product lacks come as
// generated, unlocked copies.
TEST_F(ProductRelations, GeneratedAssembliesFollowTheirSource)
{
    TInstantPtr<TProduct> Source = StoredProduct(u"5700000000050"_s, {A->Id()});
    AddAssembly(Source.get(), u"01"_s, 10);
    // Locked in the source so that the test can tell whether the lock comes along; the generated
    // copy must be unlocked.
    AddAssembly(Source.get(), u"02"_s, 20)->SetIsLocked(true);
    AddAssembly(Source.get(), u"04"_s, 99);
    TInstantPtr<TProduct> Variant = StoredProduct(u"5700000000051"_s, {A->Id()});
    // Against the source's 01, 02 and 04: 01 is equal and stays; 02 has 25 instead of 20 and is
    // replaced; 03 is not in the source and goes; 04 is hand-made and keeps 40 although the source
    // says 99; 05 goes because it is withdrawn, hand-made or not.
    const struct
    {
        QString Code;
        double Minutes;
        bool Generated;
        bool Withdrawn;
    } Own[] = {
        {u"01"_s, 10, true, false},  {u"02"_s, 25, true, false}, {u"03"_s, 30, true, false},
        {u"04"_s, 40, false, false}, {u"05"_s, 50, false, true},
    };
    for (const auto& Case : Own) {
        TAssembly* Assembly = AddAssembly(Variant.get(), Case.Code, Case.Minutes);
        Assembly->SetIsAutoGenerated(Case.Generated);
        if (Case.Withdrawn)
            Assembly->SetDeleteTime(QDateTime(QDate(2026, 11, 1), QTime(8, 0)));
    }
    // Kept to check identity afterwards: an equal assembly must remain the same object, not be
    // replaced by an equal copy.
    TAssembly* Equal = Variant->FindAssembly(u"01"_s);
    Variant->RefreshGeneratedAssemblies(Variant.get());
    EXPECT_EQ(Variant->GetAssemblyCount(), 5) << "from itself nothing changes";

    Variant->RefreshGeneratedAssemblies(Source.get());
    QStringList Codes;
    for (int I = 0; I < Variant->GetAssemblyCount(); ++I)
        Codes << Variant->GetAssembly(I)->AssemblyCode();
    // Survivors keep their places and new copies are appended, so the replaced 02 comes after 04.
    EXPECT_EQ(Codes, (QStringList{u"01"_s, u"04"_s, u"02"_s}));
    EXPECT_EQ(Variant->FindAssembly(u"01"_s), Equal);
    EXPECT_EQ(Variant->FindAssembly(u"04"_s)->LabourPrice(), 40) << "a hand-made one stays as it is";
    TAssembly* Copy = Variant->FindAssembly(u"02"_s);
    EXPECT_NE(Copy, Source->FindAssembly(u"02"_s));
    EXPECT_EQ(Copy->LabourPrice(), 20);
    EXPECT_TRUE(Copy->IsAutoGenerated());
    EXPECT_FALSE(Copy->IsLocked());
}

TEST_F(ProductRelations, TheTradeGroupIsThatOfTheCodeAndALinkedProductShowsItsTargets)
{
    // Two stored groups let the test move from one valid code to another. Code 3000 is left
    // without a group on purpose.
    for (const auto& [Code, Text] :
         {std::pair{u"1010"_s, u"Belysning"_s}, std::pair{u"2000"_s, u"Tele"_s}}) {
        TInstantPtr<TTradeGroup> Group = InstantCreate<TTradeGroup>(Catalogue());
        Group->SetCode(Code);
        Group->SetText(Text);
        Group->Store();
    }
    P1->SetTradeCode(u"2000"_s);
    ASSERT_TRUE(P1->GetTradeGroup());
    EXPECT_EQ(P1->GetTradeGroup()->Text(), u"Tele"_s);
    P1->SetTradeCode(u"3000"_s);
    EXPECT_EQ(P1->GetTradeGroup(), nullptr) << "no stored group has the code";

    // Has the code of a stored group but no text, which makes it possible to tell the assigned
    // object from the one a lookup finds.
    TInstantPtr<TTradeGroup> Unstored = InstantCreate<TTradeGroup>();
    Unstored->SetCode(u"1010"_s);
    P1->SetTradeGroup(Unstored.get());
    EXPECT_EQ(P1->GetTradeCode(), u"1010"_s);
    P1->SetTradeCode(u"1010"_s);
    EXPECT_EQ(P1->GetTradeGroup(), Unstored.get()) << "the same code keeps the group";
    // Going by way of 2000 makes 1010 a new code again. That triggers the lookup, and the stored
    // group with its text replaces the assigned one.
    P1->SetTradeCode(u"2000"_s);
    P1->SetTradeCode(u"1010"_s);
    ASSERT_TRUE(P1->GetTradeGroup());
    EXPECT_EQ(P1->GetTradeGroup()->Text(), u"Belysning"_s) << "a new code looks its group up";

    TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
    Local->SetNumber(P1->Id());
    Local->SetLinkedToCatalogue(true);
    EXPECT_EQ(Local->GetTradeGroup(), P1->GetTradeGroup());
    // Unstored has no text, so the group seen after the detach can only be the target's, not this
    // ignored one.
    Local->SetTradeGroup(Unstored.get());
    EXPECT_EQ(Local->GetTradeGroup(), P1->GetTradeGroup()) << "ignored while linked";
    Local->Detach(nullptr);
    ASSERT_TRUE(Local->GetTradeGroup());
    EXPECT_EQ(Local->GetTradeGroup()->Text(), u"Belysning"_s) << "the target's code copied in";
}

// Refreshing a copy from the catalogue keeps the assembly and article objects that lines and
// prices refer to, with the catalogue's values, keeps what the catalogue lacks and adds the rest.
TEST_F(ProductRelations, CopyingFromTheCatalogueKeepsTheAssemblyAndArticleObjects)
{
    TInstantPtr<TProduct> Source = InstantCreate<TProduct>();
    Source->SetNumber(u"4711"_s);
    AddAssembly(Source.get(), u"01"_s, 10);
    AddAssembly(Source.get(), u"05"_s, 50);
    Source->AddArticle(NewArticle(A->Id(), 20, 1));
    Source->AddArticle(NewArticle(B->Id(), 30, 1));
    TInstantPtr<TProduct> Copy = InstantCreate<TProduct>();
    Copy->SetNumber(u"4711"_s);
    // The values 1 and 2 differ from the source's, so it shows whether an object was updated or
    // left alone. Code 01 exists on both sides, 02 only here and 05 only in the source.
    TAssembly* Old01 = AddAssembly(Copy.get(), u"01"_s, 1);
    TAssembly* Old02 = AddAssembly(Copy.get(), u"02"_s, 2);
    // The supplier id goes in as lower case, and FindArticle with the id as it stands must still
    // find the article, or the copy would add a second one for the same supplier.
    Copy->AddArticle(NewArticle(A->Id().toLower(), 99, 1));
    // Holding a reference keeps the old article alive through the copy, so an equal pointer
    // afterwards really means the same object and not a new one at a reused address.
    TInstantPtr<TInstantObject> OldArticle(Copy->FindArticle(A->Id()));
    ASSERT_TRUE(OldArticle);

    // Matches by code and by supplier: 01 is overwritten in place with 10, 02 stays, 05 is
    // appended; A's article goes from 99 to 20 and B's is added.
    Copy->CopyFrom(Source.get());
    ASSERT_EQ(Copy->GetAssemblyCount(), 3);
    EXPECT_EQ(Copy->GetAssembly(0), Old01);
    EXPECT_EQ(Old01->LabourPrice(), 10) << "the catalogue's values";
    EXPECT_EQ(Copy->GetAssembly(1), Old02) << "kept though the catalogue lacks it";
    EXPECT_EQ(Copy->GetAssembly(2)->AssemblyCode(), u"05"_s);
    EXPECT_NE(Copy->GetAssembly(2), Source->GetAssembly(1)) << "a copy";
    ASSERT_EQ(Copy->GetArticleCount(), 2);
    EXPECT_EQ(Copy->FindArticle(A->Id()), OldArticle.get());
    EXPECT_DOUBLE_EQ(Copy->FindArticle(A->Id())->PackagePrice(), 20);
    EXPECT_TRUE(Copy->FindArticle(B->Id()));
}

// A linked product prices with its target's taxes; its own are set as one combined tax.
TEST_F(ProductRelations, ALinkedProductCarriesItsTargetsTaxes)
{
    P1->SetArticleTax(1.5);
    EXPECT_EQ(P1->ArticleTax(), 1.5);
    TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
    Local->SetNumber(P1->Id());
    Local->SetLinkedToCatalogue(true);
    EXPECT_EQ(Local->ArticleTax(), 1.5);
    Local->SetArticleTax(7);
    EXPECT_EQ(Local->ArticleTax(), 1.5) << "ignored while linked";
    // The assembly has no tax set itself. It gets 1.5 through its element, which in turn reads it
    // from the target.
    TInstantPtr<TAssembly> Mounting = InstantCreate<TAssembly>();
    Mounting->SetAssemblyCode(u"01"_s);
    Local->AddAssembly(Mounting);
    EXPECT_EQ(Mounting->ArticleTax(), 1.5) << "an assembly of the linked product";
}

// A local product that leaves its provider takes copies of the provider's assemblies whose
// lines, in sub-folders too, use the project's copies of their subjects, made as the
// localizer's conflict action says for a number the project already uses.
TEST_F(ProductRelations, ALocalProductLeavingItsProviderPointsTheCopiedLinesAtLocalCopies)
{
    TInstantPtr<TProduct> Provider = StoredProduct(u"5700000000060"_s, {A->Id()});
    TAssembly* Assembly = AddAssembly(Provider.get(), u"01"_s, 0);
    // The same catalogue subject is used at two depths, once directly and once in a folder, to
    // show that nested lines are redirected too.
    AddLine(Assembly->GetContent(), P1.get());
    TInstantPtr<TFolder> Box = InstantCreate<TFolder>();
    Assembly->GetContent()->Add(Box.get());
    AddLine(Box.get(), P1.get());
    Provider->Store();
    // Takes up P1's number in the project, so bringing P1 in as a local copy meets a conflict in
    // both cases.
    TInstantPtr<TProduct> Existing = InstantCreate<TProduct>();
    Existing->SetNumber(P1->Id());
    Project->AddSubject(Existing.get());

    // Action 0 points the line at the project's existing product; action 3 makes it use another
    // one in the project. In neither case may Existing lose its number.
    const struct
    {
        int Action;
        bool TakesExisting;
    } Cases[] = {{0, true}, {3, false}};
    for (const auto& Case : Cases) {
        TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
        // The product is given a number and added to the project before it detaches, since the
        // copied lines must end up with subjects of that same project.
        Local->SetNumber(Project->NewLocalSubjectNumber());
        Project->AddSubject(Local.get());
        Local->SetAssemblyProvider(Provider.get());
        TOptionsLocalizer Localizer(0, Case.Action);
        Local->Detach(&Localizer);
        EXPECT_FALSE(Local->HasAssemblyProvider());
        ASSERT_EQ(Local->GetAssemblyCount(), 1);
        TAbacusFolder* Content = Local->GetAssembly(0)->GetContent();
        // The copy keeps the structure: the line at index 0 and the folder at index 1, with its
        // own line inside.
        ASSERT_EQ(Content->GetNodeCount(), 2);
        auto* Line = InstantCast<TLine>(Content->GetNodes(0));
        auto* Inner = InstantCast<TLine>(InstantCast<TAbacusFolder>(Content->GetNodes(1))->GetNodes(0));
        ASSERT_TRUE(Line && Inner && Line->Subject() && Inner->Subject());
        EXPECT_EQ(Line->Subject() == Existing.get(), Case.TakesExisting) << Case.Action;
        EXPECT_EQ(Line->Subject()->GetProject(), Project.get()) << Case.Action;
        EXPECT_EQ(Inner->Subject()->GetProject(), Project.get()) << Case.Action;
        EXPECT_EQ(Existing->GetNumber(), P1->Id()) << Case.Action;
    }
    // The redirection may touch only the copies. Were the lines shared, the provider in the
    // catalogue would now refer to a project's product.
    EXPECT_EQ(InstantCast<TLine>(Assembly->GetContent()->GetNodes(0))->Subject(), P1.get())
        << "the provider's own lines stay in the catalogue";
}

TEST_F(ProductRelations, AProductAnswersThroughItsOnlyAssemblyAndItsProvider)
{
    P1->SetDiscountGroup(A->FindDiscountGroup(u"1234"_s).get());
    EXPECT_EQ(P1->GetDiscountGroupCaption(), u"Lev17, Gruppe 1234"_s);
    EXPECT_FALSE(P1->IsCustomNumber());
    EXPECT_TRUE(StoredProduct(u"9900000000001"_s, {A->Id()})->IsCustomNumber());
    EXPECT_FALSE(P1->GetCanEditArticlePrice()) << "a catalogue product";
    EXPECT_FALSE(P1->GetCanEditLabourPrice());

    TInstantPtr<TProduct> Provider = StoredProduct(u"5700000000040"_s, {A->Id()});
    AddAssembly(Provider.get(), u"02"_s, 20);
    EXPECT_EQ(Provider->GetKindCode(), 3);
    // A product has no labour of its own to set here; with exactly one assembly the value goes to
    // that one, and the display value is read from it as well.
    Provider->SetLabourPrice(25);
    EXPECT_EQ(Provider->GetAssembly(0)->LabourPrice(), 25) << "the only assembly takes the labour";
    EXPECT_EQ(Provider->GetDisplayLabourValue(), Provider->GetAssembly(0)->GetDisplayLabourValue());
    // Added second with the lower code, so FirstAssemblyByCode must go by code and not by
    // position. From now on it is ambiguous which assembly a labour price means, so setting 99 is
    // ignored and the display value is empty.
    AddAssembly(Provider.get(), u"01"_s, 10);
    EXPECT_EQ(Provider->GetKindCode(), 1);
    EXPECT_EQ(Provider->FirstAssemblyByCode()->AssemblyCode(), u"01"_s);
    Provider->SetLabourPrice(99);
    EXPECT_EQ(Provider->GetAssembly(0)->LabourPrice(), 25) << "with two assemblies nothing changes";
    EXPECT_EQ(Provider->GetDisplayLabourValue(), QString());
    Provider->SetMountingInstructions(u"Skrues fast"_s);
    Provider->Store();

    TInstantPtr<TProduct> User = StoredProduct(u"5700000000041"_s, {A->Id()});
    EXPECT_EQ(User->FirstAssemblyByCode(), nullptr);
    // Set before there is a provider, so it is really kept. The provider's text hides it for a
    // while, and it shows again once the provider is removed.
    User->SetMountingInstructions(u"Egen"_s);
    User->SetAssemblyProviderNumber(Provider->Id());
    EXPECT_EQ(User->MountingInstructions(), u"Skrues fast"_s);
    User->SetMountingInstructions(u"Ny"_s);
    User->SetAssemblyProvider(nullptr);
    EXPECT_EQ(User->MountingInstructions(), u"Egen"_s) << "setting was ignored with a provider";
}

// What the catalogue's lists read without the assemblies is derived at each store; an empty
// supplemental content is not stored.
TEST_F(ProductRelations, AStoreDerivesTheAssemblySummaryAndDropsAnEmptySupplementalContent)
{
    // Reads the columns straight from the database, so it shows what the store wrote and not what
    // the object in memory would answer. A number without a row gives an empty list, which fails
    // the comparison.
    const auto Stored = [](const QString& Number) {
        const std::vector<QVariantList> Rows =
            GlobalObjects().GetPublicDataContext().Connector()->SelectRows(
                u"SELECT HasFixedPriceAssemblies, AssemblyState, AssemblyDataProviderIds, "
                u"SupplementalContent FROM Product WHERE Id = ?"_s,
                {Number});
        return Rows.empty() ? QVariantList() : Rows.front();
    };
    TInstantPtr<TProduct> Product = StoredProduct(u"5700000000060"_s, {A->Id()});
    // Sets the reference by class and id alone; the summary needs only the id, so no such provider
    // has to be stored.
    const auto Provided = [](TAssembly* Assembly, const QString& Provider) {
        Assembly->AttributeByName(u"DataProvider"_s)
            .As<TInstantReference>()
            .ReferenceObject(u"TDataProvider"_s, Provider);
    };
    Provided(AddAssembly(Product.get(), u"01"_s, 10), u"0000007"_s);
    Provided(AddAssembly(Product.get(), u"02"_s, 20), u"0000003"_s);
    Provided(AddAssembly(Product.get(), u"03"_s, 30), u"0000007"_s);
    // Clears the fixed price on all three, so the first summary has a known starting point: no
    // fixed price and state 0.
    for (int I = 0; I < 3; ++I)
        Product->GetAssembly(I)->SetIsFixedPrice(false);
    // Asking for the content gives an empty folder, so the store has something to drop. The column
    // is then null, and a product read back still answers with an empty folder.
    ASSERT_NE(Product->SupplementalContent(), nullptr);
    Product->Store();
    // Each id is listed once, in the order first met: 0000007, 0000003 and 0000007 again become
    // two entries.
    EXPECT_EQ(Stored(Product->Id()), (QVariantList{false, 0, u"0000007,0000003"_s, QVariant()}));
    EXPECT_EQ(Reread(Product->Id())->SupplementalContent()->GetNodeCount(), 0);

    // A fixed price with an optional line of no quantity is state 3, the highest here.
    TAssembly* Fixed = Product->FindAssembly(u"02"_s);
    Fixed->SetIsFixedPrice(true);
    // No quantity is set on the line, which is what the state depends on.
    auto Optional = InstantCreate<TLine>();
    Optional->SetSubject(Product->FindAssembly(u"01"_s));
    Fixed->OptionalContent()->Add(Optional.get());
    // A second fixed-price assembly without optional lines must not pull the state down: the
    // product takes the highest among its assemblies, not the last or the first.
    Product->GetAssembly(0)->SetIsFixedPrice(true);
    Product->Store();
    EXPECT_EQ(Stored(Product->Id()).mid(0, 2), (QVariantList{true, 3}));

    // A product that uses another's assemblies has none of its own to sum up.
    TInstantPtr<TProduct> User = StoredProduct(u"5700000000061"_s, {A->Id()});
    User->SetAssemblyProvider(Product.get());
    User->Store();
    EXPECT_EQ(Stored(User->Id()).mid(0, 3), (QVariantList{false, 0, QString()}));
}

TEST_F(ProductRelations, APriceAlertIsCriticalAndProductsCompareByAssembliesOrProvider)
{
    TInstantPtr<TProduct> Product = StoredProduct(u"5700000000070"_s, {A->Id()});
    EXPECT_EQ(Product->GetAlertLevel(), TElement::alNone);
    // Written through the attribute by name; the product then reports the value 2 as critical.
    Product->AttributeByName(u"PriceAlertLevel"_s).SetAsVariant(2);
    EXPECT_EQ(Product->GetAlertLevel(), TElement::alCritical);

    TInstantPtr<TProduct> Other = StoredProduct(u"5700000000071"_s, {A->Id()});
    AddAssembly(Product.get(), u"01"_s, 100);
    AddAssembly(Product.get(), u"02"_s, 20);
    // Differs from 100 by 0.0005, which still counts as equal. The later 101 does not.
    AddAssembly(Other.get(), u"01"_s, 100.0005);
    const TEqualityOptions All;
    // Compares only the codes both products have, so the missing 02 does not matter. The default
    // options and the value 2 both report a difference here.
    const TEqualityOptions Shared{1};
    EXPECT_FALSE(Product->IsEqualTo(Other.get(), All)) << "02 is missing";
    EXPECT_TRUE(Product->IsEqualTo(Other.get(), Shared)) << "within the tolerance";
    EXPECT_FALSE(Product->IsEqualTo(Other.get(), TEqualityOptions{2}));
    Other->FindAssembly(u"01"_s)->SetLabourPrice(101);
    EXPECT_FALSE(Product->IsEqualTo(Other.get(), Shared));
    // With 02 added and 01 back at 100, both sides have the same codes and values, and the
    // comparison without options holds too.
    AddAssembly(Other.get(), u"02"_s, 20);
    Other->FindAssembly(u"01"_s)->SetLabourPrice(100);
    EXPECT_TRUE(Product->IsEqualTo(Other.get(), All));
    EXPECT_FALSE(Product->IsEqualTo(nullptr, All));

    // Products of one provider are equal whatever their copies hold.
    TInstantPtr<TProduct> Variant = StoredProduct(u"5700000000072"_s, {A->Id()});
    TInstantPtr<TProduct> Sibling = StoredProduct(u"5700000000073"_s, {A->Id()});
    TInstantPtr<TProduct> Lone = StoredProduct(u"5700000000074"_s, {A->Id()});
    // A product equals its own provider, and two users of that provider equal each other.
    Variant->SetAssemblyProvider(Product.get());
    Sibling->SetAssemblyProvider(Product.get());
    EXPECT_TRUE(Variant->IsEqualTo(Product.get(), TEqualityOptions{2}));
    EXPECT_TRUE(Variant->IsEqualTo(Sibling.get(), TEqualityOptions{2}));
    // Product now has a provider of its own, so the chain runs from Variant over Product to Lone.
    // The two must still be equal, also when asked from the provider's side.
    Product->SetAssemblyProvider(Lone.get());
    EXPECT_TRUE(Product->IsEqualTo(Variant.get(), TEqualityOptions{2}));
}
