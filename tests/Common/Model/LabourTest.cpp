/*
 * Checks labour items: the masked number, the price as minutes or as a work price, which values
 * can be edited, and the operation time. Many results depend on whether the item is local, which a
 * test arranges by adding it to a project's Subjects. An item that was not added behaves as a
 * catalogue item.
 */
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/project/Project.h"
#include "platform/persistence/InstantPart.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

class Labour : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    }
    // The default locale is shared by the whole process, so it must not stay Danish for later
    // tests. The base class cleans up in its destructor, which still runs after this override.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static TInstantPtr<TLabour> NewLabour(const QString& Number, double Price)
    {
        TInstantPtr<TLabour> Item = InstantCreate<TLabour>();
        Item->SetNumber(Number);
        Item->SetPrice(Price);
        return Item;
    }
};

// Twelve digits are a complete number and are split six and six, with a dot for a catalogue item
// and a hyphen for a local one. Eleven or thirteen digits are shown as they stand.
TEST_F(Labour, TheNumberShowsThroughTheLabourMaskWhenComplete)
{
    struct
    {
        const char* Number;
        bool Local;
        const char* Shown;
    } const Cases[] = {
        {"101100000003", false, "101100.000003"},
        {"101100000003", true, "101100-000003"},
        {"10110000000", false, "10110000000"},
        {"1011000000034", false, "1011000000034"},
    };
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    for (const auto& Case : Cases) {
        TInstantPtr<TLabour> Item = NewLabour(QString::fromLatin1(Case.Number), 1);
        // Being among the project's Subjects is what makes the item detached.
        if (Case.Local)
            Project->AttributeByName(u"Subjects"_s).As<TInstantParts>().Add(Item);
        EXPECT_EQ(Item->GetDisplayNumber(), QString::fromLatin1(Case.Shown)) << Case.Number;
        EXPECT_EQ(Item->GetIsDetached(), Case.Local) << Case.Number;
    }
}

TEST_F(Labour, ItsValueIsItsPriceInMinutesOrAWorkPrice)
{
    TInstantPtr<TLabour> Item = NewLabour(u"101100000003"_s, 1.2);
    EXPECT_EQ(Item->GetSubjectType(), stLabour);
    EXPECT_EQ(Item->SubjectTypeIndex(), 1);
    EXPECT_EQ(Item->GetSubjectTypeName(), u"Ydelse"_s);
    EXPECT_EQ(Item->GetKindCode(), 2) << "the labour scope only";
    EXPECT_DOUBLE_EQ(Item->LabourPrice(), 1.2);
    Item->SetLabourPrice(2.5);
    EXPECT_DOUBLE_EQ(Item->Price(), 2.5) << "LabourPrice is the item's Price";
    Item->SetLabourValue(1234.5);
    // The Danish locale gives the dot for thousands and the comma for decimals.
    EXPECT_EQ(Item->GetDisplayLabourValue(), u"1.234,50"_s);
    EXPECT_EQ(Item->GetDisplayArticleValue(), QString()) << "labour has no article value";
    Item->SetDisplayLabourValue(u"abc"_s);
    EXPECT_DOUBLE_EQ(Item->Price(), 1234.5) << "text that is no number changes nothing";
    Item->SetDisplayLabourValue(u"3,75"_s);
    EXPECT_DOUBLE_EQ(Item->Price(), 3.75);
    EXPECT_FALSE(Item->GetIsWorkPrice());
    Item->SetIsWorkPrice(true);
    EXPECT_TRUE(Item->GetIsWorkPrice());
}

TEST_F(Labour, OnlyALocalItemEditsItsLabourAndNoneItsArticlePrice)
{
    TInstantPtr<TLabour> Item = NewLabour(u"101100000003"_s, 1);
    EXPECT_FALSE(Item->GetCanEditLabourPrice());
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    Project->AttributeByName(u"Subjects"_s).As<TInstantParts>().Add(Item);
    EXPECT_TRUE(Item->GetCanEditLabourPrice());
    EXPECT_FALSE(Item->GetCanEditArticlePrice());
}

// A local work-price item takes its value without the project's time factor, to whole seconds;
// every other item its labour time.
TEST_F(Labour, OnlyALocalWorkPriceItemLeavesTheTimeFactorOutOfItsOperationTime)
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    Project->SetPersonalTimeFactor(25);
    // 25 percent gives a factor of 1 + 25 / 100.
    ASSERT_DOUBLE_EQ(Project->TimeFactor(), 1.25);
    // A local work price is divided by 1.25: 50 becomes 40 minutes, and 0.7 becomes 0.56 minutes,
    // or 33.6 seconds, shown as 34. The last two cases keep their 50 minutes, one for not being a
    // work price, the other for not being local.
    const struct
    {
        bool Local;
        bool WorkPrice;
        double Price;
        const char* Shown;
    } Cases[] = {
        {true, true, 50, "00:40:00"},
        {true, true, 0.7, "00:00:34"},
        {true, false, 50, "00:50:00"},
        {false, true, 50, "00:50:00"},
    };
    for (const auto& Case : Cases) {
        TInstantPtr<TLabour> Item = NewLabour(u"101100000003"_s, Case.Price);
        Item->SetIsWorkPrice(Case.WorkPrice);
        if (Case.Local)
            Project->AttributeByName(u"Subjects"_s).As<TInstantParts>().Add(Item);
        EXPECT_EQ(Item->OperationTimeText(), QString::fromLatin1(Case.Shown))
            << Case.Local << Case.WorkPrice;
    }
}

} // namespace
