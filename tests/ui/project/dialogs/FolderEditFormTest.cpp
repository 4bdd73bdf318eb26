/*
 * Tests the edit forms for a folder, a project and a group of folders edited together. Open
 * creates a form, prepares it on an object, shows it and refreshes its actions; the tests then
 * change widgets and click OK or Cancel, and look at the object to see what was written. The group
 * form works on a delegate that collects the common values, which still have to be applied to the
 * folders afterwards. Locale and rounding are settings of the whole process, and SetUp puts both
 * in a known state before each test.
 */
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/FolderDelegateEditForm.h"
#include "ui/project/dialogs/FolderEditForms.h"
#include "ui/project/dialogs/ProjectEditForm.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/FolderDelegate.h"
#include "Common/Model/project/Project.h"
#include "foundation/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The edit forms over the demo catalogue's environment types, prices rounded.
class FolderEditFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        RegisterFolderEditForms();
        TFactorCalculationAgent::Install();
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        // Rounding decides whether the precision is shown. One test turns it off, and setting it
        // here keeps that from reaching the next.
        GlobalObjects().GetPreferences().SetOptionUseRounding(true);
        Project = InstantCreate<TProject>();
        Project->SetText(u"Villa"_s);
        Folder = InstantCreate<TFolder>();
        // The folder hangs below a project, which leaves its kind free to change; the root of a
        // tree may not change its own.
        Project->Add(Folder.get());
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    template <class TForm>
    std::unique_ptr<TForm> Open(TInstantObject* Object)
    {
        // The form has to be shown before the tests ask isVisible, which is false for any widget
        // in a window not yet shown. UpdateActions is called by hand so that enabled states are
        // current without waiting for the event loop.
        auto Form = CreateForm<TForm>();
        Form->Prepare(Object);
        Form->show();
        Form->UpdateActions();
        return Form;
    }
    static TEnvironmentType* EnvironmentType(TFolderEditForm& Form, int Index)
    {
        // The combo box keeps the type as an untyped pointer in the item's data, so it is read
        // back as void* and cast. The result can be compared by address with the type of the
        // folder.
        return static_cast<TEnvironmentType*>(Form.EnvironmentTypeEdit->itemData(Index).value<void*>());
    }

    TScriptedInteraction User;
    TDemoCatalogueState Catalogue;
    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Folder;
};

TEST_F(FolderEditFormTest, EachClassOpensItsOwnForm)
{
    TInstantPtr<TFolderDelegate> Delegate = InstantCreate<TFolderDelegate>();
    const std::pair<TInstantObject*, const QMetaObject*> Cases[] = {
        {Folder.get(), &TFolderEditForm::staticMetaObject},
        {Project.get(), &TProjectEditForm::staticMetaObject},
        {Delegate.get(), &TFolderDelegateEditForm::staticMetaObject},
    };
    for (const auto& [Object, Form] : Cases) {
        // Comparing meta-objects by address demands the exact class; a form derived from the
        // expected one would fail.
        EXPECT_EQ(TCustomEditForm::CreateEditForm(Object)->metaObject(), Form) << Form->className();
    }
}

TEST_F(FolderEditFormTest, AFolderIsEditedAndItsEnvironmentTypeChosenFromTheCatalogue)
{
    Folder->SetId(u"A1"_s);
    Folder->SetText(u"Stue"_s);
    Folder->SetUnits(2);
    auto Form = Open<TFolderEditForm>(Folder.get());
    EXPECT_EQ(Form->windowTitle(), u"Mappe"_s);
    EXPECT_EQ(Form->IdEdit->text(), u"A1"_s);
    EXPECT_EQ(Form->TextEdit->text(), u"Stue"_s);
    // Whole units are shown without decimals.
    EXPECT_EQ(Form->UnitsEdit->text(), u"2"_s);
    EXPECT_TRUE(Form->CategoryEdit->isVisible());
    EXPECT_TRUE(Form->PrecisionEdit->isVisible());
    EXPECT_TRUE(Form->FolderKindEdit->isEnabled());

    // "(Uspecificeret)" first, then the catalogue's types in the order of their numbers.
    QComboBox& Types = *Form->EnvironmentTypeEdit;
    // The unspecified entry and four types, the same list as in the picker.
    ASSERT_EQ(Types.count(), 5);
    EXPECT_EQ(Types.itemText(0), u"(Uspecificeret)"_s);
    EXPECT_EQ(Types.itemText(1), u"Bolig, Normale forhold"_s);
    EXPECT_EQ(Types.itemText(4), u"Nybyggeri uden forhindringer"_s);
    EXPECT_EQ(Types.currentIndex(), 0);

    Form->TextEdit->setText(u"Køkken"_s);
    // A Danish comma: the text must be read as 1.5 and not as 15.
    Form->UnitsEdit->setText(u"1,5"_s);
    Form->DescriptionEdit->setPlainText(u"Nyt køkken"_s);
    Form->CategoryEdit->setText(u"El"_s);
    // The entries of the combo box follow the values of the enum, so a kind serves as its own
    // index.
    Form->FolderKindEdit->setCurrentIndex(TFolder::fkOffer);
    // Setting the index is enough here, because the form reads the selection when OK is clicked.
    Types.setCurrentIndex(2);
    Form->OkButton()->click();
    EXPECT_EQ(Folder->GetText(), u"Køkken"_s);
    EXPECT_EQ(Folder->Units(), 1.5);
    EXPECT_EQ(Folder->Description(), u"Nyt køkken"_s);
    EXPECT_EQ(Folder->Category(), u"El"_s);
    EXPECT_EQ(Folder->FolderKind(), TFolder::fkOffer);
    ASSERT_TRUE(Folder->GetEnvironmentType());
    EXPECT_EQ(Folder->GetEnvironmentType()->Id(), u"2"_s);

    // Opened again it shows the type; "(Uspecificeret)" takes it away.
    Form = Open<TFolderEditForm>(Folder.get());
    EXPECT_EQ(EnvironmentType(*Form, Form->EnvironmentTypeEdit->currentIndex()),
              Folder->GetEnvironmentType());
    Form->EnvironmentTypeEdit->setCurrentIndex(0);
    Form->OkButton()->click();
    EXPECT_EQ(Folder->GetEnvironmentType(), nullptr);
}

TEST_F(FolderEditFormTest, CancelLeavesTheFolderAsItWasAndTheRootKeepsItsKind)
{
    Folder->SetText(u"Stue"_s);
    auto Form = Open<TFolderEditForm>(Folder.get());
    Form->TextEdit->setText(u"Bad"_s);
    // The title was changed in the form but never reaches the folder.
    Form->CancelButton()->click();
    EXPECT_EQ(Folder->GetText(), u"Stue"_s);

    // The project is the root of its tree: its kind cannot change, even in the folder form.
    Form = Open<TFolderEditForm>(Project.get());
    EXPECT_FALSE(Form->FolderKindEdit->isEnabled());
}

TEST_F(FolderEditFormTest, WithoutRoundingThePrecisionIsHidden)
{
    // The precision was visible in the edit test above with the same folder, so the preference
    // alone makes the difference.
    GlobalObjects().GetPreferences().SetOptionUseRounding(false);
    auto Form = Open<TFolderEditForm>(Folder.get());
    EXPECT_FALSE(Form->PrecisionEdit->isVisible());
    EXPECT_FALSE(Form->PrecisionLabel->isVisible());
}

TEST_F(FolderEditFormTest, ANewProjectNeedsATitleAndKeepsItsPasswordHidden)
{
    // Has no title and belongs to no other node, which is how the form recognises a new project by
    // its caption.
    TInstantPtr<TProject> New = InstantCreate<TProject>();
    auto Form = Open<TProjectEditForm>(New.get());
    EXPECT_EQ(Form->windowTitle(), u"Nyt projekt"_s);
    // The focus starts in the title, the one field that must be filled; a project that has a title
    // starts in its number instead, as seen further down.
    EXPECT_EQ(Form->focusWidget(), Form->TextEdit);
    EXPECT_FALSE(Form->FolderKindEdit->isVisible());
    EXPECT_FALSE(Form->CategoryEdit->isVisible());
    // OK stays disabled as long as the title is empty.
    EXPECT_FALSE(Form->OkButton()->isEnabled());
    EXPECT_EQ(Form->PageControl()->tabText(1), u"Sikkerhed"_s);
    EXPECT_EQ(Form->PasswordEdit->echoMode(), QLineEdit::Password);

    // Typed as keys into the edit, after which the actions are refreshed by hand to let OK see the
    // title.
    QTest::keyClicks(Form->TextEdit, u"Villa Hansen"_s);
    Form->UpdateActions();
    EXPECT_TRUE(Form->OkButton()->isEnabled());
    Form->AutoCalcCheckBox->setChecked(false);
    Form->PasswordEdit->setText(u"hemmelig"_s);
    Form->EnvironmentTypeEdit->setCurrentIndex(3);
    Form->OkButton()->click();
    EXPECT_EQ(New->GetText(), u"Villa Hansen"_s);
    EXPECT_FALSE(New->AutoCalc());
    EXPECT_EQ(New->Password(), u"hemmelig"_s);
    ASSERT_TRUE(New->GetEnvironmentType());
    // Index 3 holds the type with Id 3, since index 0 is the unspecified entry.
    EXPECT_EQ(New->GetEnvironmentType()->Id(), u"3"_s);

    // A project with a title opens as "Projekt" in its number, and shows its password.
    Form = Open<TProjectEditForm>(New.get());
    EXPECT_EQ(Form->windowTitle(), u"Projekt"_s);
    EXPECT_EQ(Form->focusWidget(), Form->IdEdit);
    EXPECT_EQ(Form->PasswordEdit->text(), u"hemmelig"_s);
    // The form is opened a second time to prove that the values are read from the project and are
    // not defaults.
    EXPECT_FALSE(Form->AutoCalcCheckBox->isChecked());
}

TEST_F(FolderEditFormTest, SeveralFoldersChangeTheirKindTogetherAndFixedCostsTakeNoPrecision)
{
    TInstantPtr<TFolder> Second = InstantCreate<TFolder>();
    Project->Add(Second.get());
    // Both folders get the same kind before they join the delegate, so it starts out with one
    // common kind.
    Folder->SetFolderKind(TFolder::fkFixedCosts);
    Second->SetFolderKind(TFolder::fkFixedCosts);
    TInstantPtr<TFolderDelegate> Delegate = InstantCreate<TFolderDelegate>();
    Delegate->AddFolder(Folder.get());
    Delegate->AddFolder(Second.get());

    auto Form = Open<TFolderDelegateEditForm>(Delegate.get());
    EXPECT_EQ(Form->windowTitle(), u"Mapper"_s);
    EXPECT_EQ(Form->focusWidget(), Form->FolderKindEdit);
    // Fields that belong to a single folder are locked when several are edited. The element type
    // is spelled out because the edits are of different widget classes.
    for (QWidget* Edit : std::initializer_list<QWidget*>{Form->IdEdit, Form->TextEdit, Form->DescriptionEdit,
                                                         Form->UnitsEdit, Form->UnitNameEdit})
        EXPECT_FALSE(Edit->isEnabled());
    // Fixed costs take no precision, so the edit is locked until another kind is chosen.
    EXPECT_FALSE(Form->PrecisionEdit->isEnabled());

    // Choosing the standard kind writes it at once, with its precision, and frees the edit.
    Form->FolderKindEdit->setCurrentIndex(TFolder::fkStandard);
    // Qt does not emit activated for setCurrentIndex, and the form reacts to the user's choice, so
    // the signal is sent by hand.
    Q_EMIT Form->FolderKindEdit->activated(TFolder::fkStandard);
    // Checked before OK is clicked: the choice has already reached the delegate.
    EXPECT_EQ(Delegate->FolderKind(), TFolder::fkStandard);
    EXPECT_EQ(Form->PrecisionEdit->text(), u"0,01"_s);
    EXPECT_TRUE(Form->PrecisionEdit->isEnabled());
    // Replaces the 0,01 that came with the standard kind, so the 1.0 found below can have come
    // from this edit alone.
    Form->PrecisionEdit->setText(u"1"_s);
    Form->OkButton()->click();
    // OK fills the delegate; this call carries its values on to the folders.
    Delegate->ApplyToFolders();
    for (TFolder* Each : {Folder.get(), Second.get()}) {
        EXPECT_EQ(Each->FolderKind(), TFolder::fkStandard);
        EXPECT_EQ(Each->GetPrecision(), 1.0);
    }
}

} // namespace
