/*
 * Checks the supplier browser and the supplier card against fresh copies of the demo databases,
 * since several tests change supplier data. A test fetches a supplier by its id, lets the factory
 * create the card for it and calls Prepare, which loads the pages and decides what can be edited.
 * A pending system update has to be in place before the forms are created, because it locks them.
 * Stored rows are counted on the supplier itself and compared with what the grids show.
 */
#include "ui/catalogue/ArticlePricingGrid.h"
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/ProductEditForm.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SupplierBrowseForm.h"
#include "ui/catalogue/SupplierEditForm.h"
#include "ui/catalogue/UserDatabase.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "platform/persistence/InstantSQLite.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// State is built before SetUp runs and installs the global objects that SetUp, the helpers and the
// forms reach through GlobalObjects(). It is released only after TearDown.
class SupplierFormsTest : public ::testing::Test
{
protected:
    // State has already connected the public catalogue; this adds the user database, replacing the
    // file at its path so that no test sees another's changes.
    void SetUp() override
    {
        InstallCatalogueForms();
        ConnectDemoUserDatabase();
    }
    // Switches off what PendUpdate switched on, while the global objects still exist, so that no
    // later test starts out locked.
    void TearDown() override { GlobalObjects().GetPreferences().SetAutoUpdate(false); }

    // A system update waits in a folder of its own with a user database newer than ours. Its
    // time is set, not left to the write: a file written within the same clock tick as ours
    // carries the same time, and the time can only be set while the file is open.
    void PendUpdate()
    {
        // One day is far more than any file system's time resolution, so the waiting database is
        // clearly the newer one.
        const QDateTime Ours = QFileInfo(GlobalObjects().GetUserDatabasePath()).lastModified();
        QFile File(FUpdates.filePath(u"Quorva.prvdb"_s));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        ASSERT_TRUE(File.setFileTime(Ours.addDays(1), QFileDevice::FileModificationTime));
        File.close();
        TPreferences& Preferences = GlobalObjects().GetPreferences();
        Preferences.SetUpdatePath(FUpdates.path());
        // The waiting file carries the same file name as the database entry in this list; keep the
        // two in step.
        Preferences.SetUpdateFiles(u"\"C:\\Quorva\\Quorva.prvdb\";Quorva.inf"_s);
        Preferences.SetAutoUpdate(true);
    }
    // Compares ids and not object pointers, so the answer does not depend on whether the list
    // holds the same instance as the caller.
    static bool Listed(TSupplierBrowseForm& Form, const QString& Id)
    {
        TInstantExposer& Rows = *Form.GetDataSet();
        for (int Row = 0; Row < Rows.RecordCount(); ++Row)
            if (Rows.ObjectAt(Row)->Id() == Id)
                return true;
        return false;
    }
    TDemoCatalogueState State;
    QTemporaryDir FUpdates;
};

TEST_F(SupplierFormsTest, DeletingAProvidersSupplierResetsItToTheProvider)
{
    std::unique_ptr<TSupplierBrowseForm> Form = CreateForm<TSupplierBrowseForm>();
    // Watches the list model for the rest of the test, so it has to be attached before the
    // deletion changes the rows.
    QAbstractItemModelTester Tester(Form->GetDataSet());
    TInstantPtr<TSupplier> Ravnsborg = GlobalObjects().FindSupplier(u"1100017"_s);
    // Without own data to begin with, the reset below would prove nothing.
    ASSERT_TRUE(Ravnsborg && Ravnsborg->IsCustomized());
    ASSERT_GT(Ravnsborg->CountOwnRows(u"TArticlePricing"_s), 0);
    EXPECT_EQ(Form->GetDataSet()->FieldByName(u"DisplayNumber"_s).ValueOf(Ravnsborg.get()).toString(),
              Ravnsborg->DisplayNumber());
    TScriptedInteraction User;
    // DeleteObject asks before it deletes, so the answer has to be ready first.
    User.AnswerConfirm(true);
    EXPECT_TRUE(Form->DeleteObject(Ravnsborg.get()));
    EXPECT_TRUE(User.Log.contains(u"confirm: Slet egne data for \"Ravnsborg El-Engros A/S\"?"_s));
    EXPECT_TRUE(Listed(*Form, u"1100017"_s)) << "a provider's supplier stays";
    // The supplier fetched before the deletion is checked itself: its own prices are gone, while
    // it has discount groups again.
    EXPECT_FALSE(Ravnsborg->IsCustomized());
    EXPECT_EQ(Ravnsborg->CountOwnRows(u"TArticlePricing"_s), 0);
    EXPECT_GT(Ravnsborg->CountOwnRows(u"TDiscountGroup"_s), 0) << "the provider's groups come back";
}

TEST_F(SupplierFormsTest, NewSupplierCardShowsNoAgreementsUntilStored)
{
    // Created on the user database's connector but not stored, which is what makes the card treat
    // it as new.
    TInstantPtr<TSupplier> Fresh =
        InstantCreate<TSupplier>(GlobalObjects().GetUserDataContext().Connector());
    std::unique_ptr<TCustomEditForm> Card = TCustomEditForm::CreateEditForm(Fresh.get());
    auto* Supplier = qobject_cast<TSupplierEditForm*>(Card.get());
    ASSERT_NE(Supplier, nullptr);
    Supplier->Prepare(Fresh.get());
    QTabWidget* Pages = Supplier->PageControl();
    EXPECT_FALSE(Pages->isTabVisible(Pages->indexOf(Supplier->AgreementsSheet())));
    // The card is never shown, so isVisible would be false for every child. isVisibleTo tells
    // whether the button would show if the card did.
    EXPECT_FALSE(Supplier->SaveButton()->isVisibleTo(Supplier));
    EXPECT_TRUE(Supplier->ButtonPanel()->isVisibleTo(Supplier));

    TInstantPtr<TSupplier> Kattegat = GlobalObjects().FindSupplier(u"1200024"_s);
    // The same card is prepared again with a stored supplier, so Prepare must undo the hidden tab
    // and the button panel of the new one, not just set up a fresh card.
    Supplier->Prepare(Kattegat.get());
    EXPECT_TRUE(Pages->isTabVisible(Pages->indexOf(Supplier->AgreementsSheet())));
    EXPECT_EQ(Pages->currentWidget(), Supplier->AgreementsSheet());
    EXPECT_FALSE(Supplier->ButtonPanel()->isVisibleTo(Supplier));
    EXPECT_GT(Supplier->DiscountGroups().ObjectCount(), 0);
    EXPECT_FALSE(Supplier->ReadOnlyLock());
    EXPECT_TRUE(Supplier->ClearButton()->isEnabled());
}

TEST_F(SupplierFormsTest, PendingSystemUpdateLocksBrowserAndCard)
{
    // A failed assertion in PendUpdate returns only from PendUpdate; the wrapper ends this test
    // too, as without a waiting update its expectations mean nothing.
    ASSERT_NO_FATAL_FAILURE(PendUpdate());
    std::unique_ptr<TSupplierBrowseForm> Form = CreateForm<TSupplierBrowseForm>();
    Form->UpdateActions();
    EXPECT_TRUE(Form->ReadOnly());
    EXPECT_FALSE(Form->NewAction()->isEnabled());
    EXPECT_FALSE(Form->DeleteAction()->isEnabled());

    TInstantPtr<TSupplier> Ravnsborg = GlobalObjects().FindSupplier(u"1100017"_s);
    std::unique_ptr<TCustomEditForm> Card = TCustomEditForm::CreateEditForm(Ravnsborg.get());
    auto* Supplier = qobject_cast<TSupplierEditForm*>(Card.get());
    ASSERT_NE(Supplier, nullptr);
    Supplier->Prepare(Ravnsborg.get());
    EXPECT_TRUE(Supplier->ReadOnlyLock());
    EXPECT_TRUE(Supplier->GetReadOnly());
    // Asking for write access must have no effect while ReadOnlyLock is set.
    Supplier->SetReadOnly(false);
    EXPECT_TRUE(Supplier->GetReadOnly()) << "the lock holds";
    for (QPushButton* Button : {Supplier->LoadButton(), Supplier->ClearButton(), Supplier->StandardButton()})
        EXPECT_FALSE(Button->isEnabled());
    // Locked means not editable, but still readable: prices are listed and the buttons that would
    // change them are disabled.
    EXPECT_GT(Supplier->ArticlePricings().ObjectCount(), 0) << "the agreement still shows";
    EXPECT_FALSE(
        Supplier->DiscountGroupGrid()->CanEditCell(Supplier->DiscountGroupGrid()->model()->index(0, 1)));
}

TEST_F(SupplierFormsTest, ArticlePricesShowOwnValuesAndEmptyZeros)
{
    TInstantPtr<TSupplier> Ravnsborg = GlobalObjects().FindSupplier(u"1100017"_s);
    std::unique_ptr<TCustomEditForm> Card = TCustomEditForm::CreateEditForm(Ravnsborg.get());
    auto* Supplier = qobject_cast<TSupplierEditForm*>(Card.get());
    Supplier->Prepare(Ravnsborg.get());
    TArticlePricingGrid& Grid = *Supplier->ArticlePricingGrid();
    QAbstractItemModelTester Tester(Grid.model());
    ASSERT_GT(Grid.model()->rowCount(), 0);
    // Sections are looked up by field, so the test still holds if the columns are rearranged.
    const int Ean = Grid.SectionOf(Grid.ColumnByField(u"ProductId"_s));
    const int List = Grid.SectionOf(Grid.ColumnByField(u"EffectiveListPrice"_s));
    const int Rate = Grid.SectionOf(Grid.ColumnByField(u"EffectiveDiscountRate"_s));
    for (int Row = 0; Row < Grid.model()->rowCount(); ++Row) {
        TArticlePricing* Pricing = Grid.PricingOf(Grid.model()->index(Row, 0));
        const QString EanText = Grid.CellText(Grid.model()->index(Row, Ean));
        // A 13-digit number is shown in three groups, which gives two dots. Numbers of other
        // lengths are not checked for dots.
        if (Pricing->ProductId().size() == 13) {
            EXPECT_EQ(EanText.count(u'.'), 2) << EanText.toStdString();
        }
        // The list price can be edited exactly when the status is not 0, so the read-only flag has
        // to follow each row's own status.
        EXPECT_EQ(Grid.IsCellReadOnly(Grid.model()->index(Row, List)), Pricing->Status() == 0);
        // A zero rate is left blank and not written as a percentage; other rates end in a percent
        // sign.
        if (Pricing->EffectiveDiscountRate() == 0) {
            EXPECT_EQ(Grid.CellText(Grid.model()->index(Row, Rate)), QString());
        } else {
            EXPECT_TRUE(Grid.CellText(Grid.model()->index(Row, Rate)).endsWith(u'%'));
        }
    }
}

// "Vis materiale" (Alt+Enter) on an article price opens its product's card.
TEST_F(SupplierFormsTest, ShowMaterialOnAnArticlePriceOpensTheProductsCard)
{
    TInstantPtr<TSupplier> Ravnsborg = GlobalObjects().FindSupplier(u"1100017"_s);
    std::unique_ptr<TCustomEditForm> Card = TCustomEditForm::CreateEditForm(Ravnsborg.get());
    auto* Supplier = qobject_cast<TSupplierEditForm*>(Card.get());
    Supplier->Prepare(Ravnsborg.get());
    Supplier->show();
    Supplier->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Supplier));
    // The price grid sits on a tab page and can take the focus only when that page is in front, so
    // the tab is switched before setFocus.
    Supplier->AgreementTabs()->setCurrentWidget(Supplier->ArticlePricingGrid());
    TArticlePricingGrid& Grid = *Supplier->ArticlePricingGrid();
    int Row = 0;
    // Skips the prices with status 2 and stops at the first other row. If there is none, Row
    // equals the row count and the assertion below ends the test before an invalid index is used.
    while (Row < Grid.model()->rowCount() && Grid.PricingOf(Grid.model()->index(Row, 0))->Status() == 2)
        ++Row;
    ASSERT_LT(Row, Grid.model()->rowCount()) << "a price of a catalogue product";
    Grid.setCurrentIndex(Grid.model()->index(Row, 1));
    Grid.setFocus();
    // Held in a smart pointer, so the product stays alive while the dialog opens and closes, and
    // the pointer comparison at the end is meaningful.
    const TInstantPtr<TProduct> Expected = Grid.PricingOf(Grid.currentIndex())->GetProduct();
    Supplier->UpdateActions();
    EXPECT_TRUE(Supplier->ShowProductAction()->isEnabled());
    TProduct* Opened = nullptr;
    // Registered before the key press, which returns only after the dialog is closed. Whatever
    // dialog opens is rejected, so a wrong one leaves Opened null and fails the comparison instead
    // of blocking the test.
    WhenModal([&Opened](QWidget& Modal) {
        if (auto* Editor = qobject_cast<TProductEditForm*>(&Modal))
            Opened = Editor->Product();
        qobject_cast<QDialog*>(&Modal)->reject();
    });
    QTest::keyClick(&Grid, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Opened, Expected.get());
}

// A rate or price that is no number is refused where it is typed and the cell keeps its value;
// a group number the supplier has already is refused in Danish with the number, keeps the new row
// in its edit and stores nothing of it.
TEST_F(SupplierFormsTest, BadAgreementInputIsRefusedAndNothingIsHalfStored)
{
    TInstantPtr<TSupplier> Ravnsborg = GlobalObjects().FindSupplier(u"1100017"_s);
    std::unique_ptr<TCustomEditForm> Card = TCustomEditForm::CreateEditForm(Ravnsborg.get());
    auto* Supplier = qobject_cast<TSupplierEditForm*>(Card.get());
    ASSERT_NE(Supplier, nullptr);
    Supplier->Prepare(Ravnsborg.get());
    TScriptedInteraction User;
    // The two grids have different classes and are handled through their common base, so one loop
    // covers the discount and both price fields.
    for (auto [Grid, Field] :
         {std::pair<TTrenqoCustomGrid*, QString>(Supplier->DiscountGroupGrid(), u"Discount"_s),
          std::pair<TTrenqoCustomGrid*, QString>(Supplier->ArticlePricingGrid(), u"EffectiveDiscountRate"_s),
          std::pair<TTrenqoCustomGrid*, QString>(Supplier->ArticlePricingGrid(), u"EffectiveListPrice"_s)}) {
        QAbstractItemModel& Model = *Grid->model();
        const int Section = Grid->SectionOf(Grid->ColumnByField(Field));
        int Row = 0;
        // Not every row can be edited in each column (a list price with status 0 cannot), so the
        // first editable cell is searched for. On a read-only cell the refusal would say nothing
        // about the input.
        while (Row < Model.rowCount() && !Grid->CanEditCell(Model.index(Row, Section)))
            ++Row;
        ASSERT_LT(Row, Model.rowCount()) << Field.toStdString();
        const QModelIndex Cell = Model.index(Row, Section);
        const QString Before = Grid->CellText(Cell);
        // "abc" is no number from the start, while "12,3x" begins like one with a decimal comma.
        // The second catches a parser that takes 12,3 and ignores the rest.
        for (const QString& Typed : {u"abc"_s, u"12,3x"_s})
            EXPECT_FALSE(Model.setData(Cell, Typed, Qt::EditRole))
                << Field.toStdString() << " " << Typed.toStdString();
        EXPECT_EQ(Grid->CellText(Cell), Before) << Field.toStdString();
    }

    TInstantExposer& Groups = Supplier->DiscountGroups().Exposer();
    ASSERT_GT(Groups.RecordCount(), 0);
    // Takes the number of a group already listed, so the new row is certain to collide.
    const QVariant Taken = Groups.FieldByName(u"GroupNumber"_s).ValueOf(Groups.ObjectAt(0));
    // Stored counts the supplier's own rows and Shown the rows in the list. They are kept apart
    // because a row being edited may be in the list without being stored.
    const int Stored = Ravnsborg->CountOwnRows(u"TDiscountGroup"_s);
    const int Shown = Groups.RecordCount();
    Groups.Append();
    Groups.FieldByName(u"GroupNumber"_s).SetValue(Taken);
    Groups.FieldByName(u"Text"_s).SetValue(u"Dobbelt"_s);
    try {
        // Post must throw. If it returns, ADD_FAILURE records that and the test goes on to the
        // checks below.
        Groups.Post();
        ADD_FAILURE() << "a taken group number was stored";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"Emnet \"%1\" findes allerede"_s.arg(Taken.toString()));
    }
    EXPECT_TRUE(Groups.IsEditing()) << "the row stays in its edit";
    // Checked while the row is still in its edit, so it proves that the failed Post stored
    // nothing, before Cancel could have cleaned up.
    EXPECT_EQ(Ravnsborg->CountOwnRows(u"TDiscountGroup"_s), Stored);
    // Cancel drops the row from the list, and both counts must then be what they were before
    // Append.
    Groups.Cancel();
    EXPECT_EQ(Groups.RecordCount(), Shown);
    EXPECT_EQ(Ravnsborg->CountOwnRows(u"TDiscountGroup"_s), Stored);
}

} // namespace
