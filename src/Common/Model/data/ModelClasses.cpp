/*
 * Tells the persistence layer which classes it can work with, one registration call per class, and
 * marks some properties that must be streamed whatever their value. Classes given Stored are kept
 * as objects of their own, while the others are registered as embedded. The receivers of the
 * agreements file come last, through their own registration method.
 */
#include "Common/Model/data/ModelClasses.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/PrivateData.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/CustomValue.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/ExtraWorkItem.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/FolderDelegate.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/NotionDisabler.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/SubjectContent.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "platform/persistence/InstantStreamPolicy.h"

using namespace Qt::StringLiterals;

// The model classes stand in alphabetical order, and that order also decides the order of the
// tables. A new class belongs at its alphabetical place; moving a Stored line moves its table as
// well.
void RegisterModelClasses()
{
    using enum TInstantStorageKind;
    InstantRegisterClass<TAddition>(Stored);
    // Without an argument a class is embedded, so its objects live inside others. Adding or
    // removing Stored changes how the data is kept, not just how it is read.
    InstantRegisterClass<TAddress>();
    InstantRegisterClass<TArticle>();
    InstantRegisterClass<TArticleDiscountFactor>();
    InstantRegisterClass<TArticleInfo>(Stored);
    InstantRegisterClass<TArticlePricing>(Stored);
    InstantRegisterClass<TAssembly>();
    InstantRegisterClass<TAssemblyType>(Stored);
    InstantRegisterClass<TContact>(Stored);
    InstantRegisterClass<TCustomValue>();
    InstantRegisterClass<TDataProvider>(Stored);
    InstantRegisterClass<TDefaultFactors>();
    InstantRegisterClass<TDefaults>();
    InstantRegisterClass<TDiscountGroup>(Stored);
    InstantRegisterClass<TDiscountGroupDefinition>();
    InstantRegisterClass<TDiscountGroupFactor>();
    InstantRegisterClass<TDiscountGroupText>();
    InstantRegisterClass<TElement>(Stored);
    InstantRegisterClass<TEnvironmentType>(Stored);
    InstantRegisterClass<TExtraWorkItem>();
    InstantRegisterClass<TFactor>();
    // A folder starts with quantity 1, a project with precision 1, the program's product name
    // and the current version: other values, the defaults included, must come back as written.
    InstantSetStreamedAlways(InstantRegisterClass<TFolder>(), u"Quantity"_s);
    InstantRegisterClass<TFolderDelegate>();
    InstantRegisterClass<TFolderFactor>();
    InstantRegisterClass<TImageLink>(Stored);
    InstantRegisterClass<TLabour>(Stored);
    InstantRegisterClass<TLabourFactor>();
    InstantRegisterClass<TLabourGroup>(Stored);
    InstantRegisterClass<TLine>();
    InstantRegisterClass<TModule>(Stored);
    InstantRegisterClass<TNotionDisabler>();
    InstantRegisterClass<TProduct>(Stored);
    InstantRegisterClass<TProductFactor>();
    InstantRegisterClass<TProductGroup>(Stored);
    // The metadata is held by reference, because the loop below changes the registered entry
    // itself. If a Precision of 0 were left out of the stream, the project would read back with 1,
    // the value a new project starts with.
    TInstantClassMetadata& Project = InstantRegisterClass<TProject>();
    for (const QString& Name : {u"Precision"_s, u"ProductName"_s, u"ProjectVersion"_s})
        InstantSetStreamedAlways(Project, Name);
    InstantRegisterClass<TPseudoProduct>();
    InstantRegisterClass<TSpecialDiscount>();
    InstantRegisterClass<TSubject>();
    InstantRegisterClass<TSubjectContent>();
    InstantRegisterClass<TSubjectGroup>();
    InstantRegisterClass<TSubjectGroupBase>();
    InstantRegisterClass<TSupplier>(Stored);
    InstantRegisterClass<TSystem>(Stored);
    InstantRegisterClass<TTaxes>();
    InstantRegisterClass<TTradeGroup>(Stored);
    InstantRegisterClass<TWebLink>(Stored);
    // The receivers of the legacy agreements file.
    TPrivateData::RegisterClasses();
}
