/*
 * Runs a substitution over a folder of lines and compares numbers and quantities with what is
 * expected. Items name subjects by number, which the test's item class looks up in a map filled by
 * the fixture. A test adds items and lines, calls Run(), then reads Lines() for the state of the
 * folder and the returned agent for the results. The last two tests leave the agent out and check
 * the CSV export and the saved file.
 */
#include "Common/AbacusSubstitution.h"
#include "Common/EngineModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// The subjects substitution numbers name, by number.
std::map<QString, TAbacusSubject*>& Subjects()
{
    // Holds raw pointers to subjects the fixture owns, so TearDown empties the map before those
    // go.
    static std::map<QString, TAbacusSubject*> Known;
    return Known;
}

TAbacusSubject* Find(const QString& Number)
{
    const auto Found = Subjects().find(Number);
    return Found == Subjects().end() ? nullptr : Found->second;
}

// A line whose missing subject shows the number it names, as the project's lines do.
class TNumberedLine : public TTestLine
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // Gives the bare id, so a line whose missing subject is A can match an item that replaces A.
    QString GetMissingSubjectNumber() override { return SubjectReference().ObjectId(); }
};

// Numbers resolve among Subjects(); a follow-up makes a line.
class TTestSubstitutionItem : public TAbacusSubstitutionItem
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusSubject* GetFromSubject() override { return Find(FromNumber()); }
    TAbacusSubject* GetToSubject() override { return Find(ToNumber()); }
    void SetFromSubject(TAbacusSubject* Subject) override
    {
        SetFromNumber(Subject ? Subject->GetNumber() : QString());
    }
    void SetToSubject(TAbacusSubject* Subject) override
    {
        SetToNumber(Subject ? Subject->GetNumber() : QString());
    }
    TInstantPtr<TAbacusNode> CreateNode(TAbacusSubject* Subject) override
    {
        TInstantPtr<TNumberedLine> Line = InstantCreate<TNumberedLine>();
        Line->SetSubject(Subject);
        return Line;
    }
};

// Runs during static initialisation, so both classes are known when a test creates them or reads
// items back from a file.
const bool Registered = [] {
    InstantRegisterClass<TNumberedLine>();
    InstantRegisterClass<TTestSubstitutionItem>();
    return true;
}();

} // namespace

// Subjects A to D and a folder to substitute in.
class SubstitutionTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        for (const QString& Number : {u"A"_s, u"B"_s, u"C"_s, u"D"_s}) {
            FSubjects.push_back(NewSubject(Number, 10));
            Subjects()[Number] = FSubjects.back().get();
        }
        FRoot = NewFolder(u"Projekt"_s);
        FSubstitution = InstantCreate<TAbacusSubstitution>();
    }
    void TearDown() override
    {
        Subjects().clear();
        EngineTest::TearDown();
    }
    TAbacusSubstitutionItem* AddItem(const QString& From, const QString& To, int Direction = sdBoth)
    {
        TInstantPtr<TTestSubstitutionItem> Item = InstantCreate<TTestSubstitutionItem>();
        Item->SetFromNumber(From);
        Item->SetToNumber(To);
        Item->SetDirection(Direction);
        // The substitution keeps the item, which is what makes the returned raw pointer usable
        // after Item goes out of scope.
        FSubstitution->AddItem(Item);
        return Item.get();
    }
    TTestLine* Line(const QString& Number, double Quantity = 1)
    {
        TInstantPtr<TNumberedLine> Line = InstantCreate<TNumberedLine>();
        Line->SetSubject(Find(Number));
        Line->SetQuantity(Quantity);
        FRoot->Add(Line.get());
        return Line.get();
    }
    std::unique_ptr<TAbacusSubstitutionAgent> Run(int Options = 0)
    {
        std::unique_ptr<TAbacusSubstitutionAgent> Agent = FSubstitution->CreateAgent(FRoot.get(), Options);
        Agent->Execute();
        return Agent;
    }
    // The numbers and quantities of the root's lines, in order.
    QStringList Lines()
    {
        QStringList Result;
        for (int Index = 0; Index < FRoot->GetNodeCount(); ++Index)
            Result << FRoot->GetNodes(Index)->GetNumber() + u'x' +
                          QString::number(FRoot->GetNodes(Index)->GetQuantity());
        return Result;
    }

    std::vector<TInstantPtr<TTestSubject>> FSubjects;
    TInstantPtr<TTestFolder> FRoot;
    TInstantPtr<TAbacusSubstitution> FSubstitution;
};

TEST_F(SubstitutionTest, AnItemAppliesInTheDirectionsItAllows)
{
    struct TCase
    {
        int Direction;
        int Options;
        QString Before;
        QString After;
    };
    const TCase Cases[] = {
        {sdBoth, 0, u"A"_s, u"B"_s},
        {sdBoth, soReverse, u"B"_s, u"A"_s},
        {sdBoth, soReverse, u"A"_s, u"A"_s},
        {sdForward, 0, u"A"_s, u"B"_s},
        {sdForward, soReverse, u"B"_s, u"B"_s},
        {sdReverse, 0, u"A"_s, u"A"_s},
        {sdReverse, soReverse, u"B"_s, u"A"_s},
    };
    for (const TCase& Case : Cases) {
        // Folder and items are made anew, or the lines and items of earlier cases would count in
        // this one.
        FRoot = NewFolder(u"Projekt"_s);
        FSubstitution = InstantCreate<TAbacusSubstitution>();
        AddItem(u"A"_s, u"B"_s, Case.Direction);
        TTestLine* Changed = Line(Case.Before);
        const bool Expected = Case.Before != Case.After;
        EXPECT_EQ(Run(Case.Options)->ResultCount(), Expected ? 1 : 0)
            << Case.Direction << ' ' << Case.Options;
        EXPECT_EQ(Changed->GetNumber(), Case.After) << Case.Direction << ' ' << Case.Options;
    }
}

TEST_F(SubstitutionTest, AFollowUpPlacesALineOfTheSameQuantityAfterTheReplacedOne)
{
    AddItem(u"A"_s, u"B"_s);
    // An item with no From number follows up the item before it: the A of quantity 3 becomes B,
    // and a C of quantity 3 is placed behind it, ahead of D. The pair yields one result.
    AddItem(QString(), u"C"_s);
    Line(u"A"_s, 3);
    Line(u"D"_s, 2);
    const auto Agent = Run();
    EXPECT_EQ(Lines(), (QStringList{u"Bx3"_s, u"Cx3"_s, u"Dx2"_s}));
    ASSERT_EQ(Agent->ResultCount(), 1);
    EXPECT_EQ(Agent->Message(0), u"B"_s) << "the caption of the replacement";
}

TEST_F(SubstitutionTest, ATrialRunReportsWhatWouldChangeAndChangesNothing)
{
    AddItem(u"A"_s, u"B"_s);
    AddItem(QString(), u"C"_s);
    // Find() knows no such number, so D has no replacement and counts as a removal, which the
    // options permit. With A that makes two results; the follow-up adds none.
    AddItem(u"D"_s, u"unknown"_s);
    Line(u"A"_s, 3);
    Line(u"D"_s);
    const auto Agent = Run(soTrialRun | soAllowDeletions);
    EXPECT_TRUE(Agent->IsTrialRun());
    EXPECT_EQ(Agent->ResultCount(), 2);
    EXPECT_EQ(Lines(), (QStringList{u"Ax3"_s, u"Dx1"_s}));
}

TEST_F(SubstitutionTest, AnItemWithoutReplacementRemovesItsLinesOnlyWhenAllowedAndAtTheEnd)
{
    AddItem(u"A"_s, QString());
    Line(u"A"_s);
    Line(u"B"_s);
    EXPECT_EQ(Run()->ResultCount(), 0);
    EXPECT_EQ(Lines(), (QStringList{u"Ax1"_s, u"Bx1"_s}));

    // The agent stays in a variable because it keeps the removed line readable through Result(0);
    // the folder no longer holds it.
    const auto Agent = Run(soAllowDeletions);
    ASSERT_EQ(Agent->ResultCount(), 1);
    EXPECT_EQ(Agent->Result(0)->GetNumber(), u"A"_s) << "a result stays readable after its removal";
    EXPECT_EQ(Lines(), QStringList{u"Bx1"_s});
}

TEST_F(SubstitutionTest, ChainsAndMissingSubjectsAreSubstitutedInOneRun)
{
    AddItem(u"A"_s, u"B"_s);
    AddItem(u"B"_s, u"C"_s);
    Line(u"A"_s);
    TInstantPtr<TNumberedLine> Missing = InstantCreate<TNumberedLine>();
    // Names A by id without giving the object, so the subject does not resolve and the number has
    // to match. The quantity was never set, hence the Cx0 below.
    Missing->SubjectReference().ReferenceObject(u"TTestSubject"_s, u"A"_s);
    FRoot->Add(Missing.get());
    ASSERT_TRUE(Missing->IsSubjectMissing());
    // One result per line, not per step: the first line goes from A over B to C and counts once.
    EXPECT_EQ(Run()->ResultCount(), 2);
    EXPECT_EQ(Lines(), (QStringList{u"Cx1"_s, u"Cx0"_s}));
}

TEST_F(SubstitutionTest, ALineTheRunPlacedIsNotSubstitutedAgain)
{
    AddItem(u"A"_s, u"B"_s);
    // The follow-up places an A, which the first item would turn into B and follow with another A,
    // on and on, if the run visited its own lines.
    AddItem(QString(), u"A"_s);
    Line(u"A"_s);
    Run();
    EXPECT_EQ(Lines(), (QStringList{u"Bx1"_s, u"Ax1"_s}));
}

TEST_F(SubstitutionTest, TheCsvExportHoldsTheItemsWithBothNumbers)
{
    AddItem(u"A"_s, u"B"_s);
    AddItem(QString(), u"C"_s);
    AddItem(u"D"_s, QString());
    // This number contains the separator, so it is quoted. It is not among the subjects either, so
    // the export goes by numbers. The items lacking From or To are left out, which leaves two
    // rows, each ended by a carriage return alone.
    AddItem(u"5700;1"_s, u"C"_s);
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(u"Erstat.csv"_s);
    FSubstitution->ExportToCsv(FileName);
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), QByteArray("A;B\r\"5700;1\";C\r"));
}

TEST_F(SubstitutionTest, TheFileReadsBackWhatWasSavedAndIsRemembered)
{
    AddItem(u"A"_s, u"B"_s, sdForward);
    // 0x83 is 1000 0011 in binary; its lowest seven bits leave 3.
    AddItem(QString(), u"C"_s)->SetDirection(0x83);
    QTemporaryDir Folder;
    FSubstitution->SaveToFile();
    EXPECT_TRUE(FSubstitution->FileName().isEmpty()) << "nothing to save to";
    const QString FileName = Folder.filePath(u"Erstat.sub"_s);
    FSubstitution->SaveToFile(FileName);

    TInstantPtr<TAbacusSubstitution> Read = InstantCreate<TAbacusSubstitution>();
    Read->LoadFromFile(FileName);
    EXPECT_EQ(Read->FileName(), FileName);
    EXPECT_FALSE(Read->IsChanged());
    ASSERT_EQ(Read->Count(), 2);
    EXPECT_EQ(Read->Item(0)->FromNumber(), u"A"_s);
    EXPECT_EQ(Read->Item(0)->GetDirection(), sdForward);
    EXPECT_EQ(Read->Item(1)->ToNumber(), u"C"_s);
    EXPECT_EQ(int(Read->Item(1)->GetDirection()), 3) << "kept in 7 bits";
    EXPECT_EQ(Read->Item(1)->GetEffectiveFromSubject(), Find(u"A"_s));

    QFile Broken(FileName);
    // Cuts the saved file down to elements that are never closed; loading has to throw instead of
    // giving a partial list.
    ASSERT_TRUE(Broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Broken.write("<TAbacusSubstitution><Items>");
    Broken.close();
    EXPECT_THROW(InstantCreate<TAbacusSubstitution>()->LoadFromFile(FileName), EInstantStreamError);
}

#include "AbacusSubstitutionTest.moc"
