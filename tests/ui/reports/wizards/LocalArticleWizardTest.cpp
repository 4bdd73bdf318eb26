/*
 * Imports CSV files of articles into a project through the local article wizard and checks each
 * stage: mapper, preview, run page and the products created. Open writes the file and shows the
 * wizard on it, and Run clicks from the mapper into the import, which is over when Run returns.
 * Whatever has to happen meanwhile, such as closing a message box or stopping the run, is
 * therefore arranged before Run is called. TFailingWizard replaces the import step to show how an
 * error ends a run.
 */
#include "ui/reports/wizards/WizardWorld.h"

#include "ui/reports/wizards/MapperScript.h"
#include "ui/reports/wizards/SubjectLocalImportWizardForm.h"
#include "ui/reports/wizards/TabularMapperForm.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "exchange/import/TabularPreview.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/rtl/Exceptions.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class LocalArticleWizard : public WizardWorld
{
protected:
    void SetUp() override
    {
        WizardWorld::SetUp();
        Project = InstantCreate<TProject>();
    }
    void TearDown() override
    {
        // The wizard was handed the project as a plain pointer, so it goes first; both are gone
        // before the base fixture is torn down.
        Wizard.reset();
        Project = nullptr;
        WizardWorld::TearDown();
    }
    // TForm lets a test open a derived wizard, while the fixture keeps it under the base type. The
    // wizard is shown because a child of a hidden window reports isVisible as false, and several
    // tests ask for that.
    template <class TForm = TSubjectLocalImportWizardForm>
    TSubjectLocalImportWizardForm& Open(const QByteArray& Bytes)
    {
        Wizard = CreateForm<TForm>();
        Wizard->SetProject(Project.get());
        Wizard->SetFileName(WriteFile(u"articles.csv"_s, Bytes));
        Wizard->show();
        return *Wizard;
    }
    QStringList Captions() const { return MapperCaptions(Wizard->Mapper()); }
    // From the mapper through the preview onto the run page.
    void Run()
    {
        // The page reached at the end is left to the test: a finished run is on the end page, a
        // stopped one back on the preview and a failed one still on the run page.
        Wizard->OkButton()->click();
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->PreviewSheet());
        Wizard->OkButton()->click();
    }
    TProduct* Product(const QString& Number) const
    {
        return InstantCast<TProduct>(Project->FindLocalSubject(Number));
    }

    TInstantPtr<TProject> Project;
    std::unique_ptr<TSubjectLocalImportWizardForm> Wizard;
};

// Notes the next message box as it shows (its title, whether it informs, its text) and closes it
// with OK.
void NoteMessageBox(QStringList& Shown)
{
    // Shown is filled later, while the box is open, so it must outlive the call. An information
    // box titled Besked is noted as "Besked|i|" and its text; a box with another icon gets "?" in
    // the middle.
    WhenModal([&Shown](QWidget& Modal) {
        auto* Box = qobject_cast<QMessageBox*>(&Modal);
        if (!Box)
            return;
        Shown << QStringList{Box->windowTitle(), Box->icon() == QMessageBox::Information ? u"i"_s : u"?"_s,
                             Box->text()}
                     .join(u'|');
        Box->button(QMessageBox::Ok)->click();
    });
}

const QByteArray Header = "Nummer;Leverandør;Rabatgruppe;Tekst;Enhed;Pris\r\n";

// Rows(2) gives the lines L-1 and L-2 with the texts "Vare 1" and "Vare 2", in the column order of
// Header but without a header line. The numbers are distinct, so every line becomes a subject of
// its own.
QByteArray Rows(int Count)
{
    QByteArray Bytes;
    for (int I = 1; I <= Count; ++I)
        Bytes +=
            "L-" + QByteArray::number(I) + ";1100017;110;Vare " + QByteArray::number(I) + ";stk;1,25\r\n";
    return Bytes;
}

TEST_F(LocalArticleWizard, AFileThatCannotBeOpenedShowsNoWizard)
{
    QStringList Shown;
    // SetFileName itself reports the failure, so the box must be expected before it. Open is not
    // used, since it would create the file.
    NoteMessageBox(Shown);
    Wizard = CreateForm<TSubjectLocalImportWizardForm>();
    Wizard->SetFileName(PathOf(u"missing.csv"_s));
    EXPECT_FALSE(Wizard->Loaded());
    EXPECT_EQ(Shown, QStringList({u"Besked|i|Filen er åben i et andet vindue. Gem og luk filen, og prøv at "
                                  "importere igen."_s}));
}

// The mapper shows the first lines; the import reads the whole file.
TEST_F(LocalArticleWizard, ALargeFileShowsTenThousandRowsAndImportsThemAll)
{
    Open(Rows(20000));
    ASSERT_TRUE(Wizard->Loaded());
    EXPECT_EQ(Wizard->Mapper().DataSet().RecordCount(), 10000);
    // The import takes its rows from the file and not from the grid, and the mapper does not offer
    // to delete rows.
    EXPECT_FALSE(Wizard->Mapper().DeleteAction()->isVisible());
    Run();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
    EXPECT_EQ(Project->GetSubjectCount(), 20000);
    EXPECT_EQ(Wizard->SummaryMemo()->toPlainText(), u"Indlæsning er udført. 20000 emner blev indlæst."_s);
    // On the end page the cancel button is the one that closes, and because the import was carried
    // out it gives mrOk and not mrCancel.
    EXPECT_EQ(Wizard->CancelButton()->text(), u"Luk"_s);
    EXPECT_FALSE(Wizard->OkButton()->isVisible());
    Wizard->CancelButton()->click();
    EXPECT_EQ(Wizard->result(), int(mrOk));
}

// The header line is recognised whatever the option says; only the option keeps it out.
TEST_F(LocalArticleWizard, TheHeaderOptionDecidesWhetherTheFirstLineIsImported)
{
    Open(Header + Rows(2));
    const QStringList Mapped = {u"Nummer"_s, u"Leverandør"_s, u"Rabatgruppe"_s,
                                u"Tekst"_s,  u"Enhed"_s,      u"Pris"_s};
    EXPECT_EQ(Captions(), Mapped);
    // Three records are the header line and two articles. The option takes the first away and must
    // leave the captions as they are.
    EXPECT_EQ(Wizard->Mapper().DataSet().RecordCount(), 3);
    Wizard->Mapper().IgnoreHeaderAction()->trigger();
    EXPECT_TRUE(Wizard->Mapper().IgnoreHeader());
    EXPECT_EQ(Wizard->Mapper().DataSet().RecordCount(), 2);
    EXPECT_EQ(Captions(), Mapped);
    Run();
    EXPECT_EQ(Project->GetSubjectCount(), 2);

    // A fresh project starts the count at zero, so the 3 below are two articles and the header
    // line.
    Project = InstantCreate<TProject>();
    Open(Header + Rows(2));
    QStringList Shown;
    // The box appears during the run, so it is expected after Open and before Run.
    NoteMessageBox(Shown);
    Run();
    EXPECT_EQ(Project->GetSubjectCount(), 3);
    ASSERT_NE(Product(u"Nummer"_s), nullptr) << "the header line is an article row";
    EXPECT_EQ(Shown,
              QStringList({u"Besked|i|De indtastede leverandør eller rabatgruppe numre findes ikke, "
                           "projektemner flyttes automatisk til Quorva Øvrige Diverse, 0000001 200900"_s}))
        << "its supplier \"Leverandør\" is none of the user's";
}

// A column empty in every shown row is not in the grid; each mapped field still reads its own
// column of the file.
TEST_F(LocalArticleWizard, AnEmptyColumnShiftsNoValues)
{
    Open("Varenr;Note;Lev;Grp;Beskr;Enh;Beløb\r\nA-1;;1100017;110;Kabel;m;12,50\r\n");
    // The heading Note counts as a value as long as the header line is a row. Only without it is
    // that column empty in every shown row, which leaves six of the seven.
    Wizard->Mapper().IgnoreHeaderAction()->trigger();
    ASSERT_EQ(Wizard->Mapper().ColumnCount(), 6);
    EXPECT_EQ(Captions(), QStringList({u"Nummer"_s, u"Leverandør"_s, u"Rabatgruppe"_s, u"Tekst"_s,
                                       u"Enhed"_s, u"Pris"_s}));
    // Lev is the second column in the grid but the third in the file. Read by grid position, the
    // supplier would come from the empty Note and the price from "m".
    Run();
    TProduct* Found = Product(u"A-1"_s);
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(Found->GetText(), u"Kabel"_s);
    EXPECT_EQ(Found->GetUnitName(), u"m"_s);
    ASSERT_EQ(Found->GetArticleCount(), 1);
    EXPECT_EQ(Found->GetArticle(0)->Id(), u"1100017"_s);
    EXPECT_DOUBLE_EQ(Found->GetArticle(0)->Price(), 12.5);
    ASSERT_NE(Found->GetArticle(0)->DiscountGroup(), nullptr);
    EXPECT_EQ(Found->GetArticle(0)->DiscountGroup()->GroupNumber(), u"110"_s);
}

// With fewer than four columns no list applies, so a reload keeps what the user chose.
TEST_F(LocalArticleWizard, AReloadKeepsTheUsersMappingsAndALeftOutColumnIsNotRead)
{
    Open("\xEF\xBB\xBFNr;Tekst;Pris\r\nA-1;Kabel;3\r\nA-2;Rør;4\r\n");
    TTabularMapperForm& Mapper = Wizard->Mapper();
    const auto Choose = [&](int Field, const QString& Caption) {
        ChooseInMenu(Mapper, Field, Caption);
    };
    Choose(0, u"Nummer"_s);
    Choose(1, u"Tekst"_s);
    Choose(2, u"(Udelad)"_s);
    // Switching the option reloads the rows, and this is the reload the chosen mappings have to
    // survive.
    Mapper.IgnoreHeaderAction()->trigger();
    EXPECT_EQ(Captions(), QStringList({u"Nummer"_s, u"Tekst"_s, QString()}));
    Run();
    ASSERT_NE(Product(u"A-2"_s), nullptr);
    EXPECT_EQ(Product(u"A-2"_s)->GetText(), u"Rør"_s);
    // The file has the price 4 for A-2, so 0 shows that the column was not read.
    EXPECT_DOUBLE_EQ(Product(u"A-2"_s)->GetArticle(0)->Price(), 0) << "the left-out price";
}

// A UTF-8 file without the byte-order mark imports the texts its preview showed, and a price
// with a decimal point as written.
TEST_F(LocalArticleWizard, WhatIsImportedIsWhatThePreviewShowed)
{
    Open(Header + "A-1;1100017;110;Føringsveje;stk;12.5\r\nA-2;1100017;110;Ærø;stk;1.234,50\r\n"
                  "A-3;1100017;110;Stikdåse;stk;0.125\r\nA-4;1100017;110;Kabel 1.234;m;1.234\r\n");
    Wizard->Mapper().IgnoreHeaderAction()->trigger();
    Wizard->OkButton()->click();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->PreviewSheet());
    const QTableWidget& Preview = *Wizard->PreviewGrid();
    ASSERT_EQ(Preview.rowCount(), 4);
    ASSERT_EQ(Preview.horizontalHeaderItem(3)->text(), u"Tekst"_s);
    // The previewed texts are kept and compared with the imported products. If the two steps
    // decoded the file differently, the Danish letters would not match.
    QStringList Shown;
    for (int Row = 0; Row < Preview.rowCount(); ++Row)
        Shown << Preview.item(Row, 3)->text();
    EXPECT_EQ(Shown, QStringList({u"Føringsveje"_s, u"Ærø"_s, u"Stikdåse"_s, u"Kabel 1.234"_s}));
    Wizard->OkButton()->click();
    // The point is a decimal sign in 12.5 and in 0.125, but separates thousands in 1.234,50 and in
    // 1.234, which gives 1234. In the text "Kabel 1.234" it stays as written.
    const double Prices[] = {12.5, 1234.5, 0.125, 1234};
    for (int Row = 0; Row < 4; ++Row) {
        TProduct* Imported = Product(Preview.item(Row, 0)->text());
        ASSERT_NE(Imported, nullptr) << Row;
        EXPECT_EQ(Imported->GetText(), Shown[Row]);
        ASSERT_EQ(Imported->GetArticleCount(), 1);
        EXPECT_DOUBLE_EQ(Imported->GetArticle(0)->Price(), Prices[Row]) << Row;
    }
}

TEST_F(LocalArticleWizard, AfbrydStopsAfterTheCurrentRowAndReturnsToThePreview)
{
    Open(Rows(50));
    bool Clicked = false;
    // The timer fires when events are next processed, which happens inside the running import
    // after its first row. That is why one of the 50 articles is in the project. Clicked records
    // that the button read Afbryd at that moment, so the click stopped a run and did not start
    // one.
    QTimer::singleShot(0, Wizard.get(), [&] {
        Clicked = Wizard->OkButton()->text() == u"Afbryd"_s;
        EXPECT_FALSE(Wizard->CancelButton()->isEnabled());
        // Does what Escape does; the running import must ignore it.
        Wizard->reject();
        Wizard->OkButton()->click();
    });
    Run();
    EXPECT_TRUE(Clicked);
    EXPECT_EQ(Project->GetSubjectCount(), 1);
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->PreviewSheet());
    EXPECT_TRUE(Wizard->isVisible()) << "Escape does not close a running import";
    EXPECT_TRUE(Wizard->BackButton()->isVisible());
    EXPECT_TRUE(Wizard->CancelButton()->isEnabled());
    EXPECT_FALSE(Wizard->Running());
}

class TFailingWizard : public TSubjectLocalImportWizardForm
{
protected:
    bool DoImport() override
    {
        // The whole import is done before the exception, so the three articles are already in the
        // project when the wizard meets the error.
        TSubjectLocalImportWizardForm::DoImport();
        throw Exception(u"Kan ikke gemme"_s);
    }
};

TEST_F(LocalArticleWizard, AFailedRunStaysOnTheRunPageWithWhatWasImported)
{
    Open<TFailingWizard>(Rows(3));
    // Created before Run so that the error message ends up in its log.
    TScriptedInteraction User;
    Run();
    EXPECT_EQ(User.Log, QStringList({u"error: Kan ikke gemme"_s}));
    EXPECT_EQ(Project->GetSubjectCount(), 3);
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->RunSheet());
    // After a failure there is no way back to the preview. Closing gives mrCancel although the
    // three articles stay, unlike a finished run, which gives mrOk.
    EXPECT_FALSE(Wizard->BackButton()->isVisible());
    EXPECT_TRUE(Wizard->CancelButton()->isEnabled());
    EXPECT_FALSE(Wizard->Running());
    Wizard->CancelButton()->click();
    EXPECT_EQ(Wizard->result(), int(mrCancel));
}

} // namespace
