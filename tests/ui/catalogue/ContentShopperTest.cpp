#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/ModalScript.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/dialogs/SubjectFinderForm.h"
#include "ui/project/dialogs/SubjectSearchView.h"
#include "ui/project/dialogs/SubjectWizardForm.h"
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
    // Searches Number in the catalogue search and focuses the first row found, or its first
    // assembly.
    static void Point(TSubjectSearchBrowseForm& View, const QString& Number, bool Assembly)
    {
        View.ModeAction(TSubjectSearchBrowseForm::smFind)->trigger();
        View.SetSearchText(Number);
        View.SearchActionExecute();
        TSubjectGrid& Found = *View.Grid();
        const QModelIndex Row = Found.model()->index(0, 0);
        if (Assembly)
            Found.expand(Row);
        Found.setCurrentIndex(Assembly ? Found.model()->index(0, 0, Row) : Row);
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

// "Søg i K&artoteker" in the wizard searches the number in the shopper: closing it asks again
// with that choice, and only a transfer ends the loop, filling the row.
TEST_F(ContentShopperTest, TheWizardsLocalSearchRunsTheShopperUntilATransferFillsTheRow)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    Preferences.SetSearchOfflineFirst(false);
    Show(Folder.get());
    QStringList Preselected;
    QStringList Searched;
    const auto SearchOffline = [&Preselected](TSubjectWizardForm& Wizard) {
        Preselected << (Wizard.IsSearchOffline() ? u"offline"_s : u"online"_s);
        Wizard.SearchOfflineRadioButton->setChecked(true);
        Wizard.OkButton()->click();
    };
    TModalScript Script;
    Script.Then<TSubjectWizardForm>(SearchOffline)
        .Then<TSubjectShopperForm>([&Searched](TSubjectShopperForm& Form) {
            Searched << Form.SearchView()->SearchEdit()->text();
            Form.reject();
        })
        .Then<TSubjectWizardForm>(SearchOffline)
        .Then<TSubjectShopperForm>([&Searched](TSubjectShopperForm& Form) {
            Searched << Form.SearchView()->SearchEdit()->text();
            Point(*Form.SearchView(), MountedProduct, true);
            Form.UpdateActions();
            Form.TransferAction()->trigger();
        });
    TypeNewNumber(u"4711"_s);
    QApplication::processEvents();
    EXPECT_TRUE(Script.Done()) << Script.Answered.join(u", "_s).toStdString();
    EXPECT_EQ(Preselected, (QStringList{u"online"_s, u"offline"_s}));
    EXPECT_EQ(Searched, (QStringList{u"4711"_s, u"4711"_s}));
    EXPECT_TRUE(Preferences.SearchOfflineFirst());
    ASSERT_EQ(Folder->GetNodeCount(), 1);
    EXPECT_EQ(Describe(LineAt(0)->Subject()), MountedProduct + u"/01"_s);
    EXPECT_EQ(Project->GetSubjectCount(), 0) << "nothing made";
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
}

// A material typed with an assembly it lacks borrows the assembly of a product that the user
// finds in the catalogue search: the line takes the project's copy of the material with it.
TEST_F(ContentShopperTest, AMissingAssemblyIsBorrowedFromAProductFoundInTheCatalogueSearch)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    Preferences.SetOptionAnalyticsEnabled(false);
    Preferences.SetOptionAnalyticsPromptEnabled(false);
    Show(Folder.get());
    TModalScript Script;
    Script
        .Then<TMissingAssemblyForm>([](TMissingAssemblyForm& Dialog) {
            EXPECT_TRUE(Dialog.OptionButton(TMissingAssemblyForm::moReuse)->isChecked());
            Dialog.ReuseAssemblyLookupButton()->click();
            ASSERT_NE(Dialog.ReuseAssembly(), nullptr) << "nothing found";
            EXPECT_EQ(Describe(Dialog.ReuseAssembly()), MountedProduct + u"/02"_s);
            Dialog.UpdateActions();
            Dialog.OkButton()->click();
        })
        .Then<TSubjectFinderForm>([](TSubjectFinderForm& Finder) {
            auto* View = qobject_cast<TSubjectSearchBrowseForm*>(Finder.SearchView()->Widget());
            ASSERT_NE(View, nullptr);
            // The product itself: the finder takes its assembly of the asked type.
            Point(*View, MountedProduct, false);
            Finder.UpdateActions();
            EXPECT_TRUE(Finder.OkButton()->isEnabled());
            Finder.OkButton()->click();
        });
    TypeNewNumber(CableProduct + u"02"_s);
    QApplication::processEvents();
    EXPECT_TRUE(Script.Done()) << Script.Answered.join(u", "_s).toStdString();
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    auto* Assembly = InstantCast<TAssembly>(Line->Subject());
    ASSERT_NE(Assembly, nullptr) << Describe(Line->Subject()).toStdString();
    EXPECT_EQ(Describe(Assembly), CableProduct + u"/02"_s);
    EXPECT_EQ(Assembly->Element(), Project->FindLocalSubject(CableProduct)) << "the project's copy";
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
}

} // namespace
