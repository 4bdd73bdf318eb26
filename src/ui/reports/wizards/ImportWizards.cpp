/*
 * Fills in the hooks through which other parts of the program open this folder's forms. The one
 * function registers the data-provider card and a computed field, hands over a factory for the
 * local-subject page, and stores two lambdas in the object from ImportDoors(). No form is opened
 * here: each is built when its hook is called.
 */
#include "ui/reports/wizards/ImportWizards.h"

#include "ui/catalogue/LocalSubjectView.h"
#include "ui/project/dialogs/ImportDoors.h"
#include "ui/reports/wizards/DataProviderEditForm.h"
#include "ui/reports/wizards/DiscountImportWizardForm.h"
#include "ui/reports/wizards/FolderImportWizardForm.h"
#include "ui/reports/wizards/SubjectLocalBrowseForm.h"

#include "Common/AbacusNode.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/binding/InstantComputedField.h"

void InstallImportWizards()
{
    TCustomEditForm::RegisterEditForm<TDataProviderEditForm>();
    // The data-provider card lists its product groups by name, which the groups do not publish.
    InstantRegisterComputedField({&TProductGroup::staticMetaObject, QStringLiteral("Name"),
                                  QMetaType::fromType<QString>(), [](TInstantObject& Group) -> QVariant {
                                      return static_cast<TProductGroup&>(Group).GetName();
                                  }});
    InstallLocalSubjectView([](QWidget* Parent) { return new TSubjectLocalBrowseForm(Parent); });
    TImportDoors& Doors = ImportDoors();
    Doors.ImportAgreement = [](QWidget* Parent, TSupplier& Supplier) {
        // The wizard lives only for this call: it gets its supplier before Execute, and the smart
        // pointer destroys it when the lambda returns.
        std::unique_ptr<TDiscountImportWizardForm> Wizard = CreateForm<TDiscountImportWizardForm>(Parent);
        Wizard->SetSupplier(&Supplier);
        return Wizard->Execute();
    };
    Doors.ImportFolderRows = [](QWidget* Parent, TAbacusNode& Target, const QString& Text) {
        std::unique_ptr<TFolderImportWizardForm> Wizard = CreateForm<TFolderImportWizardForm>(Parent);
        Wizard->SetTargetFolder(&Target);
        Wizard->SetInputText(Text);
        return Wizard->Execute();
    };
}
