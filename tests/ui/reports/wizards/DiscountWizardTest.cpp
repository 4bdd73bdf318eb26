#include "ui/reports/wizards/WizardWorld.h"

#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SupplierEditForm.h"
#include "ui/project/dialogs/ImportDoors.h"
#include "ui/reports/wizards/DiscountImportWizardForm.h"
#include "ui/reports/wizards/ImportWizards.h"

#include "Common/Model/suppliers/Contacts.h"
#include "exchange/import/DiscountCsvImport.h"
#include "exchange/import/DiscountImport.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Exceptions.h"
#include "support/ScriptedInteraction.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

const QString Ravnsborg = u"1100017"_s;

QByteArray Padded(const QString& Text, int Width)
{
    return Text.leftJustified(Width, u' ', true).toLatin1();
}

// A fixed-format agreement of Ravnsborg with Count groups.
QByteArray FixedAgreement(int Count)
{
    QByteArray Bytes = "000017" + Padded(u"4711"_s, 10) + QByteArray::number(Count).rightJustified(6, '0') +
                       "000000000000" + QByteArray::number(Count + 1).rightJustified(7, '0') + "\r\n";
    for (int I = 0; I < Count; ++I)
        Bytes += "1" + Padded(QString::number(900 + I), 6) + Padded(u"Gruppe"_s, 40) + "01000\r\n";
    return Bytes;
}

const QByteArray GroupCsv = "GroupNumber;Text;Discount\r\n901;Kabler;12\r\n902;Rør;5\r\n903;Lys;7\r\n";
const QByteArray PricingCsv = "EAN;NetPrice;DiscountGroupNumber;DiscountGroupName\r\n"
                              "5700000000017;1;110;Kabler\r\n5700000000024;2;120;Rør\r\n";

class DiscountWizard : public WizardWorld
{
protected:
    void SetUp() override
    {
        WizardWorld::SetUp();
        FSupplier = GlobalObjects().FindSupplier(Ravnsborg);
        ASSERT_TRUE(FSupplier);
        Wizard = CreateForm<TDiscountImportWizardForm>();
        Wizard->SetSupplier(FSupplier.get());
        Wizard->show();
    }
    void TearDown() override
    {
        Wizard.reset();
        FSupplier = nullptr;
        WizardWorld::TearDown();
    }
    // From the first page to the confirmation page of File.
    void Confirm(const QString& File)
    {
        Wizard->SetFileName(File);
        Wizard->UpdateActions();
        ASSERT_TRUE(Wizard->OkButton()->isEnabled());
        Wizard->OkButton()->click();
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->InfoSheet());
        EXPECT_EQ(Wizard->OkButton()->text(), u"Udfør"_s);
    }

    TInstantPtr<TSupplier> FSupplier;
    std::unique_ptr<TDiscountImportWizardForm> Wizard;
};

// The extension decides first, then the file's first bytes.
TEST_F(DiscountWizard, TheImporterFollowsTheExtensionThenTheBytes)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const std::type_info* Kind; // nullptr: no importer
    };
    const TCase Cases[] = {
        {"agreement.txt", FixedAgreement(2), &typeid(TDiscountImporter)},
        {"groups.csv", GroupCsv, &typeid(TDiscountGroupCsvImporter)},
        {"prices.csv", PricingCsv, &typeid(TArticlePricingCsvImporter)},
        {"PRICES.CSV", PricingCsv, &typeid(TArticlePricingCsvImporter)},
        {"groups.dat", GroupCsv, &typeid(TDiscountImporter)},
        {"neither.csv", "Nummer;Tekst\r\n1;A\r\n", nullptr},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Wizard->SetFileName(WriteFile(QString::fromLatin1(Case.Name), Case.Bytes));
        TDataImporter* Importer = Wizard->Importer();
        EXPECT_EQ(Importer ? &typeid(*Importer) : nullptr, Case.Kind);
        Wizard->SetPageIndex(1);
        EXPECT_EQ(Wizard->OkButton()->isEnabled(), Case.Kind && Importer->IsValid());
        if (!Case.Kind) {
            EXPECT_EQ(Wizard->InfoTextLabel()->text(), u"Den angivne fil kan ikke indlæses."_s);
            EXPECT_EQ(Wizard->InfoListView()->count(), 0);
        } else if (Importer->IsValid()) {
            EXPECT_TRUE(Wizard->InfoTextLabel()->text().startsWith(u"Oplysninger om den angivne fil"_s));
            EXPECT_GT(Wizard->InfoListView()->count(), 0);
        }
        Wizard->SetPageIndex(0);
    }
}

TEST_F(DiscountWizard, NextWaitsForAFileThatExists)
{
    TScriptedInteraction User;
    for (const QString& Name : {PathOf(u"missing.txt"_s), PathOf(QString()), QString()}) {
        Wizard->SetFileName(Name);
        Wizard->UpdateActions();
        EXPECT_FALSE(Wizard->OkButton()->isEnabled()) << Name.toStdString();
        EXPECT_EQ(Wizard->Importer(), nullptr);
    }
    EXPECT_TRUE(User.Log.isEmpty()) << "typing a name that is no file raises nothing";

    // A CSV file that cannot be opened shows the error of its name change, once.
    const QString Locked = WriteFile(u"locked.csv"_s, GroupCsv);
    QFile(Locked).setPermissions(QFileDevice::WriteOwner);
    if (QFile(Locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the test runs with the rights to read any file";
    Wizard->SetFileName(Locked);
    Wizard->SetPageIndex(1);
    Wizard->UpdateActions();
    EXPECT_FALSE(Wizard->OkButton()->isEnabled());
    ASSERT_EQ(User.Log.size(), 1);
    EXPECT_TRUE(User.Log[0].startsWith(u"error: Kan ikke åbne filen "_s)) << User.Log[0].toStdString();
}

TEST_F(DiscountWizard, ARunReplacesTheAgreementAndEndsWithOnlyTheFinishButton)
{
    Confirm(WriteFile(u"groups.csv"_s, GroupCsv));
    const int CancelLeft = Wizard->CancelButton()->geometry().left();
    Wizard->OkButton()->click();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
    EXPECT_TRUE(TInstantObjectNotifiers::IsEnabled());
    EXPECT_FALSE(Wizard->Running());
    EXPECT_TRUE(
        Wizard->EndInfoLabel()->text().startsWith(u"Filen er blevet indlæst. \r\nSamlet tid: 00:00:0"_s))
        << Wizard->EndInfoLabel()->text().toStdString();
    const auto Groups = User().SelectRows(
        u"SELECT GroupNumber FROM DiscountGroup WHERE SupplierId = ? ORDER BY GroupNumber"_s, {Ravnsborg});
    EXPECT_EQ(Groups, std::vector<QVariantList>({{u"901"_s}, {u"902"_s}, {u"903"_s}}));

    QCoreApplication::processEvents();
    EXPECT_FALSE(Wizard->BackButton()->isVisible());
    EXPECT_FALSE(Wizard->CancelButton()->isVisible());
    EXPECT_EQ(Wizard->OkButton()->text(), u"&Afslut"_s);
    Wizard->layout()->activate();
    EXPECT_EQ(Wizard->OkButton()->geometry().left(), CancelLeft);
    Wizard->OkButton()->click();
    EXPECT_EQ(Wizard->result(), int(mrOk));
}

// The close button, Escape and Cancel all ask while the import runs; a Yes stops it and the
// agreement stays as it was.
TEST_F(DiscountWizard, AnAbortedRunLeavesTheAgreementAndReturnsToTheConfirmation)
{
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    Confirm(WriteFile(u"agreement.txt"_s, FixedAgreement(40)));
    TDataImporter* Importer = Wizard->Importer();
    TScriptedInteraction User;
    User.AnswerConfirm(false);
    User.AnswerConfirm(false);
    User.AnswerConfirm(true);
    int Asked = 0;
    Importer->OnBeforeImport = [&](TDataImporter&) {
        QTimer::singleShot(0, Wizard.get(), [&] {
            ++Asked;
            Wizard->close();
            QTest::keyClick(Wizard.get(), Qt::Key_Escape);
            Wizard->CancelButton()->click();
        });
    };
    Wizard->OkButton()->click();
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(User.Log.count(u"confirm: Afbryd?"_s), 3);
    EXPECT_TRUE(Wizard->isVisible()) << "neither the close button nor Escape closes a running import";
    EXPECT_TRUE(Wizard->Aborted());
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->InfoSheet());
    EXPECT_EQ(Wizard->Importer(), Importer);
    EXPECT_TRUE(Importer->Aborted());
    EXPECT_EQ(Dump(Ravnsborg), Before);
    EXPECT_TRUE(TInstantObjectNotifiers::IsEnabled());
}

TEST_F(DiscountWizard, AnImporterErrorStaysOnTheRunPage)
{
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    Confirm(WriteFile(u"groups.csv"_s, GroupCsv));
    Wizard->Importer()->OnBeforeImport = [](TDataImporter&) {
        throw Exception(u"Injiceret fejl"_s);
    };
    TScriptedInteraction User;
    Wizard->OkButton()->click();
    EXPECT_EQ(User.Log, QStringList({u"error: Injiceret fejl"_s}));
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->RunSheet());
    EXPECT_FALSE(Wizard->OkButton()->isEnabled());
    EXPECT_FALSE(Wizard->BackButton()->isEnabled());
    EXPECT_FALSE(Wizard->Running());
    EXPECT_TRUE(TInstantObjectNotifiers::IsEnabled());
    EXPECT_EQ(Dump(Ravnsborg), Before);
    Wizard->CancelButton()->click();
    EXPECT_EQ(Wizard->result(), int(mrCancel));
}

// The supplier card's "&Indlæs..." runs the wizard and marks the agreement as the user's own.
TEST_F(DiscountWizard, TheSupplierCardLoadsAnAgreement)
{
    Wizard.reset();
    InstallCatalogueForms();
    InstallImportWizards();
    const QString File = WriteFile(u"groups.csv"_s, GroupCsv);
    FSupplier->SetIsCustomized(false);
    FSupplier->Store();
    std::unique_ptr<TCustomEditForm> Card = TCustomEditForm::CreateEditForm(FSupplier.get());
    auto* Supplier = qobject_cast<TSupplierEditForm*>(Card.get());
    ASSERT_NE(Supplier, nullptr);
    Supplier->Prepare(FSupplier.get());
    ASSERT_TRUE(Supplier->LoadButton()->isEnabled());
    bool Shown = false;
    WhenModal([&](QWidget& Modal) {
        auto* Form = qobject_cast<TDiscountImportWizardForm*>(&Modal);
        ASSERT_NE(Form, nullptr);
        Shown = true;
        EXPECT_EQ(Form->Supplier(), FSupplier.get());
        Form->SetFileName(File);
        for (int Page = 0; Page < 3; ++Page)
            Form->OkButton()->click();
    });
    Supplier->LoadButton()->click();
    EXPECT_TRUE(Shown);
    EXPECT_TRUE(FSupplier->IsCustomized());
    EXPECT_EQ(Supplier->DiscountGroups().ObjectCount(), 3);
    ImportDoors() = {};
}

// The files a user meets, through the wizard as the user drives it: the name typed, Næste, and
// Udfør when it is offered. A file that can write nothing is refused on the confirmation page; a
// file cut short fails on the run page; the quote and point files import. Each leaves the
// agreement it should, and its last page says what happened.
TEST_F(DiscountWizard, EachSupplierFileEndsOnAPageThatSaysWhatHappened)
{
    const struct TDanish
    {
        TDanish() { QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark)); }
        ~TDanish() { QLocale::setDefault(QLocale::c()); }
    } Danish;
    const QByteArray Prices = "EAN;Text;ListPrice;NetPrice\r\n5700000000017;Kabel;100,50;80\r\n";
    const QString Agreement = QString::fromLatin1(FixedAgreement(2));
    const QByteArray Utf16 =
        "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(Agreement.utf16()), Agreement.size() * 2);
    QByteArray CutFixed = FixedAgreement(5);
    CutFixed.truncate(CutFixed.indexOf("\r\n1903"));
    enum TPage { Refused, Failed, Done };
    struct TCase
    {
        const char* Name;
        const char* File;
        QByteArray Bytes;
        TPage Page;
        QString Text; // the report's last line, or the error of the run
        std::vector<QVariantList>
            Stored; // (ProductId, Text, ListPrice, NetPrice); Failed and Refused keep all
    };
    const TCase Cases[] = {
        {"UTF-16 text",
         "priser.txt",
         Utf16,
         Refused,
         u"Filen er gemt som UTF-16-tekst, ikke som en rabatfil i tegnsættet OEM."_s,
         {}},
        {"empty text", "rabat.txt", "", Refused, u"Filen er tom."_s, {}},
        {"wrong columns",
         "priser.csv",
         "EAN-nummer;Varetekst;Pris\r\n5700000000017;Kabel;10\r\n",
         Refused,
         u"Filens kolonner: EAN-nummer, Varetekst, Pris"_s,
         {}},
        {"cut CSV",
         "priser.csv",
         Prices + "5700000000024;Vare 50;73,27\r\n5700000000031;Vare 5",
         Failed,
         u"Fejl i post 3: Filen ender midt i posten: den har 2 felter, overskriftslinjen har 4."_s,
         {}},
        {"cut fixed format",
         "rabat.txt",
         CutFixed,
         Failed,
         u"Filen er ufuldstændig: hovedposten angiver 5 rabatgrupper, men filen har 3."_s,
         {}},
        {"unbalanced quote",
         "priser.csv",
         Prices + "5700000000024;\"R\xF8r 16 mm;20,00;16,00\r\n5700000000031;Lys;5;4",
         Done,
         QString(),
         {{u"5700000000017"_s, u"Kabel"_s, 100.5, 80.0},
          {u"5700000000024"_s, u"Rør 16 mm;20,00;16,00"_s, 0.0, 0.0},
          {u"5700000000031"_s, u"Lys"_s, 5.0, 4.0}}},
        {"decimal points",
         "priser.csv",
         "EAN;Text;ListPrice;NetPrice\r\n5700000000017;Kabel;100.50;73.27\r\n",
         Done,
         QString(),
         {{u"5700000000017"_s, u"Kabel"_s, 100.5, 73.27}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<QVariantList> Before = Dump(Ravnsborg);
        Wizard = CreateForm<TDiscountImportWizardForm>();
        Wizard->SetSupplier(FSupplier.get());
        Wizard->show();
        const QString File = WriteFile(QString::fromLatin1(Case.File), Case.Bytes);
        QTest::keyClicks(Wizard->FileNameEdit(), File);
        ASSERT_TRUE(Wizard->OkButton()->isEnabled());
        Wizard->OkButton()->click();
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->InfoSheet());
        EXPECT_EQ(Wizard->OkButton()->text(), u"Udfør"_s);
        QListWidget& Report = *Wizard->InfoListView();
        if (Case.Page == Refused) {
            EXPECT_EQ(Wizard->InfoTextLabel()->text(), u"Den angivne fil kan ikke indlæses."_s);
            ASSERT_GT(Report.count(), 0);
            EXPECT_EQ(Report.item(Report.count() - 1)->text(), Case.Text);
            EXPECT_FALSE(Wizard->OkButton()->isEnabled());
            EXPECT_EQ(Dump(Ravnsborg), Before);
            continue;
        }
        ASSERT_TRUE(Wizard->OkButton()->isEnabled());
        TScriptedInteraction Scripted;
        Wizard->OkButton()->click();
        const QStringList Errors = Scripted.Log.filter(QRegularExpression(u"^error: "_s));
        if (Case.Page == Failed) {
            EXPECT_EQ(Errors, QStringList({u"error: "_s + Case.Text}));
            EXPECT_EQ(Wizard->GetActivePage(), Wizard->RunSheet());
            EXPECT_EQ(Wizard->RunInfoLabel()->text(),
                      u"Filen %1 blev ikke indlæst. Intet er ændret.\n%2"_s.arg(File, Case.Text));
            EXPECT_FALSE(Wizard->ProgressBar()->isVisible());
            EXPECT_FALSE(Wizard->OkButton()->isEnabled());
            EXPECT_EQ(Dump(Ravnsborg), Before);
            continue;
        }
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        EXPECT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
        EXPECT_TRUE(
            Wizard->EndInfoLabel()->text().startsWith(u"Filen er blevet indlæst. \r\nSamlet tid: "_s));
        EXPECT_EQ(User().SelectRows(u"SELECT ProductId, Text, ListPrice, NetPrice FROM ArticlePricing "
                                    "WHERE SupplierId = ? ORDER BY ProductId"_s,
                                    {Ravnsborg}),
                  Case.Stored);
    }
}

} // namespace
