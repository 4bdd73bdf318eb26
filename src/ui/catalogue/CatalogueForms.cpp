/*
 * Connects the catalogue's windows to the rest of the program, which reaches them through
 * registered edit forms and replaceable functions instead of their classes. The main installer
 * registers the computed fields and edit forms, then fills the shared set of doors and the
 * separate hooks for subject search, discount groups and product pages. Most of the functions it
 * stores build their window only when called. Two further installers hand network settings to the
 * picture loader and to the product pages. A small adapter lets the search form serve as the
 * search view that the project dialogs expect.
 */
#include "ui/catalogue/CatalogueForms.h"

#include "ui/catalogue/CatalogueFields.h"
#include "ui/catalogue/DatabaseProfileEditForm.h"
#include "ui/catalogue/DatabaseProfilesEditFrame.h"
#include "ui/catalogue/DiscountGroupLookupForm.h"
#include "ui/catalogue/LabourEditForm.h"
#include "ui/catalogue/ModuleEditForm.h"
#include "ui/catalogue/ObjectInspectorForm.h"
#include "ui/catalogue/PickDatabaseDialogForm.h"
#include "ui/catalogue/ProductEditForm.h"
#include "ui/catalogue/ProductGroupEditForm.h"
#include "ui/catalogue/ProductPageViewForm.h"
#include "ui/catalogue/SubjectLookupForm.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/catalogue/SubstitutionEditForm.h"
#include "ui/catalogue/SupplierBrowseForm.h"
#include "ui/catalogue/SupplierEditForm.h"
#include "ui/catalogue/SystemEditForm.h"
#include "ui/catalogue/TaxesEditForm.h"
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/dialogs/DiscountGroupLookup.h"
#include "ui/project/dialogs/SubjectSearchView.h"
#include "ui/project/views/ProductInformation.h"

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"

#include <QPointer>

namespace {

// The catalogue search as the project window's dialogs embed it: no status filters, no new or
// deleted subjects, one row at a time.
class TCatalogueSearchView final : public TSubjectSearchView
{
public:
    // The three callbacks read the adapter's handlers at the moment of the event, so a dialog may
    // set or replace them after construction. They capture this, which stays valid because the
    // destructor deletes the form together with the adapter.
    explicit TCatalogueSearchView(QWidget* Parent)
        : FView(new TSubjectSearchBrowseForm(Parent))
    {
        FView->SetShowStatusFilters(false);
        FView->SetAllowChanges(false);
        FView->SetMultiSelect(false);
        FView->OnSearchEnter = [this] {
            Raise(OnSearchEnter);
        };
        FView->OnSearchExit = [this] {
            Raise(OnSearchExit);
        };
        FView->OnNavigationResize = [this] {
            Raise(OnNavigationResize);
        };
    }
    // Parent, as a Qt parent, may already have deleted the form. FView is then null and the delete
    // does nothing, where a plain pointer would be deleted twice.
    ~TCatalogueSearchView() override { delete FView.data(); }

    QWidget* Widget() override { return FView; }
    void SetOfferedModes(int Modes) override { FView->SetOfferedModes(Modes); }
    void SetSearchMode(int Mode) override { FView->SetSearchMode(Mode); }
    // Null when the focused object is not a subject.
    TSubject* FocusedSubject() const override { return InstantCast<TSubject>(FView->FocusedObject()); }
    int NavigationWidth() const override { return FView->NavigationWidth(); }
    void SetNavigationWidth(int Width) override { FView->SetNavigationWidth(Width); }
    // The trees are read as their mode first shows them.
    void ReadNavigation() override {}
    void FocusSearchText() override { FView->FocusSearchText(); }

private:
    // Calling an empty std::function throws, so a handler that nobody set is passed over.
    static void Raise(const std::function<void()>& Handler)
    {
        if (Handler)
            Handler();
    }

    // Turns null when the form is destroyed from elsewhere. Apart from Widget and the destructor,
    // the methods dereference it and need the form alive.
    QPointer<TSubjectSearchBrowseForm> FView;
};

// Group is both input and result: it sets the group the lookup starts with and is replaced only
// when Execute succeeds and a group is chosen. On false it keeps its old value.
bool PickDiscountGroup(QWidget* Parent, TInstantPtr<TDiscountGroup>& Group)
{
    TDiscountGroupLookupForm Lookup(Parent);
    Lookup.SetDiscountGroup(Group.get());
    if (!Lookup.Execute() || !Lookup.DiscountGroup())
        return false;
    // Built while Lookup still exists, since the form is destroyed on return.
    Group = TInstantPtr<TDiscountGroup>(Lookup.DiscountGroup());
    return true;
}

} // namespace

// The computed fields come first, so that they are known before any form registered below can be
// opened.
void InstallCatalogueForms()
{
    RegisterCatalogueFields();
    TCustomEditForm::RegisterEditForm<TSupplierEditForm>();
    TCustomEditForm::RegisterEditForm<TProductGroupEditForm>();
    TCustomEditForm::RegisterEditForm<TDatabaseProfileEditForm>();
    TCustomEditForm::RegisterEditForm<TSystemEditForm>();
    TCustomEditForm::RegisterEditForm<TLabourEditForm>();
    TCustomEditForm::RegisterEditForm<TModuleEditForm>();
    TCustomEditForm::RegisterEditForm<TProductEditForm>();
    TCustomEditForm::RegisterEditForm<TTaxesEditForm>();
    TCustomEditForm::RegisterEditForm<TSubstitutionEditForm>();
    // A reference to the shared doors: the assignments below must reach that one object, and a
    // copy would leave the callers' doors unset.
    TCatalogueDoors& Doors = CatalogueDoors();
    Doors.BrowseSuppliers = [](QWidget* Parent) {
        BrowseSuppliers(Parent);
    };
    Doors.PickSupplier = [](QWidget* Parent) {
        return PickSupplier(Parent);
    };
    Doors.PickDatabaseProfile = ExecutePickDatabaseDialog;
    Doors.ShowObjectInspector = ShowObjectInspector;
    Doors.MakeObjectInspectorPanel = [](QWidget* Parent) -> TObjectInspectorPanel* {
        return TObjectInspectorForm::Embedded(Parent);
    };
    Doors.MakeDatabaseProfilesPanel = [](QWidget* Parent) -> TDatabaseProfilesPanel* {
        return new TDatabaseProfilesEditFrame(Parent);
    };
    // The lookup form lives only for this call, so the subject is put into a TInstantPtr before
    // the form goes. An unsuccessful lookup answers an empty pointer.
    Doors.PickSubject = [](QWidget* Parent) {
        TSubjectLookupForm Lookup(Parent);
        return Lookup.LookupSubject(QString()) ? TInstantPtr<TSubject>(Lookup.Subject())
                                               : TInstantPtr<TSubject>();
    };
    Doors.MakeSubjectShopper = [](QWidget* Owner) -> std::unique_ptr<TSubjectShopper> {
        return std::make_unique<TSubjectShopperForm>(Owner);
    };
    // The caller owns the adapter, not the widget: destroying the adapter also deletes the search
    // form inside Parent, so it must be kept as long as the view is shown.
    InstallSubjectSearchView([](QWidget* Parent) -> std::unique_ptr<TSubjectSearchView> {
        return std::make_unique<TCatalogueSearchView>(Parent);
    });
    InstallDiscountGroupLookup(PickDiscountGroup);
    // The product pages when no web-catalogue extension shows them.
    InstallProductPageView([](TProduct* Product, bool) { ShowProductPages(Product); });
}

// Settings is captured by value, so the caller's object need not outlive this call. Installing
// again replaces the earlier loader.
void InstallImageLoader(const TWebFetch& Settings)
{
    TProductEditForm::ImageLoader() = [Settings](const QString& Url, QPixmap& Image) {
        return LoadFromUrl(Image, Url, Settings);
    };
}

// The settings are copied into the place that PageFetch refers to, so later changes to the
// caller's object have no effect.
void InstallProductPageFetch(const TWebFetch& Settings)
{
    TProductPageViewForm::PageFetch() = Settings;
}
