#include "ui/project/document/SavedProjectFixture.h"

#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/GuiInteraction.h"
#include "ui/project/dialogs/EnvironmentTypeDialog.h"
#include "ui/project/dialogs/MissingAssembly.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Trenqo/Controls/TrenqoColumnChooser.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include <QListWidget>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidgetItem>

namespace {

using SavedProjectTest = SavedProjectFixture;

class SavedProjectPage : public SavedProjectFixture
{
public:
    // Every row of the shown folder: number, quantity, list price and time as the page shows them.
    QStringList Rows() const
    {
        QStringList Shown;
        for (int Row = 0; Row < Grid()->model()->rowCount(); ++Row)
            Shown << this->Shown(Row, u"Number"_s) + u' ' + this->Shown(Row, u"DisplayQuantity"_s) + u' ' +
                         this->Shown(Row, u"DisplayArticleListPrice"_s) + u' ' +
                         this->Shown(Row, u"DisplayLabourTimeLevel1Text"_s);
        return Shown;
    }
    // Opens the properties of the node selected in the explorer and answers them with Cancel.
    void CancelProperties()
    {
        bool Opened = false;
        WhenModal([&Opened](QWidget& Modal) {
            auto* Form = qobject_cast<TCustomEditForm*>(&Modal);
            ASSERT_TRUE(Form) << "no edit form opened: " << Modal.metaObject()->className();
            Opened = true;
            Form->CancelButton()->click();
        });
        View()->UpdateActions();
        ASSERT_TRUE(View()->NodePropertiesAction->isEnabled());
        View()->NodePropertiesAction->trigger();
        ASSERT_TRUE(Opened);
        // The refresh that follows a change runs once the dialog is gone.
        QApplication::processEvents();
        Page()->UpdateActions();
    }
    // Opens the editor of the cell, types Text and ends it with Enter.
    void TypeInto(int Row, const QString& Field, const QString& Text)
    {
        Grid()->setCurrentIndex(Cell(Row, Field));
        Key(Grid(), Qt::Key_Return);
        auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
        ASSERT_NE(Editor, nullptr) << "no editor opened";
        Editor->selectAll();
        QTest::keyClicks(Editor, Text);
        QTest::keyClick(Editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};

// Cancel in the properties of a folder or of the project, with the folder's rows selected on
// the page: nothing changes, neither the nodes nor what they show, and the project stays saved.
TEST_F(SavedProjectPage, CancelInThePropertiesLeavesTheProjectItsValuesAndItsSavedState)
{
    for (const QString& Shown : {u"Stue"_s, u"Villa Hansen"_s}) {
        SCOPED_TRACE(Shown.toStdString());
        ShowFolder(Shown);
        TAbacusNode* Node = Folder(Shown);
        const TAbacusNode* First = Node->GetNodes(0);
        const QStringList Before = Rows();
        Grid()->selectAll();
        Page()->UpdateActions();
        CancelProperties();
        EXPECT_EQ(Node->GetNodes(0), First) << "the folder's content was replaced";
        EXPECT_EQ(Rows(), Before);
        EXPECT_FALSE(Window->IsModified());
        EXPECT_EQ(View()->SelectedNode(), Node);
    }
    // The explorer's nodes are the project's own still.
    EXPECT_EQ(View()->NodeOf(View()->TreeNodeOf(Folder(u"Bryggers"_s))), Folder(u"Bryggers"_s));
}

// Escape cancels an edit or closes a dialog; the explorer and the layout box are neither.
TEST_F(SavedProjectTest, EscapeNeverHidesTheProjectViewOrAPage)
{
    ShowFolder(u"Stue"_s);
    View()->Explorer()->setFocus();
    Key(View()->Explorer(), Qt::Key_Escape);
    EXPECT_TRUE(View()->isVisible());
    auto* Layouts = Page()->findChild<QComboBox*>();
    ASSERT_NE(Layouts, nullptr);
    Layouts->setFocus();
    Key(Layouts, Qt::Key_Escape);
    EXPECT_TRUE(Page()->isVisible());
    Key(Grid(), Qt::Key_Escape);
    EXPECT_TRUE(Page()->isVisible());
    EXPECT_TRUE(View()->isVisible());
}

// A quantity typed with the other decimal separator is refused, in Danish, and the cell stays
// in edit with what was typed; the locale's own separator is taken.
TEST_F(SavedProjectPage, AQuantityWithTheOtherDecimalSeparatorIsRefusedAndStaysInEdit)
{
    struct TCase
    {
        QLocale Locale;
        QString Refused;
        QString Taken;
    };
    const TCase Cases[] = {{QLocale(QLocale::Danish, QLocale::Denmark), u"2.5"_s, u"2,5"_s},
                           {QLocale::c(), u"2,5"_s, u"2.5"_s}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Locale.name().toStdString());
        QLocale::setDefault(Case.Locale);
        ShowFolder(u"Stue"_s);
        auto* Cable = InstantCast<TLine>(Folder(u"Stue"_s)->GetNodes(1));
        ASSERT_NE(Cable, nullptr);
        Cable->SetQuantity(10);
        User.Log.clear();
        TypeInto(1, u"DisplayQuantity"_s, Case.Refused);
        const QStringList Errors = User.Log.filter(u"error: "_s);
        ASSERT_EQ(Errors.size(), 1) << User.Log.join(u'\n').toStdString();
        EXPECT_TRUE(Errors[0].contains(u"er ikke et gyldigt tal"_s)) << Errors[0].toStdString();
        EXPECT_EQ(Cable->GetQuantity(), 10);
        QApplication::processEvents();
        auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
        ASSERT_NE(Editor, nullptr) << "the cell left its edit";
        EXPECT_EQ(Editor->text(), Case.Refused);
        EXPECT_EQ(Grid()->currentIndex().column(), Cell(1, u"DisplayQuantity"_s).column());
        EXPECT_EQ(QApplication::focusWidget(), Editor);

        Editor->selectAll();
        QTest::keyClicks(Editor, Case.Taken);
        QTest::keyClick(Editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Cable->GetQuantity(), 2.5);
        Key(Grid(), Qt::Key_Escape);
    }
}

// After "Vælg emne" and "Montage mangler" the keyboard goes on into the grid: the quantity
// typed next and its Enter reach the cell, as after a number that needed no dialog. The keys
// come through the window, as a user's do, and the window is not made active again.
TEST_F(SavedProjectPage, AfterTheSubjectOrMountingDialogTheKeyboardTypesTheQuantity)
{
    TGuiInteraction Dialogs;
    struct TRestore
    {
        IUserInteraction* Previous;
        ~TRestore() { SetUserInteraction(Previous); }
    } Restore{SetUserInteraction(&Dialogs)};
    struct TCase
    {
        QString Number;
        QString Dialog;
        std::function<void(QWidget&)> Answer;
    };
    const TCase Cases[] = {{MountedProduct, u"Vælg emne"_s,
                            [](QWidget& Modal) {
                                QTest::keyClick(&Modal, Qt::Key_Return);
                            }},
                           {CableProduct, u"TMissingAssemblyForm"_s, [](QWidget& Modal) {
                                auto* Form = qobject_cast<TMissingAssemblyForm*>(&Modal);
                                ASSERT_NE(Form, nullptr);
                                Form->ChooseOption(TMissingAssemblyForm::moNone);
                                Form->OkButton()->click();
                            }}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Dialog.toStdString());
        ShowFolder(u"Stue"_s);
        QWindow* Typed = Window->windowHandle();
        const int Count = Folder(u"Stue"_s)->GetNodeCount();
        Grid()->setCurrentIndex(Cell(Count - 1, u"Number"_s));
        Key(Grid(), Qt::Key_Down);
        ASSERT_EQ(Page()->ContentExposer().State(), TInstantDataSetState::Insert);
        QString Asked;
        WhenModal([&Asked, &Case](QWidget& Modal) {
            Asked = Modal.windowTitle().startsWith(u"Vælg"_s)
                        ? Modal.windowTitle()
                        : QString::fromLatin1(Modal.metaObject()->className());
            Case.Answer(Modal);
        });
        const auto TypeIn = [Typed](const QString& Text) {
            for (const QChar Character : Text)
                QTest::keyClick(Typed, Character.toLatin1());
        };
        TypeIn(Case.Number);
        QTest::keyClick(Typed, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Asked, Case.Dialog);
        auto* Added = InstantCast<TLine>(Page()->CurrentNode());
        ASSERT_NE(Added, nullptr);
        ASSERT_NE(Added->Subject(), nullptr);
        EXPECT_EQ(Grid()->currentIndex().column(), Cell(Count, u"DisplayQuantity"_s).column());
        TypeIn(u"3"_s);
        QTest::keyClick(Typed, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Added->GetQuantity(), 3);
        Key(Grid(), Qt::Key_Escape);
    }
}

// A folder whose name is emptied in the explorer keeps the name it had.
TEST_F(SavedProjectTest, AnEmptiedFolderNameIsRefusedAndTheOldOneKept)
{
    ShowFolder(u"Stue"_s);
    TAbacusNode* Stue = Folder(u"Stue"_s);
    QTreeWidgetItem* TreeNode = View()->TreeNodeOf(Stue);
    ASSERT_NE(TreeNode, nullptr);
    TreeNode->setText(0, u"  "_s);
    EXPECT_EQ(Stue->GetText(), u"Stue"_s);
    EXPECT_EQ(TreeNode->text(0), u"Stue"_s);
    EXPECT_EQ(User.Log.filter(u"error: En mappe skal have et navn"_s).size(), 1)
        << User.Log.join(u'\n').toStdString();
    EXPECT_FALSE(Window->IsModified());
    TreeNode->setText(0, u"Dagligstue"_s);
    EXPECT_EQ(Stue->GetText(), u"Dagligstue"_s);
}

} // namespace

namespace {

// A saved project cut short, as a disk that filled up leaves it: the user is told in Danish.
TEST_F(SavedProjectTest, ACutOffProjectFileIsToldInDanish)
{
    QFile Saved(FileName);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    const QByteArray Content = Saved.readAll();
    Saved.close();
    const QString CutOff = QFileInfo(FileName).dir().filePath(u"Halv.prj"_s);
    QFile Half(CutOff);
    ASSERT_TRUE(Half.open(QIODevice::WriteOnly));
    Half.write(Content.left(Content.size() / 2));
    Half.close();
    User.Log.clear();
    // What could be read has lost its environment type, which opening asks for.
    bool Asked = false;
    WhenModal([&Asked](QWidget& Modal) {
        Asked = qobject_cast<TEnvironmentTypeDialogForm*>(&Modal) != nullptr;
        EXPECT_TRUE(Asked) << Modal.metaObject()->className();
        Modal.close();
    });
    Window->OpenFile(CutOff, true);
    EXPECT_TRUE(Asked);
    const QStringList Errors = User.Log.filter(u"error: "_s);
    ASSERT_EQ(Errors.size(), 1) << User.Log.join(u'\n').toStdString();
    EXPECT_TRUE(
        Errors[0].startsWith(u"error: Projektet i filen \""_s + CutOff + u"\" kan ikke læses helt."_s))
        << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].endsWith(u"Filen er muligvis beskadiget. Projektet bør gemmes påny."_s));
}

} // namespace

namespace {

// A name deeper or longer than the explorer is wide can be scrolled to, not cut.
TEST_F(SavedProjectTest, TheExplorerScrollsToADeepName)
{
    TAbacusNode* Deep = Folder(u"Bryggers"_s);
    for (int Level = 0; Level < 6; ++Level)
        Deep = AddFolder(Deep, u"Underafdeling med et langt navn %1"_s.arg(Level));
    View()->BuildTree();
    View()->ExpandAllActionExecute();
    ASSERT_TRUE(View()->SelectNode(Deep));
    View()->Explorer()->resize(150, 300);
    QApplication::processEvents();
    EXPECT_GT(View()->Explorer()->horizontalScrollBar()->maximum(), 0);
}

} // namespace

// ---- what the content page shows of a line, on the folder "Stue" of the saved project

// A free line holds its own text and no subject: as a text line it shows neither quantity nor
// unit nor prices. Once it has a quantity a price can be typed on it, which makes it the
// assembly "00" of a new local product of its text: number and text come from that product,
// the price is the product's, and the folder counts it.
TEST_F(SavedProjectPage, AFreeLineTakesAPriceOnceItHasAQuantityAndBecomesALocalProduct)
{
    TAbacusNode* Stue = Folder(u"Stue"_s);
    auto Free = InstantCreate<TLine>();
    Stue->Add(Free.get());
    Free->SetText(u"Særligt arbejde"_s);
    ShowFolder(u"Køkken"_s);
    ShowFolder(u"Stue"_s);
    const int Row = Stue->GetNodeCount() - 1;
    const double Before = Stue->Total().Article().List();
    EXPECT_EQ(Rows().value(Row), u"   "_s) << "a text line shows no number, quantity, price or time";
    EXPECT_EQ(Shown(Row, u"Text"_s), u"Særligt arbejde"_s);
    TTrenqoGridColumn* Price = Page()->Column(u"DisplayArticleListPrice"_s);
    EXPECT_FALSE(Page()->CanEditColumn(Free.get(), Price)) << "no quantity yet";

    TypeInto(Row, u"DisplayQuantity"_s, u"2"_s);
    EXPECT_EQ(Free->GetQuantity(), 2);
    ASSERT_TRUE(Page()->CanEditColumn(Free.get(), Price));
    TypeInto(Row, u"DisplayArticleListPrice"_s, u"250"_s);
    auto* Assembly = InstantCast<TAssembly>(Free->Subject());
    ASSERT_NE(Assembly, nullptr);
    EXPECT_EQ(Assembly->AssemblyCode(), u"00"_s);
    ASSERT_NE(Assembly->Element(), nullptr);
    EXPECT_TRUE(Assembly->Element()->IsLocal());
    EXPECT_EQ(Free->OwnText(), QString());
    EXPECT_EQ(Shown(Row, u"Text"_s).trimmed(), u"Særligt arbejde"_s) << "no type name after the text";
    EXPECT_EQ(Shown(Row, u"DisplayArticleListPrice"_s), u"250,00"_s);
    EXPECT_EQ(Stue->Total().Article().List(), Before + 500);
}

// "Aktiv" off only marks the line: it shows its values as before and still counts.
TEST_F(SavedProjectPage, AnInactiveLineShowsAndCountsAsBefore)
{
    ShowFolder(u"Stue"_s);
    TAbacusNode* Stue = Folder(u"Stue"_s);
    const QStringList Before = Rows();
    const double Total = Stue->Total().Sum().List();
    const QVariant Marked = Cell(0, u"IsActive"_s).data(Qt::CheckStateRole);
    Grid()->setCurrentIndex(Cell(0, u"Number"_s));
    Page()->UpdateActions();
    ASSERT_TRUE(Page()->ActiveToggleAction()->isVisible());
    EXPECT_TRUE(Page()->ActiveToggleAction()->isChecked());
    Page()->ActiveToggleAction()->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Stue->GetNodes(0)->GetIsActive());
    EXPECT_FALSE(Page()->ActiveToggleAction()->isChecked());
    EXPECT_EQ(Rows(), Before);
    EXPECT_EQ(Stue->Total().Sum().List(), Total);
    EXPECT_NE(Cell(0, u"IsActive"_s).data(Qt::CheckStateRole), Marked) << "its check box is cleared";
}

// A new line shows its unit price and its times with the folder's factor before a quantity is
// typed, as every line does: they are prices of one unit.
TEST_F(SavedProjectPage, ANewLineOfNoQuantityShowsItsUnitPriceAndTimes)
{
    ShowFolder(u"Stue"_s);
    TAbacusNode* Stue = Folder(u"Stue"_s);
    auto* First = InstantCast<TLine>(Stue->GetNodes(0));
    auto New = InstantCreate<TLine>();
    Stue->Add(New.get());
    New->SetNumber(First->GetNumber());
    ASSERT_NE(New->Subject(), nullptr);
    ShowFolder(u"Køkken"_s);
    ShowFolder(u"Stue"_s);
    const int Row = Stue->GetNodeCount() - 1;
    for (const QString& Field : {u"DisplayArticleListPrice"_s, u"DisplayLabourTimeLevel0Text"_s,
                                 u"DisplayLabourTimeLevel1Text"_s}) {
        SCOPED_TRACE(Field.toStdString());
        EXPECT_EQ(Shown(Row, Field), Shown(0, Field));
    }
    EXPECT_NE(Shown(Row, u"DisplayArticleListPrice"_s), u"0,00"_s);
    EXPECT_EQ(Shown(Row, u"DisplayQuantity"_s), u"0"_s);
}

// So does the row being typed, before it is posted: it is in no folder yet, and takes the
// factors of the folder it is typed into.
TEST_F(SavedProjectPage, TheRowBeingTypedShowsItsUnitPriceAndTimesWithTheFactor)
{
    ShowFolder(u"Stue"_s);
    TAbacusNode* Stue = Folder(u"Stue"_s);
    auto* First = InstantCast<TLine>(Stue->GetNodes(0));
    const int Row = Stue->GetNodeCount() - 1;
    Grid()->setCurrentIndex(Cell(Row, u"Number"_s));
    Key(Grid(), Qt::Key_Down);
    ASSERT_EQ(Page()->ContentExposer().State(), TInstantDataSetState::Insert);
    const int Typed = Grid()->currentIndex().row();
    TypeInto(Typed, u"Number"_s, First->GetNumber());
    ASSERT_EQ(Page()->ContentExposer().State(), TInstantDataSetState::Insert);
    for (const QString& Field : {u"DisplayArticleListPrice"_s, u"DisplayLabourTimeLevel0Text"_s,
                                 u"DisplayLabourTimeLevel1Text"_s}) {
        SCOPED_TRACE(Field.toStdString());
        EXPECT_EQ(Shown(Typed, Field), Shown(0, Field));
    }
    // Posted, it counts in its folder's total like the line it copies.
    const double Before = Stue->Total().Sum().List();
    const double Each = First->Total().Sum().List() / First->GetQuantity();
    TypeInto(Typed, u"DisplayQuantity"_s, u"3"_s);
    Key(Grid(), Qt::Key_Up);
    ASSERT_NE(Page()->ContentExposer().State(), TInstantDataSetState::Insert);
    // Within the rounding of the folder's precision.
    EXPECT_NEAR(Stue->Total().Sum().List(), Before + 3 * Each, 1.0);
}

// The page starts with number, text, quantity, unit, list price and the two times, captioned
// in Danish; the field chooser offers every other column by a Danish name.
TEST_F(SavedProjectPage, ThePageStartsWithItsColumnsAndTheChooserNamesEachInDanish)
{
    ShowFolder(u"Stue"_s);
    QStringList Captions;
    for (TTrenqoGridColumn* Column : Grid()->Columns())
        if (Column->Visible())
            Captions << Column->Caption();
    EXPECT_EQ(Captions, (QStringList{u"Nummer"_s, u"Tekst"_s, u"Antal"_s, u"Enhed"_s, u"Mat.liste"_s,
                                     u"Operationstid"_s, u"Arbejdstid"_s}));
    Page()->GridFieldChooserAction()->trigger();
    auto* Chooser = Grid()->findChild<TTrenqoColumnChooser*>();
    ASSERT_NE(Chooser, nullptr);
    QStringList Offered;
    for (int Index = 0; Index < Chooser->List()->count(); ++Index)
        Offered << Chooser->List()->item(Index)->text();
    EXPECT_TRUE(Offered.contains(u"Aktiv"_s)) << Offered.join(u", ").toStdString();
    EXPECT_TRUE(Offered.contains(u"Sum netto total"_s));
    for (TTrenqoGridColumn* Column : Grid()->Columns())
        EXPECT_FALSE(Offered.contains(Column->FieldName())) << Column->FieldName().toStdString();
}
