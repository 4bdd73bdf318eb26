/*
 * Checks the lookup dialogs for subjects, trade groups, element statuses and discount groups over
 * the demo catalogue, from the query built for a typed text to the object handed back. Most tests
 * set a form up in code and read its data set or selection directly. Where a call opens a modal
 * window, the answer is arranged before the call, since the call returns only when the window
 * closes. Discount group tests also need the demo user database, which their own fixture connects
 * after the catalogue forms are installed.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/DiscountGroupLookupForm.h"
#include "ui/catalogue/ElementStatusPicker.h"
#include "ui/catalogue/ModalScript.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectLookupForm.h"
#include "ui/catalogue/TradeGroupLookupForm.h"
#include "ui/catalogue/UserDatabase.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/SubjectWizardForm.h"

#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/forms/ModalHelper.h"

#include "platform/persistence/InstantSQLite.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LookupFormsTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallCatalogueForms(); }
    static QStringList Classes(const TSelectorDataSet& DataSet)
    {
        // Duplicates are removed and the names sorted, so a comparison does not depend on the
        // order or number of hits.
        QStringList Result;
        for (int I = 0; I < DataSet.ObjectCount(); ++I)
            Result << DataSet.Objects(I)->ClassName();
        Result.removeDuplicates();
        Result.sort();
        return Result;
    }
    TDemoCatalogueState State;
};

TEST_F(LookupFormsTest, LookupQueriesBindTheTextAndKeepItsWildcards)
{
    // Each case pairs a typed text and a class with the command and the bound pattern. The text
    // appears only in the pattern, never in the command, and TElement adds no class condition.
    struct TCase
    {
        QString Text, Class, Command, Pattern;
    } Cases[] = {
        {u"4711"_s, u"TProduct"_s,
         u"SELECT * FROM ANY TElement WHERE (Class = :Class) AND ((Id LIKE :Pattern) OR (Alias LIKE :Pattern))"_s,
         u"4711%"_s},
        {u"1_0%"_s, u"TElement"_s,
         u"SELECT * FROM ANY TElement WHERE ((Id LIKE :Pattern) OR (Alias LIKE :Pattern))"_s, u"1_0%%"_s},
        {u"a\" OR \"1\"=\"1"_s, u"TElement"_s,
         u"SELECT * FROM ANY TElement WHERE ((Id LIKE :Pattern) OR (Alias LIKE :Pattern))"_s,
         u"a\" OR \"1\"=\"1%"_s},
    };
    // One % is appended to the text as typed: 4711 becomes 4711%, and 1_0% becomes 1_0%% because
    // its own wildcards are kept. Quotes pass through unchanged, as they are part of a parameter
    // value.
    for (const TCase& Case : Cases) {
        const TSubjectQuery Query = BuildLookupQuery(Case.Text, Case.Class);
        EXPECT_EQ(Query.Command, Case.Command) << Case.Text.toStdString();
        EXPECT_EQ(Query.Parameters.value(u"Pattern"_s).toString(), Case.Pattern) << Case.Text.toStdString();
    }
    // Six digits take another path: an exact match on ShortNumber in TProduct, without a wildcard,
    // even though TElement was asked for.
    const TSubjectQuery Short = BuildLookupQuery(u"123456"_s, u"TElement"_s);
    EXPECT_EQ(Short.Command, u"SELECT * FROM TProduct WHERE ShortNumber = :Number"_s);
    EXPECT_EQ(Short.Parameters.value(u"Number"_s), u"123456"_s);
}

TEST_F(LookupFormsTest, ProductLookupListsOnlyProductsAndATypedQuoteCannotWidenIt)
{
    TProductLookupForm Products;
    TSubjectLookupForm Subjects;
    // The tester watches the model through the searches below. It is declared after the form, so
    // it is gone before the model is.
    QAbstractItemModelTester Tester(&Products.DataSet().Exposer());
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (TSubjectLookupForm* Form : {static_cast<TSubjectLookupForm*>(&Products), &Subjects}) {
        Form->SetSearchText(u"10"_s);
        Form->Search();
    }
    EXPECT_EQ(Classes(Products.DataSet()), QStringList{u"TProduct"_s});
    // The prefix 10 matches more than is shown; the result stops at 50.
    EXPECT_EQ(Products.DataSet().ObjectCount(), 50) << "the lookup's cap";
    // The general lookup finds the labour of the same leading digits.
    Subjects.SetSearchText(u"1011"_s);
    Subjects.Search();
    EXPECT_TRUE(Classes(Subjects.DataSet()).contains(u"TLabour"_s));
    // Pasted into the old query text, this would have ended the literal and listed labour.
    for (const QString& Text : {u"1011\") OR (Class = \"TLabour"_s, u"\" OR \"\"=\""_s}) {
        Products.SetSearchText(Text);
        Products.Search();
        // The whole text is a single pattern to compare with, so its quotes and OR match no number
        // or alias.
        EXPECT_EQ(Products.DataSet().ObjectCount(), 0) << Text.toStdString();
    }
    EXPECT_TRUE(Products.SearchTextEdit()->hasSelectedText() ||
                Products.SearchTextEdit()->selectedText() == Products.SearchText())
        << "a search without result keeps the text selected for retyping";
    // The full text is selected, so the next key typed replaces it.
    EXPECT_EQ(Products.SearchTextEdit()->selectedText(), Products.SearchText());
    EXPECT_EQ(Products.Product(), nullptr);
}

TEST_F(LookupFormsTest, SearchButtonNeedsATextAndAnEarlierResultCanStillBeTaken)
{
    TSubjectLookupForm Form;
    Form.SetSearchText(u"1001010000107"_s);
    Form.Search();
    ASSERT_EQ(Form.DataSet().ObjectCount(), 1);
    // An empty text disables searching once the actions are updated.
    Form.SearchTextEdit()->clear();
    Form.UpdateActions();
    EXPECT_FALSE(Form.SearchButton()->isEnabled());
    Form.SetSearchText(u"1001010000107"_s);
    // LookupSubject opens the form modally, so the Ok that accepts the hit is arranged first.
    WhenModal([&Form](QWidget&) { Form.OkAction()->trigger(); });
    EXPECT_TRUE(Form.LookupSubject(u"1001010000107"_s));
    ASSERT_NE(Form.Subject(), nullptr);
    EXPECT_EQ(Form.Subject()->Id(), u"1001010000107"_s);
}

TEST_F(LookupFormsTest, TradeGroupLookupListsAndLocatesTheGroups)
{
    TTradeGroupLookupForm Form;
    // A group is selected as soon as the form exists, without a search.
    ASSERT_NE(Form.SelectedTradeGroup(), nullptr);
    EXPECT_EQ(Form.SelectedTradeGroup()->Code(), u"1000"_s);
    // The connector returns the base type. The class name passed here is what makes the cast below
    // valid, and the pointer keeps the object alive while the form locates it.
    TInstantPtr<TInstantObject> Installation =
        GlobalObjects().GetPublicDataContext().Connector()->RetrieveObject(u"TTradeGroup"_s, u"1010"_s);
    Form.LocateTradeGroup(static_cast<TTradeGroup*>(Installation.get()));
    ASSERT_NE(Form.SelectedTradeGroup(), nullptr);
    EXPECT_EQ(Form.SelectedTradeGroup()->Text(), u"Installation"_s);
}

TEST_F(LookupFormsTest, StatusPickerNamesTheSixStatusesAndReadsNoNumberAsNone)
{
    TElementStatusPickerForm Picker;
    EXPECT_EQ(Picker.windowTitle(), u"Skift status"_s);
    // A fresh picker has no status, which reads as 0.
    EXPECT_EQ(Picker.Status(), 0);
    Picker.SetStatus(esExamine);
    EXPECT_EQ(Picker.StatusEdit()->currentText(), u"Undersøges"_s);
    EXPECT_EQ(Picker.Status(), 5);
    // Index -1 is a combo box without a choice; it has to read as 0 again and not keep the earlier
    // 5.
    Picker.StatusEdit()->setCurrentIndex(-1);
    EXPECT_EQ(Picker.Status(), 0);
}

class DiscountGroupLookupTest : public LookupFormsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp is called explicitly because this override replaces it.
        LookupFormsTest::SetUp();
        ConnectDemoUserDatabase();
    }
    TInstantPtr<TSupplier> Supplier(const QString& Id) { return GlobalObjects().FindSupplier(Id); }
};

TEST_F(DiscountGroupLookupTest, FixedSupplierOffersOnlyItsGroupsAndIgnoresAnotherSuppliers)
{
    TInstantPtr<TSupplier> Ravnsborg = Supplier(u"1100017"_s);
    TInstantPtr<TSupplier> Kattegat = Supplier(u"1200024"_s);
    ASSERT_TRUE(Ravnsborg && Kattegat);
    // Passing a supplier fixes the form to it; the supplier panel and the splitter handle are then
    // hidden.
    TDiscountGroupLookupForm Form(nullptr, Ravnsborg.get());
    QAbstractItemModelTester Tester(Form.LookupGrid()->model());
    Form.show();
    // Even and odd heights are tried while the supplier panel is hidden, so resizing must neither
    // fail nor bring it back.
    for (int Height : {300, 301, 500})
        Form.resize(438, Height);
    EXPECT_FALSE(Form.SupplierPanel()->isVisible());
    // In a QSplitter handle 0 is always hidden; handle 1 is the one between the two panes.
    EXPECT_FALSE(Form.Splitter()->handle(1)->isVisible());
    ASSERT_NE(Form.DiscountGroup(), nullptr);
    EXPECT_EQ(Form.DiscountGroup()->GroupNumber(), u"000000"_s) << "sorted by number";
    TInstantPtr<TDiscountGroup> Other = Kattegat->GetDefaultDiscountGroup();
    TInstantPtr<TDiscountGroup> Own = Ravnsborg->FindDiscountGroup(u"130"_s);
    ASSERT_TRUE(Own);
    // The group belongs to the other supplier, so the selection stays on 000000. The next call,
    // with one of the fixed supplier's own groups, does move it.
    Form.SetDiscountGroup(Other.get());
    EXPECT_EQ(Form.DiscountGroup()->GroupNumber(), u"000000"_s);
    Form.SetDiscountGroup(Own.get());
    EXPECT_EQ(Form.DiscountGroup()->GroupNumber(), u"130"_s);
}

TEST_F(DiscountGroupLookupTest, FreeLookupFollowsTheSupplierAndSplitsTheHeightEqually)
{
    TInstantPtr<TSupplier> Kattegat = Supplier(u"1200024"_s);
    ASSERT_TRUE(Kattegat);
    TDiscountGroupLookupForm Form;
    QAbstractItemModelTester Tester(Form.SupplierGrid()->model());
    Form.show();
    // The heights measured below are reliable only once the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ASSERT_NE(Form.CurrentSupplier(), nullptr);
    EXPECT_EQ(Form.CurrentSupplier()->Id(), u"0000001"_s) << "the first number";
    TInstantPtr<TDiscountGroup> Group = Kattegat->FindDiscountGroup(u"K3"_s);
    ASSERT_TRUE(Group);
    // Without a fixed supplier, setting a group first moves the supplier grid to the group's owner
    // and then selects the group there.
    Form.SetDiscountGroup(Group.get());
    EXPECT_EQ(Form.CurrentSupplier()->Id(), u"1200024"_s);
    ASSERT_NE(Form.DiscountGroup(), nullptr);
    EXPECT_EQ(Form.DiscountGroup()->Id(), Group->Id());
    // Two neighbouring heights give one even and one odd remainder. With 251 pixels left the
    // supplier panel gets 251 / 2 = 125 and the lookup grid 126, hence the exact check on one and
    // "at least" on the other.
    for (int Height : {301, 302}) {
        Form.resize(438, Height);
        QApplication::processEvents();
        const int Remaining = Form.height() - Form.MainToolBar()->height() - Form.Splitter()->handleWidth();
        EXPECT_EQ(Form.SupplierPanel()->height(), Remaining / 2) << Height;
        EXPECT_GE(Form.LookupGrid()->height(), Form.SupplierPanel()->height()) << Height;
    }
}

// The subject wizard's "..." picks the new material's discount group in the lookup; Cancel there
// keeps the group shown.
TEST_F(DiscountGroupLookupTest, TheSubjectWizardsButtonPicksTheNewMaterialsDiscountGroup)
{
    TInstantPtr<TSupplier> Kattegat = Supplier(u"1200024"_s);
    ASSERT_TRUE(Kattegat);
    TInstantPtr<TDiscountGroup> Group = Kattegat->FindDiscountGroup(u"K3"_s);
    ASSERT_TRUE(Group);
    // Declared before the wizard, so the project outlives the form that refers to it.
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    auto Wizard = CreateForm<TSubjectWizardForm>();
    Wizard->SetProject(Project.get());
    Wizard->SetNumber(u"M1"_s);
    Wizard->show();
    Wizard->CreateNewSubjectRadioButton->setChecked(true);
    // The first Ok leads on to the fields of the new subject; only the second one, at the end,
    // makes the product.
    Wizard->OkButton()->click();
    Wizard->SubjectTypeEdit->setCurrentIndex(0);
    Wizard->SubjectTextEdit->setText(u"Ny lampe"_s);
    ASSERT_TRUE(Wizard->SubjectDiscountGroupLookupButton->isVisible());
    ASSERT_TRUE(Wizard->SubjectDiscountGroupLookupButton->isEnabled());
    // Kept to prove that Cancel in the lookup changes nothing.
    const QString Shown = Wizard->SubjectDiscountGroupEdit->text();
    TModalScript Script;
    // Two clicks on the button open two lookups, answered in this order: the first is cancelled,
    // the second takes group K3. The script polls by timer, so it works while click is still
    // waiting for the modal window.
    Script
        .Then<TDiscountGroupLookupForm>(
            [](TDiscountGroupLookupForm& Lookup) { Lookup.CancelAction()->trigger(); })
        .Then<TDiscountGroupLookupForm>([&Group](TDiscountGroupLookupForm& Lookup) {
            Lookup.SetDiscountGroup(Group.get());
            Lookup.OkAction()->trigger();
        });
    Wizard->SubjectDiscountGroupLookupButton->click();
    EXPECT_EQ(Wizard->SubjectDiscountGroupEdit->text(), Shown);
    Wizard->SubjectDiscountGroupLookupButton->click();
    // Both answers must have been used; otherwise one of the clicks opened no lookup.
    EXPECT_TRUE(Script.Done()) << Script.Answered.join(u", "_s).toStdString();
    EXPECT_EQ(Wizard->SubjectDiscountGroupEdit->text(), Group->Caption());
    Wizard->UpdateActions();
    Wizard->OkButton()->click();
    // The result is cast to TProduct, as the type at index 0 is expected to make a material. Its
    // discount group is compared by Id, which shows that the choice reached the object and not
    // just the edit field.
    auto* Made = InstantCast<TProduct>(Wizard->GetResult());
    ASSERT_NE(Made, nullptr);
    ASSERT_NE(Made->GetDiscountGroup(), nullptr);
    EXPECT_EQ(Made->GetDiscountGroup()->Id(), Group->Id());
}

} // namespace
