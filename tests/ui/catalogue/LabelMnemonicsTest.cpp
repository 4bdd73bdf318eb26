/*
 * Opens the catalogue's edit forms on demo objects and checks that each label marking a shortcut
 * key has a buddy control. The forms and the user database are set up first, since the supplier is
 * looked up before its editor is made. Each object then goes through the same steps: create its
 * form, prepare it, scan its labels, cancel.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/DatabaseProfileEditForm.h"
#include "ui/catalogue/UserDatabase.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Agents/Substitution.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/forms/CustomEdit.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A caption with a mnemonic ("&Rabatgruppe"; "&&" is a plain ampersand).
bool HasMnemonic(QString Caption)
{
    // Doubled ampersands go first, so "A && B" has no mnemonic while "&Rabatgruppe" keeps its one.
    // The caption is passed by value, so the label's text is untouched.
    return Caption.remove(u"&&"_s).contains(u'&');
}

// A label shows its ampersand as it stands unless it is some control's buddy: every label of the
// catalogue's editors that marks a key leads to the control the key reaches.
TEST(LabelMnemonicsTest, EveryLabelWithAMnemonicHasABuddy)
{
    TDemoCatalogueState State;
    InstallCatalogueForms();
    ConnectDemoUserDatabase();
    TInstantPtr<TElement> Element;
    const TInstantPtr<TSubject> Product = FindSubject(u"1001010000128"_s, nullptr, Element);
    const TInstantPtr<TSubject> Labour = FindSubject(u"101100000003"_s, nullptr, Element);
    const TInstantPtr<TModule> Module = InstantCreate<TModule>();
    const TInstantPtr<TSupplier> Supplier = GlobalObjects().FindSupplier(u"1100017"_s);
    const TInstantPtr<TSubstitution> Basis = InstantCreate<TSubstitution>();
    TInstantObject* const Edited[] = {Product.get(), Labour.get(), Module.get(), Supplier.get(),
                                      Basis.get()};
    for (TInstantObject* Object : Edited) {
        // A failed lookup ends the test here, before a form is created for a null object.
        ASSERT_NE(Object, nullptr);
        std::unique_ptr<TCustomEditForm> Form = TCustomEditForm::CreateEditForm(Object);
        Form->Prepare(Object);
        for (const QLabel* Label : Form->findChildren<QLabel*>())
            if (HasMnemonic(Label->text())) {
                EXPECT_NE(Label->buddy(), nullptr)
                    << Form->metaObject()->className() << ": " << Label->text().toStdString();
            }
        // Ends the edit without saving before the next object's form is made.
        Form->CancelChanges();
    }
    // This form is created by its type and not for an object, so it is checked apart from the
    // loop.
    const std::unique_ptr<TDatabaseProfileEditForm> Profile = CreateForm<TDatabaseProfileEditForm>();
    for (const QLabel* Label : Profile->findChildren<QLabel*>())
        if (HasMnemonic(Label->text())) {
            EXPECT_NE(Label->buddy(), nullptr) << Label->text().toStdString();
        }
}

} // namespace
