/*
 * Stores small trees of subject groups with labour items and products in a new catalogue database
 * and checks what the groups report as their children and subjects. StoreGroup and StoreProduct
 * write the data, while ChildIds and SubjectIds turn what a group loads into lists of Ids. Groups
 * keep what they have loaded, so several tests must refresh or unload before a change in the
 * database can show. Groups stored through the fixture are remembered and unloaded in TearDown
 * before the connection closes.
 */
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSQLite.h"

using namespace Qt::StringLiterals;

namespace {

// A new catalogue database with the groups and subjects each test stores.
class SubjectGroups : public ModelFolderTest
{
protected:
    // The base fixture comes first, then the database file is created, and only then can it be
    // connected to.
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        FPublic = std::make_unique<TPublicDataContext>(nullptr, PathOf(u"Groups.qdb"_s), false, false);
        FPublic->CreateDatabase();
        FPublic->Connect();
    }
    // Loaded groups and the subjects and children that name them hold one another until the
    // groups unload.
    void TearDown() override
    {
        for (const auto& Group : FGroups)
            Group->Unload();
        // The last handles are given up while the database is still connected, so no remembered
        // group outlives its connection.
        FGroups.clear();
        FPublic->Disconnect();
    }

    TInstantConnector* Connector() const { return FPublic->Connector(); }

    // Stores a group named "Gruppe " plus its Id and registers it for TearDown. Without a parent
    // it stands at the top level. Phase counts only for product groups; for other types the branch
    // is not compiled and the argument has no effect.
    template <class T>
    TInstantPtr<T> StoreGroup(const QString& Id, TSubjectGroup* Parent, int Phase = 1)
    {
        TInstantPtr<T> Group = InstantCreate<T>(Connector());
        Group->SetId(Id);
        Group->SetName(u"Gruppe "_s + Id);
        Group->SetParentGroup(Parent);
        if constexpr (std::is_same_v<T, TProductGroup>)
            Group->SetPublishPhase(Phase);
        Group->Store();
        return Track(Group);
    }
    // TearDown unloads only groups registered here. A test that creates a group without StoreGroup
    // and then loads its children can pass it through this method.
    template <class T>
    TInstantPtr<T> Track(TInstantPtr<T> Group)
    {
        FGroups.push_back(Group);
        return Group;
    }
    // Group and completeness are set through the attributes by name. The completeness decides
    // whether the normal view shows the product: in these tests 2 is shown and 0 is hidden.
    TInstantPtr<TProduct> StoreProduct(const QString& Number, TProductGroup* Group, int Completeness)
    {
        TInstantPtr<TProduct> Product = InstantCreate<TProduct>(Connector());
        Product->SetNumber(Number);
        Product->AttributeByName(u"ProductGroup"_s).As<TInstantReference>().SetValue(Group);
        Product->AttributeByName(u"Completeness"_s).SetAsVariant(Completeness);
        Product->Store();
        return Product;
    }
    // A child may be a group or, in the complete view, a pseudo entry that stands for a product.
    // For such an entry the product's Id is taken, so both kinds can be compared in one list.
    static QStringList ChildIds(TSubjectGroupBase& Group)
    {
        QStringList Ids;
        for (int I = 0; I < Group.GetItemCount(); ++I) {
            TSubjectGroupBase* Item = Group.GetItem(I);
            const auto* Entry = InstantCast<TPseudoProduct>(Item);
            Ids << (Entry ? Entry->Product()->Id() : Item->Id());
        }
        return Ids;
    }
    // The Ids come in the order in which the group gives its subjects. Tests that do not depend on
    // that order sort the list first.
    static QStringList SubjectIds(TSubjectGroupBase& Group)
    {
        QStringList Ids;
        for (int I = 0; I < Group.GetSubjectCount(); ++I)
            Ids << Group.GetSubject(I)->Id();
        return Ids;
    }

private:
    // Declared before FGroups, and members are destroyed in reverse order, so the groups would go
    // before the context even if TearDown had not cleared them.
    std::unique_ptr<TPublicDataContext> FPublic;
    std::vector<TInstantPtr<TSubjectGroup>> FGroups;
};

// The Ids are stored out of order and in mixed case. The expected order is the Danish one, with æ,
// ø and å after z, where a comparison by character code would put "Z" before "b" and "Å" before
// "æ".
TEST_F(SubjectGroups, ChildGroupsComeInTheOrderOfTheirIdsWithoutRegardToCase)
{
    TInstantPtr<TLabourGroup> Root = StoreGroup<TLabourGroup>(u"1"_s, nullptr);
    for (const QString& Id : {u"b"_s, u"Å"_s, u"Z"_s, u"æ"_s, u"A"_s, u"ø"_s})
        StoreGroup<TLabourGroup>(Id, Root.get());
    // A product group without parent: it must not turn up among the top-level labour groups that
    // the unsaved root lists below.
    StoreGroup<TProductGroup>(u"c"_s, nullptr);
    EXPECT_EQ(ChildIds(*Root), (QStringList{u"A"_s, u"b"_s, u"Z"_s, u"æ"_s, u"ø"_s, u"Å"_s}));
    EXPECT_EQ(Root->Caption(), u"1 Gruppe 1"_s);
    EXPECT_EQ(Root->GetChildGroup(0)->GetParentGroup(), Root.get());

    TInstantPtr<TLabourGroup> Top = Track(InstantCreate<TLabourGroup>(Connector()));
    Top->SetName(u"Ydelsesgrupper"_s);
    EXPECT_EQ(ChildIds(*Top), (QStringList{u"1"_s})) << "an unsaved root holds the groups without parent";

    // Six children are already loaded, so the seventh is in the database but not yet in the
    // group's list.
    StoreGroup<TLabourGroup>(u"a2"_s, Root.get());
    EXPECT_EQ(Root->GetChildGroupCount(), 6) << "the children stay loaded";
    Root->Refresh();
    EXPECT_EQ(Root->GetChildGroupCount(), 7) << "until the group is refreshed";
}

TEST_F(SubjectGroups, ALabourGroupsSubjectsAreTheItemsThatNameIt)
{
    TInstantPtr<TLabourGroup> Cables = StoreGroup<TLabourGroup>(u"11"_s, nullptr);
    TInstantPtr<TLabourGroup> Boards = StoreGroup<TLabourGroup>(u"13"_s, nullptr);
    for (const auto& [Number, Group] :
         {std::pair{u"101100000003"_s, Cables.get()}, std::pair{u"101300000001"_s, Boards.get()},
          std::pair{u"101100000006"_s, Cables.get()}}) {
        TInstantPtr<TLabour> Item = InstantCreate<TLabour>(Connector());
        Item->SetNumber(Number);
        Item->SetLabourGroup(Group);
        Item->Store();
    }
    QStringList Ids = SubjectIds(*Cables);
    // Sorted because the test is about which items belong to the group, not about their order.
    Ids.sort();
    EXPECT_EQ(Ids, (QStringList{u"101100000003"_s, u"101100000006"_s}));
    EXPECT_EQ(InstantCast<TLabour>(Cables->GetSubject(0))->LabourGroup(), Cables.get());
}

// The same group is read in both views. The normal one shows the published child group and the
// product with completeness 2; the complete one adds the draft and both products as entries after
// the groups.
TEST_F(SubjectGroups, TheNormalViewHidesDraftsAndIncompleteProducts)
{
    TInstantPtr<TProductGroup> Root = StoreGroup<TProductGroup>(u"10"_s, nullptr);
    StoreGroup<TProductGroup>(u"1010"_s, Root.get(), TProductGroup::ppPublished);
    StoreGroup<TProductGroup>(u"1020"_s, Root.get(), TProductGroup::ppDraft);
    StoreProduct(u"1001010000107"_s, Root.get(), 2);
    StoreProduct(u"1001010000114"_s, Root.get(), 0);

    EXPECT_EQ(ChildIds(*Root), (QStringList{u"1010"_s}));
    EXPECT_EQ(SubjectIds(*Root), (QStringList{u"1001010000107"_s}));
    EXPECT_FALSE(Root->IsEmpty());

    TInstantPtr<TProductGroup> All =
        InstantCast<TProductGroup>(Connector()->RetrieveObject(u"TProductGroup"_s, u"10"_s));
    // Unloaded before the view changes, so that the children are read anew under the complete view
    // and not taken from an earlier load.
    All->UnloadTree();
    All->SetShowAll(true);
    EXPECT_EQ(ChildIds(*All), (QStringList{u"1010"_s, u"1020"_s, u"1001010000107"_s, u"1001010000114"_s}))
        << "the complete view: every group, then a pseudo entry per product";
    // Item 1 is the draft 1020, a group that the normal view would not have given.
    EXPECT_TRUE(InstantCast<TProductGroup>(All->GetItem(1))->ShowAll()) << "children inherit the view";
    EXPECT_EQ(All->PseudoProduct(1)->GetParentGroup(), All.get());

    TInstantPtr<TProductGroup> Unnamed = InstantCreate<TProductGroup>(Connector());
    EXPECT_EQ(Unnamed->GetSubjectCount(), 0) << "a group without Id has no subjects";
}

// Three levels are stored with phase 0 and published from the top. The normal view hides drafts,
// so the two lower groups can only appear if their new phase has been stored.
TEST_F(SubjectGroups, PublishingStoresTheWholeTreeAndLeavesNotificationsOn)
{
    TInstantPtr<TProductGroup> Root = StoreGroup<TProductGroup>(u"10"_s, nullptr, 0);
    TInstantPtr<TProductGroup> Middle = StoreGroup<TProductGroup>(u"1010"_s, Root.get(), 0);
    StoreGroup<TProductGroup>(u"101010"_s, Middle.get(), 0);
    Root->Publish();
    EXPECT_TRUE(TInstantObjectNotifiers::IsEnabled());
    // Without this the lists below could come from memory and would prove nothing about the
    // database.
    Root->UnloadTree();
    ASSERT_EQ(ChildIds(*Root), (QStringList{u"1010"_s}));
    EXPECT_EQ(ChildIds(*Root->GetChildGroup(0)), (QStringList{u"101010"_s}))
        << "every level is published and stored";
}

TEST_F(SubjectGroups, ARenumberedGroupKeepsItsChildren)
{
    TInstantPtr<TProductGroup> Root = StoreGroup<TProductGroup>(u"10"_s, nullptr);
    StoreGroup<TProductGroup>(u"1010"_s, Root.get());
    // The children are loaded under the old Id on purpose, before the number changes. After
    // storing and unloading, the child must be found under 20, so its reference has to have
    // followed the group.
    ASSERT_EQ(Root->GetChildGroupCount(), 1);
    Root->SetId(u"20"_s);
    Root->Store();
    Root->UnloadTree();
    EXPECT_EQ(ChildIds(*Root), (QStringList{u"1010"_s}));
}

TEST_F(SubjectGroups, ADisposedGroupLeavesItsParentsChildren)
{
    TInstantPtr<TLabourGroup> Root = StoreGroup<TLabourGroup>(u"10"_s, nullptr);
    StoreGroup<TLabourGroup>(u"1010"_s, Root.get());
    StoreGroup<TLabourGroup>(u"1020"_s, Root.get());
    ASSERT_EQ(ChildIds(*Root), (QStringList{u"1010"_s, u"1020"_s}));
    Root->GetChildGroup(0)->Dispose();
    // No Refresh comes before this: the disposed group has to leave the list that is already
    // loaded, whereas a newly stored group shows only after a refresh.
    EXPECT_EQ(ChildIds(*Root), (QStringList{u"1020"_s}));
}

TEST_F(SubjectGroups, APseudoEntryReadsTheVariantsAgainAfterItUnloads)
{
    TInstantPtr<TProductGroup> Root = StoreGroup<TProductGroup>(u"10"_s, nullptr);
    TInstantPtr<TProduct> Master = StoreProduct(u"1001010000107"_s, Root.get(), 2);
    // The variant is stored twice: first as an ordinary product of the group, then again once it
    // has been attached to the master, which is what makes it a subject of the entry.
    const auto StoreVariant = [&](const QString& Number) {
        TInstantPtr<TProduct> Variant = StoreProduct(Number, Root.get(), 2);
        Variant->AttachToMaster(Master.get());
        Variant->Store();
    };
    StoreVariant(u"1001010000114"_s);
    TInstantPtr<TPseudoProduct> Entry = TPseudoProduct::Create(Master.get());
    EXPECT_EQ(SubjectIds(*Entry), (QStringList{u"1001010000114"_s}));
    StoreVariant(u"1001010000121"_s);
    EXPECT_EQ(Entry->GetSubjectCount(), 1) << "kept until the entry unloads";
    Entry->Unload();
    QStringList Ids = SubjectIds(*Entry);
    Ids.sort();
    EXPECT_EQ(Ids, (QStringList{u"1001010000114"_s, u"1001010000121"_s}));
    // The entry is not among the groups that TearDown unloads, so the test lets go of the loaded
    // variants itself.
    Entry->Unload();
}

// This root is created in memory with the Id "0", yet its caption leaves the Id out, unlike "1
// Gruppe 1" for a stored group.
TEST_F(SubjectGroups, TheAssemblyGroupsRootShowsItsNameAlone)
{
    TInstantPtr<TProductGroup> Root = TProductGroup::CreateAssemblyGroups(true);
    EXPECT_EQ(Root->Id(), u"0"_s);
    EXPECT_EQ(Root->Caption(), u"Montagegrupper"_s);
    EXPECT_EQ(Root->PublishPhase(), TProductGroup::ppPublished);
    EXPECT_TRUE(Root->ShowAll());
    // Naming the group's own Id as component group is the same as naming none: the attribute stays
    // empty, and reading the property falls back on the Id, giving "0" again.
    Root->SetComponentGroupId(u"0"_s);
    EXPECT_EQ(Root->AttributeByName(u"ComponentGroupId"_s).AsVariant().toString(), QString())
        << "the Id itself is stored as none";
    EXPECT_EQ(Root->ComponentGroupId(), u"0"_s);
}

} // namespace
