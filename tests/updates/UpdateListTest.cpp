#include "updates/UpdateList.h"

#include "platform/rtl/Exceptions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Describe(const TUpdateCollection& List)
{
    QStringList Parts;
    for (int Index = 0; Index < List.Count(); ++Index)
        Parts << List[Index].Name + u'=' + List[Index].FileName + u';' +
                     QString::number(List[Index].Version);
    return Parts.join(u' ');
}

TEST(UpdateList, ReadsFilesAndTheAddonsTheProgramReaches)
{
    struct TCase
    {
        QByteArray Text;
        QString Expected;
    } Cases[] = {
        {"[Files]\nA=a.zip;3\nB=b.zip\nC=c.zip;x\n", u"A=a.zip;3 B=b.zip;0 C=c.zip;0"_s},
        // Unknown lines and sections are ignored, a repeated name counts once, names keep case.
        {"junk\n[Files]\nA=a.zip;1\nnoequals\nA=other.zip;9\na=small.zip;2\n[Other]\nZ=z.zip;1\n",
         u"A=a.zip;1 a=small.zip;2"_s},
        {"[Files]\r\nA = a.zip ; 4 \r\n", u"A=a.zip;4"_s},
        {"[Files]\nA=a.zip;1\n[Addons]\nNew=1.6.0.0\nLater=1.6.0.1\nBad=1.x\nShort=1.0\n"
         "[New]\nN=n.zip;1\n[Later]\nL=l.zip;1\n[Bad]\nX=x.zip;1\n[Short]\nS=s.zip;1\n",
         u"A=a.zip;1 N=n.zip;1"_s},
        {"[Addons]\nOld=1.5.9.9\n[old]\nO=o.zip;2\n", u"O=o.zip;2"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text.toStdString());
        EXPECT_EQ(Describe(ReadUpdateList(Case.Text, {1, 6, 0, 0})), Case.Expected);
    }
}

TEST(UpdateList, OnlyNewOrNewerPackagesRemain)
{
    TUpdateCollection Installed = ReadUpdateList("[Files]\nA=a.zip;3\n");
    TUpdateCollection Server = ReadUpdateList("[Files]\nA=a.zip;3\nB=b.zip;1\n");
    Server.RemoveInstalled(Installed);
    EXPECT_EQ(Describe(Server), u"B=b.zip;1"_s);
    Server = ReadUpdateList("[Files]\nA=a.zip;4\nB=b.zip;1\n");
    Server.RemoveInstalled(Installed);
    EXPECT_EQ(Describe(Server), u"A=a.zip;4 B=b.zip;1"_s);
}

// What the installed list becomes when it takes over a list: no recorded version goes down.
TEST(UpdateList, AMergedListKeepsEveryRecordedVersion)
{
    const TUpdateCollection Installed = ReadUpdateList("[Files]\nA=a.zip;3\nB=b.zip;2\nC=c.zip;1\n");
    struct TCase
    {
        const char* What;
        QByteArray List;
        QByteArray Merged;
        QString Reads;
    } Cases[] = {
        {"nothing lower", "[Files]\nA=a.zip;3\nB=b.zip;4\nC=c.zip;1\nD=d.zip;1\n",
         "[Files]\nA=a.zip;3\nB=b.zip;4\nC=c.zip;1\nD=d.zip;1\n",
         u"A=a.zip;3 B=b.zip;4 C=c.zip;1 D=d.zip;1"_s},
        {"one lower, one left out", ";kommentar\n[Files]\nA=a.zip;3\nB=b.zip;1\n",
         ";kommentar\n[Files]\nB=b.zip;2\nC=c.zip;1\nA=a.zip;3\nB=b.zip;1\n",
         u"B=b.zip;2 C=c.zip;1 A=a.zip;3"_s},
        // A line before the first section stays without meaning; what an [Addons] section lists
        // counts too.
        {"no [Files]", "B=b.zip;9\n[Addons]\nNew=1.6.0.0\n[New]\nA=a.zip;1\nB=b.zip;2",
         "B=b.zip;9\n[Addons]\nNew=1.6.0.0\n[New]\nA=a.zip;1\nB=b.zip;2\n[Files]\nA=a.zip;3\nC=c.zip;1\n",
         u"A=a.zip;3 C=c.zip;1 B=b.zip;2"_s},
        {"CR LF, [Files] last", "[Addons]\r\nNew=1.6.0.0\r\n[New]\r\nA=a.zip;4\r\n [FILES] ",
         "[Addons]\r\nNew=1.6.0.0\r\n[New]\r\nA=a.zip;4\r\n [FILES] \r\nB=b.zip;2\r\nC=c.zip;1\r\n",
         u"B=b.zip;2 C=c.zip;1 A=a.zip;4"_s},
        {"an empty list", "", "[Files]\nA=a.zip;3\nB=b.zip;2\nC=c.zip;1\n",
         u"A=a.zip;3 B=b.zip;2 C=c.zip;1"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const QByteArray Merged = MergeWithInstalled(Case.List, Installed, {1, 6, 0, 0});
        EXPECT_EQ(Merged, Case.Merged);
        EXPECT_EQ(Describe(ReadUpdateList(Merged, {1, 6, 0, 0})), Case.Reads);
    }
    // The recorded versions and a list of nearly the largest size are too large together.
    const QByteArray Large = "[Files]\n" + QByteArray(MaxUpdateListSize - 10, ';');
    EXPECT_THROW(MergeWithInstalled(Large, Installed), Exception);
}

TEST(UpdateList, AListOverOneMebibyteIsRefusedAndAMissingOneIsEmpty)
{
    QTemporaryDir Dir;
    const QString Big = Dir.filePath(u"big.upd"_s);
    QFile File(Big);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("[Files]\nA=a.zip;1\n" + QByteArray(MaxUpdateListSize, ';'));
    File.close();
    EXPECT_THROW(ReadUpdateListFile(Big), Exception);
    EXPECT_TRUE(ReadUpdateListFile(Dir.filePath(u"none.upd"_s)).IsEmpty());
}

TEST(UpdateList, AListOfOneMebibyteReadsInLinearTime)
{
    // 40,000 packages, then 20,000 more, of which the first of each repeated name stays; and
    // [Addons] naming one large section in 15,000 spellings.
    QByteArray Files = "[Files]\n";
    for (int Index = 0; Index < 40000; ++Index)
        Files += "P" + QByteArray::number(Index) + "=p.zip;" + QByteArray::number(Index) + "\n";
    for (int Index = 0; Index < 20000; ++Index)
        Files += "P" + QByteArray::number(Index * 2) + "=again.zip;0\n";
    QByteArray Addons = "[Addons]\n";
    QByteArray Big = "[abcdefghijklmnop]\n";
    for (int Index = 0; Index < 15000; ++Index) {
        QByteArray Spelling = "abcdefghijklmnop";
        for (int Bit = 0; Bit < 16; ++Bit)
            if (Index & (1 << Bit))
                Spelling[Bit] = char(Spelling[Bit] - 32);
        Addons += Spelling + "=1.0.0.0\n";
        Big += "B" + QByteArray::number(Index) + "=b.zip;1\n";
    }
    const QByteArray Text = Files + Addons + Big;
    ASSERT_LT(Text.size(), 2 * MaxUpdateListSize);
    QElapsedTimer Timer;
    Timer.start();
    const TUpdateCollection List = ReadUpdateList(Text, {1, 6, 0, 0});
    // Quadratic reading took minutes here.
    EXPECT_LT(Timer.elapsed(), 10000);
    ASSERT_EQ(List.Count(), 55000);
    EXPECT_EQ(List[2].Name, u"P2"_s);
    EXPECT_EQ(List[2].FileName, u"p.zip"_s);
    EXPECT_EQ(List[2].Version, 2);
    EXPECT_EQ(List.IndexOf(u"B14999"_s), 54999);
}

TEST(UpdateList, PlainFileNames)
{
    for (const QString& Name : {u"a.zip"_s, u"Pakke 1.zip"_s})
        EXPECT_TRUE(IsPlainFileName(Name)) << Name.toStdString();
    for (const QString& Name :
         {QString(), u"../x"_s, u"/x"_s, u"a\\b.zip"_s, u".."_s, u"a\nb"_s, u"sub/a.zip"_s})
        EXPECT_FALSE(IsPlainFileName(Name)) << Name.toStdString();
}

} // namespace
