/*
 * The tests cover how an edit form is found for an object's class and how it moves values between
 * its controls and the object. The registry is shared and filled once for the suite, so every test
 * sees the same forms. On OK the form saves its controls into the subject, validates and applies;
 * a failure in either of the last two steps keeps it open. Cancel puts back the values the subject
 * had before.
 */
#include "foundation/forms/EditForms.h"
#include "foundation/forms/ModalHelper.h"

#include "support/ScriptedInteraction.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class EditFormTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstantRegisterClass<TSpecialLine>();
        // Registering a form twice counts once. TOtherLineEditForm edits the same class as
        // TLineEditForm but comes later, so it is not picked, while TSpecialLineEditForm comes
        // last and must still win for TSpecialLine.
        TCustomEditForm::RegisterEditForm<TLineEditForm>();
        TCustomEditForm::RegisterEditForm<TLineEditForm>();
        TCustomEditForm::RegisterEditForm<TOtherLineEditForm>();
        TCustomEditForm::RegisterEditForm<TSpecialLineEditForm>();
    }
    void SetUp() override
    {
        Line = InstantCreate<TBindLine>();
        Line->SetNumber(u"100"_s);
        Line->SetText(u"Kabel"_s);
    }

    TInstantPtr<TBindLine> Line;
};

TEST_F(EditFormTest, TheNearestClassWinsOverRegistrationOrder)
{
    EXPECT_EQ(TCustomEditForm::FindEditFormClass(&TSpecialLine::staticMetaObject),
              &TSpecialLineEditForm::staticMetaObject);
    EXPECT_EQ(TCustomEditForm::FindEditFormClass(&TBindLine::staticMetaObject),
              &TLineEditForm::staticMetaObject)
        << "among forms for one class the first registered wins, registered once";
    const TInstantPtr<TBindFolder> Folder = InstantCreate<TBindFolder>();
    try {
        TCustomEditForm::CreateEditForm(Folder.get());
        FAIL();
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"No edit form registered for TBindFolder"_s);
    }
    // Without an object no form is opened, and both calls return at once.
    EXPECT_FALSE(TCustomEditForm::EditObject(nullptr, true));
    EXPECT_EQ(TCustomEditForm::ViewObject(nullptr), 0);
}

TEST_F(EditFormTest, FormsRegisteredWithinARegistryScopeGoWithItAndTheEarlierOnesStay)
{
    {
        // When the scope ends, the folder form is gone again, while forms registered before it
        // keep their places.
        const TCustomEditForm::TRegistryScope Scope;
        TCustomEditForm::RegisterEditForm<TFolderEditForm>();
        TCustomEditForm::RegisterEditForm<TOtherLineEditForm>();
        EXPECT_EQ(TCustomEditForm::FindEditFormClass(&TBindFolder::staticMetaObject),
                  &TFolderEditForm::staticMetaObject);
    }
    EXPECT_FALSE(TCustomEditForm::HasEditForm(&TBindFolder::staticMetaObject));
    EXPECT_EQ(TCustomEditForm::FindEditFormClass(&TBindLine::staticMetaObject),
              &TLineEditForm::staticMetaObject);
    EXPECT_EQ(TCustomEditForm::FindEditFormClass(&TSpecialLine::staticMetaObject),
              &TSpecialLineEditForm::staticMetaObject);
}

TEST_F(EditFormTest, OkAppliesTheControlsToTheSubject)
{
    WhenModal([](QWidget& Modal) {
        auto* Form = static_cast<TLineEditForm*>(&Modal);
        // LoadControls has filled the box before this callback runs, and OK runs SaveControls,
        // which writes 200 to Number.
        EXPECT_EQ(Form->NumberEdit->text(), u"100"_s);
        EXPECT_EQ(Form->CancelButton()->text(), u"Annuller"_s);
        Form->NumberEdit->setText(u"200"_s);
        Form->OkButton()->click();
    });
    EXPECT_TRUE(TCustomEditForm::EditObject(Line.get(), false));
    EXPECT_EQ(Line->Number(), u"200"_s);
}

TEST_F(EditFormTest, AReadOnlyViewClosesThroughLukOnEnter)
{
    WhenModal([](QWidget& Modal) {
        auto* Form = static_cast<TLineEditForm*>(&Modal);
        EXPECT_TRUE(Form->OkButton()->isHidden());
        EXPECT_EQ(Form->CancelButton()->text(), u"&Luk"_s);
        EXPECT_TRUE(Form->GetReadOnly());
        // OK is hidden, so Enter goes to the remaining button and the result is mrCancel.
        QTest::keyClick(Form, Qt::Key_Return);
    });
    EXPECT_EQ(TCustomEditForm::ViewObject(Line.get()), mrCancel);
}

TEST_F(EditFormTest, AFailedValidationKeepsTheFormOpenAndCancelReverts)
{
    TScriptedInteraction User;
    std::unique_ptr<TCustomEditForm> Base = TCustomEditForm::CreateEditForm(Line.get());
    auto* Form = static_cast<TLineEditForm*>(Base.get());
    Form->Prepare(Line.get());
    Form->show();
    // Text has no control on this form and goes straight into the exposer, so Cancel has to
    // restore more than what the controls changed.
    Form->SubjectExposer().FieldByName(u"Text"_s).SetAsString(u"Ny tekst"_s);
    Form->NumberEdit->setText(u"bad"_s);
    Form->OkButton()->click();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->result(), mrNone);
    EXPECT_EQ(Form->Applied, 0);
    EXPECT_EQ(Line->Number(), u"bad"_s) << "the applied values stay in the subject";
    // "taken" passes ValidateChanges and fails in ApplyChanges with a key violation. The user sees
    // a message about the subject and not the text of the exception.
    Form->NumberEdit->setText(u"taken"_s);
    Form->OkButton()->click();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(User.Log, (QStringList{u"busy"_s, u"idle"_s, u"error: Ugyldigt nummer"_s,
                                     u"error: Emnet \"\" findes allerede"_s}));
    Form->CancelButton()->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->result(), mrCancel);
    EXPECT_EQ(Line->Number(), u"100"_s);
    EXPECT_EQ(Line->Text(), u"Kabel"_s);
}

TEST_F(EditFormTest, ConversionErrorsAreShownAndCountAsHandled)
{
    TScriptedInteraction User;
    TLineEditForm Form;
    Form.Prepare(Line.get());
    TInstantExposer& Exposer = Form.SubjectExposer();
    // A value that cannot be converted makes setData return false and shows a message, without an
    // exception reaching the caller.
    EXPECT_FALSE(Exposer.setData(Exposer.index(0, Exposer.FieldByName(u"Quantity"_s).Index()), u"x"_s));
    EXPECT_TRUE(User.Log.last().startsWith(u"error: \"x\" er ikke et gyldigt tal"_s));
    EXPECT_TRUE(Form.CanApply());
    Form.UpdateActions();
    EXPECT_TRUE(Form.OkButton()->isEnabled());
    TLineEditForm Empty;
    Empty.UpdateActions();
    EXPECT_FALSE(Empty.OkButton()->isEnabled()) << "no subject, nothing to apply";
}

TEST_F(EditFormTest, AutoApplyReachesEveryExposerOfTheForm)
{
    TLineEditForm Form;
    // Made with the form as its parent, which deletes it, and reached by SetAutoApply along with
    // the form's own exposer.
    auto* Detail = new TInstantExposer(&Form);
    Form.SetAutoApply(true);
    EXPECT_TRUE(Form.AutoApply());
    EXPECT_TRUE(Form.SubjectExposer().AutoApply());
    EXPECT_TRUE(Detail->AutoApply());
}

} // namespace
