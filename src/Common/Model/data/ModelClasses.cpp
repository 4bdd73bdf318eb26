#include "Common/Model/data/ModelClasses.h"

#include "Common/Model/data/System.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"

void RegisterModelClasses()
{
    using enum TInstantStorageKind;
    InstantRegisterClass<TAddress>();
    InstantRegisterClass<TArticlePricing>(Stored);
    InstantRegisterClass<TContact>(Stored);
    InstantRegisterClass<TDataProvider>(Stored);
    InstantRegisterClass<TDefaultFactors>();
    InstantRegisterClass<TDefaults>();
    InstantRegisterClass<TDiscountGroup>(Stored);
    InstantRegisterClass<TDiscountGroupDefinition>();
    InstantRegisterClass<TDiscountGroupText>();
    InstantRegisterClass<TFactor>();
    InstantRegisterClass<TFolderFactor>();
    InstantRegisterClass<TSpecialDiscount>();
    InstantRegisterClass<TSupplier>(Stored);
    InstantRegisterClass<TSystem>(Stored);
}
