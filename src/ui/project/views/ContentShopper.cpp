// The content page and "Søg efter emner": opened by "&Emne opslag..." and by a number that
// names several subjects; what the user transfers is inserted here
// (ui/project/views/ContentView.h).
#include "ui/project/views/ContentView.h"

#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/dialogs/SubjectShopper.h"
#include "ui/project/views/ContentGrid.h"

#include "Common/AbacusFolder.h"
#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

bool TNodeContentViewForm::HasSubjectShopper()
{
    return bool(CatalogueDoors().MakeSubjectShopper);
}

bool TNodeContentViewForm::OpenShopper(TShopperOrigin Origin, int Page, const QString& Text,
                                       const TSubjectList* Subjects)
{
    if (!FShopper && HasSubjectShopper())
        FShopper = CatalogueDoors().MakeSubjectShopper(this);
    if (!FShopper)
        return false;
    FShopperOrigin = Origin;
    if (IsActive())
        FShopper->SetTransferHandler([this](TSubjectShopper& Sender) { ShopperDone(Sender); });
    else
        FShopper->SetTransferHandler({});
    return FShopper->ExecuteSubjectShopper(Page, Text, Subjects, Project());
}

void TNodeContentViewForm::SubjectShopperActionExecute()
{
    QString Text;
    const TTrenqoGridColumn* Focused = FGrid->FocusedColumn();
    if (FGrid->IsEditorOpen() && Focused && Focused == Column(u"Number"_s))
        if (auto* Editor = qobject_cast<QLineEdit*>(FGrid->Editor())) {
            // The text is searched for, not looked up as the row's number.
            Text = Editor->text();
            FGrid->DiscardEditor();
        }
    OpenShopper(soCommand, TSubjectShopper::spCatalogue, Text, nullptr);
}

void TNodeContentViewForm::ShowSubjects(int Kind)
{
    OpenShopper(soCommand, Kind, QString(), nullptr);
}

void TNodeContentViewForm::ShopperDone(TSubjectShopper& Shopper)
{
    const TShopperOrigin Origin = std::exchange(FShopperOrigin, soCommand);
    if (!Shopper.Accepted()) {
        if (Origin == soSubjectError)
            CancelRowLater();
        return;
    }
    std::vector<TInstantPtr<TAbacusNode>> Copies;
    TFolder* Basket = Shopper.Basket();
    for (int Index = 0; Index < Basket->GetNodeCount(); ++Index) {
        TAbacusNode* Node = Basket->GetNodes(Index);
        Copies.push_back(InstantCast<TAbacusNode>(Node->Clone(Node->OwnConnector())));
    }
    Shopper.TransferDone();
    if (Copies.empty())
        return;
    if (Origin == soCommand) {
        InsertLines(Copies, true);
        return;
    }
    // The row that raised the error is still being posted: the lines go in once that is over.
    QTimer::singleShot(0, this, [Self = QPointer<TNodeContentViewForm>(this), Copies] {
        if (!Self)
            return;
        RunGuarded([&] {
            // A changed line keeps its subject; only a new row is taken by the first line.
            if (Self->FExposer.Active() && Self->FExposer.State() == TInstantDataSetState::Edit)
                Self->FExposer.Cancel();
            Self->InsertLines(Copies, true);
        });
    });
}

void TNodeContentViewForm::ShopperForSubjectError(const QString& Number, const TSubjectList* Subjects)
{
    OpenShopper(soSubjectError, TSubjectShopper::spCatalogue, Number, Subjects);
}

bool TNodeContentViewForm::ShopperForNotFound(const QString& Number)
{
    return OpenShopper(soNotFound, TSubjectShopper::spCatalogue, Number, nullptr);
}
