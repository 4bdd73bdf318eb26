/*
 * Drives the dialogs that freeze, clean up and publish parts of a project. The fixture builds a
 * small project on the demo catalogue, and the tests then compare which subjects its lines refer
 * to: a global one in the catalogue or a local one in the project. Freezing can open a second
 * dialog for number conflicts on top of the first, so actions are queued per dialog class before
 * the outer call starts. Several tests call SetUp again inside a loop, because a freeze changes
 * the lines it works on. Questions, errors and messages to the user are read from the log of the
 * scripted interaction.
 */
#include "ui/project/dialogs/CatalogueProject.h"
#include "ui/project/dialogs/CleanUpDialog.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/FreezeDialog.h"
#include "ui/project/dialogs/PublishDialog.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "Common/Agents/Freezer.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/SummaryClasses.h"
#include "foundation/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString CableProduct = u"1001010000107"_s;
const QString LabourNumber = u"101100000003"_s;
const QString ModuleNumber = u"860000000001"_s;

// Runs Action on the dialog of class T once it is the modal window.
template <class T>
void WhenDialog(std::function<void(T&)> Action)
{
    // Several actions may be waiting when a dialog appears. One meant for another class queues
    // itself again and so waits for the next modal window; this lets a test register the conflict
    // dialog before Freeze registers its own. Action is captured by value because it runs after
    // this call has returned.
    WhenModal([Action](QWidget& Modal) {
        if (auto* Dialog = qobject_cast<T*>(&Modal))
            Action(*Dialog);
        else
            WhenDialog<T>(Action);
    });
}

// A project over the demo catalogue: the folder "Stue" with a cable and a labour line, and the
// folder "Køkken" with another cable line.
class FolderDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSummaryClasses();
        // Replaces the previous project, which makes SetUp usable again in the middle of a test.
        // The folder and line pointers below are set anew and must not be kept across such a call.
        Lines = {};
        Project = Lines.Project;
        Living = AddFolder(u"Stue"_s);
        Kitchen = AddFolder(u"Køkken"_s);
        Cable = AddLine(Living, CableProduct, 10);
        Labour = AddLine(Living, LabourNumber, 2);
        KitchenCable = AddLine(Kitchen, CableProduct, 5);
    }
    TFolder* AddFolder(const QString& Text) { return Lines.AddFolder(Text); }
    TLine* AddLine(TAbacusNode* Parent, const QString& Number, double Quantity)
    {
        return Lines.AddLine(Parent, Number, Quantity);
    }
    // A local product of the cable's number, as an earlier freezing left it.
    TProduct* AddLocalCable(const QString& Text)
    {
        // The caller gets a raw pointer that is used after Local is gone, so it relies on the
        // project holding the product.
        TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
        Local->SetNumber(CableProduct);
        Local->SetText(Text);
        Project->AddSubject(Local.get());
        return Local.get();
    }
    // Runs the freeze dialog on the folder "Stue" with the given ticks and returns what Execute
    // says, which is false when the conflict dialog is cancelled. A test that expects conflicts
    // must queue its action for them before calling this.
    bool Freeze(bool WholeProject, bool Prices, bool Discounts)
    {
        auto Dialog = CreateForm<TFreezeDialogForm>();
        Dialog->SetProject(Project.get());
        Dialog->SetNode(Living);
        // The flags are copied into the action, and it is queued before Execute, which blocks
        // until the dialogs have closed.
        WhenDialog<TFreezeDialogForm>([=](TFreezeDialogForm& Shown) {
            (WholeProject ? Shown.ProjectRadioButton : Shown.FolderRadioButton)->setChecked(true);
            Shown.PriceCheckBox->setChecked(Prices);
            Shown.DiscountCheckBox->setChecked(Discounts);
            Shown.OkButton()->click();
        });
        return Dialog->Execute();
    }

    TScriptedInteraction User;
    TDemoCatalogueState State;
    TCatalogueProject Lines;
    TInstantPtr<TProject> Project;
    // Plain pointers into the current project, valid until SetUp builds the next one.
    TFolder* Living;
    TFolder* Kitchen;
    TLine* Cable;
    TLine* Labour;
    TLine* KitchenCable;
};

TEST_F(FolderDialogsTest, FreezingTakesTheScopeAndTheTermsAsTicked)
{
    struct TCase
    {
        bool WholeProject;
        bool Prices;
        bool Discounts;
        bool LivingLocal;
        bool KitchenLocal;
    };
    // A line turns local where prices are ticked and its folder is in scope. Discounts alone make
    // nothing local, as the third and fifth cases show even when the whole project is chosen.
    const TCase Cases[] = {
        {false, true, true, true, false},   {false, true, false, true, false},
        {false, false, true, false, false}, {true, true, false, true, true},
        {true, false, true, false, false},
    };
    for (const TCase& Case : Cases) {
        // A frozen line would stay local and spoil the next case, so each case gets a new project.
        SetUp();
        // Names the failing case by its three flags, printed one after another as words.
        const auto Where = ::testing::Message() << Case.WholeProject << Case.Prices << Case.Discounts;
        EXPECT_TRUE(Freeze(Case.WholeProject, Case.Prices, Case.Discounts)) << Where;
        EXPECT_EQ(Cable->Subject()->IsLocal(), Case.LivingLocal) << Where;
        EXPECT_EQ(Labour->Subject()->IsLocal(), Case.LivingLocal) << Where;
        // This line lies outside the folder "Stue", so it tells the folder scope from the project
        // scope.
        EXPECT_EQ(KitchenCable->Subject()->IsLocal(), Case.KitchenLocal) << Where;
    }
}

TEST_F(FolderDialogsTest, FreezeNeedsATermAndAProjectTakesTheWholeScope)
{
    auto Dialog = CreateForm<TFreezeDialogForm>();
    // When the node is the project itself there is no smaller scope to offer, so the folder choice
    // is disabled.
    Dialog->SetNode(Project.get());
    EXPECT_TRUE(Dialog->ProjectRadioButton->isChecked());
    EXPECT_FALSE(Dialog->FolderRadioButton->isEnabled());
    Dialog->PriceCheckBox->setChecked(false);
    Dialog->DiscountCheckBox->setChecked(false);
    // No UpdateActions call is made here: changing a tick is enough to refresh OK.
    EXPECT_FALSE(Dialog->OkButton()->isEnabled());
    Dialog->DiscountCheckBox->setChecked(true);
    EXPECT_TRUE(Dialog->OkButton()->isEnabled());
}

TEST_F(FolderDialogsTest, EachConflictActionDecidesWhatTheLineGets)
{
    // The loop and the switch below count on five actions in this order; a new one needs its own
    // case.
    ASSERT_EQ(TFreezeConflictDialogForm::ActionTexts().size(), 5);
    for (int Action = 0; Action < 5; ++Action) {
        SetUp();
        // Added after SetUp, so it belongs to the new project and clashes with the cable's number
        // when that line is frozen.
        TProduct* Existing = AddLocalCable(u"Gammelt kabel"_s);
        WhenDialog<TFreezeConflictDialogForm>([Action](TFreezeConflictDialogForm& Conflicts) {
            // The labour line has no local namesake, so the cable is the single conflict.
            EXPECT_EQ(Conflicts.ConflictGrid->rowCount(), 1);
            EXPECT_EQ(Conflicts.ConflictGrid->item(0, 2)->text(), u"Gammelt kabel"_s);
            // The index in the row's combo box is the action number that the switch below checks.
            Conflicts.ActionEdit(0)->setCurrentIndex(Action);
            Conflicts.OkButton()->click();
        });
        ASSERT_TRUE(Freeze(false, true, false)) << Action;
        TSubject* Frozen = Cable->Subject();
        const auto Where = ::testing::Message() << "action " << Action;
        switch (Action) {
        // The line takes the existing local product, whose text stays as it was.
        case 0:
            EXPECT_EQ(Frozen, Existing) << Where;
            EXPECT_EQ(Existing->GetText(), u"Gammelt kabel"_s) << Where;
            break;
        // The line also takes the existing product, but its text is replaced.
        case 1:
            EXPECT_EQ(Frozen, Existing) << Where;
            EXPECT_NE(Existing->GetText(), u"Gammelt kabel"_s) << Where;
            break;
        // The line gets a new local product under the cable's number, and the existing one has to
        // give that number up.
        case 2:
            EXPECT_NE(Frozen, Existing) << Where;
            EXPECT_EQ(Frozen->GetNumber(), CableProduct) << Where;
            EXPECT_NE(Existing->GetNumber(), CableProduct) << Where;
            break;
        // The reverse of the case before: the existing product keeps the number and the new one
        // gets another.
        case 3:
            EXPECT_NE(Frozen, Existing) << Where;
            EXPECT_NE(Frozen->GetNumber(), CableProduct) << Where;
            EXPECT_EQ(Existing->GetNumber(), CableProduct) << Where;
            break;
        // The cable line is left on the catalogue's product.
        case 4:
            EXPECT_TRUE(Frozen->IsGlobal()) << Where;
            break;
        }
        // Whatever is chosen for the conflict, lines without one are frozen all the same.
        EXPECT_TRUE(Labour->Subject()->IsLocal()) << Where;
    }
}

TEST_F(FolderDialogsTest, CancelInTheConflictsChangesNothing)
{
    AddLocalCable(u"Gammelt kabel"_s);
    WhenDialog<TFreezeConflictDialogForm>(
        [](TFreezeConflictDialogForm& Conflicts) { Conflicts.CancelButton()->click(); });
    // Cancelling the second dialog makes the whole freeze fail. The labour line had no conflict,
    // yet it must stay global too, so nothing may be written before the conflicts are settled.
    EXPECT_FALSE(Freeze(false, true, true));
    EXPECT_TRUE(Cable->Subject()->IsGlobal());
    EXPECT_TRUE(Labour->Subject()->IsGlobal());
}

TEST_F(FolderDialogsTest, CleanUpCountsTheRemovedLines)
{
    // A quantity of 0 is what marks the line for removal; the cable keeps its 10.
    Labour->SetQuantity(0);
    // Both passes work on the same folder: the first removes the labour line, so the second finds
    // nothing left to remove. Labour must not be used after the first pass.
    for (const QString& Message :
         {u"message: 1 linie blev fjernet"_s, u"message: 0 linier blev fjernet"_s}) {
        User.Log.clear();
        auto Dialog = CreateForm<TCleanUpDialogForm>();
        Dialog->SetNode(Living);
        Dialog->UpdateActions();
        EXPECT_FALSE(Dialog->DataProviderEdit->isEnabled());
        // The list of providers is filled although the edit is disabled.
        EXPECT_GT(Dialog->DataProviderEdit->count(), 0);
        WhenDialog<TCleanUpDialogForm>([](TCleanUpDialogForm& Shown) { Shown.OkButton()->click(); });
        EXPECT_TRUE(Dialog->Execute());
        // Compared as a complete list, so a second message would fail the test as well.
        EXPECT_EQ(User.Log.filter(u"message:"_s), QStringList{Message});
        ASSERT_EQ(Living->GetNodeCount(), 1);
        EXPECT_EQ(Living->GetNodes(0), Cable);
    }
}

// The publish dialog's OK for a number: whether it closed, and what it asked or said.
struct TPublishCase
{
    QString Number;
    bool InCatalogue;
    // Empty when no question is expected. The value is then not scripted, and a question that did
    // come would show up in the log.
    std::optional<bool> Overwrite;
    bool Closed;
    // The whole log joined by line breaks; empty means that the dialog said nothing.
    QString Said;
};

TEST_F(FolderDialogsTest, PublishingAsksBeforeItOverwritesAndRefusesANumberOfAnotherKind)
{
    // The catalogue has to be writable, or the choice to publish there is disabled.
    GlobalObjects().GetPreferences().SetDatabaseReadOnly(false);
    TInstantPtr<TModule> LocalModule = InstantCreate<TModule>();
    LocalModule->SetNumber(u"M1"_s);
    LocalModule->SetText(u"Lokalt modul"_s);
    Project->AddSubject(LocalModule.get());
    AddLocalCable(u"Lokalt kabel"_s);
    // The outcome depends on who holds the number in the chosen place: nobody closes at once, a
    // module asks first, and a local subject that is not a module is refused without a question.
    // The cases share one project, and the third still expects the title "Lokalt modul" after the
    // second agreed to overwrite it.
    const TPublishCase Cases[] = {
        {u"M9"_s, false, std::nullopt, true, {}},
        {u"M1"_s, false, true, true, u"confirm: Overskriv \"Lokalt modul\"?"_s},
        {u"M1"_s, false, false, false, u"confirm: Overskriv \"Lokalt modul\"?"_s},
        {CableProduct, false, std::nullopt, false,
         u"error: Emnet \"%1\" findes allerede"_s.arg(CableProduct)},
        {ModuleNumber, true, true, true, u"confirm: Overskriv \"El-installation i værelse, standard\"?"_s},
        {ModuleNumber, true, false, false, u"confirm: Overskriv \"El-installation i værelse, standard\"?"_s},
        // A catalogue module only needs the number free in the catalogue.
        {CableProduct, true, std::nullopt, true, {}},
    };
    for (const TPublishCase& Case : Cases) {
        User.Log.clear();
        if (Case.Overwrite)
            User.AnswerConfirm(*Case.Overwrite);
        auto Dialog = CreateForm<TPublishDialogForm>();
        Dialog->SetProject(Project.get());
        // Shown instead of executed, so the click on OK returns here and the visibility tells
        // whether the dialog accepted.
        Dialog->show();
        Dialog->NumberEdit->setText(Case.Number);
        (Case.InCatalogue ? Dialog->ContextPrivateRadioButton : Dialog->ContextLocalRadioButton)
            ->setChecked(true);
        Dialog->OkButton()->click();
        const auto Where = ::testing::Message() << Case.Number.toStdString() << " " << Case.InCatalogue;
        EXPECT_EQ(!Dialog->isVisible(), Case.Closed) << Where;
        EXPECT_EQ(User.Log.join(u'\n'), Case.Said) << Where;
    }
}

TEST_F(FolderDialogsTest, APublishedLocalModuleIsRefilledInPlace)
{
    TInstantPtr<TModule> First = Living->SaveAsModule(u"M1"_s);
    ASSERT_TRUE(First);
    EXPECT_TRUE(First->IsLocal());
    Living->SetText(u"Stue, ny"_s);
    TInstantPtr<TModule> Second = Living->SaveAsModule(u"M1"_s);
    // The same object is filled again, so anything that refers to the first module sees the new
    // text.
    EXPECT_EQ(Second.get(), First.get());
    EXPECT_EQ(Project->GetSubjectCount(), 1);
    EXPECT_EQ(First->GetText(), u"Stue, ny"_s);
    AddLocalCable(u"Lokalt kabel"_s);
    // The number belongs to a local product, which a module cannot take over.
    EXPECT_THROW(Living->SaveAsModule(CableProduct), Exception);
    // The module and the cable; the failed call added nothing.
    EXPECT_EQ(Project->GetSubjectCount(), 2);
}

TEST_F(FolderDialogsTest, ModulesForEveryProjectOnlyWhileTheCatalogueMayChange)
{
    for (const bool ReadOnly : {true, false}) {
        GlobalObjects().GetPreferences().SetDatabaseReadOnly(ReadOnly);
        auto Dialog = CreateForm<TPublishDialogForm>();
        Dialog->UpdateActions();
        EXPECT_EQ(Dialog->ContextPrivateRadioButton->isEnabled(), !ReadOnly);
        // The project's own modules are the default in both passes, so a read-only catalogue
        // leaves a usable choice.
        EXPECT_TRUE(Dialog->ContextLocalRadioButton->isChecked());
        // Without a number there is nothing to publish under; entering one enables OK directly.
        EXPECT_FALSE(Dialog->OkButton()->isEnabled());
        Dialog->NumberEdit->setText(u"M5"_s);
        EXPECT_TRUE(Dialog->OkButton()->isEnabled());
    }
}

} // namespace
