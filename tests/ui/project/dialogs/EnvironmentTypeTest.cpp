/*
 * Exercises the choice of an environment type and the editing of its supplements, plus a tick-list
 * form, against the demo catalogue. The picker holds the chosen type and any custom factors; its
 * edit button opens the supplement editor over it, and a separate dialog wraps the same picker for
 * callers that want a type back. Modal forms block the test, so each test queues what to do in the
 * form before it triggers the call that opens it. The expected texts are Danish, which is why the
 * default locale is switched around each test.
 */
#include "ui/project/dialogs/CheckListEditForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/EnvironmentTypeDialog.h"
#include "ui/project/dialogs/EnvironmentTypeEditForm.h"
#include "ui/project/dialogs/EnvironmentTypePicker.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/project/Folder.h"
#include "ui/project/dialogs/PercentText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The demo catalogue's environment types, under a Danish locale.
class EnvironmentTypeTest : public ::testing::Test
{
protected:
    // The default locale belongs to the whole process, so TearDown sets it back to C for the tests
    // that follow.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The picker's type of the demo id, chosen as the user chooses it.
    static void Choose(TEnvironmentTypePickerFrame& Picker, int Index)
    {
        Picker.EnvironmentTypeEdit->setCurrentIndex(Index);
        // Qt emits activated for a choice by the user and not for setCurrentIndex, so the signal
        // is sent by hand after the index is in place.
        Q_EMIT Picker.EnvironmentTypeEdit->activated(Index);
    }
    static void Type(QLineEdit* Edit, const QString& Text)
    {
        // With the old text selected, the first key replaces it; otherwise the keys would be added
        // to what the edit already shows.
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    }

    TScriptedInteraction User;
    TDemoCatalogueState State;
};

TEST_F(EnvironmentTypeTest, ThePickerListsTheTypesAndChoosingOneClearsTheCustomValues)
{
    TEnvironmentTypePickerFrame Picker;
    // The unspecified entry at index 0 plus four catalogue types, so index n picks the type with
    // Id n in these tests.
    ASSERT_EQ(Picker.EnvironmentTypeEdit->count(), 5);
    EXPECT_EQ(Picker.EnvironmentTypeEdit->itemText(0), u"(Uspecificeret)"_s);
    EXPECT_EQ(Picker.EnvironmentTypeEdit->itemText(1), u"Bolig, Normale forhold"_s);
    EXPECT_TRUE(Picker.HasEnvironmentTypes());
    EXPECT_EQ(Picker.GetEnvironmentType(), nullptr);
    int Changes = 0;
    int TypeChanges = 0;
    // Both handlers are installed before the first choice so that the counts cover every step from
    // here on.
    Picker.OnChange = [&] {
        ++Changes;
    };
    Picker.OnEnvironmentTypeChanged = [&] {
        ++TypeChanges;
    };
    Choose(Picker, 2);
    ASSERT_NE(Picker.GetEnvironmentType(), nullptr);
    EXPECT_EQ(Picker.GetEnvironmentType()->Id(), u"2"_s);
    EXPECT_TRUE(Picker.CustomFactorsMatchType());

    // The arguments run workplace, indirect, personal: the folder below matches 6, 12, 5 with
    // workplace 6, indirect 12 and personal 5.
    Picker.SetCustomFactors(4, 12, 5);
    // The count is still 1 after both steps, so choosing the type reported through
    // OnEnvironmentTypeChanged alone.
    EXPECT_EQ(Changes, 1) << "one change for the three values";
    EXPECT_TRUE(Picker.CustomFactorsMatchType()) << "the medians of type 2";
    Picker.SetCustomFactors(6, 12, 5);
    EXPECT_FALSE(Picker.CustomFactorsMatchType());
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    Folder->SetPersonalTimeFactor(5);
    Folder->SetIndirectTimeFactor(12);
    Folder->SetWorkplaceTimeFactor(6);
    EXPECT_TRUE(Picker.CustomFactorsMatchFolder(Folder.get()));

    Choose(Picker, 0);
    EXPECT_EQ(Picker.GetEnvironmentType(), nullptr);
    EXPECT_FALSE(Picker.HasCustomFactors());
    // One for type 2 and one for the unspecified entry; setting custom factors in between adds
    // none.
    EXPECT_EQ(TypeChanges, 2);
    // With neither a type nor custom factors there is nothing to differ, which counts as a match.
    EXPECT_TRUE(Picker.CustomFactorsMatchType());
}

TEST_F(EnvironmentTypeTest, TheSupplementEditorTotalsThroughTheModelAndCustomisesTheFrame)
{
    TEnvironmentTypePickerFrame Picker;
    Choose(Picker, 1);
    struct TCase
    {
        QString Indirect;
        QString Workplace;
        bool Customized;
    };
    // Type 1: personal 5, indirect median 10, workplace median 3.
    const TCase Cases[] = {{u"10,00%"_s, u"3,00%"_s, false}, {u"15"_s, u"3"_s, true}};
    for (const TCase& Case : Cases) {
        QString Total;
        bool ResetEnabled = false;
        // Queued before the click below, because the click returns only after the form has closed.
        // Total and ResetEnabled are copied out while the form still exists.
        WhenModal([&](QWidget& Modal) {
            auto& Form = static_cast<TEnvironmentTypeEditForm&>(Modal);
            Type(Form.IndirectTimeFactorEdit, Case.Indirect);
            Type(Form.WorkplaceTimeFactorEdit, Case.Workplace);
            Total = Form.TotalTimeFactorEdit->text();
            ResetEnabled = Form.ResetButton->isEnabled();
            Form.OkButton()->click();
        });
        Picker.EnvironmentTypeEditButton->click();
        const double Indirect = Case.Customized ? 15 : 10;
        // The total is taken from the model's own formula, with personal 5 and workplace 3 in both
        // cases and indirect 10 or 15, so the test checks the wiring and not the arithmetic.
        EXPECT_EQ(Total, PercentText(TEnvironmentType::TotalAdditionPercentageOf(5, Indirect, 3), true));
        EXPECT_EQ(ResetEnabled, Case.Customized);
        EXPECT_EQ(Picker.HasCustomFactors(), Case.Customized);
        if (Case.Customized) {
            EXPECT_EQ(Picker.IndirectFactor(), 15);
            EXPECT_EQ(Picker.WorkplaceFactor(), 3);
            // The personal factor of the frame stays 0 although the total counted the type's 5.
            EXPECT_EQ(Picker.PersonalFactor(), 0);
        }
    }
}

TEST_F(EnvironmentTypeTest, TheDialogHandsBackTheChosenType)
{
    EXPECT_TRUE(CatalogueHasEnvironmentTypes());
    for (const bool Confirm : {true, false}) {
        WhenModal([Confirm](QWidget& Modal) {
            auto& Dialog = static_cast<TEnvironmentTypeDialogForm&>(Modal);
            // In the dialog the user picks a type but cannot edit its supplements.
            EXPECT_TRUE(Dialog.EnvironmentTypePicker->EnvironmentTypeEditButton->isHidden());
            Choose(*Dialog.EnvironmentTypePicker, 3);
            (Confirm ? Dialog.OkButton() : Dialog.CancelButton())->click();
        });
        // Fresh in each pass, so after Cancel an empty pointer proves that nothing was handed
        // back.
        TInstantPtr<TEnvironmentType> Chosen;
        EXPECT_EQ(AskEnvironmentType(nullptr, Chosen), Confirm);
        EXPECT_EQ(Chosen ? Chosen->Id() : QString(), Confirm ? u"3"_s : QString());
    }
}

TEST_F(EnvironmentTypeTest, TheCheckListKeepsATickPerObjectAndShowsOnlyLukReadOnly)
{
    auto Form = CreateForm<TCheckListEditForm>();
    int A = 0;
    int B = 0;
    // The object's address is the key. The third call repeats A, so it adds no row and changes A's
    // tick from false to true, while the count stays 2.
    Form->SetItem(u"Første"_s, &A, false);
    Form->SetItem(u"Anden"_s, &B, true);
    Form->SetItem(u"Første igen"_s, &A, true);
    EXPECT_EQ(Form->CheckListBox->count(), 2);
    EXPECT_TRUE(Form->IsChecked(&A));
    EXPECT_TRUE(Form->IsChecked(&B));
    EXPECT_FALSE(Form->IsChecked(nullptr));
    Form->show();
    // Read-only leaves a single way out: OK disappears and Cancel is renamed.
    Form->SetReadOnly(true);
    EXPECT_TRUE(Form->OkButton->isHidden());
    EXPECT_EQ(Form->CancelButton->text(), u"Luk"_s);
    EXPECT_FALSE(Form->CheckListBox->isEnabled());
}

} // namespace
