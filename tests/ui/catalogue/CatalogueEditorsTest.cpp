/*
 * Opens the catalogue's edit forms on demo data and checks what they show, what OK writes to the
 * object and when a form refuses to close. Most tests go through TCustomEditForm::EditObject,
 * which runs the form modally, so the handler playing the user is queued with WhenModal first and
 * the object is checked after the call. The module editor is created and prepared without a modal
 * loop, to look at it between calls. Two further tests cover the object inspector's size and its
 * explorer, which reads references late.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/InstantExplorer.h"
#include "ui/catalogue/LabourEditForm.h"
#include "ui/catalogue/ModuleEditForm.h"
#include "ui/catalogue/ObjectInspectorForm.h"
#include "ui/catalogue/SystemEditForm.h"
#include "ui/catalogue/TaxesEditForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/System.h"
#include "foundation/forms/ModalHelper.h"
#include "foundation/utils/DateTimeUtils.h"
#include "platform/persistence/InstantReference.h"
#include "support/ScriptedInteraction.h"
#include "ui/project/views/ContentView.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CatalogueEditorsTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallCatalogueForms(); }
    TDemoCatalogueState State;
};

TEST_F(CatalogueEditorsTest, ConfirmingTheSystemRecordStampsItWithTheMomentTheEditorOpened)
{
    TSystem* System = GlobalObjects().GetPublicDataContext().GetSystem();
    ASSERT_TRUE(System);
    const QString Version = System->DatabaseVersion();
    // A time far in the past, so a record that was not stamped cannot pass for one that was.
    System->SetDatabaseTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    struct TCase
    {
        const char* What;
        // A default QDate is invalid, which stands for a user who picks no day.
        QDate Picked;
    };
    for (const TCase& Case : {TCase{"unchanged", {}}, TCase{"a day picked", QDate(2026, 1, 2)}}) {
        QDateTime Opened;
        WhenModal([&Opened, &Case](QWidget& Modal) {
            auto& Form = dynamic_cast<TSystemEditForm&>(Modal);
            EXPECT_EQ(Form.windowTitle(), u"System oplysninger"_s);
            // Read before the day is changed, so this is the moment the editor itself filled in.
            Opened = QDateTime(Form.DatabaseDateEdit()->date(), Form.DatabaseTimeEdit()->time());
            if (Case.Picked.isValid())
                Form.DatabaseDateEdit()->setDate(Case.Picked);
            Form.OkButton()->click();
        });
        // One second of slack allows for an editor that shows whole seconds: opened at 10:00:00.7
        // it may hold 10:00:00, which is still later than 09:59:59.7.
        const QDateTime Before = QDateTime::currentDateTime().addSecs(-1);
        ASSERT_TRUE(TCustomEditForm::EditObject(System, false)) << Case.What;
        EXPECT_EQ(System->DatabaseVersion(), Version) << Case.What;
        EXPECT_GE(Opened, Before) << Case.What;
        // Without a picked day the expected one comes from the editor and not from today's date,
        // so a run across midnight still agrees.
        const QDate Day = Case.Picked.isValid() ? Case.Picked : Opened.date();
        EXPECT_EQ(System->DatabaseTime().date(), Day) << Case.What;
        // Picking a day leaves the time alone: opened at 14:05:09 with 2 January 2026 picked, the
        // record gets that day at 14:05:09.
        EXPECT_EQ(System->DatabaseTime().time(), Opened.time()) << Case.What;
    }
}

TEST_F(CatalogueEditorsTest, ALabourItemSavedAsWorkTimeIsAWorkPrice)
{
    TInstantPtr<TElement> Element;
    // Found holds the reference for the whole test; Labour below is a plain pointer into the same
    // object.
    TInstantPtr<TSubject> Found = FindSubject(u"101100000003"_s, nullptr, Element);
    auto* Labour = InstantCast<TLabour>(Found.get());
    ASSERT_TRUE(Labour);
    // A known price, to show that changing the kind leaves the number as it is.
    Labour->SetPrice(12);
    // The order matters, as each round expects the opposite kind when the form opens. The item
    // starts as operation time and is saved as work time; the second round finds work time and
    // sets it back.
    for (const bool Work : {true, false}) {
        WhenModal([Work](QWidget& Modal) {
            auto& Form = dynamic_cast<TLabourEditForm&>(Modal);
            EXPECT_EQ(Form.windowTitle(), u"Ydelse"_s);
            EXPECT_EQ(Form.WorkTimeRadioButton()->isChecked(), !Work) << "shows the stored kind";
            (Work ? Form.WorkTimeRadioButton() : Form.OperationTimeRadioButton())->setChecked(true);
            Form.UpdateActions();
            Form.OkButton()->click();
            // Without the reject, a form that refused OK would keep EditObject from returning.
            if (Form.isVisible()) {
                ADD_FAILURE() << "OK did not close the form";
                Form.reject();
            }
        });
        ASSERT_TRUE(TCustomEditForm::EditObject(Labour, false));
        EXPECT_EQ(Labour->GetIsWorkPrice(), Work);
        EXPECT_EQ(Labour->Price(), 12);
    }
}

// "&Tid" shows and takes the time as a text; a text that is no time keeps the form open.
TEST_F(CatalogueEditorsTest, TheLabourTimeIsEditedAsATimeText)
{
    TScriptedInteraction User;
    TInstantPtr<TElement> Element;
    TInstantPtr<TSubject> Found = FindSubject(u"101100000003"_s, nullptr, Element);
    auto* Labour = InstantCast<TLabour>(Found.get());
    ASSERT_TRUE(Labour);
    Labour->SetPrice(12);
    // Minutes is the price expected after the round. The rounds share one item, so each starts
    // from the price the one before it left: 12, 12, 12 and then 90.
    struct TCase
    {
        QString Typed;
        bool StaysOpen;
        double Minutes;
    };
    // "1:30" is hours and minutes, 60 + 30 = 90, and two and a half with "t" is hours, 2.5 * 60 =
    // 150. The decimal sign is taken from the current locale so that the text is valid there. "12
    // min" is refused although it begins with a number.
    for (const TCase& Case :
         {TCase{u"abc"_s, true, 12}, TCase{u"12 min"_s, true, 12}, TCase{u"1:30"_s, false, 90},
          TCase{u"2"_s + QLocale().decimalPoint() + u"5t"_s, false, 150}}) {
        // Emptied for each round, so a message from an earlier text is not counted again.
        User.Log.clear();
        QString Shown;
        bool StayedOpen = false;
        WhenModal([&](QWidget& Modal) {
            auto& Form = dynamic_cast<TLabourEditForm&>(Modal);
            Shown = Form.LabourTimeTextEdit()->text();
            Form.LabourTimeTextEdit()->setText(Case.Typed);
            // setText() clears the modified flag that typing would set, so it is set by hand to
            // make the text count as the user's.
            Form.LabourTimeTextEdit()->setModified(true);
            Form.UpdateActions();
            Form.OkButton()->click();
            StayedOpen = Form.isVisible();
            // Cancelling ends the modal loop and leaves the price untouched, which is why both
            // refused texts expect 12.
            if (StayedOpen)
                Form.CancelButton()->click();
        });
        // Has to be read before the edit, as it is the price the form shows on opening.
        const double Before = Labour->Price();
        TCustomEditForm::EditObject(Labour, false);
        EXPECT_EQ(Shown, FormatMinutes(Before)) << Case.Typed.toStdString();
        EXPECT_EQ(StayedOpen, Case.StaysOpen) << Case.Typed.toStdString();
        EXPECT_DOUBLE_EQ(Labour->Price(), Case.Minutes) << Case.Typed.toStdString();
        // The message must appear for the refused texts and stay away for the accepted ones.
        EXPECT_EQ(User.Log.join(u'\n').contains(u"er ikke en gyldig tid"_s), Case.StaysOpen)
            << User.Log.join(u'\n').toStdString();
    }
    // Pins the format itself, since the comparison in the loop uses the same function on its
    // expected side.
    EXPECT_EQ(FormatMinutes(12), u"00:12:00"_s);
}

TEST_F(CatalogueEditorsTest, TheModuleEditorShowsItsLinesOnceAndPassesOnReadOnly)
{
    TInstantPtr<TElement> Element;
    TInstantPtr<TSubject> Found = FindSubject(u"860000000001"_s, nullptr, Element);
    auto* Module = InstantCast<TModule>(Found.get());
    ASSERT_TRUE(Module);
    // Created owns the form. No modal loop runs, so the test calls Prepare itself.
    std::unique_ptr<TCustomEditForm> Created = TCustomEditForm::CreateEditForm(Module);
    auto& Form = dynamic_cast<TModuleEditForm&>(*Created);
    EXPECT_EQ(Form.windowTitle(), u"Modul"_s);
    EXPECT_FALSE(Form.ContentView()) << "made when a module is first shown";
    Form.Prepare(Module);
    TNodeContentViewForm* View = Form.ContentView();
    ASSERT_TRUE(View);
    EXPECT_EQ(View->ContentOwner(), Module);
    ASSERT_GT(View->ContentExposer().RecordCount(), 1);
    // Moving off the first record leaves a mark: if the second Prepare filled the view again, the
    // position would be lost.
    View->ContentExposer().SetRecNo(1);
    Form.Prepare(Module);
    EXPECT_EQ(Form.ContentView(), View);
    EXPECT_EQ(View->ContentExposer().RecNo(), 1) << "the same module is not shown again";
    EXPECT_EQ(Form.DescriptionMemo()->toPlainText(), Module->Description());
    // Set after the view was made, so the form has to hand the change on to a view that already
    // exists.
    Form.SetReadOnly(true);
    EXPECT_TRUE(View->GetReadOnly());
    EXPECT_FALSE(View->CanEdit());
}

TEST_F(CatalogueEditorsTest, TheTaxesEditorShowsTheTotalAndKeepsTheFormOpenOnATextThatIsNoNumber)
{
    TInstantPtr<TTaxes> Taxes = InstantCreate<TTaxes>();
    // 1.5 + 2 gives the 3.5 shown on opening; with the 1 typed into the fifth field later, the
    // total becomes 4.5.
    Taxes->SetTax1(1.5);
    Taxes->SetTax3(2);
    TScriptedInteraction User;
    WhenModal([](QWidget& Modal) {
        auto& Form = dynamic_cast<TTaxesEditForm&>(Modal);
        EXPECT_EQ(Form.windowTitle(), u"Afgifter"_s);
        EXPECT_DOUBLE_EQ(Form.TotalEdit()->text().replace(u',', u'.').toDouble(), 3.5);
        Form.TaxEdit(5)->setText(u"meget"_s);
        Form.TaxEdit(5)->setModified(true);
        Form.UpdateActions();
        Form.OkButton()->click();
        // The handler is still running after the refused OK, so it can correct the text and
        // confirm again in the same form.
        EXPECT_TRUE(Form.isVisible());
        Form.TaxEdit(5)->setText(u"1"_s);
        Form.TaxEdit(5)->setModified(true);
        Form.OkButton()->click();
    });
    ASSERT_TRUE(TCustomEditForm::EditObject(Taxes.get(), false));
    EXPECT_FALSE(User.Log.filter(u"error:"_s).isEmpty());
    EXPECT_DOUBLE_EQ(Taxes->Tax5(), 1);
    EXPECT_DOUBLE_EQ(Taxes->Total(), 4.5);
}

TEST_F(CatalogueEditorsTest, TheInspectorTakesSevenTenthsOfTheScreensHeightAndHalfItsWidth)
{
    EXPECT_EQ(ObjectInspectorSize(QSize(1920, 1080)), QSize(960, 756));
    // The division by ten comes first and drops the remainder: 1366 gives 136 * 5 = 680, not 683,
    // and 768 gives 76 * 7 = 532, not 537.
    EXPECT_EQ(ObjectInspectorSize(QSize(1366, 768)), QSize(680, 532)) << "in whole tenths";
}

TEST_F(CatalogueEditorsTest, TheExplorerLoadsAReferenceOnlyWhenItsBranchOpens)
{
    TInstantPtr<TElement> Element;
    TInstantPtr<TSubject> Found = FindSubject(u"101100000003"_s, nullptr, Element);
    auto* Labour = InstantCast<TLabour>(Found.get());
    ASSERT_TRUE(Labour);
    TInstantExplorer Explorer;
    Explorer.SetObject(Labour);
    QStringList Shown;
    // Each row is joined as name=value, so one search checks both columns and a failure can print
    // the whole list.
    for (int Row = 0; Row < Explorer.Properties()->rowCount(); ++Row)
        Shown << Explorer.Properties()->item(Row, 0)->text() + u'=' +
                     Explorer.Properties()->item(Row, 1)->text();
    EXPECT_TRUE(Shown.contains(u"Id=101100000003"_s)) << Shown.join(u' ').toStdString();
    EXPECT_TRUE(Shown.contains(u"IsWorkPrice=False"_s)) << Shown.join(u' ').toStdString();
    const auto& Group = Labour->AttributeByName(u"LabourGroup"_s).As<TInstantReference>();
    // If the reference were already loaded, the checks below could not tell who loaded it.
    ASSERT_FALSE(Group.HasValue()) << "not read with the labour";
    // The top item stands for the object itself, and its children are searched by name so that
    // their order does not matter.
    QTreeWidgetItem* Root = Explorer.Tree()->topLevelItem(0);
    QTreeWidgetItem* Branch = nullptr;
    for (int Index = 0; Index < Root->childCount(); ++Index)
        if (Root->child(Index)->text(0) == u"LabourGroup"_s)
            Branch = Root->child(Index);
    ASSERT_TRUE(Branch);
    EXPECT_FALSE(Group.HasValue()) << "listing the branch loads nothing";
    // Opening the branch is what fetches the group, which then appears as the branch's single
    // child.
    Branch->setExpanded(true);
    EXPECT_TRUE(Group.HasValue());
    ASSERT_EQ(Branch->childCount(), 1);
    EXPECT_TRUE(Branch->child(0)->text(0).startsWith(u"TLabourGroup 11"_s))
        << Branch->child(0)->text(0).toStdString();
}

} // namespace
