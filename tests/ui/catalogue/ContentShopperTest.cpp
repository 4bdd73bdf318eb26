#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/views/ContentFixture.h"

#include "Common/Model/project/Folder.h"
#include "foundation/forms/ModalHelper.h"

#include <QAction>

namespace {

// The content page with the catalogue's shopper behind "&Emne opslag..." and the subject errors.
class ContentShopperTest : public ContentViewTest
{
protected:
    void SetUp() override
    {
        ContentViewTest::SetUp();
        InstallCatalogueForms();
    }
    // Acts on the modal window of class T once it shows.
    template <class T>
    void WhenShown(std::function<void(T&)> User, int Tries = 200)
    {
        QTimer::singleShot(5, Page.get(), [this, User, Tries] {
            if (auto* Form = qobject_cast<T*>(QApplication::activeModalWidget()); Form && Form->isVisible())
                User(*Form);
            else if (Tries > 0)
                WhenShown<T>(User, Tries - 1);
            else
                ADD_FAILURE() << T::staticMetaObject.className() << " did not open";
        });
    }
    // Acts on the shopper once it shows; what it showed is kept.
    void WhenShopper(std::function<void(TSubjectShopperForm&)> User)
    {
        WhenShown<TSubjectShopperForm>([this, User](TSubjectShopperForm& Shopper) {
            TSubjectShopperForm* Form = &Shopper;
            SearchText = Form->SearchView()->SearchEdit()->text();
            for (int Index = 0; Index < Form->SearchView()->DataSet().ObjectCount(); ++Index)
                Offered << Form->SearchView()->DataSet().Objects(Index);
            User(*Form);
            if (Form->isVisible())
                Form->reject();
        });
    }
    QString SearchText;
    QList<TInstantObject*> Offered;
};

// F4 while a number is typed searches for it; the chosen assembly takes the new row.
TEST_F(ContentShopperTest, F4SearchesTheTypedNumberAndTheTransferFillsTheNewRow)
{
    Show(Folder.get());
    Focus(0, u"Number"_s);
    Key(Qt::Key_Insert);
    Key(Qt::Key_Return);
    ASSERT_NE(Grid()->Editor(), nullptr);
    QTest::keyClicks(Grid()->Editor(), MountedProduct);
    WhenShopper([](TSubjectShopperForm& Form) {
        TSubjectGrid& Found = *Form.SearchView()->Grid();
        const QModelIndex Row = Found.model()->index(0, 0);
        Found.expand(Row);
        Found.setCurrentIndex(Found.model()->index(0, 0, Row));
        Form.TransferAction()->trigger();
    });
    Key(Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(SearchText, MountedProduct);
    ASSERT_EQ(Folder->GetNodeCount(), 1);
    EXPECT_EQ(Describe(LineAt(0)->Subject()), MountedProduct + u"/01"_s);
    EXPECT_EQ(Page->SubjectShopper()->Basket()->GetNodeCount(), 0) << "taken, the basket is emptied";
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
}

// A number that several subjects share opens the shopper with them: closing it cancels the
// row, a transfer puts the chosen one in the row.
TEST_F(ContentShopperTest, AnAmbiguousNumberOffersItsCandidatesInTheShopper)
{
    auto Probe = InstantCreate<TLine>();
    Probe->SetProject(Project.get());
    Probe->SetNumber(MountedProduct + u"01"_s);
    TInstantPtr<TAssembly> Catalogue(InstantCast<TAssembly>(Probe->Subject()));
    ASSERT_NE(Catalogue, nullptr);
    auto Local = InstantCreate<TProduct>();
    Local->SetNumber(MountedProduct);
    Local->SetText(Catalogue->Element()->GetText());
    Project->AddSubject(Local.get());
    auto Assembly = InstantCreate<TAssembly>();
    Assembly->SetAssemblyCode(u"01"_s);
    Local->AddAssembly(Assembly);
    Show(Folder.get());

    WhenShopper([](TSubjectShopperForm&) {});
    TypeNewNumber(MountedProduct + u"01"_s);
    QApplication::processEvents();
    EXPECT_EQ(SearchText, MountedProduct + u"01"_s);
    EXPECT_EQ(Offered.size(), 2) << "the candidates, not a search";
    EXPECT_NE(Page->ContentExposer().State(), TInstantDataSetState::Insert) << "closing cancels the row";
    EXPECT_EQ(Folder->GetNodeCount(), 0);

    Offered.clear();
    WhenShopper([](TSubjectShopperForm& Form) { Form.TransferAction()->trigger(); });
    TypeNewNumber(MountedProduct + u"01"_s);
    QApplication::processEvents();
    ASSERT_EQ(Offered.size(), 2);
    ASSERT_EQ(Folder->GetNodeCount(), 1);
    EXPECT_EQ(LineAt(0)->Subject(), Offered.front()) << "the focused candidate";
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
}

} // namespace
