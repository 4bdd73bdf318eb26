/*
 * Checks how a journal of source-to-target number mappings is edited, saved, read back and
 * recovered from a damaged file. Whole journals are compared as lists of "source>target" strings,
 * so one expectation covers both content and order. The last test reaches the journal through the
 * application state, where saving happens when the state is destroyed.
 */
#include "Common/Model/data/IntelJournal.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/GlobalObjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

TInstantPtr<TIntelElementMapping> Mapping(const QString& Source, const QString& Target)
{
    // Each call registers the classes again, so a test can build a mapping without any set-up of
    // its own.
    TIntelJournal::RegisterClasses();
    TInstantPtr<TIntelElementMapping> Result = InstantCreate<TIntelElementMapping>();
    Result->SetSourceNumber(Source);
    Result->SetTargetNumber(Target);
    return Result;
}

QStringList Pairs(const TIntelJournal& Journal)
{
    QStringList Result;
    for (int Index = 0; Index < Journal.MappingCount(); ++Index)
        Result << Journal.GetMapping(Index)->SourceNumber() + u'>' +
                      Journal.GetMapping(Index)->TargetNumber();
    return Result;
}

void WriteFile(const QString& FileName, const QByteArray& Content)
{
    // QFile creates no missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile File(FileName);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Content);
}

} // namespace

using IntelJournalTest = ModelFolderTest;

TEST_F(IntelJournalTest, ASourceNumberHasOneMappingKeptInItsPlace)
{
    // Nothing has written this file: loading it gives an empty journal of version 0, not a null
    // pointer.
    TInstantPtr<TIntelJournal> Journal = TIntelJournal::LoadFromFile(PathOf(u"missing.dat"_s));
    EXPECT_EQ(Journal->JournalVersion(), 0);
    EXPECT_EQ(Journal->SetMapping(Mapping(u"1234567"_s, u"7654321"_s)), 0);
    EXPECT_EQ(Journal->SetMapping(Mapping(u"AB1"_s, u"X"_s)), 1);
    EXPECT_EQ(Journal->SetMapping(Mapping(u"ab1"_s, u"Y"_s)), 2) << "letter case makes another number";
    // This source already stands at index 0, so its target is replaced there and the count stays
    // at three.
    EXPECT_EQ(Journal->SetMapping(Mapping(u"1234567"_s, u"1111111"_s)), 0);
    EXPECT_EQ(Journal->SetMapping(nullptr), -1);
    EXPECT_EQ(Pairs(*Journal), (QStringList{u"1234567>1111111"_s, u"AB1>X"_s, u"ab1>Y"_s}));
    EXPECT_EQ(Journal->IndexOfSource(u"ab1"_s), 2);
    EXPECT_EQ(Journal->IndexOfSource(u"Ab1"_s), -1);
}

TEST_F(IntelJournalTest, ASavedJournalReadsBackWithItsVersionAndOrder)
{
    const QString FileName = PathOf(u"folder/UserInfo.dat"_s);
    {
        TIntelJournal::RegisterClasses();
        TInstantPtr<TIntelJournal> Journal = InstantCreate<TIntelJournal>();
        Journal->SetJournalVersion(1);
        Journal->AddMapping(Mapping(u"5700123456789"_s, u"5700987654321"_s));
        Journal->AddMapping(Mapping(u"1000001"_s, u"Ærø-1"_s));
        Journal->SaveToFile(FileName);
    }
    // The journal that wrote the file has gone out of scope, so these values can only come from
    // the file.
    TInstantPtr<TIntelJournal> Read = TIntelJournal::LoadFromFile(FileName);
    EXPECT_EQ(Read->JournalVersion(), 1);
    EXPECT_EQ(Pairs(*Read), (QStringList{u"5700123456789>5700987654321"_s, u"1000001>Ærø-1"_s}));
}

// The state's journal: an empty file is an empty journal, an unreadable one is replaced by a
// new one, silently, and kept aside.
TEST_F(IntelJournalTest, TheStatesJournalStartsNewFromAnEmptyOrBrokenFile)
{
    for (const QByteArray& Content : {QByteArray(), QByteArray("<IntelJournal><ElementMap")}) {
        TGlobalObjects State(PathOf(u"."_s));
        // Written before GetJournal is called, because that call is what reads the file.
        WriteFile(State.GetJournalFileName(), Content);
        TIntelJournal& Journal = State.GetJournal();
        EXPECT_EQ(Journal.JournalVersion(), 1);
        EXPECT_EQ(Journal.MappingCount(), 0);
        if (Content.isEmpty())
            EXPECT_EQ(TIntelJournal::LoadFromFile(State.GetJournalFileName())->MappingCount(), 0);
        // The state saves this mapping as it goes out of scope at the end of the round. The second
        // round then overwrites that file with the broken content, so the mapping read below is
        // the second round's.
        Journal.AddMapping(Mapping(u"1"_s, u"2"_s));
    }
    {
        TGlobalObjects State(PathOf(u"."_s));
        EXPECT_EQ(Pairs(State.GetJournal()), QStringList{u"1>2"_s}) << "saved when the state was freed";
    }
    const QString FileName = TGlobalObjects(PathOf(u"."_s)).GetJournalFileName();
    QFile Broken(FileName + u".bak1"_s);
    ASSERT_TRUE(Broken.open(QIODevice::ReadOnly)) << "the broken journal is kept aside";
    EXPECT_EQ(Broken.readAll(), QByteArray("<IntelJournal><ElementMap"));
    EXPECT_FALSE(QFile::exists(FileName + u".bak2"_s)) << "an empty file is no loss";
    QFile::remove(FileName);
    QFile::remove(FileName + u".bak1"_s);
}
