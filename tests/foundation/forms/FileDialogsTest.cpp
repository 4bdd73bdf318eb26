// The one save dialog of the program: which names keep what follows their last dot, and what a
// change of filter in Qt's own file dialog does to the name shown.
#include "foundation/forms/SaveDialogScript.h"

#include "foundation/forms/FileDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString TwoFormats = u"Tekst (*.txt)|*.txt|Kommasepareret (*.csv)|*.csv"_s;

TEST(FileDialogsTest, AnExtensionIsOneToFourLettersOrDigitsWithALetter)
{
    for (const QString& Name :
         {u"a.xlsx"_s, u"a.XLSX"_s, u"a.txt"_s, u"Projekt 3.B"_s, u"a.7z"_s, u"/tmp/mappe.d/a.sub"_s})
        EXPECT_TRUE(HasFileExtension(Name)) << Name.toStdString();
    for (const QString& Name : {u"Tilbud nr. 12"_s, u"Etape 2.1"_s, u"a.1"_s, u"liste"_s, u"a."_s,
                                u"a.xlsxx"_s, u"a.æøå"_s, u"a.x-y"_s, u"/tmp/mappe.d/liste"_s})
        EXPECT_FALSE(HasFileExtension(Name)) << Name.toStdString();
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
// extension stays as it was proposed, one with an extension follows the filter.
TEST(FileDialogsTest, ChoosingAFilterKeepsANameWithoutExtensionAsItStood)
{
    const struct
    {
        QString Proposed, Shown, Chosen;
    } Cases[] = {
        {u"Etape 2.1"_s, u"Etape 2.1"_s, u"Etape 2.1.csv"_s},
        {u"Tilbud nr. 12"_s, u"Tilbud nr. 12"_s, u"Tilbud nr. 12.csv"_s},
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
