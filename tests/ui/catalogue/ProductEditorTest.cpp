/*
 * Exercises the product editor and the dialogs it opens on products of a demo catalogue: articles,
 * assemblies, prices, links and pictures. There are two ways in. EditObject runs the editor
 * modally, and the work is done by a handler queued beforehand with WhenModalOf; PreparedEditor
 * hands over the form without a modal loop, so a test can call its actions directly. Messages and
 * confirmations go to a scripted user whose log is compared. Changes that must not stay are undone
 * through Cancel or CancelChanges, while several tests show which changes are stored regardless.
 */
#include "ui/catalogue/AssemblyStateImages.h"
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/CatalogueImages.h"
#include "ui/catalogue/DiscountGroupLookupForm.h"
#include "ui/catalogue/PopupEdit.h"
#include "ui/catalogue/ProductEditForm.h"
#include "ui/catalogue/ProductGroupNavigator.h"
#include "ui/catalogue/ProductGroupPicker.h"
#include "ui/catalogue/ProductPriceComparisonView.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectGroupTree.h"
#include "ui/catalogue/SubjectLookupForm.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SupplierBrowseForm.h"
#include "ui/catalogue/TaxesEditForm.h"
#include "ui/catalogue/TradeGroupLookupForm.h"
#include "ui/catalogue/UserDatabase.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/SubjectForms.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Model/suppliers/Priority.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/binding/InstantExposer.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantReference.h"
#include "platform/rtl/Format.h"
#include "support/OpenedAddresses.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHttpServer.h"
#include "ui/project/views/ContentView.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Five articles of three suppliers: Quorva (0000001), Ravnsborg (1100017), Kattegat (1200024).
const QString ThreeSuppliers = u"1001010000128"_s;
// Three own assemblies.
const QString WithAssemblies = u"1002010000541"_s;

// Runs Action on the next modal window of class T (one opened inside another waits for it).
template <class T>
void WhenModalOf(std::function<void(T& Modal)> Action)
{
    // The timer fires in the next event loop to run, which is the modal window's own, so the
    // handler must be queued before the call that opens the window. Until a window of class T is
    // the active modal one, the function queues itself again. What Action captures by reference
    // must therefore live until it has run. The lambda is mutable so that Action can be moved on
    // to the next round.
    QTimer::singleShot(0, qApp, [Action = std::move(Action)]() mutable {
        // qobject_cast gives null both for a window of another class and when no modal window is
        // open, so both cases wait for another turn.
        if (auto* Modal = qobject_cast<T*>(QApplication::activeModalWidget()))
            Action(*Modal);
        else
            WhenModalOf<T>(std::move(Action));
    });
}

// Picks the supplier Id in the supplier picker the editor opens next.
void PickSupplierWhenAsked(const QString& Id)
{
    WhenModalOf<TSupplierBrowseForm>([Id](TSupplierBrowseForm& Picker) {
        TInstantExposer* Suppliers = Picker.BrowseGrid()->DataSet();
        // An Id that is not in the list leaves the current record where it was. SetRecNo makes the
        // match current, and that is the supplier the picker returns on OK.
        for (int Row = 0; Row < Suppliers->RecordCount(); ++Row)
            if (Suppliers->ObjectAt(Row)->Id() == Id)
                Suppliers->SetRecNo(Row);
        Picker.done(mrOk);
    });
}

// Sets a text as if the user had typed it. QLineEdit clears its modified flag in setText, so the
// flag must be set afterwards; the other order would leave the edit looking untouched.
void Type(QLineEdit* Edit, const QString& Text)
{
    Edit->setText(Text);
    Edit->setModified(true);
}

class ProductEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallCatalogueForms();
        ConnectDemoUserDatabase();
    }

    // Looks a product up by number in the catalogue. The element that FindSubject also fills is
    // not needed here. The cast product gets a TInstantPtr of its own while Found still holds it,
    // so it stays held across the return.
    static TInstantPtr<TProduct> Catalogue(const QString& Number)
    {
        TInstantPtr<TElement> Element;
        TInstantPtr<TSubject> Found = FindSubject(Number, nullptr, Element);
        return TInstantPtr<TProduct>(InstantCast<TProduct>(Found.get()));
    }

    // Reads the suppliers from the exposer's rows, not from the product, so the list has the order
    // in which the form shows the articles.
    static QStringList ArticleSuppliers(TProductEditForm& Form)
    {
        QStringList Suppliers;
        for (int Row = 0; Row < Form.ArticleExposer().RecordCount(); ++Row)
            Suppliers << static_cast<TArticle*>(Form.ArticleExposer().ObjectAt(Row))->SupplierId();
        return Suppliers;
    }

    // The product's registered editor, prepared on it.
    static std::unique_ptr<TProductEditForm> PreparedEditor(TProduct* Product)
    {
        std::unique_ptr<TCustomEditForm> Created = TCustomEditForm::CreateEditForm(Product);
        // The cast to a reference throws if another form class is registered for the product, and
        // Created then still owns the form.
        auto& Form = dynamic_cast<TProductEditForm&>(*Created);
        Form.Prepare(Product);
        // Ownership is given up only after Prepare, so the form is freed if that throws. The
        // returned pointer takes it over at once.
        Created.release();
        return std::unique_ptr<TProductEditForm>(&Form);
    }

    // Refused input leaves the editor open after OK, and EditObject would then not return. Cancel
    // ends the modal loop; a form that OK already closed is left alone.
    static void CloseIfOpen(TProductEditForm& Form)
    {
        if (Form.isVisible())
            Form.CancelButton()->click();
    }

    TDemoCatalogueState State;
    TScriptedInteraction User;
};

TEST_F(ProductEditorTest, PropertiesOnAProductOfTheSearchOpenMaterialeWithItsArticlesInPriorityOrder)
{
    TPriority& Priorities = GlobalObjects().GetPriorities();
    // The list is emptied first so that the order comes from the two inserts alone: 1200024 at
    // place 0, 1100017 at place 1, and 0000001 with no place at all.
    while (Priorities.Count() > 0)
        Priorities.Delete(0);
    Priorities.Insert(0, GlobalObjects().FindSupplier(u"1200024"_s).get());
    Priorities.Insert(1, GlobalObjects().FindSupplier(u"1100017"_s).get());
    TSubjectSearchBrowseForm View;
    View.SetSearchText(ThreeSuppliers);
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 1);
    View.UpdateActions();
    ASSERT_TRUE(View.EditSubjectAction()->isEnabled());
    QStringList Seen;
    // Queued before the trigger, because the trigger returns only when the editor has closed. Seen
    // collects the title, the suppliers in shown order and the page index, which gives the five
    // strings compared below.
    WhenModalOf<TProductEditForm>([&Seen](TProductEditForm& Form) {
        Seen << Form.windowTitle() << ArticleSuppliers(Form);
        Seen << QString::number(Form.PageControl()->currentIndex());
        Form.CancelButton()->click();
    });
    View.EditSubjectAction()->trigger();
    EXPECT_EQ(Seen, QStringList({u"Materiale"_s, u"1200024"_s, u"1100017"_s, u"0000001"_s, u"0"_s}))
        << "an article whose supplier has no priority comes last";
    // The priorities belong to the global objects, so both entries are taken out again. After the
    // first delete the second entry has moved to place 0, hence the same index twice.
    Priorities.Delete(0);
    Priorities.Delete(0);
}

// Each case types into the form, presses OK and says whether the form must stay open.
TEST_F(ProductEditorTest, BadInputSavesZeroOrKeepsTheFormOpenAndCancelRevertsTheWholeProduct)
{
    // Error is the text that must turn up in the user's log, and an empty one means that the log
    // is not looked at. Check runs on the product once the editor has closed. Inside the lambdas
    // Type(...) still means the free helper, because the field of that name is reached through a
    // case.
    struct TCase
    {
        const char* What;
        std::function<void(TProductEditForm&)> Type;
        bool StaysOpen;
        QString Error;
        std::function<void(TProduct&)> Check;
    } Cases[] = {
        {"status and completeness that are no number",
         [](TProductEditForm& Form) {
             Type(Form.StatusEdit(), u"nej"_s);
             // Index -1 leaves the combo box without a choice. Neither this nor the text "nej"
             // stops the save; both attributes end as 0.
             Form.CompletenessEdit()->setCurrentIndex(-1);
         },
         false,
         {},
         [](TProduct& Product) {
             EXPECT_EQ(Product.AttributeByName(u"Status"_s).As<TInstantInteger>().Value(), 0);
             EXPECT_EQ(Product.AttributeByName(u"Completeness"_s).As<TInstantInteger>().Value(), 0);
         }},
        {"a tolerance of 15%",
         [](TProductEditForm& Form) { Form.PriceComparisonView()->ToleranceEdit()->setText(u"15%"_s); },
         false,
         {},
         [](TProduct& Product) {
             // The percentage is stored as a fraction, so 15% becomes 0.15.
             EXPECT_DOUBLE_EQ(Product.AttributeByName(u"MaxPriceVariation"_s).As<TInstantFloat>().Value(),
                              0.15);
         }},
        {"a tolerance that is no number, then Cancel",
         [](TProductEditForm& Form) {
             Type(Form.ArticleFieldEdit(u"PackagePrice"_s), u"1,00"_s);
             // Setting the text in code does not send editingFinished, so it is sent by hand, as
             // when the user leaves the field. The article then has a new price before OK refuses
             // the form.
             Q_EMIT Form.ArticleFieldEdit(u"PackagePrice"_s)->editingFinished();
             // An assembly is marked deleted as well, so Cancel has both an article and an
             // assembly to put back. The tolerance comes last and is what makes OK fail.
             Form.AssemblyExposer().First();
             Form.AssemblyDeleteActionExecute();
             Form.PriceComparisonView()->ToleranceEdit()->setText(u"meget"_s);
         },
         true, u"\"meget\" er ikke et gyldigt tal"_s,
         [](TProduct& Product) {
             // The typed "1,00" uses the decimal comma, so 1 is the price that would be left
             // behind if Cancel missed the article.
             for (int I = 0; I < Product.GetArticleCount(); ++I)
                 EXPECT_NE(Product.GetArticle(I)->PackagePrice(), 1) << "the article reverted";
             for (int I = 0; I < Product.GetAssemblyCount(); ++I)
                 EXPECT_FALSE(Product.GetAssembly(I)->GetIsDeleted()) << "the assembly reverted";
         }},
        {"the number of another product",
         [](TProductEditForm& Form) { Type(Form.NumberEdit, ThreeSuppliers); }, true,
         u"Emnet \"1001010000128\" findes allerede"_s,
         [](TProduct& Product) {
             // The typed number belongs to an existing product, so OK refuses it, and after Cancel
             // the product has its old number.
             EXPECT_EQ(Product.GetNumber(), WithAssemblies);
         }},
    };
    for (const TCase& Case : Cases) {
        TInstantPtr<TProduct> Product = Catalogue(WithAssemblies);
        ASSERT_TRUE(Product);
        // Without this, a message from an earlier case could satisfy the search for this one's
        // error.
        User.Log.clear();
        bool StayedOpen = false;
        WhenModalOf<TProductEditForm>([&](TProductEditForm& Form) {
            Case.Type(Form);
            Form.UpdateActions();
            Form.OkButton()->click();
            // Read between the OK click and CloseIfOpen, which would hide the form and make each
            // case look closed.
            StayedOpen = Form.isVisible();
            CloseIfOpen(Form);
        });
        // Runs the editor modally and returns when the handler above has closed it, so StayedOpen
        // is settled by the next line.
        TCustomEditForm::EditObject(Product.get(), true);
        EXPECT_EQ(StayedOpen, Case.StaysOpen) << Case.What;
        // An empty text is contained in any string, so searching the log for it would prove
        // nothing.
        if (!Case.Error.isEmpty()) {
            EXPECT_TRUE(User.Log.join(u'\n').contains(Case.Error))
                << Case.What << User.Log.join(u'\n').toStdString();
        }
        Case.Check(*Product);
    }
}

TEST_F(ProductEditorTest, ResettingOwnAssembliesStoresAtOnceAndTheProviderBoxDecidesOnOk)
{
    TInstantPtr<TProduct> Product = Catalogue(WithAssemblies);
    ASSERT_TRUE(Product);
    ASSERT_EQ(Product->GetAssemblyCount(), 3);
    WhenModalOf<TProductEditForm>([](TProductEditForm& Form) {
        EXPECT_EQ(Form.CopyOrClearAssembliesButton()->text(), u"Nulstil montager"_s);
        // The reset takes place inside the dialog and does not wait for OK: the product is already
        // unchanged in the checks that follow, the grid has no rows, and the button has turned
        // into the copy command.
        Form.CopyOrClearAssembliesButton()->click();
        EXPECT_EQ(Form.DetachCount(), 0) << "bound again";
        EXPECT_FALSE(Form.Product()->IsChanged()) << "stored at once";
        EXPECT_EQ(Form.AssemblyExposer().RecordCount(), 0);
        EXPECT_EQ(Form.CopyOrClearAssembliesButton()->text(), u"Kopiér montager"_s);
        Form.CancelButton()->click();
    });
    TCustomEditForm::EditObject(Product.get(), true);
    EXPECT_EQ(Product->GetAssemblyCount(), 0) << "stored, so Cancel keeps it";

    // The provider: an unknown number opens the lookup, a known one is taken; unchecked, OK drops it.
    bool LookupOpened = false;
    WhenModalOf<TProductEditForm>([&LookupOpened](TProductEditForm& Form) {
        Form.PageControl()->setCurrentWidget(Form.AssemblySheet());
        // click is used because it sends the clicked signal, which a plain setChecked does not.
        Form.AssemblyProviderCheckBox()->click();
        EXPECT_FALSE(Form.AssemblyPanel()->isVisibleTo(&Form)) << "the grid hides with the box checked";
        QLineEdit* Number = Form.AssemblyProviderNumberEdit();
        // A widget has keyboard focus only in an active window, so the window is activated and
        // waited for before the number field gets the focus.
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
        Number->setFocus();
        EXPECT_TRUE(Number->hasFocus());
        EXPECT_FALSE(Form.OkButton()->isDefault()) << "Enter belongs to the number";
        Number->setText(u"999999"_s);
        // This handler is queued from inside the editor's own handler. Return opens the lookup
        // modally, so the key click below comes back only after the lookup has been cancelled.
        WhenModalOf<TProductLookupForm>([&LookupOpened](TProductLookupForm& Lookup) {
            // Becomes true only if the typed number was carried into the lookup's search text, so
            // it proves more than that a window opened.
            LookupOpened = Lookup.SearchText() == u"999999"_s;
            Lookup.CancelAction()->trigger();
        });
        QTest::keyClick(Number, Qt::Key_Return);
        // A known number is taken without the lookup, and no handler is queued for one here.
        Number->setText(u"1002020000765"_s);
        QTest::keyClick(Number, Qt::Key_Return);
        EXPECT_TRUE(Form.Product()->HasAssemblyProvider());
        EXPECT_EQ(Form.CopyOrClearAssembliesButton()->text(), u"Kopiér montager"_s);
        // Unchecking does not need to drop the provider by itself; the check after EditObject
        // looks at the product once OK has confirmed it.
        Form.AssemblyProviderCheckBox()->click();
        Form.OkButton()->click();
        CloseIfOpen(Form);
    });
    TCustomEditForm::EditObject(Product.get(), true);
    EXPECT_TRUE(LookupOpened);
    EXPECT_FALSE(Product->HasAssemblyProvider()) << "unchecked and confirmed";
}

TEST_F(ProductEditorTest, ALinkedLocalProductShowsTheCatalogueArticlesReadOnly)
{
    TInstantPtr<TProduct> Global = Catalogue(ThreeSuppliers);
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    // The project makes its own copy of the catalogue product. Two objects then carry the same
    // number, and the checks on the exposer tell which of them supplies the articles.
    auto* Local = InstantCast<TProduct>(Project->EnsureLocalSubject(Global.get(), 0, nullptr));
    ASSERT_TRUE(Local && Local->IsLocal());
    Local->SetLinkedToCatalogue(true);
    // The link has a target only if the catalogue holds a product with the local one's number.
    // Without it the read-only checks below would have no catalogue articles to look at.
    ASSERT_TRUE(Local->HasTargetWithSameNumber());
    std::unique_ptr<TCustomEditForm> Created = TCustomEditForm::CreateEditForm(Local);
    // Form only refers to the editor; Created keeps owning it until the test ends.
    auto& Form = dynamic_cast<TProductEditForm&>(*Created);
    Form.Prepare(Local);
    Form.show();
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    EXPECT_TRUE(Form.IsShortCutCheckBox()->isVisible());
    EXPECT_TRUE(Form.IsShortCutCheckBox()->isChecked());
    EXPECT_EQ(Form.ArticleExposer().Subject(), Global.get()) << "the catalogue product's articles";
    EXPECT_TRUE(Form.ArticleExposer().ReadOnly());
    EXPECT_TRUE(Form.ArticleFieldEdit(u"PackagePrice"_s)->isReadOnly());
    // With the focus in the article grid, a disabled action cannot be blamed on the focus being
    // elsewhere. The same steps are repeated after unlinking, where the new action must be
    // enabled.
    Form.ArticleGrid()->setFocus();
    Form.UpdateActions();
    EXPECT_FALSE(Form.ArticleNewAction()->isEnabled());
    EXPECT_FALSE(Form.ArticleDeleteAction()->isEnabled());

    // Unlinking gives the local product's own articles back, and editable.
    Form.IsShortCutCheckBox()->click();
    // The click has turned the box off and the link with it, so the exposer moves from the
    // catalogue product to the local one.
    EXPECT_FALSE(Local->HasTargetWithSameNumber());
    EXPECT_EQ(Form.ArticleExposer().Subject(), Local);
    EXPECT_FALSE(Form.ArticleFieldEdit(u"PackagePrice"_s)->isReadOnly());
    Form.ArticleGrid()->setFocus();
    Form.UpdateActions();
    EXPECT_TRUE(Form.ArticleNewAction()->isEnabled());
    Form.CancelButton()->click();
}

TEST_F(ProductEditorTest, ContentViewsAreMadeWhenTheirPageFirstShowsAndFollowReadOnly)
{
    TInstantPtr<TProduct> Product = Catalogue(WithAssemblies);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    EXPECT_FALSE(Form.AssemblyContentView());
    EXPECT_FALSE(Form.SupplementalContentView());
    // Preparing the editor made no content view; turning to the page does. The assembly page
    // brings two views, its content and its optional content.
    Form.PageControl()->setCurrentWidget(Form.AssemblySheet());
    ASSERT_TRUE(Form.AssemblyContentView());
    ASSERT_TRUE(Form.AssemblyOptionalContentView());
    EXPECT_EQ(Form.AssemblyContentView()->ContentOwner(), Form.CurrentAssembly());
    EXPECT_FALSE(Form.SupplementalContentView()) << "its page has not shown";
    // Read-only is set while the assembly views exist and the supplemental one does not. It must
    // reach the existing view now and the later one when its page is first shown.
    Form.SetReadOnly(true);
    EXPECT_TRUE(Form.AssemblyContentView()->GetReadOnly());
    // The form is never shown in this test, so isVisible would be false for all its children.
    // isVisibleTo asks whether the button would show if the form did.
    EXPECT_FALSE(Form.CopyOrClearAssembliesButton()->isVisibleTo(&Form));
    Form.PageControl()->setCurrentWidget(Form.SupplementalsSheet());
    ASSERT_TRUE(Form.SupplementalContentView());
    EXPECT_TRUE(Form.SupplementalContentView()->GetReadOnly());
    EXPECT_EQ(Form.SupplementalContentView()->ContentOwner(), Product.get());
}

TEST_F(ProductEditorTest, TheProgramsLoaderShowsTheArticlesPictureFromAnHttpsServer)
{
    QTemporaryDir Keys;
    MakeTestCertificate(Keys.path(), u"server"_s, u"IP:127.0.0.1"_s);
    TTestHttpServer Server(Keys.filePath(u"server.pem"_s), Keys.filePath(u"server.key"_s));
    QImage Picture(30, 20, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    QByteArray Png;
    QBuffer Out(&Png);
    // The buffer must be open before the picture is saved into it. PNG loses no colour, so the red
    // can be compared exactly later.
    Out.open(QIODevice::WriteOnly);
    Picture.save(&Out, "PNG");
    Server.AddFile(u"vare.png"_s, Png);
    TWebFetch Settings;
    Settings.CaFile = Keys.filePath(u"server.pem"_s);
    InstallImageLoader(Settings);
    // The loader is static and would stay in place for later tests. The guard clears it even when
    // an ASSERT leaves the test early.
    const auto Uninstall = qScopeGuard([] { TProductEditForm::ImageLoader() = nullptr; });
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    struct TCase
    {
        const char* What;
        QString Path;
        bool Shows;
    } Cases[] = {{"the picture", u"/vare.png"_s, true}, {"a missing picture", u"/mangler.png"_s, false}};
    for (const TCase& Case : Cases) {
        TInstantPtr<TImageLink> Link = InstantCreate<TImageLink>();
        Link->SetUrl(Server.Url(Case.Path));
        Form.CurrentArticle()->AttributeByName(u"ImageLink"_s).As<TInstantReference>().SetValue(Link.get());
        // The link was set on the article's attribute directly, past the form, so the form is told
        // to read the article again.
        Form.ArticleChanged();
        const QImage Shown = Form.ProductImage()->pixmap().toImage();
        // The order of the cases matters: the good picture is shown first, so the missing one must
        // also clear what is on display.
        ASSERT_EQ(!Shown.isNull(), Case.Shows) << Case.What;
        if (Case.Shows) {
            // The middle pixel is compared because scaling can blend the colours at the edges.
            EXPECT_EQ(Shown.pixelColor(Shown.width() / 2, Shown.height() / 2), QColor(Qt::red));
        }
    }
}

TEST_F(ProductEditorTest, TheArticleDecidesTheAgreedDiscountThePackageColourAndThePicture)
{
    QStringList Loaded;
    // Stands in for the network: it notes the address, hands out a red square and reports success.
    // The number of noted addresses tells whether the form asked for a picture.
    TProductEditForm::ImageLoader() = [&Loaded](const QString& Url, QPixmap& Image) {
        Loaded << Url;
        Image = QPixmap(4, 4);
        Image.fill(Qt::red);
        return true;
    };
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    struct TCase
    {
        const char* What;
        QString Image;
        bool Loads;
    } Cases[] = {{"https", u"https://billeder.example/1.png"_s, true},
                 {"plain http", u"http://billeder.example/2.png"_s, false},
                 {"HTTP in capitals", u"HTTP://billeder.example/3.png"_s, true}};
    for (const TCase& Case : Cases) {
        TArticle* Article = Form.CurrentArticle();
        ASSERT_TRUE(Article);
        TInstantPtr<TImageLink> Link = InstantCreate<TImageLink>();
        Link->SetUrl(Case.Image);
        Article->AttributeByName(u"ImageLink"_s).As<TInstantReference>().SetValue(Link.get());
        // Emptied just before ArticleChanged, so that the count covers this one refresh.
        Loaded.clear();
        Form.ArticleChanged();
        EXPECT_EQ(Loaded.size(), Case.Loads ? 1 : 0) << Case.What;
    }
    // The lambda refers to the local list Loaded, so the static loader must let go of it before
    // the test ends. The rows below are then walked without loading pictures.
    TProductEditForm::ImageLoader() = nullptr;

    for (int Row = 0; Row < Form.ArticleExposer().RecordCount(); ++Row) {
        Form.ArticleExposer().SetRecNo(Row);
        TArticle* Article = Form.CurrentArticle();
        // Both conditions must hold for the agreed discount to be open for typing; custom pricing
        // without a custom price leaves the edit and its label disabled.
        const bool OwnPrice = Article->HasCustomPricing() && Article->HasCustomPrice();
        EXPECT_EQ(Form.CustomDiscountEdit()->isEnabled(), OwnPrice) << Article->SupplierId().toStdString();
        EXPECT_EQ(Form.CustomDiscountLabel()->isEnabled(), OwnPrice);
        const QColor Ink =
            Form.ArticleFieldEdit(u"EffectivePackageQuantity"_s)->palette().color(QPalette::Text);
        // Blue text marks a package quantity set on the article itself, and black one that is not.
        EXPECT_EQ(Ink, Article->HasCustomPackageQuantity() ? QColor(Qt::blue) : QColor(Qt::black));
    }
    Form.ArticleExposer().First();
    Form.ArticleFieldEdit(u"EffectivePackageQuantity"_s)->setText(u"7"_s);
    Form.ArticleFieldEdit(u"EffectivePackageQuantity"_s)->setModified(true);
    // The modified flag is set after setText, which clears it, and editingFinished is sent by
    // hand, so the 7 is written back as the user's own quantity and the colour turns blue.
    Q_EMIT Form.ArticleFieldEdit(u"EffectivePackageQuantity"_s)->editingFinished();
    Form.ArticleChanged();
    EXPECT_EQ(Form.ArticleFieldEdit(u"EffectivePackageQuantity"_s)->palette().color(QPalette::Text),
              QColor(Qt::blue))
        << "a quantity of the user's own";
    Form.CancelChanges();
}

TEST_F(ProductEditorTest, PricesDeviateFromTheLowestAndAnAcceptedPriceShowsNoDeviation)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    TProductPriceComparisonViewForm View;
    View.SetProduct(Product.get());
    const double Lowest = Product->GetLowestArticlePrice(false);
    ASSERT_GT(View.PriceInfoExposer().RecordCount(), 1);
    // Keeps the row of the highest price seen so far. The comparison is strict, so the first of
    // several equal prices stays. That row is accepted further down, where its deviation must drop
    // to 0.
    int Highest = 0;
    for (int Row = 0; Row < View.PriceInfoExposer().RecordCount(); ++Row) {
        auto* Info = static_cast<TPriceInfo*>(View.PriceInfoExposer().ObjectAt(Row));
        EXPECT_DOUBLE_EQ(Info->Deviation(),
                         TProduct::PriceDeviationPercent(Lowest, Info->Article()->Price()));
        if (Info->Price() > static_cast<TPriceInfo*>(View.PriceInfoExposer().ObjectAt(Highest))->Price())
            Highest = Row;
    }
    // Rules out that the comparison below is met by two zeros.
    EXPECT_NE(View.MaxDifferenceEdit()->text(), u"0%"_s);
    // The percentages as they are, not scaled by 100.
    EXPECT_EQ(View.MaxDifferenceEdit()->text(),
              FormatFloat(u",0", Product->GetPriceVariation(false)) + u'%');
    // The demo catalogue's products accept a variation of a tenth.
    EXPECT_EQ(View.ToleranceEdit()->text(), u"10%"_s);
    Product->AttributeByName(u"MaxPriceVariation"_s).As<TInstantFloat>().SetValue(Product.get(), 0.15);
    // The tolerance was changed on the product behind the view. Another product is set in between
    // so that setting the first one again makes the view read it afresh: 0.15 shows as 15%.
    TInstantPtr<TProduct> None = InstantCreate<TProduct>();
    View.SetProduct(None.get());
    View.SetProduct(Product.get());
    EXPECT_EQ(View.ToleranceEdit()->text(), u"15%"_s);
    View.PriceInfoExposer().SetRecNo(Highest);
    View.UpdateActions();
    // Of the two commands only the one that fits the current row shows: accept before the price is
    // accepted, clear afterwards.
    EXPECT_TRUE(View.AcceptPriceAction()->isVisible());
    EXPECT_FALSE(View.ClearPriceAcceptAction()->isVisible());
    View.AcceptPriceActionExecute();
    auto* Accepted = static_cast<TPriceInfo*>(View.PriceInfoExposer().CurrentObject());
    EXPECT_TRUE(Accepted->IsPriceAccepted());
    EXPECT_EQ(Accepted->Deviation(), 0) << "accepted, whatever its price";
    View.UpdateActions();
    EXPECT_TRUE(View.ClearPriceAcceptAction()->isVisible());
    View.ClearPriceAcceptActionExecute();
    // The current row is asked for again after the command instead of using the pointer taken
    // before it.
    EXPECT_FALSE(static_cast<TPriceInfo*>(View.PriceInfoExposer().CurrentObject())->IsPriceAccepted());

    // A product without articles has no rows, and the largest difference then reads 0% and not an
    // empty text.
    TInstantPtr<TProduct> Empty = InstantCreate<TProduct>();
    View.SetProduct(Empty.get());
    EXPECT_EQ(View.PriceInfoExposer().RecordCount(), 0);
    EXPECT_EQ(View.MaxDifferenceEdit()->text(), u"0%"_s);
}

TEST_F(ProductEditorTest, TheAssemblyCommandsMarkLockAndRestoreOnlyWhatTheyChange)
{
    TInstantPtr<TProduct> Product = Catalogue(WithAssemblies);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    Form.AssemblyExposer().First();
    TAssembly* Assembly = Form.CurrentAssembly();
    ASSERT_TRUE(Assembly);
    // Puts the visible commands into four letters, in the order lock, unlock, delete, undelete,
    // with a dash for a hidden one. "L-D-" thus means that lock and delete are offered. The
    // actions are updated first, so the result fits the assembly's present state.
    const auto Shown = [&Form] {
        Form.UpdateActions();
        QString Letters;
        for (const auto& [Action, Letter] :
             {std::pair(Form.AssemblyLockAction(), u'L'), std::pair(Form.AssemblyUnlockAction(), u'U'),
              std::pair(Form.AssemblyDeleteAction(), u'D'), std::pair(Form.AssemblyUndeleteAction(), u'R')})
            Letters += Action->isVisible() ? QChar(Letter) : u'-';
        return Letters;
    };
    EXPECT_EQ(Shown(), u"L-D-"_s);
    Form.AssemblyLockActionExecute();
    EXPECT_TRUE(Assembly->IsLocked());
    EXPECT_EQ(Shown(), u"-UD-"_s);
    Form.AssemblyUnlockActionExecute();
    EXPECT_FALSE(Assembly->IsLocked());
    Form.AssemblyDeleteActionExecute();
    const QDateTime Deleted = Assembly->DeleteTime();
    ASSERT_TRUE(Deleted.isValid());
    // A deleted assembly can still be locked, but its delete command has given way to undelete.
    EXPECT_EQ(Shown(), u"L--R"_s);
    // Some milliseconds must pass, or a delete time written a second time could equal the first
    // and hide the change.
    QTest::qWait(5);
    Form.AssemblyDeleteActionExecute();
    EXPECT_EQ(Assembly->DeleteTime(), Deleted) << "marking a deleted assembly again changes nothing";
    TTrenqoGridColumn* Type = Form.AssemblyGrid()->ColumnByField(u"AssemblyTypeCaption"_s);
    ASSERT_TRUE(Type);
    ASSERT_TRUE(Form.AssemblyExposer().FindField(u"AssemblyTypeCaption"_s));
    EXPECT_EQ(Form.AssemblyExposer().FieldByName(u"DataProviderShortName"_s).AsString(), u"Quorva"_s)
        << "the source of the assembly";
    const QModelIndex Row = Form.AssemblyGrid()->NodeOfRecord(Form.AssemblyExposer().RecNo(), 0);
    // The column's text function is called directly with a sample text, so the check does not
    // depend on what type the assembly has. For a deleted assembly it appends "(udgået)".
    EXPECT_EQ(Type->OnGetText(*Type, Row, u"Planforsænket"_s), u"Planforsænket (udgået)"_s);
    Form.AssemblyUndeleteActionExecute();
    EXPECT_FALSE(Assembly->DeleteTime().isValid());
    Form.SetReadOnly(true);
    EXPECT_EQ(Shown(), u"----"_s) << "nothing to change in a read-only form";
    Form.CancelChanges();
}

TEST_F(ProductEditorTest, TheTradeCodePopupSetsTheGroupAndARead_OnlyEditDoesNotDropDown)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    ASSERT_EQ(Form.TradeCodeEdit()->text(), u"1010"_s);
    bool Opened = false;
    WhenModalOf<TTradeGroupLookupForm>([&Opened](TTradeGroupLookupForm& Lookup) {
        Opened = true;
        EXPECT_EQ(Lookup.SelectedTradeGroup()->Code(), u"1010"_s) << "on the product's group";
        // The lookup opens on 1010, so moving to the first group makes sure that OK returns a
        // different code. The product, the code field and the group text must then all follow to
        // 1000.
        Lookup.LookupGrid()->DataSet()->First();
        Lookup.OkAction()->trigger();
    });
    Form.TradeCodeEdit()->DropDown();
    EXPECT_TRUE(Opened);
    EXPECT_EQ(Product->GetTradeCode(), u"1000"_s);
    EXPECT_EQ(Form.TradeCodeEdit()->text(), u"1000"_s);
    EXPECT_EQ(Form.TradeGroupTextEdit()->text(), u"Stærkstrøm"_s);
    Form.SetReadOnly(true);
    Opened = false;
    Form.TradeCodeEdit()->DropDown();
    QTest::qWait(20);
    EXPECT_FALSE(Opened) << "a read-only field does not drop down";
    Form.CancelChanges();
}

TEST_F(ProductEditorTest, TheTaxesOpenInTheirEditorForChangesOnlyWhereTheProductMayChange)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    for (const bool ReadOnly : {false, true}) {
        Form.SetReadOnly(ReadOnly);
        // Starts as the opposite of what is expected, so the comparison fails if the taxes editor
        // never opened.
        bool OpenedReadOnly = !ReadOnly;
        WhenModalOf<TTaxesEditForm>([&OpenedReadOnly](TTaxesEditForm& Taxes) {
            OpenedReadOnly = Taxes.GetReadOnly();
            Taxes.TaxEdit(1)->setText(u"2"_s);
            Taxes.TaxEdit(1)->setModified(true);
            // The update settles which buttons show. OK is clicked where it is visible and Cancel
            // otherwise, so the window closes in the read-only round too and the button click that
            // opened it can return.
            Taxes.UpdateActions();
            (Taxes.OkButton()->isVisible() ? Taxes.OkButton() : Taxes.CancelButton())->click();
        });
        Form.TaxesButton()->click();
        EXPECT_EQ(OpenedReadOnly, ReadOnly);
    }
    // Tax 1 was set to 2 in the editable round, and the article tax value follows it. The form's
    // field writes the same number with two decimals.
    EXPECT_DOUBLE_EQ(Product->GetArticleTaxValue(), 2);
    EXPECT_EQ(Form.TaxesEdit()->text(), FormatFloat(u",0.00", 2)) << "shown again after OK";
    Form.CancelChanges();
}

TEST_F(ProductEditorTest, AnOpenLabourOnlyProjectHidesTheMaterialPrices)
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    Project->MarkLabourOnly();
    GlobalObjects().AddOpenProject(Project.get());
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    std::unique_ptr<TCustomEditForm> Created = TCustomEditForm::CreateEditForm(Product.get());
    auto& Form = dynamic_cast<TProductEditForm&>(*Created);
    // The project is open only while the form is being created. It is removed before the checks,
    // so these show that the choice was made at creation, and the shared list of open projects is
    // clean again.
    GlobalObjects().RemoveOpenProject(Project.get());
    EXPECT_FALSE(Form.TaxesButton()->isVisibleTo(&Form));
    EXPECT_FALSE(Form.ArticleGrid()->isVisibleTo(&Form));
    EXPECT_FALSE(Form.AssemblyGrid()->ColumnByField(u"ArticlePrice"_s)->Visible());
}

TEST_F(ProductEditorTest, TheDiscountCodePopupOffersTheArticlesSupplierAndSetsItsGroup)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    TInstantExposer& Articles = Form.ArticleExposer();
    // Moves the article exposer to the supplier 1100017. The lookup takes its supplier from the
    // current article, so this must happen before the popup opens.
    for (int Row = 0; Row < Articles.RecordCount(); ++Row)
        if (static_cast<TArticle*>(Articles.ObjectAt(Row))->SupplierId() == u"1100017")
            Articles.SetRecNo(Row);
    TArticle* Article = Form.CurrentArticle();
    ASSERT_EQ(Article->SupplierId(), u"1100017"_s);
    QString Offered;
    WhenModalOf<TDiscountGroupLookupForm>([&Offered](TDiscountGroupLookupForm& Lookup) {
        // A lookup without a fixed supplier gives an empty string, which fails the comparison
        // below and does not reach through a null pointer.
        Offered = Lookup.FixedSupplier() ? Lookup.FixedSupplier()->Id() : QString();
        TInstantExposer* Groups = Lookup.LookupGrid()->DataSet();
        // Group 130 is found by its number and made current, because OK returns the current group.
        for (int Row = 0; Row < Groups->RecordCount(); ++Row)
            if (static_cast<TDiscountGroup*>(Groups->ObjectAt(Row))->GroupNumber() == u"130")
                Groups->SetRecNo(Row);
        Lookup.OkAction()->trigger();
    });
    Form.DiscountCodeEdit()->DropDown();
    EXPECT_EQ(Offered, u"1100017"_s);
    EXPECT_EQ(Article->DiscountCode(), u"130"_s);
    EXPECT_EQ(Form.DiscountCodeEdit()->text(), u"130"_s);
    EXPECT_EQ(Form.DiscountGroupTextEdit()->text(), u"Datakabler"_s);
    EXPECT_EQ(Form.DiscountGroupTextEdit()->cursorPosition(), 0) << "a long text shows its beginning";
    Form.CancelChanges();
}

TEST_F(ProductEditorTest, ANewArticleTakesThePickedSupplierAndDeletingAsksFirst)
{
    TInstantPtr<TProduct> Product = Catalogue(u"1001010000107"_s);
    ASSERT_EQ(Product->GetArticleCount(), 2);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    Form.show();
    // The focus can reach the grid only in an active window, and the actions are read after the
    // focus has been set and UpdateActions has run.
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Form.ArticleGrid()->setFocus();
    Form.UpdateActions();
    ASSERT_TRUE(Form.ArticleNewAction()->isEnabled());
    // Queued before the trigger, since the new article asks for its supplier in a modal picker and
    // is made when that closes.
    PickSupplierWhenAsked(u"0000001"_s);
    Form.ArticleNewAction()->trigger();
    ASSERT_EQ(Product->GetArticleCount(), 3);
    EXPECT_EQ(Form.CurrentArticle()->SupplierId(), u"0000001"_s) << "the new article is current";
    // The picker was a window of its own, so the editor is activated again before the focus
    // returns to the grid.
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Form.ArticleGrid()->setFocus();
    Form.UpdateActions();
    ASSERT_TRUE(Form.ArticleDeleteAction()->isEnabled());
    // The answer must be in place before the trigger, which asks at once. No leaves three
    // articles; the Yes below brings the count back to the two the product started with.
    User.AnswerConfirm(false);
    Form.ArticleDeleteAction()->trigger();
    EXPECT_EQ(Product->GetArticleCount(), 3) << "No keeps it";
    User.AnswerConfirm(true);
    Form.ArticleDeleteAction()->trigger();
    EXPECT_EQ(Product->GetArticleCount(), 2);
    EXPECT_TRUE(User.Log.join(u'\n').contains(u"Slet \"Quorva\"?"_s)) << User.Log.join(u'\n').toStdString();
    Form.CancelButton()->click();
}

TEST_F(ProductEditorTest, TheGroupPickerClearsTheGroupAndACancelledMasterPickerChangesNothing)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    // A reference into the product, not a copy, so the later checks see the group as it is at that
    // moment.
    auto& Group = Product->AttributeByName(u"ProductGroup"_s).As<TInstantReference>();
    ASSERT_TRUE(Group.Value());
    EXPECT_FALSE(Form.ProductGroupNameEdit()->text().isEmpty());
    // The picker is rejected, so the master must stay empty. Both pickers are modal, and each
    // handler is queued just before the button that opens its window.
    WhenModalOf<TPseudoProductPickerForm>([](TPseudoProductPickerForm& Picker) { Picker.reject(); });
    Form.MasterProductButton()->click();
    EXPECT_FALSE(Product->MasterProduct());
    WhenModalOf<TProductGroupPickerForm>(
        [](TProductGroupPickerForm& Picker) { Picker.ClearButton()->click(); });
    Form.ProductGroupButton()->click();
    EXPECT_FALSE(Group.Value()) << "\"Nulstil\" clears the group";
    EXPECT_TRUE(Form.ProductGroupNameEdit()->text().isEmpty());
    // Takes back the cleared group without a button click. The reference read next belongs to the
    // same product and must hold a group again.
    Form.CancelChanges();
    EXPECT_TRUE(Group.Value()) << "Cancel gives it back";
}

TEST_F(ProductEditorTest, CopyingTheProvidersAssembliesMakesThemItsOwnAndStoresThemAtOnce)
{
    const QString ProviderNumber = u"1002020000765"_s;
    TInstantPtr<TProduct> Provider = Catalogue(ProviderNumber);
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    ASSERT_TRUE(Provider && Product);
    // The provider's codes are noted before anything is copied, so they can serve at the end as
    // the expected list, in order, and as the count the provider must still have.
    QStringList Codes;
    for (int I = 0; I < Provider->GetAssemblyCount(); ++I)
        Codes << Provider->GetAssembly(I)->AssemblyCode();
    ASSERT_EQ(Codes, QStringList({u"01"_s, u"03"_s}));
    WhenModalOf<TProductEditForm>([&](TProductEditForm& Form) {
        Form.PageControl()->setCurrentWidget(Form.AssemblySheet());
        Form.AssemblyProviderCheckBox()->click();
        Form.AssemblyProviderNumberEdit()->setText(ProviderNumber);
        // Return makes the typed number the provider. Before the copy the button therefore offers
        // to copy, and afterwards it offers to reset.
        QTest::keyClick(Form.AssemblyProviderNumberEdit(), Qt::Key_Return);
        Form.UpdateActions();
        EXPECT_EQ(Form.CopyOrClearAssembliesButton()->text(), u"Kopiér montager"_s);
        EXPECT_TRUE(Form.CopyOrClearAssembliesButton()->isEnabled());
        Form.CopyOrClearAssembliesButton()->click();
        EXPECT_EQ(Form.DetachCount(), 0) << "bound again";
        // Copying ends the use of the provider: the box is cleared, the panel returns, and the
        // grid has one row for each of the two codes.
        EXPECT_FALSE(Form.AssemblyProviderCheckBox()->isChecked());
        EXPECT_TRUE(Form.AssemblyPanel()->isVisibleTo(&Form)) << "the own assemblies show";
        EXPECT_EQ(Form.AssemblyExposer().RecordCount(), Codes.size());
        EXPECT_EQ(Form.CopyOrClearAssembliesButton()->text(), u"Nulstil montager"_s);
        Form.CancelButton()->click();
    });
    TCustomEditForm::EditObject(Product.get(), true);
    // Reads the product again, so the checks compare what was stored and not what the editor left
    // in memory.
    Product->Refresh();
    EXPECT_FALSE(Product->HasAssemblyProvider()) << "stored, so Cancel and a fresh read keep it";
    QStringList Copied;
    for (int I = 0; I < Product->GetAssemblyCount(); ++I) {
        Copied << Product->GetAssembly(I)->AssemblyCode();
        // The owner must not be the provider; otherwise the product would only be listing the
        // provider's assemblies.
        EXPECT_NE(Product->GetAssembly(I)->Owner(), Provider.get()) << "copies of its own";
    }
    EXPECT_EQ(Copied, Codes);
    EXPECT_EQ(Provider->GetAssemblyCount(), Codes.size()) << "the provider keeps its assemblies";
}

TEST_F(ProductEditorTest, TheMasterPickerAttachesTheProductAndTilsvarendeOpensItOnADoubleClick)
{
    // Of another group than the masters the picker opens.
    TInstantPtr<TProduct> Product = Catalogue(WithAssemblies);
    TInstantPtr<TProduct> Master;
    WhenModalOf<TProductEditForm>([&Product, &Master](TProductEditForm& Form) {
        // Nested in the editor's handler: the outer handler runs inside the editor's modal loop,
        // the inner one inside the loop of the picker that the button opens.
        WhenModalOf<TPseudoProductPickerForm>([&Product, &Master](TPseudoProductPickerForm& Picker) {
            TSubjectGroupTreeViewFrame& Frame = *Picker.Navigator()->TreeViewFrame();
            // The walk ends at the first suitable master. A node is expanded before the iterator
            // steps on, so children that appear on expanding can still be visited.
            for (QTreeWidgetItemIterator Node(Frame.TreeView()); *Node && !Master; ++Node) {
                (*Node)->setExpanded(true);
                auto* Pseudo = InstantCast<TPseudoProduct>(TSubjectGroupTreeViewFrame::GroupOfNode(*Node));
                // Passes over nodes that are no pseudo product, pseudo products without a product,
                // and the edited product itself.
                if (Pseudo && Pseudo->Product() && Pseudo->Product()->Id() != Product->Id()) {
                    Frame.SelectNode(*Node);
                    // Held by a TInstantPtr of the test, because the master is needed after the
                    // picker and its tree are gone.
                    Master = TInstantPtr<TProduct>(Pseudo->Product());
                }
            }
            // If no master was found the picker is rejected, so the modal loops still end and the
            // assertion on Master reports the failure.
            if (Picker.SelectButton()->isEnabled())
                Picker.SelectButton()->click();
            else
                Picker.reject();
        });
        Form.MasterProductButton()->click();
        EXPECT_EQ(Form.MasterNumberEdit()->text(), Master ? Master->GetDisplayNumber() : QString());
        Form.OkButton()->click();
        CloseIfOpen(Form);
    });
    TCustomEditForm::EditObject(Product.get(), true);
    ASSERT_TRUE(Master);
    EXPECT_EQ(Product->MasterProduct(), Master.get());

    // The master lists it under "Tilsvarende"; a double click opens its own editor.
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Master.get());
    TProductEditForm& Form = *Editor;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Form.PageControl()->setCurrentWidget(Form.MasterOfProductsSheet());
    TTrenqoDBGrid* Grid = Form.MasterOfGrid();
    int Row = -1;
    // Rows are matched by Id and not by address. Row stays -1 when the product is not listed.
    for (int Record = 0; Record < Grid->DataSet()->RecordCount(); ++Record)
        if (Grid->DataSet()->ObjectAt(Record)->Id() == Product->Id())
            Row = Record;
    ASSERT_GE(Row, 0) << "named as a variant of the master";
    QString Opened;
    WhenModalOf<TProductEditForm>([&Opened](TProductEditForm& Variant) {
        Opened = Variant.Product() ? Variant.Product()->Id() : QString();
        Variant.CancelButton()->click();
    });
    // Lets the layout finish, so that the cell's rectangle is right. The queued handler may also
    // run here; it finds no modal window and waits on.
    QApplication::processEvents();
    const QRect Cell = Grid->visualRect(Grid->NodeOfRecord(Row));
    // A click outside the viewport's rectangle would miss the cell, so the position is checked
    // first.
    ASSERT_TRUE(Grid->viewport()->rect().contains(Cell.center()));
    // A widget's double click follows the press and release of its first click.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Cell.center());
    QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Cell.center());
    EXPECT_EQ(Opened, Product->Id());
    Form.CancelButton()->click();
}

// Each case gives the current article a picture and a product sheet, or none, and clicks what
// the panel offers.
TEST_F(ProductEditorTest, TheArticlesIconsOpenTheirAddressesAndLinksNamesThemAll)
{
    // Notes the http and https addresses that the program opens, in the order they were opened.
    TOpenedAddresses Browser({u"http"_s, u"https"_s});
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    // Panel is the background expected behind the icons: white when the article has addresses,
    // grey when it has none.
    struct TCase
    {
        const char* What;
        QString Image;
        QString Sheet;
        QColor Panel;
    } Cases[] = {{"both addresses", u"https://billeder.example/128.png"_s,
                  u"https://blade.example/128.pdf"_s, QColor(Qt::white)},
                 {"no addresses", QString(), QString(), QColor(0xE0, 0xE0, 0xE0)}};
    for (const TCase& Case : Cases) {
        TArticle* Article = Form.CurrentArticle();
        ASSERT_TRUE(Article);
        TInstantPtr<TImageLink> Link = InstantCreate<TImageLink>();
        // The case without addresses still gets a link object, one with an empty address, so the
        // form must look at the address and not just at the link.
        Link->SetUrl(Case.Image);
        Article->AttributeByName(u"ImageLink"_s).As<TInstantReference>().SetValue(Link.get());
        Article->AttributeByName(u"ProductInfoUrl"_s).As<TInstantString>().SetValue(Article, Case.Sheet);
        Form.ArticleChanged();
        EXPECT_EQ(Form.ImagePanel()->palette().color(QPalette::Window), Case.Panel) << Case.What;
        EXPECT_EQ(Form.ProductInfoIcon()->isEnabled(), !Case.Sheet.isEmpty()) << Case.What;
        Browser.Opened.clear();
        // Both places are clicked in both cases. Without a sheet the icon is disabled, and click
        // on a disabled button does nothing.
        QTest::mouseClick(Form.ProductImage(), Qt::LeftButton);
        Form.ProductInfoIcon()->click();
        QStringList Expected;
        // The order, picture before sheet, is that of the two clicks, since the lists are compared
        // with their order.
        for (const QString& Address : {Case.Image, Case.Sheet})
            if (!Address.isEmpty())
                Expected << Address;
        EXPECT_EQ(Browser.Opened, Expected) << Case.What << ": nothing opens for an empty address";
        User.Log.clear();
        Form.ArticleLinksAction()->trigger();
        // The log must hold this one message and nothing else. It names four addresses: the
        // product page relative and complete, the sheet and the picture. Empty ones leave their
        // label standing with nothing after it.
        EXPECT_EQ(User.Log,
                  QStringList(u"message: "_s + Format(u"Produktside, relativ: %s\r\nProduktside, komplet: "
                                                      u"%s\r\nProduktblad: %s\r\nBillede: %s",
                                                      Article->DeepLinkUrl(), Article->FullDeepLinkUrl(),
                                                      Case.Sheet, Case.Image)))
            << Case.What;
    }

    // The product page shows for the articles whose supplier's provider links to one.
    int PageShown = 0;
    for (int Row = 0; Row < Form.ArticleExposer().RecordCount(); ++Row) {
        Form.ArticleExposer().SetRecNo(Row);
        const QString Page = Form.CurrentArticle()->FullDeepLinkUrl();
        EXPECT_EQ(Form.ProductPageImage()->isVisible(), !Page.isEmpty()) << Row;
        if (Page.isEmpty())
            continue;
        // Counts the rows that have a page. The check after the loop keeps the test from passing
        // when no article links to one.
        ++PageShown;
        Browser.Opened.clear();
        Form.ProductPageImage()->click();
        // The page goes through QUrl here too, so that both sides have the same spelling.
        EXPECT_EQ(Browser.Opened, QStringList(QUrl(Page).toString()));
    }
    EXPECT_GT(PageShown, 0);
    Form.CancelButton()->click();
}

TEST_F(ProductEditorTest, TheStockStatusShowsTheArticlesAndAChangeIsWrittenBack)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    QComboBox* Stock = Form.StockAvailabilityEdit();
    TArticle* Article = Form.CurrentArticle();
    ASSERT_TRUE(Article);
    Article->SetStockAvailability(1);
    // The status was set on the article past the form, so the form must read the article again
    // before the box shows it.
    Form.ArticleChanged();
    EXPECT_EQ(Stock->currentText(), u"På lager"_s);
    Stock->setCurrentIndex(2);
    // QComboBox sends activated for a user's choice and not for setCurrentIndex, so it is sent by
    // hand. The index is also the stored value: entry 2 is written as 2.
    Q_EMIT Stock->activated(2);
    EXPECT_EQ(Article->StockAvailability(), 2) << "\"Ikke på lager\" written back";

    TInstantPtr<TProduct> Bare = InstantCreate<TProduct>();
    // The same form is prepared again with a product that has no articles, so the box must leave
    // entry 2 for entry 0.
    Form.Prepare(Bare.get());
    EXPECT_FALSE(Form.CurrentArticle());
    EXPECT_EQ(Stock->currentIndex(), 0) << "no article: \"Ukendt\"";
}

// The pictures' commonest solid colour, to find them again in a drawn cell.
QColor MainColourOf(const QPixmap& Picture)
{
    const QImage Image = Picture.toImage();
    // Only fully opaque pixels are counted, because half-transparent ones blend with the
    // background and do not come back with the same colour in a drawn cell.
    QHash<QRgb, int> Counts;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (qAlpha(Image.pixel(X, Y)) == 255)
                ++Counts[Image.pixel(X, Y)];
    QRgb Main = 0;
    // Main starts as 0, a value with no alpha that was never counted, so its count reads as 0 and
    // the first entry replaces it. A picture with no opaque pixel leaves 0, which comes back as
    // black.
    for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
        if (It.value() > Counts.value(Main))
            Main = It.key();
    return QColor::fromRgb(Main);
}

// Tells whether at least one pixel has exactly this colour. One is enough, so the colour sought
// must not occur in the cell's text or background.
bool DrawnIn(const QImage& Cell, const QColor& Colour)
{
    for (int Y = 0; Y < Cell.height(); ++Y)
        for (int X = 0; X < Cell.width(); ++X)
            if (Cell.pixelColor(X, Y) == Colour)
                return true;
    return false;
}

TEST_F(ProductEditorTest, TheAssemblyGridShowsTheLockAndTheDiscontinuedStateAsPictures)
{
    TInstantPtr<TProduct> Product = Catalogue(WithAssemblies);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Form.PageControl()->setCurrentWidget(Form.AssemblySheet());
    Form.AssemblyExposer().First();
    const int Marked = Form.AssemblyExposer().RecNo();
    // One assembly is both locked and marked deleted. The other rows stay as they are and show
    // that the pictures do not turn up where they should not.
    Form.AssemblyLockActionExecute();
    Form.AssemblyDeleteActionExecute();
    ASSERT_GT(Form.AssemblyExposer().RecordCount(), 1);
    TTrenqoDBGrid* Grid = Form.AssemblyGrid();
    TTrenqoGridColumn* Type = Grid->ColumnByField(u"AssemblyTypeCaption"_s);
    // The lock column is reached as the grid's last one, so a column added after it would break
    // this lookup.
    TTrenqoGridColumn* Lock = Grid->Columns().back();
    ASSERT_TRUE(Lock->Visible()) << "the lock column shows with the grid";
    const auto Cell = [Grid](int Record, TTrenqoGridColumn* Column) {
        return Grid->NodeOfRecord(Record, Grid->SectionOf(Column));
    };
    const auto Drawn = [Grid](const QModelIndex& Node) {
        // Scrolled to first, because the picture is taken from the viewport and a cell outside it
        // would not be drawn there.
        Grid->scrollTo(Node);
        return Grid->viewport()->grab(Grid->visualRect(Node)).toImage();
    };
    const QColor LockColour = MainColourOf(AssemblyStateImage(TAssemblyStateImage::Locked));
    const QColor DiscontinuedColour = MainColourOf(AssemblyStateImage(TAssemblyStateImage::Discontinued));
    for (int Record = 0; Record < Form.AssemblyExposer().RecordCount(); ++Record) {
        // True for the marked row alone, so the expectations below also fail when a picture
        // appears in another row.
        const bool Shown = Record == Marked;
        const QModelIndex LockCell = Cell(Record, Lock);
        ASSERT_TRUE(LockCell.isValid());
        EXPECT_TRUE(Grid->CellText(LockCell).isEmpty()) << "a picture, not a text";
        EXPECT_FALSE(LockCell.data(Qt::CheckStateRole).isValid()) << "no check box to tick";
        EXPECT_EQ(DrawnIn(Drawn(LockCell), LockColour), Shown) << Record;
        EXPECT_EQ(DrawnIn(Drawn(Cell(Record, Type)), DiscontinuedColour), Shown) << Record;
    }
    Form.CancelChanges();
}

// The comparison follows the articles at once: a new one has its row as soon as it is made, a
// deleted one loses its row as soon as it goes. A row read before its article was deleted
// reaches no freed article when it is accepted.
TEST_F(ProductEditorTest, ThePriceComparisonFollowsTheArticlesTheEditorAddsAndDeletes)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    const std::unique_ptr<TProductEditForm> Editor = PreparedEditor(Product.get());
    TProductEditForm& Form = *Editor;
    Form.show();
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    TProductPriceComparisonViewForm& Prices = *Form.PriceComparisonView();
    TInstantExposer& Rows = Prices.PriceInfoExposer();
    const int Before = Rows.RecordCount();
    // A freed article's address is only compared with those of the product's live articles.
    const auto RowOf = [&Rows](const TArticle* Article) {
        for (int Row = 0; Row < Rows.RecordCount(); ++Row)
            if (static_cast<TPriceInfo*>(Rows.ObjectAt(Row))->Article() == Article)
                return Row;
        return -1;
    };
    // The picker and the confirmation can take the activation away, so the editor is made active
    // and the grid focused before each article command.
    const auto Focus = [&Form] {
        Form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        Form.ArticleGrid()->setFocus();
        Form.UpdateActions();
    };
    Focus();
    PickSupplierWhenAsked(u"0000001"_s);
    Form.ArticleNewAction()->trigger();
    const TArticle* Added = Form.CurrentArticle();
    EXPECT_EQ(Rows.RecordCount(), Before + 1);
    EXPECT_GE(RowOf(Added), 0) << "the new article's row";
    User.AnswerConfirm(true);
    Focus();
    Form.ArticleDeleteAction()->trigger();
    EXPECT_EQ(Rows.RecordCount(), Before);
    EXPECT_EQ(RowOf(Added), -1);

    // After the added article is gone, the current article is one the product had from the start.
    // Its row is made current in the comparison, so the comparison stands on exactly the row that
    // is about to go.
    const TArticle* Doomed = Form.CurrentArticle();
    ASSERT_GE(RowOf(Doomed), 0);
    Rows.SetRecNo(RowOf(Doomed));
    Focus();
    User.AnswerConfirm(true);
    Form.ArticleDeleteAction()->trigger();
    // The added article has come and gone, so removing one more leaves one fewer than at the
    // start, in the editor and in the comparison.
    ASSERT_EQ(Form.ArticleExposer().RecordCount(), Before - 1);
    EXPECT_EQ(Rows.RecordCount(), Before - 1);
    EXPECT_EQ(RowOf(Doomed), -1);
    Prices.UpdateActions();
    // Accepts whatever row is current now that the chosen one has gone. The row count must not
    // change, and the loop below checks that the rows still refer to articles of the product.
    Prices.AcceptPriceActionExecute();
    EXPECT_EQ(Rows.RecordCount(), Before - 1);
    for (int Row = 0; Row < Rows.RecordCount(); ++Row) {
        TArticle* Shown = static_cast<TPriceInfo*>(Rows.ObjectAt(Row))->Article();
        bool OfTheProduct = false;
        for (int I = 0; I < Product->GetArticleCount(); ++I)
            OfTheProduct = OfTheProduct || Product->GetArticle(I) == Shown;
        EXPECT_TRUE(OfTheProduct) << Row;
    }
    // The prices and the extra price are numbers, right-aligned as the program's other prices.
    TTrenqoDBGrid& Grid = *Prices.PriceInfoGrid();
    for (const QString& Field : {u"Price"_s, u"Deviation"_s})
        EXPECT_EQ(Grid.ColumnByField(Field)->Alignment(), Qt::AlignRight | Qt::AlignVCenter)
            << Field.toStdString();
    EXPECT_EQ(Grid.ColumnByField(u"SupplierName"_s)->Alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    Form.CancelChanges();
}

TEST_F(ProductEditorTest, ThePriceComparisonShowsAnAcceptedPriceAsAPicture)
{
    TInstantPtr<TProduct> Product = Catalogue(ThreeSuppliers);
    TProductPriceComparisonViewForm View;
    View.resize(600, 300);
    View.SetProduct(Product.get());
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    TInstantExposer& Rows = View.PriceInfoExposer();
    ASSERT_GT(Rows.RecordCount(), 1);
    // Row 1 is accepted and row 0 is not, so the picture is tested both where it must show and
    // where it must not. This needs the two rows asserted above.
    Rows.SetRecNo(1);
    View.AcceptPriceActionExecute();
    TTrenqoDBGrid* Grid = View.PriceInfoGrid();
    // The accepted mark is taken as the grid's last column.
    TTrenqoGridColumn* Accepted = Grid->Columns().back();
    const QColor Tick = MainColourOf(AcceptedPriceImage());
    for (int Row = 0; Row < Rows.RecordCount(); ++Row) {
        const QModelIndex Cell = Grid->NodeOfRecord(Row, Grid->SectionOf(Accepted));
        ASSERT_TRUE(Cell.isValid());
        EXPECT_TRUE(Grid->CellText(Cell).isEmpty()) << "a picture, not a text";
        EXPECT_FALSE(Cell.data(Qt::CheckStateRole).isValid()) << "no check box to tick";
        const QImage Drawn = Grid->viewport()->grab(Grid->visualRect(Cell)).toImage();
        // The row's own state is the expectation, so a missing picture fails as much as one too
        // many.
        EXPECT_EQ(DrawnIn(Drawn, Tick), static_cast<TPriceInfo*>(Rows.ObjectAt(Row))->IsPriceAccepted())
            << Row;
    }
    // The price was accepted on a product of the catalogue, so the acceptance is withdrawn on the
    // same row.
    Rows.SetRecNo(1);
    View.ClearPriceAcceptActionExecute();
}

} // namespace
