#include "Common/Agents/AutomaticExtrasAgent.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "foundation/DBProfile.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantSQLite.h"

using namespace Qt::StringLiterals;

namespace {

// Demo catalogue numbers: a spot whose mounting in a ceiling offers fixings, a group breaker
// whose mounting in the panel imposes its labels, and a switch whose mountings offer nothing.
const QString Spot = u"100401000138104"_s;
const QString Breaker = u"100301000111505"_s;
const QString Switch = u"100201000054101"_s;

// A project over the demo catalogue, which is at the database level of automatic extras.
class AutomaticExtrasAgent : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        const TCatalogueSource Source = TCatalogueSource::Load(QStringLiteral(DEMO_DATA_DIR "/catalogue"),
                                                               QStringLiteral(DEMO_DATA_DIR "/user"));
        BuildCatalogueDatabases(Source, PathOf(u"Quorva.qdb"_s), PathOf(u"Quorva.prvdb"_s));
        // The application state of an earlier test knows another catalogue.
        ReleaseGlobalObjects();
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath = PathOf(u"Quorva.qdb"_s);
        GlobalObjects().GetPublicDataContext().Connect();
        FProject = InstantCreate<TProject>();
        FProject->SetDatabaseLevel(1);
        FRoom = InstantCreate<TFolder>();
        FProject->Add(FRoom.get());
    }
    void TearDown() override
    {
        FRoom = nullptr;
        FProject = nullptr;
        ReleaseGlobalObjects();
    }

    TLine* AddLine(TAbacusNode* Folder, const QString& Number, double Quantity)
    {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Folder->Add(Line.get());
        Line->SetNumber(Number);
        Line->SetQuantity(Quantity);
        return Line.get();
    }
    // An extra of the user's own: a product of the catalogue.
    static void AddExtra(TLine* Line, const QString& Product, double Quantity)
    {
        TInstantPtr<TLine> Extra = InstantCreate<TLine>();
        Line->Extras()->Add(Extra.get());
        Extra->SetSubject(InstantCast<TSubject>(GlobalObjects()
                                                    .GetPublicDataContext()
                                                    .Connector()
                                                    ->RetrieveObject(u"TProduct"_s, Product)
                                                    .get()));
        Extra->SetQuantity(Quantity);
    }
    // "number=quantity" of each extra of Line, in order.
    static QStringList Extras(TLine* Line)
    {
        QStringList Result;
        TFolder* Folder = Line->ExistingExtras();
        for (int I = 0; Folder && I < Folder->GetNodeCount(); ++I) {
            auto* Extra = InstantCast<TLine>(Folder->GetNodes(I));
            Result << Extra->GetNumber() + u'=' + QString::number(Extra->GetQuantity());
        }
        return Result;
    }

    TInstantPtr<TProject> FProject;
    TInstantPtr<TFolder> FRoom;
};

// Each line whose mounting offers extras takes them with the quantities the catalogue gives,
// whether the mounting imposes them or only suggests them; lines that have extras of their own
// keep them, and lines done once are not done again.
TEST_F(AutomaticExtrasAgent, LinesTakeTheExtrasTheirMountingOffersOnce)
{
    TLine* Spots = AddLine(FRoom.get(), Spot, 6);
    TInstantPtr<TFolder> Panel = InstantCreate<TFolder>();
    FRoom->Add(Panel.get());
    TLine* Breakers = AddLine(Panel.get(), Breaker, 4);
    TLine* Switches = AddLine(FRoom.get(), Switch, 2);
    TLine* Chosen = AddLine(FRoom.get(), Spot, 1);
    AddExtra(Chosen, u"1006020001843"_s, 5);
    TLine* Emptied = AddLine(FRoom.get(), Spot, 1);
    AddExtra(Emptied, u"1006020001843"_s, 0);
    ASSERT_NE(Spots->Subject(), nullptr);
    ASSERT_NE(Breakers->Subject(), nullptr);
    ASSERT_TRUE(Spots->HasOptionalContent());
    ASSERT_TRUE(Breakers->HasOptionalContent());

    TApplyAutomaticExtrasAgent First(FProject.get());
    First.Execute();
    EXPECT_EQ(First.LinesGiven(), 3) << "the spots, the breakers and the emptied spot";
    EXPECT_EQ(Extras(Spots), (QStringList{u"1006020001843=2"_s, u"1006020001780=2"_s}));
    EXPECT_TRUE(Spots->ExtrasDone());
    EXPECT_EQ(Extras(Breakers), QStringList{u"1006020001913=1"_s}) << "the panel's line is reached";
    EXPECT_EQ(Extras(Switches), QStringList());
    EXPECT_FALSE(Switches->ExtrasDone());
    EXPECT_EQ(Extras(Chosen), QStringList{u"1006020001843=5"_s}) << "the user's own extras stay";
    EXPECT_EQ(Extras(Emptied), (QStringList{u"1006020001843=2"_s, u"1006020001780=2"_s}))
        << "extras of no quantity are done again from scratch";

    // A line done once keeps what the user made of its extras.
    InstantCast<TLine>(Spots->Extras()->GetNodes(0))->SetQuantity(0);
    InstantCast<TLine>(Spots->Extras()->GetNodes(1))->SetQuantity(0);
    TApplyAutomaticExtrasAgent Again(FProject.get());
    Again.Execute();
    EXPECT_EQ(Again.LinesGiven(), 0);
    EXPECT_EQ(Extras(Spots), (QStringList{u"1006020001843=0"_s, u"1006020001780=0"_s}));
}

// A walk that reached a line's content before its extras were given (an opened file's upgrade,
// before it is lifted to the catalogue's level) leaves the line priced with them at once.
TEST_F(AutomaticExtrasAgent, ALineWhoseContentWasBuiltPricesItsNewExtrasAtOnce)
{
    TLine* Breakers = AddLine(FRoom.get(), Breaker, 4);
    const double Bare = Breakers->Price().Sum().Gross();
    FProject->Invalidate(true);
    ASSERT_GT(Breakers->GetNodeCount(), 0) << "the content is built, not calculated";
    TApplyAutomaticExtrasAgent(FProject.get()).Execute();
    ASSERT_EQ(Extras(Breakers), QStringList{u"1006020001913=1"_s});
    const double First = Breakers->Price().Sum().Gross();
    FProject->Recalculate();
    EXPECT_DOUBLE_EQ(First, Breakers->Price().Sum().Gross());
    EXPECT_GT(First, Bare);
}

} // namespace
