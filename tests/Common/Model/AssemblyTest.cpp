/*
 * Tests the assembly, a subject placed under an element that adds a part of its own to it: either
 * a content of lines or fixed article and labour prices. Prices run from the lines of the content
 * up to the assembly, are added to those of the element, and end in the project lines that take
 * the assembly. The remaining tests cover what an assembly derives from its element and its type
 * code, such as number, caption and alias, and how it is looked up, compared and previewed. Labour
 * prices are minutes throughout.
 */
#include "Common/Model/CatalogueContentFixture.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/SubjectContent.h"
#include "support/ErrorMessage.h"

namespace {

using Assembly = CatalogueContentTest;

// An element of article 100 and 30 minutes, with an assembly whose own part is either a
// content of two lines of a part (10 and 5 minutes apiece, taxes 1 and 0.5) or fixed prices.
class AssemblyPrices : public CatalogueContentTest
{
protected:
    void SetUp() override
    {
        CatalogueContentTest::SetUp();
        FElement = NewElement(u"1002010000541"_s, u"Stikkontakt"_s, 100, 30);
        FPart = NewElement(u"1002030000891"_s, u"Indmuringsdåse"_s, 10, 5);
        FPart->ArticleTaxValue = 1;
        FPart->LabourTaxValue = 0.5;
        // This tax is there to be left out: a sum that took it in would give 9 for the assembly
        // with content, not 2.
        FElement->ArticleTaxValue = 7;
    }
    TAssembly* WithContent()
    {
        TAssembly* Assembly = AddAssembly(FElement.get(), u"01"_s);
        // Two of the part make an own part of 20 for articles, 10 minutes, 2 in article tax and 1
        // in labour tax.
        AddLine(Assembly->GetContent(), FPart.get(), 2);
        return Assembly;
    }
    TAssembly* Fixed(bool IsFixedPrice)
    {
        TAssembly* Assembly = AddAssembly(FElement.get(), u"03"_s);
        Assembly->SetIsFixedPrice(IsFixedPrice);
        // Both values are stored whether or not the price is fixed. Without the flag and without
        // content the 240 is not counted, but the 20 minutes are.
        Assembly->SetFixedArticlePrice(240);
        Assembly->SetFixedLabourPrice(20);
        return Assembly;
    }

    TInstantPtr<TPricedElement> FElement;
    TInstantPtr<TPricedElement> FPart;
};

TEST_F(AssemblyPrices, TheOwnPartComesOnTopOfTheElementsPrices)
{
    TAssembly* Content = WithContent();
    // 100 of the element and 2 x 10 of the content make 120; 30 and 2 x 5 minutes make 40.
    EXPECT_DOUBLE_EQ(Content->ArticlePrice(), 120);
    EXPECT_DOUBLE_EQ(Content->LabourPrice(), 40);
    EXPECT_DOUBLE_EQ(Content->ArticleTax(), 2) << "an element that is no product adds no tax";
    EXPECT_DOUBLE_EQ(Content->LabourTax(), 1);

    TAssembly* FixedPrice = Fixed(true);
    // 100 + 240 for the articles, 30 + 20 minutes for the labour.
    EXPECT_DOUBLE_EQ(FixedPrice->ArticlePrice(), 340);
    EXPECT_DOUBLE_EQ(FixedPrice->LabourPrice(), 50);

    // Without content and without a fixed price the article part is the empty content's, the
    // labour part still the stored minutes.
    TAssembly* Empty = AddAssembly(FElement.get(), u"05"_s);
    Empty->SetFixedArticlePrice(240);
    Empty->SetFixedLabourPrice(20);
    // The stored 240 is passed over, so only the element's 100 is left, while the minutes are 30 +
    // 20.
    EXPECT_DOUBLE_EQ(Empty->ArticlePrice(), 100);
    EXPECT_DOUBLE_EQ(Empty->LabourPrice(), 50);

    // An assembly with no element has just its own part, and the missing element counts as zero in
    // prices and taxes.
    TInstantPtr<TAssembly> Alone = InstantCreate<TAssembly>();
    Alone->SetIsFixedPrice(true);
    Alone->SetFixedArticlePrice(240);
    Alone->SetFixedLabourPrice(20);
    EXPECT_DOUBLE_EQ(Alone->ArticlePrice(), 240);
    EXPECT_DOUBLE_EQ(Alone->LabourPrice(), 20);
    EXPECT_DOUBLE_EQ(Alone->ArticleTax(), 0);
}

TEST_F(AssemblyPrices, AProductAddsItsTaxes)
{
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->AttributeByName(u"Taxes"_s)
        .As<TInstantPart>()
        .Value()
        ->AttributeByName(u"Tax1"_s)
        .SetAsVariant(3.5);
    TAssembly* Assembly = AddAssembly(Product.get(), u"01"_s);
    AddLine(Assembly->GetContent(), FPart.get(), 2);
    // The product's 3.5 and the content's 2 x 1 make 5.5. The same sum over a plain element would
    // leave the element's own tax out.
    EXPECT_DOUBLE_EQ(Assembly->ArticleTax(), 5.5);
    EXPECT_EQ(Assembly->GetProduct(), Product.get());
}

TEST_F(AssemblyPrices, LabourMinutesAreKeptOnlyWithoutContentAndMakeTheAssemblyFixedPrice)
{
    TAssembly* Content = WithContent();
    // With a content the minutes come from its lines, so the setter stores nothing and leaves the
    // flag alone.
    Content->SetLabourPrice(90);
    EXPECT_DOUBLE_EQ(Content->FixedLabourPrice(), 0);
    EXPECT_FALSE(Content->GetIsFixedPrice());

    TAssembly* Empty = Fixed(false);
    // The 12 replaces the stored 20, giving 30 + 12 = 42. Any minutes turn the fixed price on, and
    // setting 0 turns it off again.
    Empty->SetLabourPrice(12);
    EXPECT_TRUE(Empty->GetIsFixedPrice());
    EXPECT_DOUBLE_EQ(Empty->LabourPrice(), 42);
    Empty->SetLabourPrice(0);
    EXPECT_FALSE(Empty->GetIsFixedPrice());

    // There is no article price of the assembly's own to set here, so the element's 100 becomes
    // 150 for its other assemblies as well.
    Empty->SetArticlePrice(150);
    EXPECT_DOUBLE_EQ(FElement->ArticlePriceValue, 150) << "the article price is the element's";
}

TEST_F(AssemblyPrices, InvalidatingMakesAnAssemblyFixedPriceExactlyWithoutContent)
{
    // Both assemblies start with the flag the wrong way round, so InvalidateCache has to turn it
    // on for one and off for the other.
    TAssembly* Empty = Fixed(false);
    TAssembly* Content = WithContent();
    Content->SetIsFixedPrice(true);
    Empty->InvalidateCache();
    Content->InvalidateCache();
    EXPECT_TRUE(Empty->GetIsFixedPrice());
    EXPECT_FALSE(Content->GetIsFixedPrice());
    // Each of the two calls is also passed on to the element.
    EXPECT_EQ(FElement->InvalidatedCaches, 2);
}

// A line of the assembly calculates through the element and the content, or takes the fixed
// prices; its content names the assembly.
TEST_F(AssemblyPrices, ALineTakesTheElementFirstThenTheContent)
{
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    TLine* Line = AddLine(Folder.get(), WithContent(), 3);
    // The assembly itself is not among the nodes: the line opens straight into the element and the
    // lines of the content.
    ASSERT_EQ(Line->GetNodeCount(), 2);
    EXPECT_EQ(InstantCast<TLine>(Line->GetNodes(0))->GetSubject(), FElement.get());
    EXPECT_EQ(InstantCast<TLine>(Line->GetNodes(1))->GetSubject(), FPart.get());
    auto* Content = InstantCast<TSubjectContent>(Line->Content());
    ASSERT_TRUE(Content);
    EXPECT_EQ(Content->Subject(), Line->GetSubject());
    EXPECT_DOUBLE_EQ(Line->Price().Article().Base(), 120);
    EXPECT_DOUBLE_EQ(Line->Price().Labour().Base(), 40);
    // The line's Base is the price of one unit, and its quantity comes in at the folder: 3 x 120 =
    // 360.
    EXPECT_DOUBLE_EQ(Folder->Price().Article().Base(), 360);

    // This line is added only now, because the 360 above is the sum of the first line alone.
    TLine* FixedLine = AddLine(Folder.get(), Fixed(true), 1);
    EXPECT_DOUBLE_EQ(FixedLine->Price().Article().Base(), 340);
    EXPECT_DOUBLE_EQ(FixedLine->Price().Labour().Base(), 50);
}

TEST_F(AssemblyPrices, AFixedPriceCopyIsTheElementAndALineOfTheFixedPrices)
{
    TInstantPtr<TLine> Taking = InstantCreate<TLine>();
    // Taking stands for the line that takes the copy. Its IgnoreArticlePrice is carried over to
    // the element's line, and with no such line the copy has false.
    Taking->AttributeByName(u"IgnoreArticlePrice"_s).SetAsVariant(true);
    TAssembly* FixedPrice = Fixed(true);
    AddLine(FixedPrice->GetContent(), FPart.get(), 1);
    // The flag is set again because an assembly with a content loses it when its cache is
    // invalidated, which adding a line may bring about.
    FixedPrice->SetIsFixedPrice(true);

    TInstantPtr<TAbacusFolder> Copy = FixedPrice->CopyContent(Taking.get());
    ASSERT_EQ(Copy->GetNodeCount(), 2) << "a fixed price copies no content";
    auto* ElementLine = InstantCast<TLine>(Copy->GetNodes(0));
    auto* PriceLine = InstantCast<TLine>(Copy->GetNodes(1));
    ASSERT_TRUE(ElementLine && PriceLine);
    EXPECT_EQ(ElementLine->GetSubject(), FElement.get());
    EXPECT_EQ(ElementLine->GetQuantity(), 1.0);
    EXPECT_EQ(ValueOf(ElementLine, u"IgnoreArticlePrice"_s), true);
    // The price line names no subject; it carries the bare 240 and 20 as values of its own.
    EXPECT_FALSE(PriceLine->HasSubjectReference());
    EXPECT_EQ(PriceLine->GetQuantity(), 1.0);
    EXPECT_EQ(ValueOf(PriceLine, u"ArticleValue"_s), 240.0);
    EXPECT_EQ(ValueOf(PriceLine, u"LabourValue"_s), 20.0);

    // Without a fixed price the element's line is followed by the lines of the content, which keep
    // their quantities.
    TInstantPtr<TAbacusFolder> ContentCopy = WithContent()->CopyContent(nullptr);
    ASSERT_EQ(ContentCopy->GetNodeCount(), 2) << "no price line beside a content";
    EXPECT_EQ(InstantCast<TLine>(ContentCopy->GetNodes(0))->GetSubject(), FElement.get());
    EXPECT_EQ(ValueOf(ContentCopy->GetNodes(0), u"IgnoreArticlePrice"_s), false);
    EXPECT_EQ(InstantCast<TLine>(ContentCopy->GetNodes(1))->GetQuantity(), 2.0);
}

TEST_F(Assembly, NamesFollowTheElementAndTheType)
{
    TInstantPtr<TPricedElement> Element = NewElement(u"1002010000541"_s, u"Stikkontakt"_s);
    TAssembly* Flush = AddAssembly(Element.get(), u"01"_s);
    TAssembly* Unknown = AddAssembly(Element.get(), u"07"_s);
    // The number is the element's with the code put directly behind it. The display number sets a
    // dot between them.
    EXPECT_EQ(Flush->GetNumber(), u"100201000054101"_s);
    EXPECT_EQ(Flush->GetDisplayNumber(), u"1002010000541.01"_s);
    EXPECT_EQ(Flush->Caption(), u"Stikkontakt Planforsænket"_s);
    // The catalogue has no type for code 07, so the caption ends in the text for an unknown type
    // instead of staying bare.
    EXPECT_EQ(Unknown->Caption(), u"Stikkontakt på ukendt"_s);
    // An alias needs one on the element: without it the result is empty, not the code 01 alone.
    EXPECT_EQ(Flush->GetAlias(), QString());
    Element->AttributeByName(u"Alias"_s).SetAsVariant(u"SK"_s);
    EXPECT_EQ(Flush->GetAlias(), u"SK01"_s);
    EXPECT_EQ(Flush->GetSubjectType(), stAssembly);
    EXPECT_EQ(Flush->GetSubjectTypeName(), u"Montage"_s);
    EXPECT_EQ(Flush->GetParentSubject(), Element.get());
    Flush->SetNumber(u"4711"_s);
    EXPECT_EQ(Flush->GetNumber(), u"100201000054101"_s) << "the number follows element and code";

    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    // Being among a project's subjects makes the element local. The assembly reaches the project
    // through its element, and its display number now has a hyphen where the dot was.
    Project->AttributeByName(u"Subjects"_s).As<TInstantParts>().Add(Element);
    EXPECT_EQ(Flush->GetDisplayNumber(), u"1002010000541-01"_s) << "a local element's";
    EXPECT_EQ(Flush->GetProject(), Project.get());
    EXPECT_TRUE(Flush->GetCanEditArticlePrice());

    // With no element only the code and the type are left, and they stand without a separator or a
    // leading space. The catalogue is passed in so that the type's text can be found.
    TInstantPtr<TAssembly> Alone = InstantCreate<TAssembly>(&Catalogue);
    Alone->SetAssemblyCode(u"03"_s);
    EXPECT_EQ(Alone->GetNumber(), u"03"_s);
    EXPECT_EQ(Alone->GetDisplayNumber(), u"03"_s);
    EXPECT_EQ(Alone->Caption(), u"Hulmur"_s);
    EXPECT_EQ(Alone->GetAlias(), QString());
    EXPECT_EQ(Alone->GetProduct(), nullptr);
    EXPECT_FALSE(Alone->GetCanEditArticlePrice());
}

TEST_F(Assembly, TheTypeIsFetchedOnceForEachCode)
{
    TInstantPtr<TAssembly> Subject = InstantCreate<TAssembly>(&Catalogue);
    Subject->SetAssemblyCode(u"01"_s);
    TAssemblyType* Flush = Subject->AssemblyType();
    ASSERT_TRUE(Flush);
    EXPECT_EQ(Flush->Text(), u"Planforsænket"_s);
    // The type has been fetched by now, so one more fetch would raise the count.
    const int Retrievals = Catalogue.Retrievals;
    Subject->SetAssemblyCode(u"01"_s);
    EXPECT_EQ(Subject->AssemblyType(), Flush);
    EXPECT_EQ(Catalogue.Retrievals, Retrievals) << "the same code keeps the type";
    Subject->SetAssemblyCode(u"03"_s);
    EXPECT_EQ(Subject->AssemblyType()->Text(), u"Hulmur"_s);
    // Code and type follow each other both ways: setting a type takes over its code, and setting
    // null empties the code, after which the caption is that of an unknown type.
    Subject->SetAssemblyType(Flush);
    EXPECT_EQ(Subject->AssemblyCode(), u"01"_s);
    Subject->SetAssemblyType(nullptr);
    EXPECT_EQ(Subject->AssemblyCode(), QString());
    EXPECT_EQ(Subject->AssemblyType(), nullptr);
    EXPECT_EQ(Subject->GetAssemblyTypeCaption(), u"på ukendt"_s);
}

TEST_F(Assembly, AnElementFindsItsAssemblyByCodeIgnoringCase)
{
    TInstantPtr<TPricedElement> Element = NewElement(u"1002010000541"_s, u"Stikkontakt"_s);
    TAssembly* Hollow = AddAssembly(Element.get(), u"0a"_s);
    EXPECT_EQ(Element->FindAssembly(u"0A"_s), Hollow);
    // Code 00 asks for no particular assembly. An assembly that has the code 00 answers first,
    // otherwise the only one there is, and with several to choose from the result is null. The
    // assemblies are therefore added one at a time between the checks.
    EXPECT_EQ(Element->ResolveAssembly(u"00"_s), Hollow) << "the only assembly stands for none";
    TAssembly* Outdoor = AddAssembly(Element.get(), u"06"_s);
    EXPECT_EQ(Element->GetAssemblyCount(), 2);
    EXPECT_EQ(Element->ResolveAssembly(u"00"_s), nullptr);
    TAssembly* None = AddAssembly(Element.get(), u"00"_s);
    EXPECT_EQ(Element->ResolveAssembly(u"00"_s), None);
    EXPECT_EQ(Element->ResolveAssembly(u"06"_s), Outdoor);
    EXPECT_EQ(Outdoor->Element(), Element.get());
    Element->RemoveAssembly(Outdoor);
    EXPECT_EQ(Element->FindAssembly(u"06"_s), nullptr);

    // A module takes no assemblies: a search just finds nothing, while adding or removing one is
    // an error.
    TInstantPtr<TModule> Module = InstantCreate<TModule>();
    EXPECT_EQ(Module->FindAssembly(u"01"_s), nullptr);
    EXPECT_EQ(ErrorMessage([&] { Module->AddAssembly(InstantCreate<TAssembly>()); }),
              u"Cannot add assembly to element"_s);
    EXPECT_EQ(ErrorMessage([&] { Module->RemoveAssembly(Hollow); }),
              u"Cannot remove assembly from element"_s);
}

TEST_F(Assembly, EquivalenceAllowsTheToleranceOfTheLargerLabourPrice)
{
    struct TCase
    {
        double Mine, Theirs, Tolerance;
        bool Equivalent;
    };
    // The tolerance is a percentage of the larger price, whichever side it is on. 100 and 95
    // differ by 5, which is 5 % of 100 and still passes; 94 differs by 6 and fails. 0 and 1 differ
    // by the whole of the larger price, so 99 is too little and 100 is enough. Two zeros are
    // equivalent even at a tolerance of 0.
    const TCase Cases[] = {
        {100, 95, 5, true}, {100, 94, 5, false}, {95, 100, 5, true}, {0, 1, 99, false},
        {0, 1, 100, true},  {0, 0, 0, true},     {30, 30, 0, true},
    };
    for (const TCase& Case : Cases) {
        TInstantPtr<TAssembly> Mine = InstantCreate<TAssembly>();
        TInstantPtr<TAssembly> Theirs = InstantCreate<TAssembly>();
        Mine->SetAssemblyCode(u"01"_s);
        Theirs->SetAssemblyCode(u"01"_s);
        // There is no element and no content here, so the labour price is exactly the minutes set.
        // A price of 0 also leaves the fixed price off while 1 turns it on, and that difference
        // does not keep a pair from being equivalent.
        Mine->SetLabourPrice(Case.Mine);
        Theirs->SetLabourPrice(Case.Theirs);
        EXPECT_EQ(Mine->IsEquivalentTo(Theirs.get(), Case.Tolerance), Case.Equivalent)
            << Case.Mine << " and " << Case.Theirs << " within " << Case.Tolerance;
    }
    TInstantPtr<TAssembly> Lower = InstantCreate<TAssembly>();
    TInstantPtr<TAssembly> Upper = InstantCreate<TAssembly>();
    // This is stricter than FindAssembly, which takes 0a and 0A for the same code.
    Lower->SetAssemblyCode(u"0a"_s);
    Upper->SetAssemblyCode(u"0A"_s);
    EXPECT_FALSE(Lower->IsEquivalentTo(Upper.get())) << "codes compare exactly";
}

TEST_F(Assembly, TheFixedPriceStateSumsUpTheOptionalLines)
{
    TInstantPtr<TPricedElement> Part = NewElement(u"1002030000891"_s, u"Dåse"_s);
    struct TCase
    {
        bool FixedPrice;
        std::optional<double> OptionalQuantity;
        int State;
    };
    // State 0 is an assembly without a fixed price, even with an optional line. With a fixed
    // price, 1 means no optional line, 2 a line with a quantity and 3 a line whose quantity is
    // zero.
    const TCase Cases[] = {{false, 1.0, 0}, {true, std::nullopt, 1}, {true, 2.0, 2}, {true, 0.0, 3}};
    for (const TCase& Case : Cases) {
        TInstantPtr<TAssembly> Subject = InstantCreate<TAssembly>();
        Subject->SetIsFixedPrice(Case.FixedPrice);
        // No quantity means that no line is added, which differs from a line of quantity 0: the
        // first gives state 1, the second state 3.
        if (Case.OptionalQuantity)
            AddLine(Subject->OptionalContent(), Part.get(), *Case.OptionalQuantity);
        EXPECT_EQ(Subject->GetFixedPriceState(), Case.State) << "case " << (&Case - Cases);
        EXPECT_EQ(Subject->GetHasOptionalContent(), Case.OptionalQuantity.has_value());
    }
}

// The preview follows the master products' assemblies of the same code to the end of the
// chain, also when the chain comes back on itself.
TEST_F(Assembly, APreviewLikeTheMasterAsksTheMastersAssembly)
{
    TInstantPtr<TProduct> Variant = InstantCreate<TProduct>();
    TInstantPtr<TProduct> Master = InstantCreate<TProduct>();
    TAssembly* Own = AddAssembly(Variant.get(), u"01"_s);
    TAssembly* Masters = AddAssembly(Master.get(), u"01"_s);
    Own->SetOptionalContentPreviewLevel(TAssembly::plLikeMaster);
    // With no master to ask, the level plLikeMaster shows the preview, and the assembly is the
    // source of its own optional content.
    EXPECT_TRUE(Own->ShowsOptionalContentPreview()) << "no master";
    EXPECT_EQ(Own->GetOptionalContentSource(), Own);

    Variant->AttributeByName(u"MasterProduct"_s).As<TInstantReference>().SetValue(Master.get());
    // The master's assembly is found by way of the product's reference and the code both share, so
    // nothing had to be set on the assembly itself.
    EXPECT_EQ(Own->GetMasterAssembly(), Masters);
    Masters->SetOptionalContentPreviewLevel(TAssembly::plNotRequired);
    EXPECT_FALSE(Own->ShowsOptionalContentPreview());
    Masters->SetOptionalContentPreviewLevel(TAssembly::plRequired);
    EXPECT_TRUE(Own->ShowsOptionalContentPreview());

    TInstantPtr<TPricedElement> Part = NewElement(u"1002030000891"_s, u"Dåse"_s);
    AddLine(Masters->OptionalContent(), Part.get(), 1);
    // GetShowsOptionalContent takes the master's lines into account, while GetHasOptionalContent
    // looks at the assembly's own lines only.
    EXPECT_TRUE(Own->GetShowsOptionalContent()) << "the master's optional content";
    EXPECT_FALSE(Own->GetHasOptionalContent());

    Masters->SetOptionalContentPreviewLevel(TAssembly::plLikeMaster);
    // Each product is now the other's master and both levels are plLikeMaster, so no assembly in
    // the ring gives an answer. The walk has to stop by itself and ends as it does without a
    // master: the preview is shown.
    Master->AttributeByName(u"MasterProduct"_s).As<TInstantReference>().SetValue(Variant.get());
    EXPECT_TRUE(Own->ShowsOptionalContentPreview()) << "a loop of masters ends";
    // The ring is opened again, as two products that refer to each other could keep each other
    // alive after the test.
    Master->AttributeByName(u"MasterProduct"_s).As<TInstantReference>().SetValue(nullptr);
}

} // namespace
