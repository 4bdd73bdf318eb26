#include "ui/catalogue/CatalogueForms.h"

#include "ui/catalogue/CatalogueFields.h"
#include "ui/catalogue/ProductGroupEditForm.h"
#include "ui/catalogue/SubjectLookupForm.h"
#include "ui/catalogue/SupplierBrowseForm.h"
#include "ui/catalogue/SupplierEditForm.h"
#include "ui/project/dialogs/CatalogueDoors.h"

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/suppliers/Contacts.h"

void InstallCatalogueForms()
{
    RegisterCatalogueFields();
    TCustomEditForm::RegisterEditForm<TSupplierEditForm>();
    TCustomEditForm::RegisterEditForm<TProductGroupEditForm>();
    TCatalogueDoors& Doors = CatalogueDoors();
    Doors.BrowseSuppliers = [](QWidget* Parent) {
        BrowseSuppliers(Parent);
    };
    Doors.PickSupplier = [](QWidget* Parent) {
        return PickSupplier(Parent);
    };
    Doors.PickSubject = [](QWidget* Parent) {
        TSubjectLookupForm Lookup(Parent);
        return Lookup.LookupSubject(QString()) ? TInstantPtr<TSubject>(Lookup.Subject())
                                               : TInstantPtr<TSubject>();
    };
}
