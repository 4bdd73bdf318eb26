/*
 * The tests drive the base forms with clicks, keys and actions and read the outcome from result(),
 * from the logs of the test forms or from the widgets. A form run with Execute blocks until it
 * closes, so WhenModal gets its callback first and the callback closes the form from inside. A
 * form opened with show does not block and can be examined between steps.
 */
#include "foundation/forms/BaseForms.h"
#include "foundation/forms/ModalHelper.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/forms/CustomLookup.h"
#include "foundation/forms/CustomPick.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(BaseForms, AConfirmFormRunsAfterExecuteAlsoWhenCancelled)
{
    const auto Form = CreateForm<TLoggingConfirmForm>();
    EXPECT_EQ(Form->windowTitle(), u"Bekræft"_s);
    WhenModal([](QWidget& Modal) { static_cast<TCustomConfirmForm*>(&Modal)->CancelButton()->click(); });
    EXPECT_FALSE(Form->Execute());
    // The key goes to the form itself, not to a button, and ends it as OK does.
    WhenModal([](QWidget& Modal) { QTest::keyClick(&Modal, Qt::Key_Return); });
    EXPECT_TRUE(Form->Execute());
    EXPECT_EQ(Form->Log, (QStringList{u"before"_s, u"after"_s, u"before"_s, u"after"_s}));
}

class BrowseFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form = CreateForm<TLineBrowseForm>(Folder.get());
        Form->show();
        Form->BrowseGrid()->setFocus();
        // Record 1 is the second of three lines; its Number is "2", the text expected in Edited.
        Form->BrowseGrid()->setCurrentIndex(Form->BrowseGrid()->NodeOfRecord(1));
        QApplication::processEvents();
    }

    // Declared before Form and therefore destroyed after it, since the form shows the lines of
    // this folder.
    TInstantPtr<TBindFolder> Folder = NewBindFolder(3);
    std::unique_ptr<TLineBrowseForm> Form;
};

TEST_F(BrowseFormTest, SelectingAndEditingWithEnterAndAltEnter)
{
    // With both modes on, plain Enter belongs to selecting and Alt+Enter to editing. The edit is
    // tried first, as selecting ends the form with mrOk.
    Form->SetMode(TCustomBrowseForm::bmEdit | TCustomBrowseForm::bmSelect);
    for (QAction* Action :
         {Form->NewAction(), Form->EditAction(), Form->DeleteAction(), Form->SelectAction()})
        EXPECT_TRUE(Action->isVisible() && Action->isEnabled()) << Action->text().toStdString();
    EXPECT_FALSE(Form->ToolBar()->isHidden());
    QTest::keyClick(Form->BrowseGrid(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(Form->Edited, QStringList{u"2"_s});
    QTest::keyClick(Form->BrowseGrid(), Qt::Key_Return);
    EXPECT_EQ(Form->result(), mrOk);
}

TEST_F(BrowseFormTest, InEditModeEnterEdits)
{
    EXPECT_EQ(Form->Mode(), TCustomBrowseForm::bmEdit);
    EXPECT_FALSE(Form->SelectAction()->isVisible());
    // The select action has no keys in this mode, which leaves Enter to editing.
    EXPECT_TRUE(Form->SelectAction()->shortcuts().isEmpty());
    QTest::keyClick(Form->BrowseGrid(), Qt::Key_Return);
    EXPECT_EQ(Form->Edited, QStringList{u"2"_s});
    EXPECT_EQ(Form->result(), mrNone);
}

TEST_F(BrowseFormTest, ASelectOnlyBrowserHidesEditingAndSelectsOnDoubleClick)
{
    Form->SetMode(TCustomBrowseForm::bmSelect);
    for (QAction* Action : {Form->NewAction(), Form->EditAction(), Form->DeleteAction()})
        EXPECT_FALSE(Action->isVisible());
    EXPECT_TRUE(Form->ToolBar()->isHidden());
    TTrenqoDBGrid* Grid = Form->BrowseGrid();
    // A double click as the desktop delivers it: press, release, double click.
    const QPoint At = Grid->visualRect(Grid->NodeOfRecord(0)).center();
    // The first click moves the current line from record 1 to record 0, so the object read at the
    // end is Lines(0). visualRect gives viewport coordinates, which is why the events go to the
    // viewport.
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, At);
    QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, At);
    EXPECT_EQ(Form->result(), mrOk);
    EXPECT_TRUE(Form->Edited.isEmpty());
    EXPECT_EQ(Form->GetFocusedObject(), Folder->Lines(0));
}

TEST(BaseForms, AThreePageWizard)
{
    const auto Wizard = CreateForm<TCountingWizard>(3);
    Wizard->show();
    EXPECT_EQ(Wizard->HeaderLabel()->text(), u"Side 1"_s);
    EXPECT_EQ(Wizard->HintLabel()->text(), u"Første side"_s);
    EXPECT_FALSE(Wizard->BackButton()->isEnabled());
    EXPECT_EQ(Wizard->OkButton()->text(), u"&Næste >"_s);
    Wizard->OkButton()->click();
    EXPECT_TRUE(Wizard->BackButton()->isEnabled());
    EXPECT_EQ(Wizard->OkButton()->text(), u"&Næste >"_s);
    Wizard->OkButton()->click();
    EXPECT_EQ(Wizard->GetPageIndex(), 2);
    EXPECT_EQ(Wizard->OkButton()->text(), u"&Afslut"_s);
    EXPECT_EQ(Wizard->HeaderLabel()->text(), u"Side 3"_s);
    Wizard->BackButton()->click();
    EXPECT_EQ(Wizard->GetPageIndex(), 1);
    Wizard->GoToLastPage();
    // Read after the jump to the last page, so that the difference of 1 comes from SetPageIndex
    // alone.
    const int Changes = Wizard->Changes;
    Wizard->SetPageIndex(2);
    EXPECT_EQ(Wizard->Changes, Changes + 1) << "setting the current page still counts as a change";
    Wizard->OkButton()->click();
    EXPECT_EQ(Wizard->Finished, 1);
    EXPECT_EQ(Wizard->result(), mrOk);
    EXPECT_FALSE(Wizard->isVisible());
}

TEST(BaseForms, AOnePageWizardKeepsItsDesignCaption)
{
    const auto Wizard = CreateForm<TCountingWizard>(1);
    // A single page is first and last at once: the button still says "&Næste >", but its click
    // finishes the wizard.
    EXPECT_EQ(Wizard->OkButton()->text(), u"&Næste >"_s);
    WhenModal([](QWidget& Modal) { static_cast<TCustomWizardForm*>(&Modal)->OkButton()->click(); });
    EXPECT_TRUE(Wizard->Execute());
    EXPECT_EQ(Wizard->Finished, 1);
}

TEST(BaseForms, APickFormListsCaptionsAndGivesTheTickedObjects)
{
    const TInstantPtr<TBindFolder> Folder = NewBindFolder(3);
    for (int I = 0; I < 3; ++I)
        Folder->Lines(I)->SetId(u"L%1"_s.arg(I));
    const auto Form = CreateForm<TCustomPickForm>();
    EXPECT_EQ(Form->windowTitle(), u"Vælg"_s);
    Form->SetObjects({Folder->Lines(0), Folder->Lines(1), Folder->Lines(2)});
    // Passing the form's own list back must keep the three objects; clearing before copying would
    // lose them if both are the same list.
    Form->SetObjects(Form->Objects());
    ASSERT_EQ(Form->PickListView()->count(), 3) << "its own list is not cleared";
    EXPECT_EQ(Form->PickListView()->item(1)->text(), u"L1"_s);
    Form->PickListView()->item(2)->setCheckState(Qt::Checked);
    // Starts with an object that is not in the form, to show that the call replaces the contents:
    // only Lines(2) is left afterwards.
    QList<TInstantObject*> Checked{Folder.get()};
    Form->GetCheckedObjects(Checked);
    EXPECT_EQ(Checked, QList<TInstantObject*>{Folder->Lines(2)});
    Form->CheckAll();
    Form->GetCheckedObjects(Checked);
    EXPECT_EQ(Checked.size(), 3);
}

TEST(BaseForms, AGridLookupClosesOnPlainEnterOnly)
{
    const auto Lookup = CreateForm<TCustomGridLookupForm>();
    EXPECT_EQ(Lookup->windowTitle(), u"Opslag"_s);
    EXPECT_TRUE(Lookup->LookupGrid()->UsesField(u"Id"_s));
    Lookup->show();
    QTest::keyClick(Lookup->LookupGrid(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Lookup->isVisible());
    QTest::keyClick(Lookup->LookupGrid(), Qt::Key_Escape);
    EXPECT_EQ(Lookup->result(), mrCancel);
    Lookup->show();
    QTest::keyClick(Lookup->LookupGrid(), Qt::Key_Return);
    EXPECT_EQ(Lookup->result(), mrOk);
}

class TPopupHost : public QWidget, public ILookupPopupHost
{
public:
    void ClosePopup(bool Accept) override { Closed << Accept; }
    QList<bool> Closed;
};

TEST(BaseForms, ALookupInADropDownClosesTheDropDown)
{
    TPopupHost Host;
    auto* Lookup = new TCustomLookupForm(&Host);
    // Inside a host the actions call ClosePopup, with true for OK and false for Cancel, and the
    // form's own result stays mrNone.
    Lookup->OkAction()->trigger();
    Lookup->CancelAction()->trigger();
    EXPECT_EQ(Host.Closed, (QList<bool>{true, false}));
    EXPECT_EQ(Lookup->result(), mrNone);
}

} // namespace
