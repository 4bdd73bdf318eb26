/*
 * Tests the browser of a project's own subjects: its rows, the cells that can be edited, the
 * commands for discount groups, new items, deletion and import, and its place as a page of the
 * subject shopper. LocalBrowser builds a small project and shows it; Cell turns a row and a field
 * name into a model index, and Select makes such cells the selection the commands work on. Where a
 * command opens a modal window, the test gives WhenModal a handler beforehand, and that handler
 * must close the window or the command would not return. The results are then read both from the
 * project and from the grid, which shows whether the browser was refreshed.
 */
#include "ui/reports/wizards/WizardWorld.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "foundation/forms/CustomEdit.h"
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/DiscountGroupLookupForm.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentForm.h"
#include "ui/reports/wizards/ImportWizards.h"
#include "ui/reports/wizards/SubjectLocalBrowseForm.h"
#include "ui/reports/wizards/SubjectLocalImportWizardForm.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// SetUp and the discount group test look the supplier up by this number, so it must be among the
// global objects by then.
const QString Supplier = u"1100017"_s;

// Stands in for the product editor, which this edition lacks.
class TStandInProductForm : public TCustomEditForm
{
    Q_OBJECT

public:
    // Names the class the form edits, so that a new product opens this form.
    static const QMetaObject* EditedClass() { return &TProduct::staticMetaObject; }

protected:
    void PrepareObject(QObject*) override {}
};

// A project with two local products (the first with one assembly) and a local labour item,
// shown in the browser.
class LocalBrowser : public WizardWorld
{
protected:
    void SetUp() override
    {
        WizardWorld::SetUp();
        InstallCatalogueForms();
        InstallImportWizards();
        TCustomEditForm::RegisterEditForm<TStandInProductForm>();
        // The order of adding gives the rows the tests refer to by number: 0 is L-1, 1 is L-2 and
        // 2 is the labour item Y-1.
        Project = InstantCreate<TProject>();
        for (const QString& Number : {u"L-1"_s, u"L-2"_s}) {
            auto Product = InstantCreate<TProduct>();
            Product->SetNumber(Number);
            Product->SetText(u"Vare "_s + Number);
            auto Article = InstantCreate<TArticle>();
            Article->SetSupplierId(Supplier);
            Article->SetSupplier(GlobalObjects().FindSupplier(Supplier).get());
            // The article is moved into the product, so everything it needs is set before this
            // line.
            Product->AddArticle(std::move(Article));
            Project->AddSubject(Product.get());
        }
        auto Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(u"01"_s);
        // Only L-1 gets an assembly. It gives row 0 its child row and, as the editing cases show,
        // an editable labour value.
        InstantCast<TProduct>(Project->GetSubjects(0))->AddAssembly(Assembly);
        auto Labour = InstantCreate<TLabour>();
        Labour->SetNumber(u"Y-1"_s);
        Labour->SetText(u"Montage"_s);
        Project->AddSubject(Labour.get());
        Browser = std::make_unique<TSubjectLocalBrowseForm>();
        // Attached before the project is set, so that filling the model is checked too. In fatal
        // mode the first inconsistency ends the test program.
        Tester = std::make_unique<QAbstractItemModelTester>(
            &Grid().TreeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        Browser->SetProject(Project.get());
        Browser->show();
    }
    void TearDown() override
    {
        // The tester watches a model inside the browser, and the browser was handed the project as
        // a plain pointer, so each goes before what it depends on.
        Tester.reset();
        Browser.reset();
        Project = nullptr;
        WizardWorld::TearDown();
    }
    TSubjectGrid& Grid() const { return *Browser->Grid(); }
    // The cell of a top-level row (or of its child row) in the column of a field.
    QModelIndex Cell(int Row, const QString& Field, int Child = -1) const
    {
        // The column is found through the field, so the tests do not depend on the order of the
        // grid's columns.
        const int Column = Grid().SectionOf(Grid().ColumnByField(Field));
        const QModelIndex Top = Grid().TreeModel().index(Row, Column);
        // Child rows belong to column 0 of their parent, whatever column is asked for. Cell(0,
        // Caption, 0) is thus the caption of the assembly under L-1.
        return Child < 0 ? Top : Grid().TreeModel().index(Child, Column, Top.siblingAtColumn(0));
    }
    // Selects the rows of the cells, the first one current.
    void Select(const QModelIndexList& Cells) const
    {
        Grid().clearSelection();
        // Comes before the loop, because making a cell current also selects it and would drop the
        // other rows. The list must not be empty, as its first cell is used here.
        Grid().setCurrentIndex(Cells.front());
        for (const QModelIndex& Cell : Cells)
            Grid().selectionModel()->select(Cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    TProduct* ProductAt(int Row) const { return InstantCast<TProduct>(Project->GetSubjects(Row)); }
    static QString GroupOf(TSubject* Subject)
    {
        // A subject without a group gives an empty string, so the tests can compare without a null
        // check.
        TInstantPtr<TDiscountGroup> Group = Subject->GetDiscountGroup();
        return Group ? Group->GroupNumber() : QString();
    }

    TInstantPtr<TProject> Project;
    std::unique_ptr<TSubjectLocalBrowseForm> Browser;
    std::unique_ptr<QAbstractItemModelTester> Tester;
};

TEST_F(LocalBrowser, ProductsShowTheirAssembliesAndOnlyTheRulesCellsAreEditable)
{
    EXPECT_EQ(Browser->windowTitle(), u"Projektemner"_s);
    EXPECT_EQ(Browser->NewAction(1)->text(), u"Ny &ydelse"_s);
    ASSERT_EQ(Grid().TreeModel().rowCount(), 3);
    // Child count and expansion are asked of column 0, since the children hang there.
    ASSERT_EQ(Grid().TreeModel().rowCount(Cell(0, u"Caption"_s).siblingAtColumn(0)), 1);
    EXPECT_TRUE(Grid().isExpanded(Cell(0, u"Caption"_s).siblingAtColumn(0)));
    EXPECT_TRUE(InstantCast<TAssembly>(Grid().RowObject(Cell(0, u"Caption"_s, 0))));
    EXPECT_NE(Grid().CellText(Cell(0, u"DiscountGroupDisplayText"_s)), QString());

    struct TCase
    {
        // Child is -1 for a top-level row, as in Cell.
        int Row, Child;
        QString Field;
        bool Editable;
    };
    // L-1 has one assembly (article and labour), L-2 none (article only), Y-1 is labour.
    const TCase Cases[] = {
        {0, -1, u"Caption"_s, true},
        {0, 0, u"Caption"_s, false},
        {2, -1, u"Caption"_s, true},
        {0, -1, u"DiscountGroupDisplayText"_s, true},
        {0, 0, u"DiscountGroupDisplayText"_s, false},
        {2, -1, u"DiscountGroupDisplayText"_s, false},
        {0, -1, u"DisplayArticleValue"_s, true},
        {0, -1, u"DisplayLabourValue"_s, true},
        {1, -1, u"DisplayLabourValue"_s, false},
        {2, -1, u"DisplayArticleValue"_s, false},
        {2, -1, u"DisplayLabourValue"_s, true},
        {1, -1, u"DisplayNumber"_s, false},
        {1, -1, u"UpdateDate"_s, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(u"%1/%2 %3"_s.arg(Case.Row).arg(Case.Child).arg(Case.Field).toStdString());
        EXPECT_EQ(Grid().CanEditCell(Cell(Case.Row, Case.Field, Case.Child)), Case.Editable);
    }

    // Typed through the cell's editor.
    const QModelIndex Text = Cell(1, u"Caption"_s);
    Grid().setFocus();
    Grid().setCurrentIndex(Text);
    QTest::keyClick(&Grid(), Qt::Key_F2);
    // The editor is a child of the viewport and exists only while the cell is being edited, so it
    // is looked up after F2.
    auto* Editor = Grid().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr);
    ASSERT_TRUE(Grid().IsEditorOpen());
    // Changes the editor only; the product gets the text when Return commits it.
    Editor->setText(u"Ny tekst"_s);
    QTest::keyClick(Editor, Qt::Key_Return);
    // The delegate commits after the key.
    QApplication::processEvents();
    EXPECT_EQ(ProductAt(1)->GetText(), u"Ny tekst"_s);
    EXPECT_EQ(Grid().CellText(Text), u"Ny tekst"_s);
}

TEST_F(LocalBrowser, TheDiscountGroupCommandNeedsEditableLocalProductsOnly)
{
    EXPECT_EQ(Browser->DiscountGroupAction()->shortcut(), QKeySequence(u"Ctrl+R"_s));
    struct TCase
    {
        const char* What;
        QModelIndexList Rows;
        bool Enabled;
    };
    // One row that is not a top-level product is enough to disable the command. The indexes can be
    // made once for all cases because selecting changes no rows; after the command has refreshed
    // the grid, the cells are looked up anew.
    const TCase Cases[] = {
        {"a product", {Cell(1, u"Caption"_s)}, true},
        {"a labour item", {Cell(2, u"Caption"_s)}, false},
        {"an assembly", {Cell(0, u"Caption"_s, 0)}, false},
        {"two products", {Cell(0, u"Caption"_s), Cell(1, u"Caption"_s)}, true},
        {"a product and a labour item", {Cell(0, u"Caption"_s), Cell(2, u"Caption"_s)}, false},
        {"a product and an assembly", {Cell(1, u"Caption"_s), Cell(0, u"Caption"_s, 0)}, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Select(Case.Rows);
        EXPECT_EQ(Browser->DiscountGroupAction()->isEnabled(), Case.Enabled);
    }

    // Both selected products get the picked group; the popup column picks for one.
    TInstantPtr<TDiscountGroup> Picked = GlobalObjects().FindSupplier(Supplier)->FindDiscountGroup(u"110"_s);
    ASSERT_NE(Picked, nullptr);
    // L-1 must start with another group, otherwise finding 110 afterwards would prove nothing.
    ASSERT_NE(GroupOf(ProductAt(0)), u"110"_s);
    Select({Cell(0, u"Caption"_s), Cell(1, u"Caption"_s)});
    ASSERT_TRUE(Browser->DiscountGroupAction()->isEnabled());
    WhenModal([&](QWidget& Modal) {
        auto* Lookup = qobject_cast<TDiscountGroupLookupForm*>(&Modal);
        ASSERT_NE(Lookup, nullptr);
        // The group is set in the lookup directly, and its OK action then hands it to both
        // selected products.
        Lookup->SetDiscountGroup(Picked.get());
        Lookup->OkAction()->trigger();
    });
    Browser->DiscountGroupAction()->trigger();
    EXPECT_EQ(GroupOf(ProductAt(0)), u"110"_s);
    EXPECT_EQ(GroupOf(ProductAt(1)), u"110"_s);
    EXPECT_EQ(Grid().TreeModel().rowCount(), 3) << "refreshed";
    EXPECT_EQ(Grid().CellText(Cell(1, u"DiscountGroupDisplayText"_s)), Picked->DisplayText());

    TInstantPtr<TDiscountGroup> Default = GlobalObjects().FindSupplier(Supplier)->GetDefaultDiscountGroup();
    ASSERT_NE(Default, nullptr);
    // Made after the refresh, so that it belongs to the present rows.
    const QModelIndex Popup = Cell(1, u"DiscountGroupDisplayText"_s);
    Grid().setFocus();
    Select({Popup});
    QSize Size;
    WhenModal([&](QWidget& Modal) {
        auto* Lookup = qobject_cast<TDiscountGroupLookupForm*>(&Modal);
        ASSERT_NE(Lookup, nullptr);
        // Taken while the lookup is open; the form is not used after the handler.
        Size = Lookup->size();
        Lookup->SetDiscountGroup(Default.get());
        Lookup->OkAction()->trigger();
    });
    // In this column F2 opens the lookup and no text editor. The choice applies to the current row
    // alone, so L-1 keeps 110.
    QTest::keyClick(&Grid(), Qt::Key_F2);
    EXPECT_EQ(Size, QSize(320, 258));
    EXPECT_EQ(GroupOf(ProductAt(1)), Default->GroupNumber());
    EXPECT_EQ(GroupOf(ProductAt(0)), u"110"_s);
    EXPECT_EQ(Grid().CellText(Popup), Default->DisplayText());
    EXPECT_FALSE(Grid().IsEditorOpen()) << "no text editor";
}

TEST_F(LocalBrowser, ANewProductGetsAnArticleOfTheDefaultSupplierAndACancelledOneLeavesTheProject)
{
    TSupplier* Default = GlobalObjects().Defaults().GetDefaultSupplier();
    ASSERT_NE(Default, nullptr);
    int Count = 0;
    QString ArticleSupplier;
    WhenModal([&](QWidget& Modal) {
        // Read while the editor is open: the three subjects of the fixture and the new product
        // make 4, and the new one is last. The reject below must bring the count back to 3.
        Count = Project->GetSubjectCount();
        auto* Product = InstantCast<TProduct>(Project->GetSubjects(Count - 1));
        if (Product && Product->GetArticleCount() == 1)
            ArticleSupplier = Product->GetArticle(0)->Supplier()->Id();
        static_cast<QDialog&>(Modal).reject();
    });
    Browser->NewAction(0)->trigger();
    EXPECT_EQ(Count, 4) << "the new product was a local subject while it was edited";
    EXPECT_EQ(ArticleSupplier, Default->Id());
    EXPECT_EQ(Project->GetSubjectCount(), 3);
    EXPECT_EQ(Grid().TreeModel().rowCount(), 3);

    // Accepts the new labour item without filling in anything, so the number it has afterwards was
    // given by the program.
    WhenModal([](QWidget& Modal) { static_cast<QDialog&>(Modal).done(mrOk); });
    Browser->NewAction(1)->trigger();
    ASSERT_EQ(Project->GetSubjectCount(), 4);
    EXPECT_TRUE(InstantCast<TLabour>(Project->GetSubjects(3)));
    EXPECT_FALSE(Project->GetSubjects(3)->GetNumber().isEmpty());
    EXPECT_EQ(Grid().TreeModel().rowCount(), 4);
    EXPECT_EQ(Browser->CurrentSubject(), Project->GetSubjects(3));

    TScriptedInteraction User;
    // The answer is given in advance, because the delete command asks for confirmation before it
    // removes the subject.
    User.AnswerConfirm(true);
    Select({Cell(3, u"Caption"_s)});
    Browser->DeleteSubjectAction()->trigger();
    EXPECT_EQ(Project->GetSubjectCount(), 3);
    EXPECT_EQ(Grid().TreeModel().rowCount(), 3);
}

TEST_F(LocalBrowser, ImportShowsTheWizardOnlyForAFileWithLinesAndRefreshesAfterOk)
{
    const QString Empty = WriteFile(u"tom.csv"_s, QByteArray());
    const QString Articles =
        WriteFile(u"varer.csv"_s, "N-1;1100017;110;Kabel;m;2,50\r\nN-2;1100017;110;Rør;stk;4\r\n");
    QStringList Filters;
    bool Wizard = false;
    // Runs one import with the given file. The lambda returns after the command has finished, so
    // the project and the grid can be checked straight away.
    const auto Choose = [&](const QString& File) {
        WhenModal([&, File](QWidget& Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(&Modal);
            ASSERT_NE(Dialog, nullptr);
            Filters = Dialog->nameFilters();
            Dialog->selectFile(File);
            // Anything shown after the dialog is the wizard, which runs to its end page.
            QTimer::singleShot(0, qApp, [&] {
                // For a file without lines no wizard is open when the timer fires; the cast gives
                // null and Wizard stays false.
                if (auto* Form =
                        qobject_cast<TSubjectLocalImportWizardForm*>(QApplication::activeModalWidget())) {
                    Wizard = true;
                    // The first click goes to the preview, the second runs the import, and the
                    // cancel button, which then closes the end page, gives the OK after which the
                    // grid is refreshed.
                    Form->OkButton()->click();
                    Form->OkButton()->click();
                    Form->CancelButton()->click();
                }
            });
            // The slot is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(Dialog, "accept");
        });
        Browser->ImportAction()->trigger();
    };
    TScriptedInteraction User;
    Choose(Empty);
    EXPECT_EQ(Filters, QStringList{u"CSV-filer (*.csv)"_s});
    EXPECT_FALSE(Wizard) << "a file without lines";
    EXPECT_EQ(Project->GetSubjectCount(), 3);

    Choose(Articles);
    EXPECT_TRUE(Wizard);
    // Three subjects and the two lines of the file make 5, so N-2 is in row 4.
    EXPECT_EQ(Project->GetSubjectCount(), 5);
    ASSERT_EQ(Grid().TreeModel().rowCount(), 5) << "refreshed after OK";
    EXPECT_EQ(Grid().CellText(Cell(4, u"DisplayNumber"_s)), u"N-2"_s);
}

TEST_F(LocalBrowser, TheShopperShowsTheProjectsSubjectsOnItsThirdPage)
{
    TSubjectShopperForm Form;
    // The third tab is there from the start but does not count as a page until the shopper has a
    // project.
    EXPECT_EQ(Form.LookupPageControl()->count(), 3);
    EXPECT_FALSE(Form.HasPage(TSubjectShopper::spLocal)) << "no project yet";
    QString Shown;
    int Rows = 0;
    WhenModal([&](QWidget&) {
        Shown = Form.LookupPageControl()->tabText(Form.LookupPageControl()->currentIndex());
        auto* View = qobject_cast<TSubjectLocalBrowseForm*>(Form.View(TSubjectShopper::spLocal));
        Rows = View ? View->Grid()->TreeModel().rowCount() : -1;
        // Row 2 is the labour item. It has to be current, because the basket command adds what the
        // browser points at.
        View->Grid()->setCurrentIndex(View->Grid()->TreeModel().index(2, 0));
        Form.BasketAddAction()->trigger();
        Form.reject();
    });
    // Returns when the handler rejects the form. Form is a local object, so its basket can still
    // be read afterwards, and the added item is kept despite the reject.
    Form.ExecuteSubjectShopper(TSubjectShopper::spLocal, QString(), nullptr, Project.get());
    EXPECT_EQ(Shown, u"Projektemner"_s);
    EXPECT_EQ(Rows, 3);
    ASSERT_EQ(Form.Basket()->GetNodeCount(), 1);
    EXPECT_TRUE(Form.LookupPageControl()->isTabVisible(TSubjectShopper::spLocal));
}

// F8 on a window with a project opens the shopper on its subjects; an empty window has none.
TEST_F(LocalBrowser, F8ShowsTheProjectsSubjectsInTheShopper)
{
    const std::unique_ptr<TDocumentForm> Window(CreateDocumentForm());
    Window->Actions().UpdateActions();
    EXPECT_FALSE(Window->Actions().ViewSubjectsLocalAction->isEnabled()) << "an empty window";
    // The pointer is moved into the window, so the window gets a second one and the fixture's
    // Project stays valid for the browser and for TearDown.
    TInstantPtr<TProject> Own = Project;
    Window->SetNewProject(std::move(Own));
    // The action does not notice the new project by itself here; its state is worked out again
    // before it is checked.
    Window->Actions().UpdateActions();
    ASSERT_TRUE(Window->Actions().ViewSubjectsLocalAction->isEnabled());
    EXPECT_EQ(Window->Actions().ViewSubjectsLocalAction->shortcut(), QKeySequence(Qt::Key_F8));
    QString Shown;
    // Starts at a value no row count can have, so the 3 below can only come from the browser
    // inside the shopper.
    int Rows = -1;
    WhenModal([&](QWidget& Modal) {
        auto* Form = qobject_cast<TSubjectShopperForm*>(&Modal);
        ASSERT_NE(Form, nullptr);
        Shown = Form->LookupPageControl()->tabText(Form->LookupPageControl()->currentIndex());
        if (auto* View = qobject_cast<TSubjectLocalBrowseForm*>(Form->View(TSubjectShopper::spLocal)))
            Rows = View->Grid()->TreeModel().rowCount();
        Form->reject();
    });
    Window->Actions().ViewSubjectsLocalAction->trigger();
    EXPECT_EQ(Shown, u"Projektemner"_s);
    EXPECT_EQ(Rows, 3);
}

} // namespace

#include "LocalBrowserTest.moc"
