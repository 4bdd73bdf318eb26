#include "ui/catalogue/CatalogueForms.h"

#include "ui/catalogue/CatalogueFields.h"
#include "ui/catalogue/DatabaseProfileEditForm.h"
#include "ui/catalogue/LabourEditForm.h"
#include "ui/catalogue/ModuleEditForm.h"
#include "ui/catalogue/ObjectInspectorForm.h"
#include "ui/catalogue/PickDatabaseDialogForm.h"
#include "ui/catalogue/ProductGroupEditForm.h"
#include "ui/catalogue/SubstitutionEditForm.h"
#include "ui/catalogue/SubjectLookupForm.h"
#include "ui/catalogue/SupplierBrowseForm.h"
#include "ui/catalogue/SupplierEditForm.h"
#include "ui/catalogue/SystemEditForm.h"
#include "ui/catalogue/TaxesEditForm.h"
#include "ui/project/dialogs/CatalogueDoors.h"

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/suppliers/Contacts.h"

void InstallCatalogueForms()
{
    RegisterCatalogueFields();
    TCustomEditForm::RegisterEditForm<TSupplierEditForm>();
    TCustomEditForm::RegisterEditForm<TProductGroupEditForm>();
    TCustomEditForm::RegisterEditForm<TDatabaseProfileEditForm>();
    TCustomEditForm::RegisterEditForm<TSystemEditForm>();
    TCustomEditForm::RegisterEditForm<TLabourEditForm>();
    TCustomEditForm::RegisterEditForm<TModuleEditForm>();
    TCustomEditForm::RegisterEditForm<TTaxesEditForm>();
    TCustomEditForm::RegisterEditForm<TSubstitutionEditForm>();
    TCatalogueDoors& Doors = CatalogueDoors();
    Doors.BrowseSuppliers = [](QWidget* Parent) {
        BrowseSuppliers(Parent);
    };
    Doors.PickSupplier = [](QWidget* Parent) {
        return PickSupplier(Parent);
    };
    Doors.PickDatabaseProfile = ExecutePickDatabaseDialog;
    Doors.ShowObjectInspector = ShowObjectInspector;
    Doors.PickSubject = [](QWidget* Parent) {
        TSubjectLookupForm Lookup(Parent);
        return Lookup.LookupSubject(QString()) ? TInstantPtr<TSubject>(Lookup.Subject())
                                               : TInstantPtr<TSubject>();
    };
}
