/*
 * Asks how much of a project to freeze and then carries it out. Execute shows the dialog and, once
 * confirmed, calls Freeze, which runs a TFreezer over the node picked by Root. If freezing prices
 * would clash with local items, a second dialog lets the user choose an action per conflict and
 * writes the choices back into the freezer's own conflict objects before Apply runs. Discounts are
 * frozen last. The caller must supply both the node and the project, since Freeze returns false
 * without them.
 */
#include "ui/project/dialogs/FreezeDialog.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Agents/Freezer.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/FolderDiscountGroups.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantNotifiers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFreezeConflictDialogForm::TFreezeConflictDialogForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , ConflictGrid(new QTableWidget(0, 4, ClientArea()))
{
    setWindowTitle(u"Konflikter"_s);
    resize(640, 320);
    SetHeaderText(u"Frysning af en eller flere af de globale emner vil medføre konflikt med eksisterende "
                  u"lokale emner. Løs konflikterne ved at vælge den ønskede handling nedenfor."_s);
    ConflictGrid->setHorizontalHeaderLabels(
        {u"Nummer"_s, u"Globalt emne"_s, u"Lokalt emne"_s, u"Handling"_s});
    ConflictGrid->horizontalHeader()->setStretchLastSection(true);
    ConflictGrid->verticalHeader()->hide();
    ConflictGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->addWidget(ConflictGrid);
}

// The position in this list is what TFreezeConflict::ActionIndex holds, so the order is part of
// its meaning: 0 uses the local item and 4 keeps the global one.
QStringList TFreezeConflictDialogForm::ActionTexts()
{
    return {u"Anvend det lokale emne"_s, u"Overskriv det lokale emne"_s, u"Omdøb det lokale emne"_s,
            u"Opret et nyt lokalt emne"_s, u"Behold det globale emne"_s};
}

// Keeps plain pointers to the conflicts, which stay with the caller and must outlive the form's
// use of them. Row N of the grid belongs to FConflicts[N], a link that done relies on, so the grid
// must not be sorted.
void TFreezeConflictDialogForm::SetConflicts(const std::vector<std::unique_ptr<TFreezeConflict>>& Conflicts)
{
    FConflicts.clear();
    ConflictGrid->setRowCount(int(Conflicts.size()));
    int Row = 0;
    for (const auto& Conflict : Conflicts) {
        FConflicts.push_back(Conflict.get());
        const QString Texts[] = {Conflict->GlobalDisplayNumber(), Conflict->GlobalText(),
                                 Conflict->LocalText()};
        for (int Column = 0; Column < 3; ++Column)
            ConflictGrid->setItem(Row, Column, new QTableWidgetItem(Texts[Column]));
        auto* Action = new QComboBox(ConflictGrid);
        Action->addItems(ActionTexts());
        // Starts from the action already stored in the conflict, so a row the user leaves alone
        // keeps it.
        Action->setCurrentIndex(Conflict->ActionIndex);
        ConflictGrid->setCellWidget(Row, 3, Action);
        ++Row;
    }
    ConflictGrid->resizeColumnsToContents();
}

// The combo box is the cell's widget, not an item. The result is null for a row that has none, so
// callers must stay within the rows filled by SetConflicts.
QComboBox* TFreezeConflictDialogForm::ActionEdit(int Row) const
{
    return qobject_cast<QComboBox*>(ConflictGrid->cellWidget(Row, 3));
}

// Accepting and rejecting both end here. The choices are copied to the conflicts on OK alone; any
// other result leaves each ActionIndex as it was.
void TFreezeConflictDialogForm::done(int Result)
{
    if (Result == mrOk)
        for (int Row = 0; Row < int(FConflicts.size()); ++Row)
            FConflicts[std::size_t(Row)]->ActionIndex = ActionEdit(Row)->currentIndex();
    TCustomConfirmForm::done(Result);
}

TFreezeDialogForm::TFreezeDialogForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
{
    setWindowTitle(u"Frys"_s);
    resize(380, 280);
    SetHeaderText(
        u"Denne funktion fastfryser priser for den valgte del af projektet til det aktuelle prisniveau."_s);
    OkButton()->setText(u"Frys"_s);
    auto* Scope = new QGroupBox(u"Omfang "_s, ClientArea());
    FolderRadioButton = new QRadioButton(u"Frys kun indholdet af den aktuelle mappe"_s, Scope);
    ProjectRadioButton = new QRadioButton(u"Frys hele projektet"_s, Scope);
    FolderRadioButton->setChecked(true);
    auto* ScopeLayout = new QVBoxLayout(Scope);
    ScopeLayout->addWidget(FolderRadioButton);
    ScopeLayout->addWidget(ProjectRadioButton);
    auto* Terms = new QGroupBox(u"Vilkår "_s, ClientArea());
    DiscountCheckBox = new QCheckBox(u"Frys rabatter"_s, Terms);
    PriceCheckBox = new QCheckBox(u"Frys priser på linier"_s, Terms);
    DiscountCheckBox->setChecked(true);
    PriceCheckBox->setChecked(true);
    auto* TermsLayout = new QVBoxLayout(Terms);
    TermsLayout->addWidget(DiscountCheckBox);
    TermsLayout->addWidget(PriceCheckBox);
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->addWidget(Scope);
    Layout->addWidget(Terms);
    // Each toggle refreshes the OK button at once.
    for (QCheckBox* Box : {DiscountCheckBox, PriceCheckBox})
        connect(Box, &QCheckBox::toggled, this, [this] { UpdateActions(); });
}

void TFreezeDialogForm::SetNode(TAbacusNode* Node)
{
    FNode = Node;
    const bool IsProject = Node && InstantCast<TProject>(Node);
    // A project node has no narrower folder to offer, so the whole project is selected and the
    // folder choice is locked. For other nodes the selection is left as it stands.
    if (IsProject)
        ProjectRadioButton->setChecked(true);
    FolderRadioButton->setEnabled(!IsProject);
}

void TFreezeDialogForm::UpdateActions()
{
    TCustomConfirmForm::UpdateActions();
    // With both boxes cleared there would be nothing to freeze.
    OkButton()->setEnabled(DiscountCheckBox->isChecked() || PriceCheckBox->isChecked());
}

// Turns the scope choice into the node to work on. A node that is not a folder is returned as it
// is; a folder gives way to its project when the whole project is chosen, and stays the root if it
// belongs to none.
TAbacusNode* TFreezeDialogForm::Root() const
{
    auto* Folder = InstantCast<TFolder>(FNode);
    if (!Folder)
        return FNode;
    if (ProjectRadioButton->isChecked() && Folder->GetProject())
        return Folder->GetProject();
    return Folder;
}

// Freeze runs only after the dialog was confirmed, so true means that the work was carried
// through, not just that OK was pressed.
bool TFreezeDialogForm::Execute()
{
    return TCustomConfirmForm::Execute() && Freeze();
}

bool TFreezeDialogForm::Freeze()
{
    TAbacusNode* Frozen = Root();
    if (!Frozen || !FProject)
        return false;
    TFreezer Freezer(Frozen, FProject);
    // Passes the position on to the form's own OnProgress, which may be unset.
    Freezer.OnProgress = [this](TAbacusCrawler&, int Position, bool&) {
        if (OnProgress)
            OnProgress(Position);
    };
    const bool Prices = PriceCheckBox->isChecked();
    // Conflicts are collected only when line prices are to be frozen, and before anything is
    // applied.
    if (Prices)
        Freezer.CollectConflicts();
    if (!Freezer.GetConflicts().empty()) {
        // Cancelling here leaves before Apply and before the discounts. The form is declared after
        // Freezer and so is destroyed first, while the conflicts it points to still exist.
        auto Conflicts = CreateForm<TFreezeConflictDialogForm>(this);
        Conflicts->SetConflicts(Freezer.GetConflicts());
        if (!Conflicts->Execute())
            return false;
    }
    // Notifications are held back from here on, after the conflict dialog has closed, so that the
    // many changes below do not each set off updates.
    const TInstantNotificationSuspender Quiet;
    TAbacusSubjectNotifiers::Instance().Disable();
    // The guard turns the notifiers on again however the method is left, also when Apply throws,
    // so that Disable is always matched by an Enable.
    const auto Enable = qScopeGuard([] { TAbacusSubjectNotifiers::Instance().Enable(); });
    const THourglass Hourglass;
    if (Prices)
        Freezer.Apply();
    // Discounts belong to folders, so a root of another kind skips this step even with the box
    // checked.
    if (auto* Folder = InstantCast<TFolder>(Frozen); Folder && DiscountCheckBox->isChecked())
        FreezeDiscountGroupDiscounts(Folder);
    return true;
}
