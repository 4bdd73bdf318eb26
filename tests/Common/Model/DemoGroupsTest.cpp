/*
 * Builds the demo catalogue databases from the source data in DEMO_DATA_DIR, opens the public one
 * and compares what the group trees and single items show with fixed Danish texts. SetUp does this
 * again for each test, so no test depends on another's changes. Group roots go through Keep, which
 * holds them until TearDown; single items are fetched by Id with Retrieve and held by the test
 * itself. The expected captions and values mirror the demo data, so a change there must be
 * followed here.
 */
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/DataContext.h"
#include "platform/persistence/InstantSQLite.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// The demo catalogue as the build makes it, browsed by its groups.
class DemoGroups : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        // The expected texts have a decimal comma, as in "3,95" and "5,00%". The default locale
        // belongs to the whole process, hence the return to the C locale in TearDown.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        const TCatalogueSource Source = TCatalogueSource::Load(QStringLiteral(DEMO_DATA_DIR "/catalogue"),
                                                               QStringLiteral(DEMO_DATA_DIR "/user"));
        BuildCatalogueDatabases(Source, PathOf(u"Quorva.qdb"_s), PathOf(u"Quorva.prvdb"_s));
        FPublic = std::make_unique<TPublicDataContext>(nullptr, PathOf(u"Quorva.qdb"_s), true, false);
        FPublic->Connect();
    }
    void TearDown() override
    {
        // Trees are unloaded and their references dropped while the connection is still open;
        // Disconnect comes after them.
        for (const auto& Root : FRoots)
            Root->UnloadTree();
        FRoots.clear();
        FPublic->Disconnect();
        QLocale::setDefault(QLocale::c());
    }

    TInstantConnector* Connector() const { return FPublic->Connector(); }
    // Shares ownership with FRoots, so the raw pointer returned stays valid for the rest of the
    // test. T must derive from TSubjectGroupBase to fit the list.
    template <class T>
    T* Keep(TInstantPtr<T> Root)
    {
        FRoots.push_back(Root);
        return Root.get();
    }
    // The class to look up is taken from T's Qt meta-object, so T alone decides both the lookup
    // and the cast. Callers assert the result before using it.
    template <class T>
    TInstantPtr<T> Retrieve(const QString& Id) const
    {
        return InstantCast<T>(
            Connector()->RetrieveObject(QString::fromLatin1(T::staticMetaObject.className()), Id));
    }
    static QStringList Captions(TSubjectGroupBase& Group)
    {
        QStringList Names;
        for (int I = 0; I < Group.GetItemCount(); ++I)
            Names << Group.GetItem(I)->Caption();
        return Names;
    }

private:
    std::unique_ptr<TPublicDataContext> FPublic;
    std::vector<TInstantPtr<TSubjectGroupBase>> FRoots;
};

TEST_F(DemoGroups, TheLabourTreeLeadsToItsItems)
{
    TLabourGroup* Root = Keep(InstantCreate<TLabourGroup>(Connector()));
    Root->SetName(u"Ydelsesgrupper"_s);
    // Asserted rather than expected, since the lines below index into the first group.
    ASSERT_EQ(Captions(*Root), (QStringList{u"1 Installation"_s, u"2 Diverse"_s}));
    EXPECT_EQ(Captions(*Root->GetItem(0)),
              (QStringList{u"11 Kabeltræk"_s, u"12 Montage af materiel"_s, u"13 Tavlearbejde"_s,
                           u"14 Belysning"_s, u"15 Svagstrøm og sikring"_s}));
    TSubjectGroupBase* Cables = Root->GetItem(0)->GetItem(0);
    ASSERT_EQ(Cables->GetSubjectCount(), 5);
    auto* Item = InstantCast<TLabour>(Cables->GetSubject(0));
    ASSERT_TRUE(Item);
    // Compares pointers: the item must lead back to the very group object it was reached through,
    // not to an equal copy.
    EXPECT_EQ(Item->LabourGroup(), Cables);
    EXPECT_EQ(Item->GetDisplayNumber().size(), 13) << "six digits, a point, six digits";

    // These two are fetched by Id, without passing through the tree above.
    TInstantPtr<TLabour> Spot = Retrieve<TLabour>(u"101400000072"_s);
    ASSERT_TRUE(Spot);
    ASSERT_TRUE(Spot->Product());
    EXPECT_EQ(Spot->Product()->Id(), u"1004010001381"_s) << "a labour item of a product";
    TInstantPtr<TLabour> Driving = Retrieve<TLabour>(u"102100000063"_s);
    ASSERT_TRUE(Driving);
    EXPECT_TRUE(Driving->GetIsWorkPrice());
    EXPECT_EQ(Driving->GetDisplayLabourValue(), u"3,95"_s);
}

TEST_F(DemoGroups, TheAssemblyGroupsShowPublishedGroupsUnlessAllAreAsked)
{
    TProductGroup* Normal = Keep(TProductGroup::CreateAssemblyGroups(false));
    const QStringList Published = Captions(*Normal);
    EXPECT_EQ(Published.size(), 6);
    EXPECT_EQ(Published.first(), u"10 Kabler og ledninger"_s);
    EXPECT_FALSE(Published.contains(u"90 Under opbygning"_s));
    EXPECT_EQ(Captions(*Normal->GetItem(0)),
              (QStringList{u"1010 Installationskabler"_s, u"1020 Ledninger"_s, u"1030 Datakabler"_s}));
    EXPECT_GT(Normal->GetItem(0)->GetItem(0)->GetSubjectCount(), 0);

    // A second root is built instead of changing the first, and the same caption that was absent
    // there must now be present.
    TProductGroup* Complete = Keep(TProductGroup::CreateAssemblyGroups(true));
    EXPECT_TRUE(Captions(*Complete).contains(u"90 Under opbygning"_s));
}

TEST_F(DemoGroups, TheAdditionsCarryTheirPercentages)
{
    // Each row has a percentage on one side only: 850000000002 shows "5,00%" for articles and an
    // empty labour text, 850000000006 the reverse with "50,00%".
    for (const auto& [Number, Article, Labour] : {std::tuple{u"850000000002"_s, u"5,00%"_s, QString()},
                                                  std::tuple{u"850000000006"_s, QString(), u"50,00%"_s}}) {
        TInstantPtr<TAddition> Addition = Retrieve<TAddition>(Number);
        ASSERT_TRUE(Addition) << Number.toStdString();
        EXPECT_EQ(Addition->GetDisplayArticleValue(), Article) << Number.toStdString();
        EXPECT_EQ(Addition->GetDisplayLabourValue(), Labour) << Number.toStdString();
    }
}

} // namespace
