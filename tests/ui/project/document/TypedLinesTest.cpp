#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/document/WindowsFixture.h"

#include "foundation/forms/ModalHelper.h"
#include "foundation/forms/SaveDialogScript.h"

#include "ui/project/dialogs/EnvironmentTypePicker.h"
#include "ui/project/dialogs/FolderEditForms.h"
#include "ui/project/dialogs/NodeReplaceForm.h"
#include "ui/project/dialogs/ProjectEditForm.h"
#include "ui/project/dialogs/ProjectWizardForm.h"
#include "ui/project/dialogs/SearchReplaceForm.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/OverviewView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Agents/AgentsInstall.h"
#include "Common/Agents/Substitution.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/binding/InstantExposer.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Demo catalogue numbers: a product with its mounting, a cable sold by the metre, a labour item.
const QString MountedProduct = u"100201000054101"_s;
const QString CableProduct = u"1001010000107"_s;
const QString OtherCableProduct = u"1001010000114"_s;
const QString LabourNumber = u"101100000003"_s;

enum class TOrigin { Wizard, Blank, Reopened };

const char* NameOf(TOrigin Origin)
{
    switch (Origin) {
    case TOrigin::Wizard:
        return "wizard";
    case TOrigin::Blank:
        return "blank";
    default:
        return "reopened";
    }
}

// An installer's day over the demo catalogue: a project made in a shown window (by the wizard,
// blank, or opened from its file), saved once, and then given lines by typing them into the
// content page in edit mode.
class TypedLinesTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        ASSERT_TRUE(FFolder.isValid());
        Catalogue.emplace();
        RegisterFolderEditForms();
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly = false;
        FileName = FFolder.filePath(u"villa.prj"_s);
    }
    void TearDown() override
    {
        WindowsFixture::TearDown();
        Catalogue.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The window with its project, made as Origin says; Shown is where the lines go.
    void MakeProject(TOrigin Origin)
    {
        if (Origin == TOrigin::Reopened) {
            TInstantPtr<TProject> Made = InstantCreate<TProject>();
            Made->SetText(u"Villa"_s);
            GiveEnvironmentType(*Made);
            TInstantPtr<TFolder> Stue = InstantCreate<TFolder>();
            Stue->SetText(u"Stue"_s);
            Made->Add(Stue.get());
            Made->SaveToFile(FileName, DefaultProjectFiler());
        }
        Window = CreateDocumentForm();
        Window->resize(1200, 700);
        Window->show();
        QApplication::setActiveWindow(Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        if (Origin == TOrigin::Reopened) {
            Window->OpenFile(FileName, true);
        } else {
            WhenModal([Origin](QWidget& Modal) { AnswerWizard(Modal, Origin); });
            Window->RunProjectWizard();
        }
        ASSERT_FALSE(Window->IsEmpty());
        Shown = Origin == TOrigin::Blank ? Window->Project() : Window->Project()->GetNodes(0);
        ASSERT_TRUE(Shown);
        ShowContent();
    }
    static void AnswerWizard(QWidget& Modal, TOrigin Origin)
    {
        auto* Wizard = qobject_cast<TProjectWizardForm*>(&Modal);
        ASSERT_TRUE(Wizard);
        if (Origin == TOrigin::Blank) {
            WhenModal([](QWidget& Form) {
                auto* Edit = qobject_cast<TProjectEditForm*>(&Form);
                ASSERT_TRUE(Edit);
                QTest::keyClicks(Edit->TextEdit, u"Villa"_s);
                Edit->UpdateActions();
                Edit->OkButton()->click();
            });
            Wizard->StartBlankProjectRadioButton->setChecked(true);
            Wizard->OkButton()->click();
            return;
        }
        const auto Next = [Wizard] {
            Wizard->UpdateActions();
            Wizard->OkButton()->click();
        };
        Next();
        QTest::keyClicks(Wizard->ProjectTextEdit, u"Villa"_s);
        Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->setCurrentIndex(1);
        Q_EMIT Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->activated(1);
        Next();
        ASSERT_EQ(Wizard->GetActivePage(), Wizard->FoldersSheet);
        // The page starts on a new row; the wizard's own tests type into its grid.
        Wizard->FolderExposer->FieldByName(u"Text"_s).SetAsString(u"Stue"_s);
        Wizard->FolderExposer->Post();
        Next();
        Next();
    }

    TProjectViewForm* View() const { return Window->ProjectView(); }
    TNodeContentViewForm* Page() const { return View()->findChild<TNodeContentViewForm*>(); }
    TNodeOverviewViewForm* Overview() const { return View()->findChild<TNodeOverviewViewForm*>(); }
    TContentGrid* Grid() const { return Page()->ContentGrid(); }
    TDocumentActions& Actions() const { return Window->Actions(); }

    void ShowPage(TNodeViewForm* Shown)
    {
        View()->DetailPages()->setCurrentIndex(View()->PageOf(Shown));
        QApplication::processEvents();
    }
    void ShowContent()
    {
        ASSERT_TRUE(View()->SelectNode(Shown));
        ShowPage(Page());
    }
    // "Rediger" clicked, as the user clicks it.
    void ClickEdit()
    {
        Page()->UpdateActions();
        QTest::mouseClick(Page()->EditButton(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // A key to the widget with the keyboard's focus, after the window's idle update.
    void Key(int Pressed, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        Page()->UpdateActions();
        Actions().UpdateActions();
        // The user's window is active again after a dialog.
        if (QApplication::activeWindow() != Window) {
            QApplication::setActiveWindow(Window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        }
        QWidget* Target = QApplication::focusWidget();
        ASSERT_TRUE(Target);
        QTest::keyClick(Target, Qt::Key(Pressed), Modifiers);
        QApplication::processEvents();
    }
    // Typed key by key into whatever has the focus, as the first key may open an editor.
    static void TypeText(const QString& Text)
    {
        for (const QChar Character : Text)
            QTest::keyClicks(QApplication::focusWidget(), QString(Character));
    }
    // A new line typed into the grid: Insert, the number, Tab to "Antal", the quantity, Enter,
    // and Escape on the next row that Enter began.
    void TypeLine(const QString& Number, const QString& Quantity)
    {
        Grid()->setFocus();
        Key(Qt::Key_Insert);
        ASSERT_EQ(Page()->ContentExposer().State(), TInstantDataSetState::Insert) << "Insert started no row";
        Key(Qt::Key_Return);
        ASSERT_TRUE(Grid()->Editor()) << "no editor opened";
        TypeText(Number);
        Key(Qt::Key_Tab);
        ASSERT_EQ(Grid()->currentIndex().column(), Grid()->SectionOf(Page()->Column(u"DisplayQuantity"_s)));
        TypeText(Quantity);
        Key(Qt::Key_Return);
        if (Page()->ContentExposer().State() == TInstantDataSetState::Insert)
            Key(Qt::Key_Escape);
    }
    // The more lines of the day, after the first.
    void TypeMoreLines()
    {
        TypeLine(u"10.02010.000541.01"_s, u"8"_s);
        TypeLine(CableProduct, u"40"_s);
        TypeLine(LabourNumber, u"3"_s);
    }
    // "Gem" as Ctrl+S from the grid; an unnamed project is given its file name in the dialog.
    void PressSave()
    {
        if (Window->IsUnnamed())
            AnswerSaveDialog({.Folder = FFolder.path(), .Typed = QFileInfo(FileName).completeBaseName()});
        Grid()->setFocus();
        Key(Qt::Key_S, Qt::ControlModifier);
    }
    // The list price the grid shows on a row.
    QString ShownPrice(int Row) const
    {
        const QModelIndex Cell =
            Grid()->NodeOfRecord(Row, Grid()->SectionOf(Page()->Column(u"DisplayArticleListPrice"_s)));
        return Page()->CellText(Cell, Cell.data().toString());
    }
    bool SaveEnabled() const
    {
        Actions().UpdateActions();
        return Actions().FileSaveAction->isEnabled();
    }
    // What the footer shows under each column that has one.
    QStringList Footers() const
    {
        QStringList Texts;
        for (int Section = 0; Section < Grid()->header()->count(); ++Section)
            Texts << Grid()->FooterTextAt(Section);
        return Texts;
    }
    // The overview's price table as shown.
    QStringList Prices()
    {
        ShowPage(Overview());
        QStringList Texts;
        const QTableWidget& Table = *Overview()->PriceGrid();
        for (int Row = 0; Row < Table.rowCount(); ++Row)
            for (int Column = 0; Column < Table.columnCount(); ++Column)
                Texts << (Table.item(Row, Column) ? Table.item(Row, Column)->text() : QString());
        ShowPage(Page());
        return Texts;
    }
    // What the footer and the overview show, and what they show once F9 calculated all again.
    void ExpectTotalsFollowTheLines()
    {
        const QStringList Footer = Footers();
        const QStringList Overview = Prices();
        Key(Qt::Key_F9);
        EXPECT_EQ(Footer.join(u'|'), Footers().join(u'|')) << "the footer did not follow the lines";
        EXPECT_EQ(Overview.join(u'|'), Prices().join(u'|')) << "\"Overblik\" did not follow the lines";
    }
    // The lines of the shown node as "number quantity", in the window or in the file read again.
    static QStringList Lines(TAbacusNode& Node)
    {
        QStringList Texts;
        for (int Index = 0; Index < Node.GetNodeCount(); ++Index)
            Texts << Node.GetNodes(Index)->GetNumber() + u' ' + Node.GetNodes(Index)->GetDisplayQuantity();
        return Texts;
    }
    QStringList SavedLines(bool Blank) const
    {
        TInstantPtr<TProject> Read = InstantCreate<TProject>();
        Read->LoadFromFile(true, FileName);
        return Lines(Blank ? *Read : *Read->GetNodes(0));
    }
    // Closes the window, answering its question with Button; the question asked, or none.
    QString CloseAnswering(QMessageBox::StandardButton Button)
    {
        return CloseWindowAnswering(*Window, Button, &Closed);
    }

    std::optional<TDemoCatalogueState> Catalogue;
    TDocumentForm* Window = nullptr;
    TAbacusNode* Shown = nullptr;
    bool Closed = false;
    QString FileName;

private:
    QTemporaryDir FFolder;
};

// The day as the installer had it: the lines typed after the first save are asked about, totalled
// and written, in edit mode and after it, whichever way the project was made.
TEST_F(TypedLinesTest, LinesTypedAfterTheFirstSaveAreTotalledSavedAndAskedAbout)
{
    for (const TOrigin Origin : {TOrigin::Wizard, TOrigin::Blank, TOrigin::Reopened}) {
        SCOPED_TRACE(NameOf(Origin));
        MakeProject(Origin);
        ClickEdit();
        ASSERT_TRUE(Page()->EditMode());
        TypeLine(MountedProduct, u"1"_s);
        PressSave();
        ASSERT_FALSE(Window->IsUnnamed());
        ASSERT_FALSE(Window->IsModified());

        TypeMoreLines();
        ASSERT_TRUE(Page()->EditMode()) << "edit mode ended by itself";
        const QStringList Typed = Lines(*Shown);
        ASSERT_EQ(Typed.size(), 4) << Typed.join(u", "_s).toStdString();
        EXPECT_TRUE(Window->IsModified());
        EXPECT_TRUE(SaveEnabled()) << "\"Gem\" disabled with lines unsaved";
        const QStringList Footer = Footers();
        Key(Qt::Key_F9);
        EXPECT_EQ(Footer.join(u'|'), Footers().join(u'|')) << "the footer did not follow the lines";
        ASSERT_TRUE(Page()->EditMode());
        EXPECT_EQ(CloseAnswering(QMessageBox::Cancel).toStdString(), "Skal ændringer i \"villa\" gemmes?");
        ASSERT_FALSE(Closed) << "closed without asking";
        ASSERT_TRUE(Page()->EditMode());
        const qint64 SizeBefore = QFileInfo(FileName).size();
        PressSave();
        EXPECT_FALSE(Window->IsModified());
        EXPECT_NE(QFileInfo(FileName).size(), SizeBefore);
        EXPECT_EQ(SavedLines(Origin == TOrigin::Blank).join(u", "_s), Typed.join(u", "_s));

        // After edit mode, too.
        TypeLine(LabourNumber, u"2"_s);
        ClickEdit();
        ASSERT_FALSE(Page()->EditMode());
        EXPECT_TRUE(SaveEnabled());
        ExpectTotalsFollowTheLines();
        const QStringList Then = Lines(*Shown);
        EXPECT_EQ(CloseAnswering(QMessageBox::Yes).toStdString(), "Skal ændringer i \"villa\" gemmes?");
        EXPECT_TRUE(Closed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(SavedLines(Origin == TOrigin::Blank).join(u", "_s), Then.join(u", "_s));
        QFile::remove(FileName);
    }
}

// The folder is chosen in the explorer, then "Rediger" is clicked: Insert starts a line in the
// grid and does not add a folder in the explorer.
TEST_F(TypedLinesTest, AfterRedigerTheKeysGoToTheContentGrid)
{
    MakeProject(TOrigin::Reopened);
    View()->Explorer()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), View()->Explorer());
    const int Folders = Window->Project()->GetNodeCount();
    ClickEdit();
    ASSERT_TRUE(Page()->EditMode());
    EXPECT_EQ(QApplication::focusWidget(), Grid());
    Key(Qt::Key_Insert);
    EXPECT_EQ(Page()->ContentExposer().State(), TInstantDataSetState::Insert);
    EXPECT_EQ(Window->Project()->GetNodeCount(), Folders) << "Insert added a folder";
}

// "Erstat" (Ctrl+H) while the page is in edit mode: a replaced line shows at once the price of its
// new subject, and a line that already had that subject is left as it is, whichever way the item
// goes (a run goes forward only). A line of an assembly keeps its mounting: the socket replaced by
// the black one keeps the box of its assembly "01" (7,50) on top of the black socket's own price.
TEST_F(TypedLinesTest, ALineReplacedThroughErstatShowsItsNewSubjectsPriceAtOnce)
{
    struct TCase
    {
        const char* Name;
        QString Typed, From, To;
        TAbacusSubstitutionDirection Direction;
        QString Replaced, Before, After;
    };
    const TCase Cases[] = {
        {"cable, both ways", CableProduct, CableProduct, OtherCableProduct, sdBoth, OtherCableProduct,
         u"6,21"_s, u"6,31"_s},
        {"cable, forward only", CableProduct, CableProduct, OtherCableProduct, sdForward, OtherCableProduct,
         u"6,21"_s, u"6,31"_s},
        {"socket with its mounting", u"100202000076501"_s, u"1002020000765"_s, u"1002020000779"_s, sdBoth,
         u"100202000077901"_s, u"99,50"_s, u"104,19"_s},
    };
    const TSearchReplaceScope Search;
    // The project walks the program installs at its start: the replacement's assembly goes into
    // a local copy of the black socket.
    const TProjectAgents Agents = ProjectAgents();
    const auto Restore = qScopeGuard([&Agents] { ProjectAgents() = Agents; });
    InstallProjectAgents();
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        MakeProject(TOrigin::Reopened);
        ClickEdit();
        TypeLine(OtherCableProduct, u"10"_s);
        TypeLine(Case.Typed, u"10"_s);
        ASSERT_EQ(Shown->GetNodes(1)->GetNumber(), OtherCableProduct) << "a new line goes first";
        ASSERT_EQ(ShownPrice(0), Case.Before);
        ASSERT_EQ(ShownPrice(1), u"6,31"_s);
        WhenModal([this, &Case](QWidget& Modal) {
            auto* Window = qobject_cast<TSearchReplaceForm*>(&Modal);
            ASSERT_TRUE(Window);
            TNodeReplaceForm& Replace = *Window->ReplacePage;
            TInstantPtr<TSubstitution> Basis = InstantCreate<TSubstitution>();
            Basis->AddNumberItem(Case.From, Case.To)->SetDirection(Case.Direction);
            Replace.SetSubstitution(Basis);
            Replace.UpdateActions();
            User.AnswerConfirm(true);
            Replace.RunButton->click();
            Window->reject();
        });
        Key(Qt::Key_H, Qt::ControlModifier);
        EXPECT_EQ(Shown->GetNodes(0)->GetNumber(), Case.Replaced);
        EXPECT_EQ(Shown->GetNodes(1)->GetNumber(), OtherCableProduct);
        EXPECT_EQ(ShownPrice(0), Case.After);
        EXPECT_EQ(ShownPrice(1), u"6,31"_s) << "the line that had the new subject changed";
        EXPECT_TRUE(SaveEnabled());
        CloseAnswering(QMessageBox::No);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A labour line typed right after a line of a catalogue assembly that takes its extras at once
// is there, in the window and in the file.
TEST_F(TypedLinesTest, ALabourLineTypedAfterAnAssemblyWithExtrasIsThere)
{
    MakeProject(TOrigin::Reopened);
    ClickEdit();
    TypeLine(u"100301000111505"_s, u"2"_s);
    ASSERT_EQ(Shown->GetNodeCount(), 1);
    ASSERT_TRUE(InstantCast<TLine>(Shown->GetNodes(0))->HasExtras())
        << "the assembly's extras were not taken";
    TypeLine(LabourNumber, u"3"_s);
    const QStringList Typed = Lines(*Shown);
    EXPECT_EQ(Typed.join(u", "_s).toStdString(), "101100000003 3, 100301000111505 2");
    PressSave();
    EXPECT_EQ(SavedLines(false).join(u", "_s), Typed.join(u", "_s));
}

} // namespace
