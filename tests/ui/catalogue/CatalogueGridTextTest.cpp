// What the catalogue forms' grids show in their cells, under a Danish locale: each number in
// its column's display format, a percentage as the rate itself with "%" after it.
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/ProductEditForm.h"
#include "ui/catalogue/ProductPriceComparisonView.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/catalogue/SupplierEditForm.h"
#include "ui/catalogue/UserDatabase.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/binding/InstantExposer.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Used both as the default locale and to build the expected texts, so the results do not depend on
// the machine's settings.
const QLocale Danish(QLocale::Danish, QLocale::Denmark);

class CatalogueGridTextTest : public ::testing::Test
{
protected:
    // The locale comes first, so that forms made afterwards start out with Danish number formats.
    void SetUp() override
    {
        QLocale::setDefault(Danish);
        InstallCatalogueForms();
        ConnectDemoUserDatabase();
    }
    // The default locale belongs to the whole process; left Danish, it would change how later
    // tests read and write numbers.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The returned pointer holds its own reference, so the product stays alive when Found and
    // Element go out of scope.
    static TInstantPtr<TProduct> Catalogue(const QString& Number)
    {
        TInstantPtr<TElement> Element;
        TInstantPtr<TSubject> Found = FindSubject(Number, nullptr, Element);
        return TInstantPtr<TProduct>(InstantCast<TProduct>(Found.get()));
    }
    // What each row of a column shows beside what its value should show as.
    static void ExpectColumn(const TTrenqoDBGrid& Grid, const QString& Field,
                             const std::function<QString(double Value)>& Expected)
    {
        const TTrenqoGridColumn* Column = Grid.ColumnByField(Field);
        // An ASSERT leaves only this helper, not the test that called it, but the test is still
        // marked as failed.
        ASSERT_TRUE(Column) << Field.toStdString();
        const int Rows = Grid.model()->rowCount();
        // Without rows the loop would compare nothing and the test would pass unseen.
        ASSERT_GT(Rows, 0) << Field.toStdString();
        for (int Row = 0; Row < Rows; ++Row) {
            const QModelIndex Cell = Grid.NodeOfRecord(Row, Grid.SectionOf(Column));
            // The raw value and the drawn text are read separately from the same cell, so the
            // expected text is formatted here and not by the grid.
            const double Value = Cell.data(TInstantExposer::ValueRole).toDouble();
            EXPECT_EQ(Grid.CellText(Cell), Expected(Value)) << Field.toStdString() << " row " << Row;
        }
    }
    // Two decimals with Danish separators: 1234.5 becomes "1.234,50".
    static QString Amount(double Value) { return Danish.toString(Value, 'f', 2); }

    TDemoCatalogueState State;
};

TEST_F(CatalogueGridTextTest, ThePriceComparisonShowsKronerAndAWholePercent)
{
    TInstantPtr<TProduct> Product = Catalogue(u"1001010000128"_s);
    TProductPriceComparisonViewForm View;
    View.SetProduct(Product.get());
    ExpectColumn(*View.PriceInfoGrid(), u"Price"_s, Amount);
    ExpectColumn(*View.PriceInfoGrid(), u"Deviation"_s,
                 [](double Value) -> QString { return QString::number(std::lround(Value)) + u'%'; });
    // The largest deviation is a percentage already, as the tolerance is.
    const double Largest = Product->GetPriceVariation(false);
    // A value above 1 makes the check meaningful: 12.4 must read "12%", and neither "0%" nor
    // "1240%" would match.
    ASSERT_GT(Largest, 1);
    EXPECT_EQ(View.MaxDifferenceEdit()->text(), QString::number(std::lround(Largest)) + u'%');
}

TEST_F(CatalogueGridTextTest, TheAssembliesShowTheirMaterialPriceInKroner)
{
    TInstantPtr<TProduct> Product = Catalogue(u"1002010000541"_s);
    std::unique_ptr<TCustomEditForm> Created = TCustomEditForm::CreateEditForm(Product.get());
    auto& Form = dynamic_cast<TProductEditForm&>(*Created);
    // Prepare fills the form without showing it, which is enough for the grid's texts to be read.
    Form.Prepare(Product.get());
    ExpectColumn(*Form.AssemblyGrid(), u"ArticlePrice"_s, Amount);
    // The form was never run modally, so the edit begun by Prepare is ended here by hand.
    Form.CancelChanges();
}

TEST_F(CatalogueGridTextTest, TheSupplierCardShowsItsGroupsDiscountsAsPercentages)
{
    TInstantPtr<TSupplier> Ravnsborg = GlobalObjects().FindSupplier(u"1100017"_s);
    std::unique_ptr<TCustomEditForm> Card = TCustomEditForm::CreateEditForm(Ravnsborg.get());
    auto* Supplier = qobject_cast<TSupplierEditForm*>(Card.get());
    ASSERT_TRUE(Supplier);
    // The card is filled without being shown, and the groups' discounts are then read from its
    // grid.
    Supplier->Prepare(Ravnsborg.get());
    // A discount of 32 reads "32,00%", not 3200.
    ExpectColumn(*Supplier->DiscountGroupGrid(), u"Discount"_s,
                 [](double Value) -> QString { return Danish.toString(Value, 'f', 2) + u'%'; });
}

TEST_F(CatalogueGridTextTest, TheBasketShowsTheMaterialPriceInKroner)
{
    TSubjectShopperForm Form;
    // The comparison sits in a handler, so this flag is what proves that it ran to the end and no
    // failed step was skipped over.
    bool Checked = false;
    WhenModal([&](QWidget&) {
        // The basket grid needs a line before there is a price to compare, so the found product is
        // added first.
        Form.BasketAddAction()->trigger();
        ExpectColumn(*Form.BasketGrid(), u"Price.Article.List"_s, Amount);
        Checked = true;
        // Closing the shopper lets ExecuteSubjectShopper return.
        Form.reject();
    });
    Form.ExecuteSubjectShopper(0, u"1001010000128"_s, nullptr, nullptr);
    EXPECT_TRUE(Checked);
}

} // namespace
