#include "ui/project/document/SavedProjectFixture.h"

#include "foundation/forms/CustomEdit.h"
#include "ui/project/dialogs/EnvironmentTypeDialog.h"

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
