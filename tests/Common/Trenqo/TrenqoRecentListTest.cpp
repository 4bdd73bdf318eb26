/*
 * Checks a list of recently used names that keeps the newest first, drops the oldest beyond its
 * limit and stores itself as numbered registry values.
 */
#include "Common/Trenqo/TrenqoRecentList.h"
#include "support/RegistryKeyTest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"Software\\Tolvance\\RecentTest"_s;

class RecentListTest : public TRegistryKeyTest
{
protected:
    RecentListTest()
        : TRegistryKeyTest({Key})
    {
    }
};

} // namespace

TEST_F(RecentListTest, NewestFirstWithinTheLimit)
{
    TTrenqoRecentList List(4);
    int Changed = 0;
    QObject::connect(&List, &TTrenqoRecentList::Changed, [&Changed] { ++Changed; });
    for (const QString& Name : {u"a.prj"_s, u"b.prj"_s, u"c.prj"_s, u"d.prj"_s, u"e.prj"_s})
        List.Add(Name);
    EXPECT_EQ(List.Items(), (QStringList{u"e.prj"_s, u"d.prj"_s, u"c.prj"_s, u"b.prj"_s}));
    // Names match without regard to case: the old c.prj goes and the new spelling moves to the
    // top, so the list stays at four.
    List.Add(u"C.PRJ"_s);
    EXPECT_EQ(List.Items(), (QStringList{u"C.PRJ"_s, u"e.prj"_s, u"d.prj"_s, u"b.prj"_s}));
    // Five additions and one move give one signal each, also when an old name drops out.
    EXPECT_EQ(Changed, 6);
}

TEST_F(RecentListTest, StoredInOrderWithoutGapsAndWithoutLeftovers)
{
    {
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey(Key, true));
        Registry.WriteString(u"Item1"_s, u"/p/one.prj"_s);
        Registry.WriteString(u"Item2"_s, u"/p/two.prj"_s);
        // Item3 is left out on purpose: loading stops at the first gap, so this name is not read.
        Registry.WriteString(u"Item4"_s, u"/p/four.prj"_s);
    }
    TTrenqoRecentList List(2);
    List.Add(u"/p/kept.prj"_s);
    List.LoadFromRegistry(TRegistryRoot::CurrentUser, Key);
    // Loading appends and does not cut to the limit.
    EXPECT_EQ(List.Items(), (QStringList{u"/p/kept.prj"_s, u"/p/one.prj"_s, u"/p/two.prj"_s}));

    TTrenqoRecentList Short(2);
    Short.Add(u"/p/new.prj"_s);
    Short.SaveToRegistry(TRegistryRoot::CurrentUser, Key);
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKeyReadOnly(Key));
    // Saving one name also removes the old Item2 and Item4; a leftover Item2 would load again as a
    // recent name.
    EXPECT_EQ(Registry.GetValueNames(), QStringList{u"Item1"_s});
    EXPECT_EQ(Registry.ReadString(u"Item1"_s), u"/p/new.prj"_s);
}
