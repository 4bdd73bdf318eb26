/*
 * Checks which lines a change of a subject visits. The fixture puts three lines of Cable and forty
 * of Wire in one folder; ReachedByCable() cleans them, announces a change of Cable and returns the
 * lines that became dirty, while a counter in each line shows whether it was asked. The tests move
 * a line between subjects in several ways, renumber Cable, and release a line on another thread
 * than the one that made it, since Instance() gives a list per thread.
 */
#include "Common/EngineModel.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "platform/persistence/InstantStream.h"
#include "support/MemoryConnector.h"

#include <QBuffer>

#include <functional>
#include <future>
#include <thread>

namespace {

// A folder with lines of two subjects, which a connector also finds by id.
class SubjectNotifiersTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TInstantConnector::SetDefaultConnector(&Catalogue);
        Root = NewFolder(u"P"_s);
        Cable = NewSubject(u"Cable"_s, 10);
        Wire = NewSubject(u"Wire"_s, 2);
        Catalogue.Add(Cable.get());
        Catalogue.Add(Wire.get());
        // Cable's lines come first, so collecting in node order gives the same sequence as
        // CableLines and the two can be compared directly. The 40 Wire lines are there to show
        // needless visits.
        for (int I = 0; I < 3; ++I)
            CableLines.push_back(AddLine(Root.get(), Cable.get(), 1));
        for (int I = 0; I < 40; ++I)
            WireLines.push_back(AddLine(Root.get(), Wire.get(), 1));
    }
    void TearDown() override
    {
        TInstantConnector::SetDefaultConnector(nullptr);
        EngineTest::TearDown();
    }

    // The lines that a change of Cable reached, after all lines were clean and unasked.
    std::vector<TTestLine*> ReachedByCable()
    {
        Root->Price();
        // Reset after Price(), so that the counters hold just the checks caused by the
        // notification.
        for (int I = 0; I < Root->GetNodeCount(); ++I)
            static_cast<TTestLine*>(Root->GetNodes(I))->ReferenceChecks = 0;
        NotifySubjectChange(Cable.get(), 0);
        std::vector<TTestLine*> Reached;
        for (int I = 0; I < Root->GetNodeCount(); ++I)
            if (auto* Line = static_cast<TTestLine*>(Root->GetNodes(I)); Line->GetIsDirty())
                Reached.push_back(Line);
        return Reached;
    }

    // Meaningful after ReachedByCable(), which clears the counters before it notifies.
    int WireChecks() const
    {
        int Checks = 0;
        for (const TTestLine* Line : WireLines)
            Checks += Line->ReferenceChecks;
        return Checks;
    }

    // Declared first and so destroyed last, after the lines and subjects that were found through
    // it.
    TMemoryConnector Catalogue;
    TInstantPtr<TTestFolder> Root;
    TInstantPtr<TTestSubject> Cable;
    TInstantPtr<TTestSubject> Wire;
    std::vector<TTestLine*> CableLines;
    std::vector<TTestLine*> WireLines;
};

TEST_F(SubjectNotifiersTest, ASubjectsChangeAsksTheLinesOfThatSubjectOnly)
{
    EXPECT_EQ(ReachedByCable(), CableLines);
    EXPECT_EQ(WireChecks(), 0) << "the lines of other subjects are not visited";
}

// Whatever way a line's reference comes to name Cable, the line follows Cable from then on.
TEST_F(SubjectNotifiersTest, ALineFollowsTheSubjectItsReferenceNamesNow)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TTestLine*)> Point;
    };
    const TCase Cases[] = {
        {"set",
         [this](TTestLine* Line) {
             Line->SetSubject(Cable.get());
         }},
        {"referenced by id",
         [](TTestLine* Line) {
             Line->SubjectReference().ReferenceObject(u"TTestSubject"_s, u"Cable"_s);
         }},
        {"read without notice",
         [](TTestLine* Line) {
             {
                 // Changes are disabled while the reference moves to Cable, so it is the read that
                 // follows which must file the line there.
                 TInstantChangesDisabler Quiet(Line);
                 Line->SubjectReference().ReferenceObject(u"TTestSubject"_s, u"Cable"_s);
             }
             // What a reader does: fill the object quietly, then tell it that it was read.
             QBuffer Buffer;
             Buffer.open(QIODevice::ReadWrite);
             TInstantBinaryWriter(&Buffer).WriteObject(Line);
             Buffer.seek(0);
             TInstantBinaryReader(&Buffer).ReadObject(Line);
         }},
    };
    for (const TCase& Case : Cases) {
        // The same line serves all cases; moving it back to Wire below gives the next case the
        // same start.
        TTestLine* Moved = WireLines.back();
        Case.Point(Moved);
        EXPECT_EQ(ReachedByCable().size(), CableLines.size() + 1) << Case.Name;
        EXPECT_TRUE(Moved->GetIsDirty()) << Case.Name;
        Moved->SetSubject(Wire.get());
        EXPECT_EQ(ReachedByCable(), CableLines) << Case.Name << ": back on Wire, it leaves Cable";
    }
    Cable->SetNumber(u"Kabel"_s);
    EXPECT_EQ(ReachedByCable(), CableLines) << "a renumbered subject keeps the lines that hold it";
}

// A node made by a reader thread and released here leaves that thread's list, not this one.
TEST_F(SubjectNotifiersTest, ANodeReleasedOnAnotherThreadLeavesItsOwnList)
{
    TAbacusSubjectNotifiers& Mine = TAbacusSubjectNotifiers::Instance();
    const int Filed = Mine.NotifierCount();
    for (bool ReaderEnds : {false, true}) {
        std::promise<TInstantPtr<TTestLine>> Made;
        std::promise<void> Released;
        std::thread Reader([&] {
            TInstantPtr<TTestLine> Line = InstantCreate<TTestLine>();
            Line->SetSubject(Cable.get());
            // Moves the reference out, so the reader keeps none and the reset below frees the line
            // on the test's thread.
            Made.set_value(std::move(Line));
            // Keeps the reader, and with it its list, alive until the line is gone. The other
            // round joins first, so there the line outlives its list.
            if (!ReaderEnds)
                Released.get_future().wait();
        });
        TInstantPtr<TTestLine> Foreign = Made.get_future().get();
        if (ReaderEnds)
            Reader.join();
        Foreign.reset();
        if (!ReaderEnds) {
            // Comes before the join, since the reader waits for it; the other order would hang.
            Released.set_value();
            Reader.join();
        }
        EXPECT_EQ(Mine.NotifierCount(), Filed) << (ReaderEnds ? "reader ended" : "reader alive");
        EXPECT_EQ(ReachedByCable(), CableLines) << (ReaderEnds ? "reader ended" : "reader alive");
    }
}

} // namespace
