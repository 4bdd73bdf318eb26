/*
 * Checks the table of texts shown to the user, the name lists indexed by enumeration values, and
 * the helpers that format the texts. Messages are stored with a lone carriage return as line
 * break; Format leaves these as they are, and DisplayText turns them into line feeds.
 */
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Format.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(UserTexts, TableHoldsEveryEntrySeparately)
{
    const auto Texts = AllUserTexts();
    // The count is fixed on purpose of comparison with the number of distinct names below: both
    // must be changed when an entry is added, and a name used twice makes the second fall short.
    EXPECT_EQ(Texts.size(), 152u);
    QSet<QString> Names;
    QMap<QString, int> Wordings;
    for (const TUserText& Entry : Texts) {
        Names.insert(QString::fromLatin1(Entry.Name));
        ++Wordings[Entry.Text.toString()];
        EXPECT_FALSE(Entry.Text.contains(u'\n')) << Entry.Name; // breaks are a lone CR
        EXPECT_FALSE(Entry.Text.isEmpty()) << Entry.Name;
    }
    EXPECT_EQ(Names.size(), 152);
    QSet<QString> Shared;
    for (auto It = Wordings.cbegin(); It != Wordings.cend(); ++It) {
        // A wording may serve two names at most, and those that do are listed below, so a new
        // duplicate must be added there.
        EXPECT_LE(It.value(), 2) << It.key().toStdString();
        if (It.value() > 1)
            Shared.insert(It.key());
    }
    EXPECT_EQ(Shared, (QSet<QString>{u"Materialepris"_s, u"Arbejdsløn"_s, u"Materiale"_s,
                                     u"Erstatningsgrundlag"_s, u"csv"_s, u"Dovrik 98 Projekt"_s}));
}

TEST(UserTexts, NameListsByEnumeration)
{
    // The lists follow the order of their enumerations, so moving a value there without its name
    // here would show the wrong word.
    EXPECT_EQ(LevelNames[3], u"Kost"_s);              // lvCost
    EXPECT_EQ(FolderKindNames[1], u"Tilbudsmappe"_s); // fkTender
    EXPECT_EQ(OverviewLevelNames[2], u"Netto"_s);
    EXPECT_EQ(LevelNames[0], OverviewLevelNames[0]);
}

TEST(UserTexts, MessagesFormatWithLoneCarriageReturns)
{
    EXPECT_EQ(Format(SFileDamaged, u"/a/b.prj"_s, u"Ukendt tag"_s),
              u"Filen \"/a/b.prj\" er beskadiget.\rDu bør gemme dit projekt under et nyt navn og derefter "
              u"genstarte programmet.\r\rFejl: Ukendt tag"_s);
    EXPECT_EQ(Format(SUpdatesAvailable, 3, 5),
              u"Der findes opdateringer til dine kartoteker.\r(Patch niveau 3 til 5)\r\r"
              u"Ønsker du at opdatere nu?"_s);
    EXPECT_EQ(Format(SReplaceAllOccurrences, u"A"_s, u"B"_s, u"Mappe"_s),
              u"Erstat alle forekomster\raf A\rmed B\ri mappen \"Mappe\"?"_s);
    EXPECT_EQ(DisplayText(SProjectReadOnly),
              u"Projektet er skrivebeskyttet.\nÆndringer kan ikke gemmes til den samme fil."_s);
    // A CR LF pair is one break, while two carriage returns are two.
    EXPECT_EQ(DisplayText(u"a\r\nb\r\rc"), u"a\nb\n\nc"_s);
}

TEST(UserTexts, ProjectFileFiltersShareTheExtension)
{
    EXPECT_EQ(FileFilterItem(SDescStandardProject.toString(), SExtProject.toString()),
              u"Projekter (Standard format) (*.prj)|*.prj"_s);
    EXPECT_EQ(FileFilterItem(SDescPieceworkProject.toString(), SExtProject.toString()),
              u"Projekter (Akkord format) (*.prj)|*.prj"_s);
}
