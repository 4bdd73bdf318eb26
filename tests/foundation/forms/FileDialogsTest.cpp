// The one save dialog of the program: which names keep what follows their last dot and which
// format they choose, and what a change of filter in Qt's own file dialog does to the name shown.
#include "foundation/forms/SaveDialogScript.h"

#include "foundation/forms/FileDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString TwoFormats = u"Tekst (*.txt)|*.txt|Kommasepareret (*.csv)|*.csv"_s;
const QString ThreeFormats =
    u"Excel (*.xlsx)|*.xlsx|Excel 1997-2003 (*.xls)|*.xls|Kommasepareret (*.csv)|*.csv"_s;

// The format is the chosen filter's, unless the name typed ends in an extension that one of the
// filters offers (in any case): that filter's format, the name as typed. Any other text after a
// dot is the name's own, and the chosen filter's extension is added.
TEST(FileDialogsTest, OnlyAnExtensionAFilterOffersStandsAndThenChoosesItsFormat)
{
    const struct
    {
        QString Typed;
        int Filter;
        QString Chosen;
        int Format;
    } Cases[] = {
        {u"Stue 1.sal"_s, 0, u"Stue 1.sal.xlsx"_s, 0},
        {u"Kabel 3G1.5mm"_s, 1, u"Kabel 3G1.5mm.xls"_s, 1},
        {u"Hus 4.B"_s, 2, u"Hus 4.B.csv"_s, 2},
        {u"Etape 1.a"_s, 0, u"Etape 1.a.xlsx"_s, 0},
        {u"Tilbud nr. 12"_s, 1, u"Tilbud nr. 12.xls"_s, 1},
        {u"liste.txt"_s, 0, u"liste.txt.xlsx"_s, 0},
        {u"Stue."_s, 1, u"Stue.xls"_s, 1},
        {u"liste.csv"_s, 0, u"liste.csv"_s, 2},
        {u"liste.XLS"_s, 2, u"liste.XLS"_s, 1},
        {u"liste.xlsx"_s, 0, u"liste.xlsx"_s, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed.toStdString());
        QTemporaryDir Folder;
        AnswerSaveDialog({.Folder = Folder.path(), .Filter = Case.Filter, .Typed = Case.Typed});
        const std::optional<TSaveFileChoice> Choice = AskSaveFile(nullptr, {.Filter = ThreeFormats});
        ASSERT_TRUE(Choice);
        EXPECT_EQ(Choice->FileName.toStdString(), Folder.filePath(Case.Chosen).toStdString());
        EXPECT_EQ(Choice->FilterIndex, Case.Format);
    }
}

TEST(FileDialogsTest, QtsDialogsGetOneEntryPerPairWithTheirPatternsInBrackets)
{
    EXPECT_EQ(
        QtFileFilters(u"Alle projekter (*.prj;*.prx)|*.prj;*.prx|Projekter (Åbent format) (*.prx)|*.prx|"
                      u"Alle filer (*.*)|*.*"_s),
        (QStringList{u"Alle projekter (*.prj *.prx)"_s, u"Projekter (Åbent format) (*.prx)"_s,
                     u"Alle filer (*.*)"_s}));
    EXPECT_TRUE(QtFileFilters(QString()).isEmpty());
}

// Qt's dialog puts the new filter's extension after a name's last dot: a name without an
// extension a filter offers stays as it was proposed, one with such an extension follows the filter.
TEST(FileDialogsTest, ChoosingAFilterKeepsANameWithoutExtensionAsItStood)
{
    const struct
    {
        QString Proposed, Shown, Chosen;
    } Cases[] = {
        {u"Etape 2.1"_s, u"Etape 2.1"_s, u"Etape 2.1.csv"_s},
        {u"Tilbud nr. 12"_s, u"Tilbud nr. 12"_s, u"Tilbud nr. 12.csv"_s},
        {u"Stue 1.sal"_s, u"Stue 1.sal"_s, u"Stue 1.sal.csv"_s},
        {u"liste.txt"_s, u"liste.csv"_s, u"liste.csv"_s},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Proposed.toStdString());
        QTemporaryDir Folder;
        QString Shown;
        AnswerSaveDialog({.Folder = Folder.path(), .Filter = 1, .Shown = &Shown});
        const std::optional<TSaveFileChoice> Choice =
            AskSaveFile(nullptr, {.Filter = TwoFormats, .FileName = Case.Proposed});
        EXPECT_EQ(Shown, Case.Shown);
        ASSERT_TRUE(Choice);
        EXPECT_EQ(Choice->FileName, Folder.filePath(Case.Chosen));
        EXPECT_EQ(Choice->FilterIndex, 1);
    }
}

} // namespace
