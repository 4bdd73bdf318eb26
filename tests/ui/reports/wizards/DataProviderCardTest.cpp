/*
 * Drives the data provider card as a user does and checks its fields, its sorted grid of discount
 * group definitions and the import started from it. The fixture keeps one card at a time. A test
 * opens it on a provider, reads the grid's ids through the exposer, and may press the import
 * button with a callback already waiting to operate the modal wizard. Expected ids are compared as
 * whole lists, so an extra, missing or misplaced row fails.
 */
#include "ui/reports/wizards/WizardWorld.h"

#include "ui/reports/wizards/DataProviderEditForm.h"
#include "ui/reports/wizards/DiscountImportWizardForm.h"
#include "ui/reports/wizards/ImportWizards.h"

#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/binding/InstantExposer.h"
#include "platform/persistence/InstantSQLite.h"
#include "ui/project/dialogs/ImportDoors.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

class DataProviderCard : public WizardWorld
{
protected:
    void SetUp() override
    {
        WizardWorld::SetUp();
        InstallImportWizards();
    }
    void TearDown() override
    {
        // The form is destroyed before the import doors are emptied and the base fixture is torn
        // down.
        Card.reset();
        ImportDoors() = {};
        WizardWorld::TearDown();
    }
    TDataProviderEditForm& Open(TDataProvider* Provider)
    {
        // Assigning Card destroys the form of an earlier call, so a reference returned before must
        // not be used after a second Open.
        Card = TCustomEditForm::CreateEditForm(Provider);
        auto* Form = qobject_cast<TDataProviderEditForm*>(Card.get());
        EXPECT_NE(Form, nullptr);
        Form->Prepare(Provider);
        Form->show();
        return *Form;
    }
    static QStringList Ids(const TInstantExposer& Rows)
    {
        QStringList Result;
        for (int Row = 0; Row < Rows.RecordCount(); ++Row)
            Result << Rows.ObjectAt(Row)->Id();
        return Result;
    }
    // Runs the wizard the card opens on File, or cancels it; the supplier it was given.
    TSupplier* Import(TDataProviderEditForm& Form, const QString& File)
    {
        TSupplier* Given = nullptr;
        bool Shown = false;
        // Registered before the click below, which returns only once the wizard has closed; that
        // is why the callback can capture these locals by reference and Given is final afterwards.
        WhenModal([&](QWidget& Modal) {
            auto* Wizard = qobject_cast<TDiscountGroupDefinitionImportWizardForm*>(&Modal);
            ASSERT_NE(Wizard, nullptr);
            Shown = true;
            Given = Wizard->Supplier();
            EXPECT_EQ(Wizard->DataProvider(), Form.DataProvider());
            if (File.isEmpty()) {
                Wizard->CancelButton()->click();
                return;
            }
            Wizard->SetFileName(File);
            // One click leaves the file page, one runs the import from the confirmation page, and
            // one finishes the wizard.
            for (int Page = 0; Page < 3; ++Page)
                Wizard->OkButton()->click();
        });
        Form.DiscountGroupImportButton()->click();
        // Tells a wizard that was given no supplier from one that never opened, since Given is
        // null in both cases.
        EXPECT_TRUE(Shown);
        return Given;
    }

    std::unique_ptr<TCustomEditForm> Card;
};

TEST_F(DataProviderCard, TheCardShowsTheProviderWithItsSortedDefinitions)
{
    TInstantPtr<TDataProvider> Ravnsborg = GlobalObjects().FindOrCreateDataProvider(u"1100017"_s, QString());
    TDataProviderEditForm& Form = Open(Ravnsborg.get());
    QAbstractItemModelTester Tester(&Form.DiscountGroupExposer());
    EXPECT_EQ(Form.windowTitle(), u"Datakilde"_s);
    EXPECT_EQ(Form.NumberEdit()->text(), u"1100017"_s);
    // Means something only because Open has shown the form: children of a hidden window report
    // themselves invisible too.
    EXPECT_FALSE(Form.CategoryEdit()->isVisible());
    EXPECT_FALSE(Form.CategoryLabel()->isVisible());
    EXPECT_FALSE(Form.ProductGroupImportButton()->isEnabled());
    Form.SetReadOnly(false);
    EXPECT_FALSE(Form.ProductGroupImportButton()->isEnabled()) << "product groups are never imported here";
    EXPECT_EQ(Form.GroupTabs()->currentIndex(), 0);
    const QStringList Shown = Ids(Form.DiscountGroupExposer());
    // An empty list equals its sorted copy, so without rows the order check would pass without
    // testing anything.
    ASSERT_FALSE(Shown.isEmpty());
    QStringList Sorted = Shown;
    // Ids sort as text, so "10" would come before "9".
    Sorted.sort();
    EXPECT_EQ(Shown, Sorted);
}

TEST_F(DataProviderCard, DefinitionsAreImportedWithOrWithoutAUserSupplier)
{
    // The rows stand as 902, 901, so the expected 901, 902 cannot come from file order alone.
    const QString File =
        WriteFile(u"groups.csv"_s, "GroupNumber;Text;Discount\r\n902;Rør;5\r\n901;Kabler;12\r\n");
    TInstantPtr<TDataProvider> Ravnsborg = GlobalObjects().FindOrCreateDataProvider(u"1100017"_s, QString());
    TDataProviderEditForm& Form = Open(Ravnsborg.get());
    EXPECT_EQ(Import(Form, File), GlobalObjects().FindSupplier(u"1100017"_s).get());
    EXPECT_EQ(Ids(Form.DiscountGroupExposer()), QStringList({u"901"_s, u"902"_s}));

    TInstantPtr<TDataProvider> Fresh = GlobalObjects().FindOrCreateDataProvider(u"9000009"_s, u"Ny"_s);
    Fresh->Store();
    // Without this precondition, the null supplier expected from the import below would prove
    // nothing about providers lacking one.
    ASSERT_FALSE(GlobalObjects().FindSupplier(u"9000009"_s));
    TDataProviderEditForm& Other = Open(Fresh.get());
    EXPECT_EQ(Import(Other, File), nullptr);
    EXPECT_EQ(Ids(Other.DiscountGroupExposer()), QStringList({u"901"_s, u"902"_s}));
}

TEST_F(DataProviderCard, ACancelledImportStillRefreshesTheGrid)
{
    TInstantPtr<TDataProvider> Ravnsborg = GlobalObjects().FindOrCreateDataProvider(u"1100017"_s, QString());
    TDataProviderEditForm& Form = Open(Ravnsborg.get());
    const int Before = Form.DiscountGroupExposer().RecordCount();
    TInstantPtr<TDiscountGroupDefinition> Added = InstantCreate<TDiscountGroupDefinition>();
    Added->SetId(u"999"_s);
    // Added straight to the provider while the card is open; the count is read again only after
    // the cancelled wizard, giving Before + 1.
    Ravnsborg->AddDiscountGroupDefinition(Added);
    Import(Form, QString());
    EXPECT_EQ(Form.DiscountGroupExposer().RecordCount(), Before + 1);
}

} // namespace
