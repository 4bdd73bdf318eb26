// The content page's answer to a number that matches no subject: the subject wizard, asked
// again until the user creates a subject, transfers one from the shopper or cancels
// (ui/project/views/ContentView.h).
#include "ui/project/views/ContentView.h"

#include "ui/project/dialogs/SubjectWizardForm.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"

bool TNodeContentViewForm::ResolveNotFound(TAbacusSubjectNode& Node, const QString& Number)
{
    const TInstantPtr<TAbacusSubjectNode> Pending(&Node);
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    bool Offline = Preferences.SearchOfflineFirst();
    for (;;) {
        auto Wizard = CreateForm<TSubjectWizardForm>(this);
        Wizard->SetProject(Project());
        Wizard->SetFolder(Node.GetParent());
        Wizard->SetNumber(Number);
        Offline ? Wizard->SelectSearchOffline() : Wizard->SelectSearchOnline();
        if (!Wizard->Execute()) {
            CancelRowLater();
            return false;
        }
        if (TSubject* Created = Wizard->GetResult()) {
            TInstantPtr<TSubject> Subject(Created);
            // A new material is mounted as the user says; without a choice it stays as made.
            if (auto* Product = InstantCast<TProduct>(Created);
                Product && Preferences.GetUserSettings().FOptionFixMissingAssembly)
                if (const TInstantPtr<TSubject> Mounted = ChooseMounting(Product, nullptr, true))
                    Subject = Mounted;
            Node.SetSubject(Subject.get());
            return true;
        }
        if (Wizard->IsSearch()) {
            Preferences.SetSearchOfflineFirst(Wizard->IsSearchOffline());
            Preferences.Save();
        }
        // The shopper's transfer takes the row once its post has unwound.
        if (Wizard->IsSearchOffline() && ShopperForNotFound(Number))
            return false;
        // The component catalogue is not part of this edition, and a shopper closed without a
        // transfer found nothing: the wizard asks again with the local catalogues chosen.
        Offline = Wizard->IsSearch();
    }
}
