/*
 * Checks how a folder's labour and extra payments become a piecework sheet, and how an agent turns
 * those payments into a labour factor on the folder. Calculate builds the rows in order: labour by
 * provider, the payment-factor regulation, user rows and the basis. Edits to a row work back into
 * the folder, and the rows that depend on it follow without another Calculate.
 * ApplyExtraLabourFactors writes the extra rate as a factor, which raises the net labour that a
 * later sheet starts from. The tests share the hour price and the two labour lines from SetUp.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Summaries/PieceworkAgent.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "Common/Summaries/SupplierSummary.h"
#include "Common/Summaries/SummaryWorld.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSQLite.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

// One sheet row reduced to the figures the tests compare, so that a whole sheet can be written
// down as a list.
struct TRowFigures
{
    QString Name;
    double Factor;
    double Time;
    double Price;
};

// The numbers are compared exactly, without a tolerance, so the tests use amounts that come out
// even or are rounded.
bool operator==(const TRowFigures& A, const TRowFigures& B)
{
    return A.Name == B.Name && A.Factor == B.Factor && A.Time == B.Time && A.Price == B.Price;
}

// The test library finds this function by the row's type and uses it to show rows readably when a
// comparison fails.
void PrintTo(const TRowFigures& Row, std::ostream* Out)
{
    *Out << Row.Name.toStdString() << ": " << Row.Factor << " %, " << Row.Time << " min, " << Row.Price;
}

// Copies the rows in sheet order, so a comparison of the result checks their order too.
std::vector<TRowFigures> Figures(const TPieceworkSheet& Sheet)
{
    std::vector<TRowFigures> Rows;
    for (int I = 0; I < Sheet.Count(); ++I) {
        const TPieceworkItem* Row = Sheet.GetItem(I);
        Rows.push_back({Row->Name(), Row->Factor(), Row->Time(), Row->Price()});
    }
    return Rows;
}

// The sub-folder of a project with labour of two providers at 480 an hour: 60
// minutes of supplier A's labour (480) and 90 of supplier B's (720).
class PieceworkTest : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        // 480 an hour is 8 a minute, the rate behind the prices in the tests below.
        GlobalObjects().Defaults().SetLabourHourPrice(480);
        A->SetCompanyName(u"El-Montage A/S"_s);
        B->SetCompanyName(u"Kabel & Co"_s);
        AddLabourLine(Sub.get(), A->Id(), 30, 2);
        AddLabourLine(Sub.get(), B->Id(), 45, 2);
    }
    void TearDown() override
    {
        // The labour objects are released before the world they were created in is torn down.
        Labours.clear();
        SummaryWorld::TearDown();
    }

    // Puts a new labour on a line of the folder. The labour's price is its minutes, so the line
    // counts Minutes x Quantity: 30 and 2 give 60 minutes.
    void AddLabourLine(TAbacusContainerNode* Folder, const QString& Provider, double Minutes,
                       double Quantity)
    {
        TInstantPtr<TLabour> Labour = InstantCreate<TLabour>();
        // Numbered by the labours made so far, so the ids differ within a test: Y0, Y1 and on.
        Labour->SetId(u"Y"_s + QString::number(Labours.size()));
        Labour->SetPrice(Minutes);
        // The provider is named by class and id. With an empty id the reference stays unset, which
        // is how a test gets labour without a provider.
        if (!Provider.isEmpty())
            Labour->AttributeByName(u"DataProvider"_s)
                .As<TInstantReference>()
                .ReferenceObject(u"TDataProvider"_s, Provider);
        // The fixture holds the labour until TearDown, and the growing list gives the next one its
        // id.
        Labours.push_back(Labour);
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->SetSubject(Labour.get());
        Line->SetQuantity(Quantity);
        Folder->Add(Line.get());
    }

    // Adds an extra-work item whose Value is read by its kind: a percentage for skFactor, an
    // amount for skPrice, minutes for skTime. Recalculate comes last, when the time flag is in
    // place.
    static TExtraWorkItem* AddItem(TFolder* Folder, TExtraWorkItemSourceKind Kind, double Value,
                                   bool TimeImpacting = false)
    {
        TExtraWorkItem* Item = AddExtraWorkItem(Folder, Kind, Value);
        Item->SetText(u"Tillæg"_s);
        Item->SetIsTimeImpacting(TimeImpacting);
        Item->Recalculate();
        return Item;
    }

    // Gives the first row of that name, or nullptr, which the tests also use to show that a row is
    // left out.
    static TPieceworkItem* RowNamed(const TPieceworkSheet& Sheet, const QString& Name)
    {
        for (int I = 0; I < Sheet.Count(); ++I)
            if (Sheet.GetItem(I)->Name() == Name)
                return Sheet.GetItem(I);
        return nullptr;
    }

    std::vector<TInstantPtr<TLabour>> Labours;
};

} // namespace

TEST_F(PieceworkTest, TwoProvidersWithARegulationAndUserRows)
{
    // 25 % on the hour price: list labour 600 and 900, of which 120 and 180 come from it.
    Sub->SetLabourHourPriceAdjustment(25);
    TPieceworkSheet Sheet(Sub.get());
    Sheet.Calculate();
    const QString First = u"Arbejdstid, El-Montage A/S"_s;
    const QString Second = u"Arbejdstid, Kabel & Co"_s;
    // The provider rows hold the price before the adjustment: 600 - 120 = 480 and 900 - 180 = 720.
    // The adjustment has its own row, 25 % of 1200 = 300, which brings the total to 1500.
    EXPECT_THAT(Figures(Sheet), ::testing::ElementsAreArray(std::vector<TRowFigures>{
                                    {First, 0, 60, 480},
                                    {Second, 0, 90, 720},
                                    {u"Arbejdstid i alt"_s, 0, 150, 1200},
                                    {u"Evt. regulering af betalingsfaktor"_s, 25, 0, 300},
                                    {u"Arbejdstid inkl. regulering"_s, 0, 150, 1500},
                                    {u"Evt. brugerdefineret betaling"_s, 0, 0, 0},
                                    {u"Akkordgrundlag"_s, 0, 150, 1500},
                                }));

    // A factor on the empty user row takes its share of the row above it; its time counts once
    // the row says so.
    TPieceworkItem* Extra = RowNamed(Sheet, u"Evt. brugerdefineret betaling"_s);
    // 10 % of 1500 is 150, and 10 % of 150 minutes is the 15 that shows after the flag is set.
    Extra->SetFactor(10);
    EXPECT_EQ(Extra->Price(), 150);
    EXPECT_EQ(Extra->Time(), 0);
    Extra->SetIsTimeAdjustment(true);
    EXPECT_EQ(Extra->Time(), 15);
    EXPECT_EQ(Sheet.ExtraPrice(), 150);

    // A second row: the first is linked to a new item of the folder before it is added.
    TPieceworkItem* Added = Sheet.AddUserRow();
    ASSERT_NE(Added, nullptr);
    // One item, not two: the first row has become an item with its factor of 10, while the added
    // row has none yet.
    ASSERT_EQ(Sub->ExtraWorkItemCount(), 1);
    EXPECT_EQ(Sub->ExtraWorkItem(0)->Factor(), 10);
    EXPECT_EQ(Sheet.IndexOf(Added), Sheet.IndexOf(Extra) + 1);
    // A price works the factor back from the same 1500, not from the user row just above, and
    // ExtraPrice adds both rows: 150 + 300.
    Added->SetPrice(300);
    EXPECT_EQ(Added->Factor(), 20) << "300 of 1500";
    EXPECT_EQ(Sheet.ExtraPrice(), 450);

    // The payment-factor row writes the adjustment back; its price is the new reduction.
    TPieceworkItem* Payment = RowNamed(Sheet, u"Evt. regulering af betalingsfaktor"_s);
    Payment->SetFactor(50);
    EXPECT_EQ(Sub->GetLabourHourPriceAdjustment(), 50);
    EXPECT_EQ(Payment->Price(), 600) << "1200 x 1.5 - 1200";
    // The total below the payment row follows at once: 1200 + 600.
    EXPECT_EQ(Sheet.AdjustedTimeRow()->Price(), 1800);
}

// Every kind of line counts its labour for a provider, so that the provider rows and the
// labour-provider summary add up to the folder's labour: labour without a data provider of its
// own counts for the defaults' data provider ("0000001", which the user database holds), and so
// do minutes a line without subject has of its own.
TEST_F(PieceworkTest, TheProviderRowsHoldTheLabourOfEveryKindOfLine)
{
    TInstantPtr<TSupplier> Standard = StoredSupplier(u"0000001"_s);
    Standard->SetCompanyName(u"Quorva"_s);
    GlobalObjects().Defaults().SetDefaultSupplier(Standard.get());
    // A folder of its own, because Sub already holds the two lines from SetUp. Quantity and units
    // of 1 leave the amounts as they are.
    TFolder* Folder = AddFolder(Sub.get(), 1, 1);
    AddLabourLine(Folder, A->Id(), 30, 2);
    // No provider: 12 x 6 = 72 minutes for the defaults' provider.
    AddLabourLine(Folder, QString(), 12, 6);
    // A fixed-price assembly of P1 that names no data provider.
    TInstantPtr<TAssembly> Mounting = InstantCreate<TAssembly>();
    Mounting->SetAssemblyCode(u"01"_s);
    Mounting->SetFixedLabourPrice(20);
    P1->AddAssembly(Mounting);
    // 20 x 3 = 60 minutes, also without a provider.
    AddLine(Folder, Mounting.get(), 3);
    TLine* Free = AddLine(Folder, nullptr, 2);
    Free->SetText(u"Ekstra arbejde"_s);
    // Minutes of the line itself, 15 x 2 = 30.
    Free->SetLabourValue(15);
    TInstantPtr<TLabour> Own = InstantCreate<TLabour>();
    Own->SetId(u"101100000099"_s);
    Own->SetLabourPrice(10);
    Project->AddSubject(Own.get());
    TLine* Local = AddLine(Folder, nullptr, 1);
    // A local line with a subject of the project counts for the local provider, "Lokale emner",
    // and not for the defaults' one.
    Local->SetIsLocal(true);
    Local->SetSubject(Own.get());
    // A module's content counts line by line: its copy finds the catalogue's labour.
    TInstantPtr<TLabour> Stored = InstantCreate<TLabour>(GlobalObjects().GetPublicDataContext().Connector());
    Stored->SetId(u"101100000098"_s);
    Stored->SetLabourPrice(5);
    Stored->Store();
    TInstantPtr<TModule> Module = InstantCreate<TModule>();
    Module->SetNumber(u"M1"_s);
    Project->AddSubject(Module.get());
    AddLine(Module->GetContent(), Stored.get(), 4);
    // Two modules with 4 x 5 minutes in each give 40.
    AddLine(Folder, Module.get(), 2);

    // 60 minutes of A's; 72 + 60 + 30 + 40 of the defaults' provider; 10 local; 8 an hour.
    TPieceworkSheet Sheet(Folder);
    Sheet.Calculate();
    const std::vector<TRowFigures> Rows = Figures(Sheet);
    // The test stops here if rows are missing, since the next steps read the first four by
    // position.
    ASSERT_GE(Rows.size(), 4u);
    // The order among the three providers is left open, but their total has to follow them as the
    // fourth row.
    const std::vector<TRowFigures> Providers(Rows.begin(), Rows.begin() + 3);
    EXPECT_THAT(Providers, ::testing::UnorderedElementsAreArray(std::vector<TRowFigures>{
                               {u"Arbejdstid, El-Montage A/S"_s, 0, 60, 480},
                               {u"Arbejdstid, Quorva"_s, 0, 202, 1616},
                               {u"Arbejdstid, Lokale emner"_s, 0, 10, 80},
                           }));
    EXPECT_EQ(Rows[3], (TRowFigures{u"Arbejdstid i alt"_s, 0, 272, 2176}));
    TInstantPtr<TLabourProviderSummary> Summary = TAbacusSummary::Create<TLabourProviderSummary>(Folder);
    double Time = 0, Price = 0;
    // The same labour seen through the summary: whichever provider a part fell to, the entries
    // must add up to the folder's own list time and price.
    for (int Index = 0; Index < Summary->Count(); ++Index) {
        auto* Entry = static_cast<TScopeSummaryEntry*>(Summary->Entry(Index));
        Time += Entry->ListTime();
        Price += Entry->ListPrice();
    }
    EXPECT_EQ(Time, Folder->Price().Time().List());
    EXPECT_EQ(Price, Folder->Price().Labour().List());
}

TEST_F(PieceworkTest, ExtraPaymentsBecomeThePieceworkFactor)
{
    // One provider: no "Arbejdstid i alt". 300 on a labour list price of 1200 gives 1.25.
    TInstantPtr<TFolder> Made = InstantCreate<TFolder>();
    Sub->Add(Made.get());
    TFolder* Single = Made.get();
    Single->SetQuantity(1);
    // 30 x 5 = 150 minutes, at 8 a minute 1200.
    AddLabourLine(Single, A->Id(), 30, 5);
    AddItem(Single, skPrice, 300);
    {
        // This sheet lives in its own block, so it is gone before the agent works on the same
        // folder.
        TPieceworkSheet Sheet(Single);
        Sheet.Calculate();
        EXPECT_EQ(RowNamed(Sheet, u"Arbejdstid i alt"_s), nullptr);
        EXPECT_EQ(RowNamed(Sheet, u"Brugerdefineret tid og betaling i alt"_s), nullptr) << "one item";
        EXPECT_EQ(Sheet.ExtraPriceRate(), 0.25);
    }
    ApplyExtraLabourFactors(Single);
    // The rate of 0.25 comes back as a net labour factor of 1 + 0.25 = 1.25, while its detail
    // holds the percentage, 25. The net labour is then 1200 x 1.25 = 1500.
    TAbacusFactor* Factor = Single->FindFactorFor(Single, scLabour, false, lvNet);
    ASSERT_NE(Factor, nullptr);
    EXPECT_EQ(Factor->Value(), 1.25);
    EXPECT_EQ(Factor->FindDetail(u"Akkordtillæg"_s)->Value(), 25);
    EXPECT_EQ(Single->Price().Labour().Net(), 1500);
    TPieceworkSheet After(Single);
    After.Calculate();
    EXPECT_EQ(After.BasisRow()->Price(), 1500) << "the basis holds the extra payment";

    // Without extra work of its own a folder loses its items and its piecework factor, and
    // takes the one it inherits again.
    AddItem(Sub.get(), skFactor, 10);
    // With a price of 0 the item still exists but pays nothing, which the agent treats as no extra
    // work.
    Single->ExtraWorkItem(0)->SetPrice(0);
    Single->ExtraWorkItem(0)->Recalculate();
    // Run on the parent, the agent reaches Single below it as well, while Sub gets a factor from
    // its own 10 % item.
    ApplyExtraLabourFactors(Sub.get());
    EXPECT_EQ(Single->ExtraWorkItemCount(), 0);
    EXPECT_EQ(Single->FindFactorFor(Single, scLabour, false, lvNet), nullptr);
    ASSERT_NE(Sub->FindFactorFor(Sub.get(), scLabour, false, lvNet), nullptr);
    // 1200 is Single's labour before a factor. The comparison leaves room for the last bits, as
    // Sub's factor need not be an exact binary fraction like 1.25.
    EXPECT_DOUBLE_EQ(Single->Price().Labour().Net(),
                     1200 * Sub->FindFactorFor(Sub.get(), scLabour, false, lvNet)->Value());
}

TEST_F(PieceworkTest, ItemsOfTheFolderAndItsParents)
{
    TInstantPtr<TFolder> Made = InstantCreate<TFolder>();
    Sub->Add(Made.get());
    TFolder* Child = Made.get();
    Child->SetQuantity(1);
    AddLabourLine(Child, A->Id(), 30, 2);
    AddItem(Sub.get(), skFactor, 10, true);
    AddItem(Child, skFactor, 20);
    AddItem(Child, skTime, 6, true);
    TPieceworkSheet Sheet(Child);
    Sheet.Calculate();
    // The inherited row first; then the folder's own two, and their subtotal.
    const int First = Sheet.IndexOf(Sheet.AdjustedTimeRow()) + 1;
    EXPECT_TRUE(Sheet.GetItem(First)->IsInherited());
    EXPECT_FALSE(Sheet.GetItem(First)->CanDelete());
    EXPECT_FALSE(Sheet.GetItem(First + 1)->IsInherited());
    // One inherited row and two of the folder's own; the subtotal is not counted as a user row.
    EXPECT_EQ(Sheet.UserRowCount(), 3);
    TPieceworkItem* Subtotal = RowNamed(Sheet, u"Brugerdefineret tid og betaling i alt"_s);
    ASSERT_NE(Subtotal, nullptr);
    double Time = 0, Price = 0;
    // Adds up the rows from the inherited one to the last before the subtotal. A row that does not
    // impact time, such as the 20 % item, gives a time of 0, so plain adding is enough.
    for (int I = First; I < Sheet.IndexOf(Subtotal); ++I) {
        Time += Sheet.GetItem(I)->Time();
        Price += Sheet.GetItem(I)->Price();
    }
    EXPECT_EQ(Subtotal->Time(), Time) << "only the times that count";
    EXPECT_EQ(Subtotal->Price(), Price);

    // Editing the inherited row works through a copy: the parent's item stays.
    Sheet.GetItem(First)->SetFactor(50);
    EXPECT_EQ(Sub->ExtraWorkItem(0)->Factor(), 10);
    // Deleting an own row takes its item off the folder: two items become one, and three user rows
    // become two. The edited inherited row has added no item to Child.
    Sheet.GetItem(First + 1)->Delete();
    EXPECT_EQ(Child->ExtraWorkItemCount(), 1);
    EXPECT_EQ(Sheet.UserRowCount(), 2);
}

TEST_F(PieceworkTest, UserRowValuesAgainstThePreviousTotal)
{
    // Without a folder the rows are made by hand, which leaves just the arithmetic between a fixed
    // total of 600 minutes and 2000 and the user row below it.
    TPieceworkSheet Sheet(nullptr);
    EXPECT_EQ(Sheet.AddUserRow(), nullptr) << "no sheet without a folder";
    TPieceworkItem* Total = Sheet.AddItem(
        TPieceworkItem::FixedSubtotal(&Sheet, u"T"_s, 600, 2000, TPieceworkItem::ssWorkingTime));
    TPieceworkItem* Row = Sheet.AddItem(TPieceworkItem::User(&Sheet, 0, 0, 0, u"X"_s, true));

    // 10 % of 2000 is 200; 10 % of 600 minutes is the 60 read further down, once the time counts.
    Row->SetFactor(10);
    EXPECT_EQ(Row->Price(), 200);
    EXPECT_EQ(Row->Time(), 0) << "its time does not count";
    Row->SetIsTimeAdjustment(true);
    Row->Save();
    EXPECT_EQ(Row->Time(), 60);

    // Factors are kept to two decimals: 12.3456 becomes 12.35.
    Row->SetFactor(12.3456);
    EXPECT_EQ(Row->Factor(), 12.35);
    Row->Lock();
    Row->SetFactor(30);
    EXPECT_EQ(Row->Factor(), 12.35) << "locked";
    Row->Unlock();
    // One unlock more than there were locks leaves the row simply unlocked.
    Row->Unlock();
    EXPECT_FALSE(Row->IsLocked());

    // 95 / 60 is shown as 1.58 hours, but the factor comes from the minutes: 95 / 600 = 15.83 %,
    // where 1.58 hours would give 15.8.
    Row->SetTime(95);
    EXPECT_EQ(Row->Hours(), 1.58);
    EXPECT_EQ(Row->Factor(), 15.83) << "95 of 600";
    Row->SetHours(2);
    EXPECT_EQ(Row->Time(), 120);

    // The total keeps its time but has a price of 0, so 150 cannot be a share of it and the factor
    // becomes 0 instead of a division by zero.
    Total->AssignSums(600, 0);
    Row->SetPrice(150);
    EXPECT_EQ(Row->Factor(), 0) << "no price to take a share of";
}

// In debug mode the agent keeps a line per step, each folder's steps nested in its own.
TEST_F(PieceworkTest, TheAgentTracesItsStepsInDebugMode)
{
    TInstantPtr<TFolder> Made = InstantCreate<TFolder>();
    Made->SetText(u"Stue"_s);
    Sub->Add(Made.get());
    AddLabourLine(Made.get(), A->Id(), 30, 5);
    AddItem(Made.get(), skPrice, 300);
    const auto Steps = [&](bool Debug) {
        // The flag is global, so it is set before the agent is made and reset as soon as it has
        // run.
        GlobalObjects().Debug = Debug;
        TApplyExtraLabourFactorAgent Agent(Made.get());
        Agent.Execute();
        GlobalObjects().Debug = false;
        QStringList Texts;
        for (const QString& Line : Agent.TraceLines()) {
            // Clock and elapsed time change from run to run, so their shape alone is checked. The
            // text after the first ": " is kept with its indentation, which shows the nesting.
            EXPECT_THAT(Line.toStdString(),
                        ::testing::MatchesRegex(R"(\[..:..:..\] \(\+..:..\....\)[ *]: .*)"));
            Texts << Line.mid(Line.indexOf(u": "_s) + 2);
        }
        return Texts;
    };
    // The run without debug comes first, so the traced one works on a folder the agent has already
    // been through.
    EXPECT_TRUE(Steps(false).isEmpty());
    const QStringList Traced = Steps(true);
    const QStringList Stue{u"ProcessNode \"Stue\" {"_s,
                           u"  Sheet.Calculate"_s,
                           u"  ApplyExtraLabourFactor {"_s,
                           u"    Get Sheet.ExtraPriceRate"_s,
                           u"    Folder.FindExtraLabourFactor"_s,
                           u"    Assign Detail.Rate"_s,
                           u"    Assign Factor.Value"_s,
                           u"  }"_s,
                           u"}"_s};
    ASSERT_GE(Traced.size(), Stue.size());
    // The agent goes on to the folders above, so just the first lines belong to "Stue".
    EXPECT_EQ(Traced.mid(0, Stue.size()), Stue);
    // The folders above have no extra work: they lose their piecework.
    const QString Above = u"ProcessNode \"%1\" {"_s.arg(Sub->Caption());
    ASSERT_TRUE(Traced.contains(Above)) << Traced.join(u'\n').toStdString();
    // A folder without extra work takes the other branch: no rate is read, and the extra-work
    // items are removed from the factor and the sheet.
    EXPECT_EQ(Traced.mid(Traced.indexOf(Above), 6),
              (QStringList{Above, u"  Sheet.Calculate"_s, u"  ApplyExtraLabourFactor {"_s,
                           u"    Factor.RemoveAllExtraWorkItems"_s, u"    Sheet.ClearAllExtraWorkItems"_s,
                           u"  }"_s}));
}
