/*
 * Keeps shared program texts in one macro table that is expanded more than once. The table calls
 * X(Name, Text) for each entry; here that makes one QStringView constant per entry, and
 * UserTexts.cpp expands it again into the array behind AllUserTexts. An entry added to the table
 * therefore turns up in both places without further work. The name arrays below the table pick
 * constants by name and follow the order of their enums, so a change to one needs the same change
 * in the other. Texts are stored raw: DisplayText changes the line breaks, and placeholders stay
 * open until Format fills them.
 */
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <span>

// The Danish words and messages that several parts of the program show, in one table. Line
// breaks inside a text are a lone CR, as the texts were written; DisplayText converts them for
// a widget. Placeholders follow Format: %s a text, %d an integer, in order.

// clang-format off
#define QUORVA_USER_TEXTS(X) \
    /* Price level and folder kind names */ \
    X(SLevelBase, u"Basis") \
    X(SLevelList, u"Liste") \
    X(SLevelNet, u"Netto") \
    X(SLevelCost, u"Kost") \
    X(SLevelGross, u"Brutto") \
    X(SFolderKindNormal, u"Standardmappe") \
    X(SFolderKindTender, u"Tilbudsmappe") \
    X(SFolderKindCost, u"Omkostninger") \
    /* Subject and line states */ \
    X(SStateLocal, u"lokal") \
    X(SStateMissing, u"mangler") \
    X(SStateDiscontinued, u"udgået") \
    X(SStateUnknownSupplier, u"på ukendt") \
    /* Factor and discount captions */ \
    X(SFactorFastening, u"Befæstigelse") \
    X(SFactorAll, u"Alle") \
    X(SFactorDiscount, u"Rabat") \
    X(SFactorSpecialDiscount, u"Særrabat") \
    X(SFactorNet, u"Nettofaktor") \
    X(SFactorCost, u"Kostfaktor") \
    X(SFactorGross, u"Bruttofaktor") \
    /* Subject kinds */ \
    X(SKindSubject, u"Emne") \
    X(SKindProduct, u"Materiale") \
    X(SKindArticle, u"Materiale") \
    X(SKindLabour, u"Ydelse") \
    X(SKindModule, u"Modul") \
    X(SKindAssembly, u"Montage") \
    /* Other model words */ \
    X(SMiscellaneous, u"Diverse") \
    X(SDefaultUnit, u"stk") \
    X(SFixedCosts, u"Faste omkostninger") \
    X(SSum, u"Sum") \
    X(SWork, u"Arbejde") \
    X(SFolder, u"Mappe") \
    X(SSubstitutionBasis, u"Erstatningsgrundlag") \
    X(SInvalidFactor, u"Ugyldig faktor") \
    /* Names of new or copied objects */ \
    X(SNewFolder, u"Ny mappe") \
    X(SNewLayout, u"Nyt layout") \
    X(SNewGroup, u"Ny gruppe") \
    X(SNewSubstitutionBasis, u"Nyt erstatningsgrundlag") \
    X(SCopyOf, u"Kopi af %s") \
    X(SProject, u"Projekt") \
    X(SCreateFolder, u"Opret mappe") \
    X(SEnterFolderTitle, u"Angiv mappe titel") \
    /* File types: extensions */ \
    X(SExtProject, u"prj") \
    X(SExtOpenProject, u"prx") \
    X(SExtExchangeProject, u"pxf") \
    X(SExtJsonProject, u"json") \
    X(SExtCsvProject, u"csv") \
    X(SExtXls, u"xls") \
    X(SExtXlsx, u"xlsx") \
    X(SExtDovrikProject, u"wdx") \
    X(SExtDovrikScrambledProject, u"pmx") \
    X(SExtSubstitutionBasis, u"sub") \
    X(SExtDovrikSubstitutionBasis, u"pms") \
    X(SExtText, u"txt") \
    X(SExtDatabase, u"qdb") \
    X(SExtLpOrder, u"lp") \
    X(SExtNscOrder, u"nsc") \
    X(SExtCommaSeparated, u"csv") \
    /* File types: descriptions */ \
    X(SDescStandardProject, u"Projekter (Standard format)") \
    X(SDescPieceworkProject, u"Projekter (Akkord format)") \
    X(SDescOpenProject, u"Projekter (Åbent format)") \
    X(SDescExchangeProject, u"Projekter (Udvekslingsformat)") \
    X(SDescJsonProject, u"Projekter (JSON format)") \
    X(SDescCsvProject, u"Projekter (CSV format)") \
    X(SDescXls, u"Excel 1997-2003") \
    X(SDescXlsx, u"Excel") \
    X(SDescDovrikProject, u"Dovrik 98 Projekt") \
    X(SDescDovrikScrambledProject, u"Dovrik 98 Projekt") \
    X(SDescSubstitutionBasis, u"Erstatningsgrundlag") \
    X(SDescDovrikSubstitutionBasis, u"Dovrik 98 Erstatningsgrundlag") \
    X(SDescText, u"Tekstfiler") \
    X(SDescDatabase, u"Database") \
    X(SDescLpOrder, u"LP ordre") \
    X(SDescNscOrder, u"NSC ordre") \
    X(SDescCommaSeparated, u"Kommasepareret") \
    X(SAllProjects, u"Alle projekter") \
    X(SAllFiles, u"Alle filer") \
    /* Opening, saving and protecting projects */ \
    X(SOpening, u"Åbner %s") \
    X(SEnterPassword, u"Indtast adgangskode") \
    X(SPassword, u"Adgangskode") \
    X(SAccessDeniedInvalidPassword, u"Adgang nægtet: Ugyldigt kodeord") \
    X(SInvalidPassword, u"Ugyldig adgangskode.") \
    X(SProjectInUse, u"Projektet redigeres i øjeblikket af en anden bruger.\rÆndringer kan ikke gemmes " \
        u"til den samme fil.") \
    X(SProjectReadOnly, u"Projektet er skrivebeskyttet.\rÆndringer kan ikke gemmes til den samme fil.") \
    X(SOlderFileFormat, u"Det indlæste projekt er gemt i et ældre filformat.\r\rHvis projektet gemmes " \
        u"igen til den samme fil, vil filen ikke længere kunne åbnes med tidligere " \
        u"versioner af programmet.") \
    X(SFileNotFound, u"Filen \"%s\" findes ikke") \
    X(SFileReadOnly, u"Filen \"%s\" er skrivebeskyttet") \
    X(SFileDamaged, u"Filen \"%s\" er beskadiget.\rDu bør gemme dit projekt under et nyt navn og " \
        u"derefter genstarte programmet.\r\rFejl: %s") \
    X(SUnknownFileFormat, u"Ukendt fil format: %s") \
    X(SFormatNotSupported, u"Formatet understøttes ikke: %s") \
    X(SSaveChanges, u"Skal ændringer i \"%s\" gemmes?") \
    X(SNotCalculated, u"Projektet er ikke kalkuleret.\rSkal kalkulation udføres?") \
    X(STo, u"til") \
    /* Databases, catalogue updates and discount agreements */ \
    X(SStandardDatabase, u"Standard database") \
    X(SProductDatabaseName, u"Quorva") \
    X(SPreparingDatabase, u"Databasen klargøres. Vent venligst.") \
    X(SUpdatesAvailable, u"Der findes opdateringer til dine kartoteker.\r(Patch niveau %d til " \
        u"%d)\r\rØnsker du at opdatere nu?") \
    X(SNewLocalDatabase, u"Der er oprettet en ny lokal database.\rSkal denne database tages i brug nu?") \
    X(SOldDiscountAgreements, u"Der blev fundet en ældre udgave af rabataftaler i filen\r%s\r\r" \
        u"Ønsker du at indlæse denne fil og erstatte de nuværende rabataftaler?") \
    X(SDatabaseTooOld, u"Databasen \"%s\" er for gammel til denne version af programmet.\r\rSlet eller " \
        u"flyt filen for at hente den seneste database.") \
    X(SSuppliersLocked, u"Leverandører kan ikke redigeres, mens Systemopdatering er aktiveret.") \
    X(SDisableSystemUpdate, u"Deaktiver Systemopdatering for at anvende egne rabatter og nettopriser.") \
    X(SReenableSystemUpdate, u"Bemærk: Du skal selv genaktivere Systemopdatering, hvis du ønsker at bruge " \
        u"funktionen igen.") \
    X(SWebUpdatePath, u"/Update/Quorva16") \
    /* Searching, looking up and replacing subjects */ \
    X(SSubjectsFound, u"%d emner fundet") \
    X(SNoSubjectsMatch, u"Ingen emner matcher \"%s\"") \
    X(SProductNotFound, u"Materiale \"%s\" findes ikke") \
    X(SSubjectNotFound, u"Emne \"%s\" findes ikke\"") \
    X(SSubjectExists, u"Emnet \"%s\" findes allerede") \
    X(SNumberNotFoundFindNearest, u"Nummeret findes ikke. Find nærmeste?") \
    X(SReplace, u"Erstat") \
    X(SConfirmReplace, u"Udfør erstatning?") \
    X(SReplaceAllOccurrences, u"Erstat alle forekomster\raf %s\rmed %s\ri mappen \"%s\"?") \
    /* Questions before a change */ \
    X(SConvertToLocalFolder, u"Omdan \"%s\" til lokal mappe?") \
    X(SConvertModulesToLocalFolders, u"Omdan %d moduler til lokale mapper?") \
    X(SReplaceModuleLikeFolders, u"Udskift modul-lignende mapper med moduler?") \
    X(SConvertToLines, u"Omdan \"%s\" til linier?") \
    X(SConvertFoldersToLines, u"Omdan %d mapper til linier?") \
    X(SDeleteItem, u"Slet \"%s\"?") \
    X(SRemoveFactor, u"Fjern faktor?") \
    X(SDeleteFolder, u"Slet mappe?") \
    X(SDeleteFolders, u"Slet %d mapper?") \
    X(SDeleteOwnData, u"Slet egne data for \"%s\"?") \
    X(SOverwrite, u"Overskriv \"%s\"?") \
    X(SRemoveItem, u"Fjern \"%s\"?") \
    X(SRemoveGroupWithShortcuts, u"Fjern gruppen \"%s\" inklusive genveje?") \
    X(SSendTo, u"Send \"%s\" til %s?") \
    /* Captions of views, reports and small dialogs */ \
    X(SPageOf, u"Side %d af %d") \
    X(SBillOfMaterials, u"Stykliste") \
    X(SSaveViewCaption, u"Gem Visning") \
    X(SSaveViewAs, u"Gem visning som") \
    X(SSelectFolder, u"Vælg mappe") \
    X(SFieldChooser, u"Feltvælger") \
    X(SAdjustAmount, u"Tilpas beløb") \
    X(SSelectAmountToAdjust, u"Vælg beløb, som skal justeres") \
    X(SComponents, u"Komponenter") \
    X(SWebCatalogues, u"Webkataloger") \
    /* Column captions */ \
    X(SColUnitPrice, u"Enhedspris") \
    X(SColQuantityPrice, u"Mængdepris") \
    X(SColSupplier, u"Leverandør") \
    X(SColUnit, u"Enhed") \
    X(SColQuantity, u"Mængde") \
    X(SColOperation, u"Operation") \
    X(SColArticlePrice, u"Materialepris") \
    X(SColArticlePriceAlt, u"Materialepris") \
    X(SColArticleList, u"Mat.liste") \
    X(SColLabourPrice, u"Arbejdsløn") \
    X(SColLabourPriceAlt, u"Arbejdsløn") \
    X(SColLabourTime, u"Arbejdstid") \
    X(SColLabourList, u"Arb.liste") \
    X(SColTotal, u"Samlet") \
    X(SColTime, u"Tid") \
    X(SColDiscountGroup, u"Rabatgruppe")
// clang-format on

#define QUORVA_DECLARE_USER_TEXT(Name, Text) inline constexpr QStringView Name = Text;
// Each entry becomes one inline constant, so the source files that include the header share a
// single definition. X(SSum, u"Sum") turns into a QStringView named SSum with length 3. Names must
// be unique, or the second declaration does not compile, but wordings may repeat, as with
// SKindProduct and SKindArticle. Literals written next to each other, as in SProjectInUse, are
// joined into one text, so the blank between two words has to be inside one of them. This
// expansion must stay above the name arrays, which use its constants; removing SLevelBase, for
// example, would break LevelNames and OverviewLevelNames.
QUORVA_USER_TEXTS(QUORVA_DECLARE_USER_TEXT)
#undef QUORVA_DECLARE_USER_TEXT

// Level names by TAbacusLevel (lvBase to lvGross).
inline constexpr std::array<QStringView, 5> LevelNames = {SLevelBase, SLevelList, SLevelNet, SLevelCost,
                                                          SLevelGross};
// Folder kind names by TFolderKind (fkNormal, fkTender, fkCost).
inline constexpr std::array<QStringView, 3> FolderKindNames = {SFolderKindNormal, SFolderKindTender,
                                                               SFolderKindCost};
// The three levels of the project overview's price grid.
inline constexpr std::array<QStringView, 3> OverviewLevelNames = {SLevelBase, SLevelList, SLevelNet};

// One row of the table as data, for code that walks through the texts instead of naming one.
// UserTexts.cpp fills it by position from #Name and the constant of that name, so SSum gives the
// pair "SSum" and "Sum"; the two members have to keep this order. A row owns nothing: in the table
// both members point at string literals, which live as long as the program, so copies of a row
// stay valid and need no clean-up. Since some wordings occur twice, Text cannot serve as a key,
// but Name can.
struct TUserText
{
    // The constant's identifier as the # operator spells it, a zero-terminated string. Renaming a
    // constant in the table changes this string too, so whatever compares against the old name has
    // to change along with it. It is unique within the table, because two entries with the same
    // name would declare the same constant twice.
    const char* Name;
    // The wording exactly as the table has it, with CR line breaks and open placeholders.
    // SOlderFileFormat, for instance, holds two CRs in a row, which DisplayText turns into two
    // line feeds and so into an empty line. Extensions such as SExtXlsx come without a dot;
    // FileFilterItem adds it, giving "Excel (*.xlsx)|*.xlsx" together with SDescXlsx. This is a
    // view, so code that needs a QString has to call toString, which copies the characters.
    QStringView Text;
};

// Every entry of the table, in order, each separate even where two share a wording.
std::span<const TUserText> AllUserTexts();

// A text as a widget shows it: each CR (and CR LF) as a line feed.
QString DisplayText(QStringView Text);
