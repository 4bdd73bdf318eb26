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

    // A new wizard taken through the file as the user goes: the name typed, Næste, and Udfør
    // (with the answers the scripted user was given).
    void Import(const QString& File)
    {
        Wizard = CreateForm<TDiscountImportWizardForm>();
        Wizard->SetSupplier(FSupplier.get());
        Wizard->show();
        QTest::keyClicks(Wizard->FileNameEdit(), File);
        Wizard->OkButton()->click();
        EXPECT_EQ(Wizard->GetActivePage(), Wizard->InfoSheet());
        Wizard->OkButton()->click();
    }
    // (ProductId, Text, DiscountRate, ListPrice, NetPrice) of the supplier's pricings.
    static std::vector<QVariantList> Pricings()
    {
        return User().SelectRows(u"SELECT ProductId, Text, DiscountRate, ListPrice, NetPrice FROM "
                                 "ArticlePricing WHERE SupplierId = ? ORDER BY ProductId"_s,
                                 {Ravnsborg});
    }
    // (GroupNumber, Text, Discount) of the supplier's groups.
    static std::vector<QVariantList> Groups()
    {
        return User().SelectRows(
            u"SELECT GroupNumber, Text, Discount FROM DiscountGroup WHERE SupplierId = ? "
            "ORDER BY GroupNumber"_s,
            {Ravnsborg});
    }
    // The last page's lines below the time of the run.
    QStringList EndNotes() const { return Wizard->EndInfoLabel()->text().split(u"\r\n"_s).mid(2); }

    TInstantPtr<TSupplier> FSupplier;
    std::unique_ptr<TDiscountImportWizardForm> Wizard;
};

// Sets the locale of the program for its lifetime.
class TProgramLocale
{
public:
    explicit TProgramLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TProgramLocale() { QLocale::setDefault(QLocale::c()); }
    TProgramLocale(const TProgramLocale&) = delete;
    TProgramLocale& operator=(const TProgramLocale&) = delete;
};

// A scripted user that also notes which answer each question offers first.
class TDefaultsNoted : public TScriptedInteraction
{
public:
    bool Confirm(const QString& Msg, bool DefaultYes) override
    {
        Defaults.push_back(DefaultYes);
        return TScriptedInteraction::Confirm(Msg, DefaultYes);
    }
    std::vector<bool> Defaults;
};

// The questions the scripted user was asked.
QStringList Questions(const TScriptedInteraction& User)
{
    return User.Log.filter(QRegularExpression(u"^confirm: "_s));
}

// A user who says Ja to every question, where the questions are not what a test is about.
class TAnswersYes : public TScriptedInteraction
{
public:
    bool Confirm(const QString& Msg, bool) override
    {
        Log << u"confirm: "_s + Msg;
        return true;
    }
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
    // The file has no pricings: Ja to removing the agreement's.
    User.AnswerConfirm(true);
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
// Udfør when it is offered, with Ja when it asks about a file without a final line end. A file
// that can write nothing, or no price and no discount, is refused on the confirmation page; a
// file cut short fails on the run page; the quote and point files import. Each leaves the
// agreement it should, and its last page says what happened.
TEST_F(DiscountWizard, EachSupplierFileEndsOnAPageThatSaysWhatHappened)
{
    const TProgramLocale Danish(QLocale(QLocale::Danish, QLocale::Denmark));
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
        QStringList Text; // the report's last lines, or the error of the run
        std::vector<QVariantList>
            Stored; // (ProductId, Text, ListPrice, NetPrice); Failed and Refused keep all
    };
    const TCase Cases[] = {
        {"UTF-16 text",
         "priser.txt",
         Utf16,
         Refused,
         {u"Filen er gemt som UTF-16-tekst, ikke som en rabatfil i tegnsættet OEM."_s},
         {}},
        {"empty text", "rabat.txt", "", Refused, {u"Filen er tom."_s}, {}},
        {"wrong columns",
         "priser.csv",
         "EAN-nummer;Varetekst;Pris\r\n5700000000017;Kabel;10\r\n",
         Refused,
         {u"Filens kolonner: EAN-nummer, Varetekst, Pris"_s},
         {}},
        {"no value columns",
         "priser.csv",
         "EAN;Varenr;Pris;Rabat\r\n5700000000017;A1;10;5\r\n",
         Refused,
         {u"Filen har ingen af kolonnerne \"ProductDiscount\", \"ListPrice\", \"NetPrice\" og "
          "\"DiscountGroupNumber\"."_s,
          u"Filens kolonner: EAN, Varenr, Pris, Rabat"_s},
         {}},
        {"cut CSV",
         "priser.csv",
         Prices + "5700000000024;Vare 50;73,27\r\n5700000000031;Vare 5",
         Failed,
         {u"Fejl i post 3: Filen ender midt i posten: den har 2 felter, overskriftslinjen har 4."_s},
         {}},
        {"cut fixed format",
         "rabat.txt",
         CutFixed,
         Failed,
         {u"Filen er ufuldstændig: hovedposten angiver 5 rabatgrupper, men filen har 3."_s},
         {}},
        {"unbalanced quote",
         "priser.csv",
         Prices + "5700000000024;\"R\xF8r 16 mm;20,00;16,00\r\n5700000000031;Lys;5;4",
         Done,
         {},
         {{u"5700000000017"_s, u"Kabel"_s, 100.5, 80.0},
          {u"5700000000024"_s, u"Rør 16 mm;20,00;16,00"_s, 0.0, 0.0},
          {u"5700000000031"_s, u"Lys"_s, 5.0, 4.0}}},
        {"decimal points",
         "priser.csv",
         "EAN;Text;ListPrice;NetPrice\r\n5700000000017;Kabel;100.50;73.27\r\n",
         Done,
         {},
         {{u"5700000000017"_s, u"Kabel"_s, 100.5, 73.27}}},
        {"only EAN and NetPrice",
         "priser.csv",
         "EAN;NetPrice\r\n5700000000017;8\r\n",
         Done,
         {},
         {{u"5700000000017"_s, QString(), 0.0, 8.0}}},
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
            QStringList Last;
            for (int Row = std::max(0, Report.count() - int(Case.Text.size())); Row < Report.count(); ++Row)
                Last.append(Report.item(Row)->text());
            EXPECT_EQ(Last, Case.Text);
            EXPECT_FALSE(Wizard->OkButton()->isEnabled());
            EXPECT_EQ(Dump(Ravnsborg), Before);
            continue;
        }
        ASSERT_TRUE(Wizard->OkButton()->isEnabled());
        TScriptedInteraction Scripted;
        if (!Case.Bytes.endsWith("\r\n") && File.endsWith(u".csv"_s))
            Scripted.AnswerConfirm(true);
        // Each of these files brings no groups or no pricings: Ja to removing the agreement's.
        Scripted.AnswerConfirm(true);
        Wizard->OkButton()->click();
        const QStringList Errors = Scripted.Log.filter(QRegularExpression(u"^error: "_s));
        if (Case.Page == Failed) {
            EXPECT_EQ(Errors, QStringList({u"error: "_s + Case.Text.value(0)}));
            EXPECT_EQ(Wizard->GetActivePage(), Wizard->RunSheet());
            EXPECT_EQ(Wizard->RunInfoLabel()->text(),
                      u"Filen %1 blev ikke indlæst. Intet er ændret.\n%2"_s.arg(File, Case.Text.value(0)));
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

// A file whose last record has no line end may have been cut in it, or its exporter left the
// line end out: the report says so, and Udfør asks first, "Nej" offered first. "Nej" leaves
// the agreement as it was; "Ja" imports every row. With the line end nothing is asked.
TEST_F(DiscountWizard, AFileWithoutAFinalLineEndIsImportedWhenTheUserSaysSo)
{
    const QByteArray Bytes = "EAN;NetPrice;DiscountGroupNumber;GroupDiscount\r\n"
                             "5700000000017;1;47;5\r\n5700000000024;2;48;3\r\n5700000000031;4;49;2";
    const QString Cut = WriteFile(u"priser.csv"_s, Bytes);
    const QString Line = u"Filens sidste post (post 3) ender uden linjeskift, så filen kan være afskåret: "
                         "\"5700000000031;4;49;2\"."_s;
    const std::vector<QVariantList> Stored = {{u"5700000000017"_s, QString(), 0.0, 0.0, 1.0},
                                              {u"5700000000024"_s, QString(), 0.0, 0.0, 2.0},
                                              {u"5700000000031"_s, QString(), 0.0, 0.0, 4.0}};
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    TDefaultsNoted User;
    User.AnswerConfirm(false);
    Import(Cut);
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->InfoSheet());
    ASSERT_GT(Wizard->InfoListView()->count(), 0);
    EXPECT_EQ(Wizard->InfoListView()->item(Wizard->InfoListView()->count() - 1)->text(), Line);
    EXPECT_EQ(User.Log, QStringList({u"confirm: "_s + Line +
                                     u"\n\nVil du indlæse filen alligevel? Den nuværende rabataftale "
                                     "erstattes af filens."_s}));
    EXPECT_EQ(User.Defaults, std::vector<bool>({false}));
    EXPECT_EQ(Dump(Ravnsborg), Before);

    User.AnswerConfirm(true);
    Wizard->OkButton()->click();
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
    EXPECT_EQ(Pricings(), Stored);
    EXPECT_EQ(Groups(),
              std::vector<QVariantList>(
                  {{u"47"_s, QString(), 5.0}, {u"48"_s, QString(), 3.0}, {u"49"_s, QString(), 2.0}}));

    User.Log.clear();
    Import(WriteFile(u"whole.csv"_s, Bytes + "\r\n"));
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
    EXPECT_EQ(User.Log.filter(QRegularExpression(u"^confirm: "_s)), QStringList());
    EXPECT_EQ(Pricings(), Stored);
}

// An import that would remove the agreement's groups or pricings while the file brings none of
// that kind asks before Udfør runs, "Nej" offered first: "Nej" leaves the agreement as it was,
// "Ja" imports. A file that brings both, and a group file, which leaves the pricings, ask nothing.
TEST_F(DiscountWizard, AFileWithoutGroupsOrPricingsAsksBeforeTheAgreementsGo)
{
    const int GroupCount = int(Groups().size()), PricingCount = int(Pricings().size());
    ASSERT_GT(GroupCount, 1);
    ASSERT_GT(PricingCount, 1);
    const QString NoGroups =
        u"Filen indeholder ingen rabatgrupper. Aftalens %1 rabatgrupper fjernes, hvis du "
        "fortsætter."_s.arg(GroupCount);
    const QString NoPricings = u"Filen indeholder ingen varepriser. Aftalens %1 varepriser fjernes, hvis du "
                               "fortsætter."_s.arg(PricingCount);
    const QByteArray EmptyGroupColumn =
        "EAN;ProductNumber;Text;Unit;ProductDiscount;ListPrice;NetPrice;DiscountGroupNumber\r\n"
        "5700000000017;A1;Kabel;stk;5;100,50;80;\r\n5700000000024;A2;R\xF8r;m;;20;16;\r\n";
    const struct
    {
        const char* Name;
        const char* File;
        QByteArray Bytes;
        QString Question;
    } Asking[] = {
        {"an empty group column", "priser.csv", EmptyGroupColumn, NoGroups},
        {"no EAN", "priser.csv", "EAN;DiscountGroupNumber;GroupDiscount\r\n;110;30\r\n;120;12,5\r\n",
         NoPricings},
        {"a fixed-format file of groups alone", "rabat.txt", FixedAgreement(2), NoPricings},
    };
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    for (const auto& Case : Asking) {
        SCOPED_TRACE(Case.Name);
        TDefaultsNoted User;
        User.AnswerConfirm(false);
        Import(WriteFile(QString::fromLatin1(Case.File), Case.Bytes));
        EXPECT_EQ(Questions(User), QStringList({u"confirm: "_s + Case.Question}));
        EXPECT_EQ(User.Defaults, std::vector<bool>({false}));
        EXPECT_EQ(Wizard->GetActivePage(), Wizard->InfoSheet());
        EXPECT_EQ(Dump(Ravnsborg), Before);
    }

    TScriptedInteraction User;
    User.AnswerConfirm(true);
    Import(WriteFile(u"priser.csv"_s, EmptyGroupColumn));
    EXPECT_EQ(Questions(User), QStringList({u"confirm: "_s + NoGroups}));
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
    EXPECT_EQ(Groups(), std::vector<QVariantList>());
    EXPECT_EQ(Pricings(), std::vector<QVariantList>({{u"5700000000017"_s, u"Kabel"_s, 5.0, 100.5, 80.0},
                                                     {u"5700000000024"_s, u"Rør"_s, 0.0, 20.0, 16.0}}));

    User.Log.clear();
    for (const auto& [File, Bytes] :
         {std::pair{"priser.csv", PricingCsv}, std::pair{"grupper.csv", GroupCsv}}) {
        Import(WriteFile(QString::fromLatin1(File), Bytes));
        EXPECT_EQ(Wizard->GetActivePage(), Wizard->EndSheet()) << File;
    }
    EXPECT_EQ(Questions(User), QStringList());
}

// A supplier file is read as it writes its numbers, under the Danish and the American locale:
// a file that holds a value only the point reads is read with the point, and the last page
// names its number columns where the decimal separator is the comma; a comma-decimal file and
// one of thousands points alone read as the locale reads them, and the last page says where a
// point became a thousands separator.
TEST_F(DiscountWizard, AFileIsReadAsItWritesItsNumbers)
{
    const QLocale Danish(QLocale::Danish, QLocale::Denmark),
        American(QLocale::English, QLocale::UnitedStates);
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        std::vector<QLocale> Locales;
        std::vector<QVariantList> Pricings; // (ProductId, Text, DiscountRate, ListPrice, NetPrice)
        std::vector<QVariantList> Groups;   // (GroupNumber, Text, Discount)
        QStringList DanishNotes;            // the last page's lines under the Danish locale
    };
    const QByteArray Head = "EAN;ProductDiscount;ListPrice;NetPrice;DiscountGroupNumber;GroupDiscount\r\n";
    const auto Pricing = [](const char* Ean, double Discount, double List, double Net) {
        return QVariantList{QString::fromLatin1(Ean), QString(), Discount, List, Net};
    };
    const auto Group = [](const char* Number, double Discount) {
        return QVariantList{QString::fromLatin1(Number), QString(), Discount};
    };
    const TCase Cases[] = {
        {"point decimals",
         Head + "5700000000017;12.5;100.50;0.125;110;35.000\r\n5700000000024;5;1.000;2.375;120;12.5\r\n",
         {Danish, American},
         {Pricing("5700000000017", 12.5, 100.5, 0.125), Pricing("5700000000024", 5, 1, 2.375)},
         {Group("110", 35), Group("120", 12.5)},
         {u"Kolonnen \"ProductDiscount\" er læst med punktum som decimaltegn."_s,
          u"Kolonnen \"ListPrice\" er læst med punktum som decimaltegn."_s,
          u"Kolonnen \"NetPrice\" er læst med punktum som decimaltegn."_s,
          u"Kolonnen \"GroupDiscount\" er læst med punktum som decimaltegn."_s}},
        {"comma decimals",
         Head + "5700000000017;2,5;1.234,50;0,125;110;35,00\r\n",
         {Danish},
         {Pricing("5700000000017", 2.5, 1234.5, 0.125)},
         {Group("110", 35)},
         {}},
        {"a mixed column",
         "EAN;NetPrice\r\n5700000000017;1.000\r\n5700000000024;2.375\r\n5700000000031;100.50\r\n",
         {Danish, American},
         {Pricing("5700000000017", 0, 0, 1), Pricing("5700000000024", 0, 0, 2.375),
          Pricing("5700000000031", 0, 0, 100.5)},
         {},
         {u"Kolonnen \"NetPrice\" er læst med punktum som decimaltegn."_s}},
        {"thousands points alone",
         "EAN;NetPrice\r\n5700000000017;1.250\r\n",
         {Danish},
         {Pricing("5700000000017", 0, 0, 1250)},
         {},
         {u"Kolonnen \"NetPrice\" er læst med punktum som tusindtalsseparator: 1.250 er læst som 1250."_s}},
        {"thousands points alone, American",
         "EAN;NetPrice\r\n5700000000017;1.250\r\n",
         {American},
         {Pricing("5700000000017", 0, 0, 1.25)},
         {},
         {}},
    };
    // Files without groups ask before the agreement's go.
    const TAnswersYes User;
    for (const TCase& Case : Cases) {
        for (const QLocale& Locale : Case.Locales) {
            SCOPED_TRACE(Case.Name + (" " + Locale.name().toStdString()));
            const TProgramLocale Program(Locale);
            Import(WriteFile(u"priser.csv"_s, Case.Bytes));
            ASSERT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
            EXPECT_EQ(Pricings(), Case.Pricings);
            EXPECT_EQ(Groups(), Case.Groups);
            EXPECT_EQ(EndNotes(), Locale == Danish ? Case.DanishNotes : QStringList());
        }
    }

    // The discount-group file's discounts, which fail a row that is no number.
    for (const QLocale& Locale : {Danish, American}) {
        SCOPED_TRACE(Locale.name().toStdString());
        const TProgramLocale Program(Locale);
        Import(WriteFile(u"grupper.csv"_s, "GroupNumber;Text;Discount\r\n1;A;35.000\r\n2;B;12.5\r\n"));
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
        EXPECT_EQ(Groups(), std::vector<QVariantList>({{u"1"_s, u"A"_s, 35.0}, {u"2"_s, u"B"_s, 12.5}}));
        EXPECT_EQ(EndNotes(), Locale == Danish
                                  ? QStringList({u"Kolonnen \"Discount\" er læst med punktum som "
                                                 "decimaltegn."_s})
                                  : QStringList());
    }
}

// One supplier file saved in three encodings stores the same texts; the decision is the whole
// file's, so a lone ANSI byte far down a file that begins in UTF-8 makes it all ANSI.
TEST_F(DiscountWizard, AFileIsReadInTheEncodingItWasSavedIn)
{
    const QString Text =
        u"EAN;Text;NetPrice;DiscountGroupNumber;DiscountGroupName\r\n"
        "5700000000017;Føringsveje;1;110;Ærø\r\n5700000000024;Stikdåse;2;120;Stikdåse\r\n"_s;
    const std::pair<const char*, QByteArray> Encodings[] = {
        {"UTF-8 with the mark", "\xEF\xBB\xBF" + Text.toUtf8()},
        {"UTF-8 without the mark", Text.toUtf8()},
        {"Windows-1252", Text.toLatin1()},
    };
    for (const auto& [Name, Bytes] : Encodings) {
        SCOPED_TRACE(Name);
        Import(WriteFile(u"priser.csv"_s, Bytes));
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
        EXPECT_EQ(Pricings(),
                  std::vector<QVariantList>({{u"5700000000017"_s, u"Føringsveje"_s, 0.0, 0.0, 1.0},
                                             {u"5700000000024"_s, u"Stikdåse"_s, 0.0, 0.0, 2.0}}));
        EXPECT_EQ(Groups(),
                  std::vector<QVariantList>({{u"110"_s, u"Ærø"_s, 0.0}, {u"120"_s, u"Stikdåse"_s, 0.0}}));
    }

    QByteArray Mixed = "EAN;Text;NetPrice;DiscountGroupNumber;DiscountGroupName\r\n"
                       "5700000000017;" +
                       u"Føringsveje"_s.toUtf8() + ";1;;\r\n";
    for (int Row = 2; Row <= 10000; ++Row)
        Mixed += ";;;110;Kabler\r\n";
    Mixed += "5700000000024;R\xF8r;2;;\r\n";
    Import(WriteFile(u"priser.csv"_s, Mixed));
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->EndSheet());
    EXPECT_EQ(Pricings(), std::vector<QVariantList>({{u"5700000000017"_s, u"FÃ¸ringsveje"_s, 0.0, 0.0, 1.0},
                                                     {u"5700000000024"_s, u"Rør"_s, 0.0, 0.0, 2.0}}));
}

} // namespace
