#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SubjectShopperTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallCatalogueForms(); }
    // Opens the window on Text; User acts on it while it is shown.
    bool Run(TSubjectShopperForm& Form, const QString& Text, const std::function<void()>& User)
    {
        WhenModal([User, &Form](QWidget&) {
            User();
            if (Form.isVisible())
                Form.reject();
        });
        return Form.ExecuteSubjectShopper(0, Text, nullptr, nullptr);
    }
    TDemoCatalogueState State;
};

TEST_F(SubjectShopperTest, WithoutHandlerTheWindowOnlyShowsSubjects)
{
    TSubjectShopperForm Form;
    EXPECT_FALSE(Form.TransferButton()->isVisibleTo(&Form));
    EXPECT_FALSE(Form.TransferCopyButton()->isVisibleTo(&Form));
    EXPECT_FALSE(Run(Form, u"zzz-ingen"_s, [] {}));
    EXPECT_EQ(Form.SearchView()->SearchEdit()->selectedText(), u"zzz-ingen"_s)
        << "a text that finds nothing stays selected in the search edit";
}

TEST_F(SubjectShopperTest, TransferOfAnEmptyBasketTakesTheSelectedSubjectAndCopyKeepsTheBasket)
{
    TSubjectShopperForm Form;
    int Taken = 0;
    Form.SetTransferHandler([&Taken](TSubjectShopper& Sender) {
        if (Sender.Accepted())
            Taken += Sender.Basket()->GetNodeCount();
        Sender.TransferDone();
    });
    EXPECT_TRUE(Form.TransferButton()->isVisibleTo(&Form));
    EXPECT_TRUE(Run(Form, u"1001010000107"_s, [&Form] { Form.TransferAction()->trigger(); }));
    EXPECT_EQ(Taken, 1);
    EXPECT_EQ(Form.Basket()->GetNodeCount(), 0) << "\"&Overfør\" empties the basket";

    EXPECT_TRUE(Run(Form, u"1001010000114"_s, [&Form] {
        Form.BasketAddAction()->trigger();
        Form.TransferCopyAction()->trigger();
    }));
    EXPECT_EQ(Taken, 2);
    EXPECT_EQ(Form.Basket()->GetNodeCount(), 1) << "\"&Kopier\" keeps it for the next run";
    // An empty basket with nothing to add transfers nothing.
    Form.BasketClearAction()->trigger();
    EXPECT_FALSE(Run(Form, u"zzz-ingen"_s, [&Form] { Form.TransferAction()->trigger(); }));
    EXPECT_EQ(Taken, 2);
}

TEST_F(SubjectShopperTest, AnEmptyPriceBookHidesItsTab)
{
    TSubjectShopperForm Form;
    EXPECT_FALSE(Form.HasPage(TSubjectShopper::spPricebook));
    EXPECT_FALSE(Form.LookupPageControl()->isTabVisible(TSubjectShopper::spPricebook));
}

} // namespace
