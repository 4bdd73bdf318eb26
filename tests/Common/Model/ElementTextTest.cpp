/*
 * Checks the two text helpers directly, with no model objects: appending a stamped entry to a
 * change log, and collecting distinct words from one or more texts.
 */
#include "Common/Model/catalogue/ChangeLog.h"
#include "Common/Model/catalogue/KeywordList.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ChangeLog, EntriesAreSeparatedByOneEmptyLine)
{
    const QDateTime When(QDate(2026, 3, 14), QTime(9, 5, 7));
    const QString Stamp = u'[' + DefaultDateTimeText(When) + u"]\r\n";
    EXPECT_EQ(DefaultDateTimeText(When), u"14-03-2026 09:05:07"_s);
    // At midnight the time is left out and the date stands alone.
    EXPECT_EQ(DefaultDateTimeText(QDateTime(QDate(2026, 3, 14), QTime(0, 0))), u"14-03-2026"_s);
    struct TCase
    {
        QString Log;
        QString Expected;
    };
    // The separator depends on how the log ends. An empty log gets none, one ending in \r or \r\n
    // gets a single \r\n, and any other ending, a bare \n included, gets two.
    const TCase Cases[] = {
        {QString(), Stamp + u"Ny pris"},
        {u"Gammel"_s, u"Gammel\r\n\r\n" + Stamp + u"Ny pris"},
        {u"Gammel\r"_s, u"Gammel\r\r\n" + Stamp + u"Ny pris"},
        {u"Gammel\r\n"_s, u"Gammel\r\n\r\n" + Stamp + u"Ny pris"},
        {u"Gammel\n"_s, u"Gammel\n\r\n\r\n" + Stamp + u"Ny pris"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(AppendChangeLogEntry(C.Log, u"Ny pris"_s, When), C.Expected) << C.Log.toStdString();
}

TEST(ChangeLog, KeepsTheLast4096Characters)
{
    const QDateTime When(QDate(2026, 3, 14), QTime(9, 5, 7));
    // The cut is made after appending and takes from the front. Separator, stamp and text need 4 +
    // 21 + 2 + 5 = 32 characters, which leaves 4064 of the old 5000.
    const QString Log = u"a"_s.repeated(5000);
    const QString Result = AppendChangeLogEntry(Log, u"Slut!"_s, When);
    EXPECT_EQ(Result.size(), 4096);
    EXPECT_TRUE(Result.endsWith(u"]\r\nSlut!"));
    EXPECT_EQ(Result, QString(Log + u"\r\n\r\n[" + DefaultDateTimeText(When) + u"]\r\nSlut!").right(4096));
}

TEST(KeywordList, KeepsDistinctLowerCaseWordsInOrder)
{
    struct TCase
    {
        QStringList Texts;
        QString Expected;
    };
    // Words are compared in lower case, Danish and accented letters included, and across the texts
    // added to one list: in the second row the tab separates words and only "ny" is new in the
    // second text.
    const TCase Cases[] = {
        // The double blank gives one empty word, held once like any other.
        {{u"Kabel  PVC kabel"_s}, u"kabel  pvc"_s},
        {{u"Stikkontakt\tÆBLE"_s, u"æble stikkontakt ny"_s}, u"stikkontakt æble ny"_s},
        {{u"Ét ord"_s}, u"ét ord"_s},
        {{QString()}, QString()},
    };
    for (const TCase& C : Cases) {
        TKeywordList List;
        for (const QString& Text : C.Texts)
            List.AddText(Text);
        EXPECT_EQ(List.GetText(), C.Expected) << C.Texts.join(u'|').toStdString();
    }
}

} // namespace
