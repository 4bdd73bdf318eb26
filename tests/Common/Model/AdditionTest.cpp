/*
 * Checks how an addition finds its base and works out its amounts, with a line class that wires
 * this into the price calculation. When such a line is priced, it asks its addition for article
 * and labour amounts, and the addition looks back through the siblings for the node it applies to.
 * The fixture's folder covers the main cases: a base directly before, two additions in a row, and
 * a sub-folder as base. The tests then move, detach and reprice nodes to see the amounts follow.
 */
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// A subject with prices of its own, as a material has them.
class TPricedSubject : public TSubject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TSubjectType GetSubjectType() override { return stProduct; }
    double GetArticlePriceValue() override { return FArticlePrice.Value(); }
    void SetArticlePriceValue(double Value) override { FArticlePrice.SetValue(this, Value); }
    double GetLabourPriceValue() override { return FLabourPrice.Value(); }
    void SetLabourPriceValue(double Value) override { FLabourPrice.SetValue(this, Value); }

private:
    TInstantFloat FArticlePrice{this, "ArticlePrice"};
    TInstantFloat FLabourPrice{this, "LabourPrice"};
};

// A line that asks its addition for its amounts and follows the nodes before it, as the
// project's lines do.
class TAdditionTestLine : public TLine
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // Answers true only for addition lines, so that a change in an earlier sibling makes these
    // lines recalculate while others stay untouched.
    bool DependsOnPreviousSiblings() override { return TAddition::IsAdditionLine(this); }
    void PreparePrice(TAbacusPrice& Price) override
    {
        // The base fills the price first; the two amounts then replace what it put there. In the
        // other order they would be overwritten.
        TLine::PreparePrice(Price);
        // The cast gives null for an ordinary subject, whose price stays as the base made it.
        if (auto* Addition = InstantCast<TAddition>(GetSubject())) {
            Price.Article().SetBase(Addition->GetArticleAmount(this));
            Price.Labour().SetBase(Addition->GetLabourAmount(this));
        }
    }
};

// Done in static initialisation, so InstantCreate can build both classes by the time SetUp runs.
const bool Registered = [] {
    InstantRegisterClass<TPricedSubject>();
    InstantRegisterClass<TAdditionTestLine>();
    return true;
}();

// Folder: material (200 and 30 minutes a unit, 2 of them), additions of 10 % / 20 % and
// 5 % / 0, a sub-folder of 2 units holding 3 of a 10 material, an addition of 10 % / 0.
class Additions : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        Folder = InstantCreate<TFolder>();
        Material = NewPriced(200, 30);
        Material10 = NewPriced(10, 0);
        First = NewAddition(10, 20);
        Second = NewAddition(5, 0);
        Material10Percent = NewAddition(10, 0);
        // The order of these calls is the test data: an addition looks backwards, so each line's
        // place decides its base.
        MaterialLine = AddLine(Folder.get(), Material.get(), 2);
        FirstLine = AddLine(Folder.get(), First.get(), 1);
        SecondLine = AddLine(Folder.get(), Second.get(), 1);
        TInstantPtr<TFolder> Sub = InstantCreate<TFolder>();
        // Two units, so the price per unit (30) and the total (60) differ and a test can tell
        // which one an addition uses.
        Sub->SetQuantity(2);
        Folder->Add(Sub.get());
        SubFolder = Sub.get();
        AddLine(SubFolder, Material10.get(), 3);
        AfterFolderLine = AddLine(Folder.get(), Material10Percent.get(), 1);
    }

    // Subject nodes follow the changes of the subjects their references name by number.
    static TInstantPtr<TPricedSubject> NewPriced(double Article, double Labour)
    {
        // Counts on through all tests, so no two subjects share a number and a line cannot react
        // to another subject's change.
        static int Numbers = 0;
        TInstantPtr<TPricedSubject> Subject = InstantCreate<TPricedSubject>();
        Subject->SetNumber(QString::number(++Numbers));
        Subject->SetArticlePrice(Article);
        Subject->SetLabourPrice(Labour);
        return Subject;
    }
    static TInstantPtr<TAddition> NewAddition(double ArticlePercent, double LabourPercent)
    {
        TInstantPtr<TAddition> Addition = InstantCreate<TAddition>();
        Addition->SetArticlePercent(ArticlePercent);
        Addition->SetLabourPercent(LabourPercent);
        return Addition;
    }
    static TLine* AddLine(TAbacusContainerNode* Parent, TSubject* Subject, double Quantity)
    {
        TInstantPtr<TAdditionTestLine> Line = InstantCreate<TAdditionTestLine>();
        Line->SetSubject(Subject);
        Line->SetQuantity(Quantity);
        // The parent keeps the line after the local pointer is gone, so the returned pointer is
        // good while the line stays in the tree.
        Parent->Add(Line.get());
        return Line.get();
    }
    static double ArticleOf(TAbacusNode* Node) { return Node->Price().Article().Base(); }

    // The owning pointers keep the folder and the subjects alive; the plain ones below point at
    // nodes inside the folder.
    TInstantPtr<TFolder> Folder;
    TInstantPtr<TPricedSubject> Material, Material10;
    TInstantPtr<TAddition> First, Second, Material10Percent;
    TLine* MaterialLine = nullptr;
    TLine* FirstLine = nullptr;
    TLine* SecondLine = nullptr;
    TFolder* SubFolder = nullptr;
    TLine* AfterFolderLine = nullptr;
};

TEST_F(Additions, AnAdditionAppliesToThePerUnitPriceOfTheNodeBeforeIt)
{
    // The search steps back over additions and stops at the first other node, be it a line or a
    // folder.
    EXPECT_EQ(TAddition::FindBaseNode(FirstLine), MaterialLine);
    EXPECT_EQ(TAddition::FindBaseNode(SecondLine), MaterialLine) << "additions in a row share the base";
    EXPECT_EQ(TAddition::FindBaseNode(AfterFolderLine), SubFolder);
    // 10 % of 200 for one unit. The line's quantity of 2 would make it 40.
    EXPECT_DOUBLE_EQ(First->GetArticleAmount(FirstLine), 20);
    // 20 % of the 30 minutes.
    EXPECT_DOUBLE_EQ(First->GetLabourAmount(FirstLine), 6);
    EXPECT_DOUBLE_EQ(Second->GetArticleAmount(SecondLine), 10);
    EXPECT_DOUBLE_EQ(Second->GetLabourAmount(SecondLine), 0);
    EXPECT_DOUBLE_EQ(Material10Percent->GetArticleAmount(AfterFolderLine), 3)
        << "the sub-folder's price per unit (3 x 10), not its total";

    (void)MaterialLine->DetachFromParent();
    // With the material gone, nothing stands before the first addition, so there is no base and
    // both amounts are 0 instead of an error. A null line has no base either.
    EXPECT_EQ(TAddition::FindBaseNode(FirstLine), nullptr) << "an addition first in its folder";
    EXPECT_DOUBLE_EQ(First->GetArticleAmount(FirstLine), 0);
    EXPECT_DOUBLE_EQ(First->GetLabourAmount(FirstLine), 0);
    EXPECT_EQ(TAddition::FindBaseNode(nullptr), nullptr);
}

TEST_F(Additions, AdditionLinesFollowTheirBase)
{
    EXPECT_DOUBLE_EQ(ArticleOf(FirstLine), 20);
    Material->SetArticlePrice(300);
    EXPECT_DOUBLE_EQ(ArticleOf(FirstLine), 30) << "the base subject's price";
    EXPECT_DOUBLE_EQ(ArticleOf(SecondLine), 15) << "both additions of the run";

    MaterialLine->SetQuantity(5);
    EXPECT_DOUBLE_EQ(ArticleOf(FirstLine), 30) << "the base's quantity changes no per-unit price";

    // Appended at the end first and then moved to just before the first addition, so it becomes
    // the base of both: 10 % and 5 % of 100.
    TLine* Moved = AddLine(Folder.get(), NewPriced(100, 0).get(), 1);
    Moved->MoveTo(FirstLine, naInsert);
    EXPECT_DOUBLE_EQ(ArticleOf(FirstLine), 10) << "a line moved in front of the addition";
    // In order: 1500 for the material, the moved line, the two additions, two units of the
    // sub-folder at 30, and 10 % of 30 for the last addition, which keeps its own base. Together
    // 1678.
    EXPECT_DOUBLE_EQ(Folder->Price().Article().Base(), 300 * 5 + 100 + 10 + 5 + 2 * 30 + 3);
}

TEST_F(Additions, TheValuesShowAsPercentages)
{
    // The expected "12.50%" and the parsed "7.25" need a decimal point, which the C locale gives.
    QLocale::setDefault(QLocale::c());
    TInstantPtr<TAddition> Addition = NewAddition(12.5, 0);
    EXPECT_EQ(Addition->GetDisplayArticleValue(), u"12.50%"_s);
    EXPECT_EQ(Addition->GetDisplayLabourValue(), QString()) << "0 shows as nothing";
    // Display text is parsed back into the percentage, here without a percent sign.
    Addition->SetDisplayLabourValue(u"7.25"_s);
    EXPECT_DOUBLE_EQ(Addition->LabourPercent(), 7.25);
    // For an addition the article value is the percentage itself and not an amount of money.
    Addition->SetArticleValue(3);
    EXPECT_DOUBLE_EQ(Addition->ArticlePercent(), 3);
    EXPECT_EQ(Addition->GetSubjectType(), stAddition);
    EXPECT_EQ(Addition->GetSubjectTypeName(), u"Emne"_s);
    EXPECT_FALSE(Addition->GetCanEditArticlePrice());
}

} // namespace

#include "AdditionTest.moc"
