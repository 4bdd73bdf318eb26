// The content page's answer to a number that matches no subject: the subject wizard, asked
// again until the user creates a subject, transfers one from the shopper, shops for it in the
// component catalogue or cancels (ui/project/views/ContentView.h).
#include "ui/project/views/ContentView.h"

#include "ui/project/dialogs/SubjectWizardForm.h"
#include "ui/project/views/ContentGrid.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"

#include <QPointer>
#include <QScopeGuard>

#include <utility>

bool TNodeContentViewForm::ResolveNotFound(TAbacusSubjectNode& Node, const QString& Number, bool Offline)
{
    const TInstantPtr<TAbacusSubjectNode> Pending(&Node);
    TPreferences& Preferences = GlobalObjects().GetPreferences();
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
            // A new material is mounted as the user says; a cancelled question leaves the line
            // without a subject (the material stays where the wizard made it).
            if (auto* Product = InstantCast<TProduct>(Created);
                Product && Preferences.GetUserSettings().FOptionFixMissingAssembly)
                Subject = ChooseMounting(Product, nullptr, true);
            Node.SetSubject(Subject.get());
            return true;
        }
        if (Wizard->IsSearch()) {
            Preferences.SetSearchOfflineFirst(Wizard->IsSearchOffline());
            Preferences.Save();
        }
        // The row waits for the shopper's transfer, which takes it once its post has unwound,
        // or for what the component catalogue hands in.
        const bool Waits = Wizard->IsSearchOffline()
                               ? ShopperForNotFound(Number)
                               : Wizard->IsSearchOnline() && ShopComponentsFor(Node, Number);
        if (Waits)
            return false;
        // No component catalogue, and a shopper closed without a transfer, found nothing: the
        // wizard asks again with the local catalogues chosen.
        Offline = Wizard->IsSearch();
    }
}

bool TNodeContentViewForm::ShopComponentsFor(TAbacusSubjectNode& Node, const QString& Number)
{
    if (!OnShowComponentCatalog)
        return false;
    FPendingLine = TInstantPtr<TAbacusSubjectNode>(&Node);
    FPendingNumber = Number;
    // Nothing waits when no catalogue opened, nor when asking it failed.
    auto Forget = qScopeGuard([this] {
        FPendingLine = nullptr;
        FPendingNumber.clear();
    });
    const QPointer<TNodeContentViewForm> Self(this);
    const bool Shown = OnShowComponentCatalog(
        Number,
        [Self] {
            if (Self)
                Self->OnlineShoppingCancelled();
        },
        [Self] {
            if (Self)
                Self->OnlineShoppingCompleted();
        });
    if (Shown)
        Forget.dismiss();
    return Shown;
}

void TNodeContentViewForm::OnlineShoppingCancelled()
{
    RetryPendingSubject();
}

void TNodeContentViewForm::OnlineShoppingCompleted()
{
    // The items took the row.
    FPendingLine = nullptr;
    FPendingNumber.clear();
}

void TNodeContentViewForm::RetryPendingSubject()
{
    const TInstantPtr<TAbacusSubjectNode> Line = std::exchange(FPendingLine, nullptr);
    const QString Number = std::exchange(FPendingNumber, QString());
    // A row the user has left meanwhile asks nothing.
    if (!Line || !FExposer.Active() || !FExposer.IsEditing() || CurrentNode() != Line.get())
        return;
    if (!ResolveNotFound(*Line, Number, false))
        return;
    // The row has its subject: the number still in the editor is not posted again.
    FGrid->DiscardEditor();
    FExposer.Post();
}
