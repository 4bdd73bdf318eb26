/*
 * Hosts the four summary grids on one page, shows one at a time and hands the page's node, edit
 * state and commands on to the shown one. SetCurrentView() is the hub: it ends editing, loads the
 * incoming view, swaps the widgets and rebuilds the upload menu. Changes travel the other way
 * through the callbacks that AddView() sets. The tool bars must exist before the first view is
 * selected, since selecting it already fills the upload menu and its button.
 */
#include "ui/project/summaries/NodeSummaryView.h"

#include "ui/project/summaries/ProductSummaryView.h"
#include "ui/project/summaries/SubjectSummaryViews.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusNode.h"
#include "Common/Trenqo/Controls/StandardIcons.h"
#include "foundation/utils/Utility.h"
#include "ui/project/views/ProjectPages.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString UploadCaption = u"Send til"_s;

} // namespace

TNodeSummaryViewForm::TNodeSummaryViewForm(QWidget* Parent)
    : TNodeGridViewForm(Parent)
{
    setWindowTitle(u"Sammenstilling"_s);
    auto* Layout = new QVBoxLayout(ClientPanel());
    Layout->setContentsMargins(0, 0, 0, 0);
    CreateToolBars();
    // The order of these calls fixes the button of each view: the view at index 0 belongs to Tag
    // 1, the one at index 3 to Tag 4.
    AddView(CreateSummaryView<TProductSummaryViewForm>(true));
    AddView(CreateSummaryView<TProductSummaryViewForm>(false));
    AddView(CreateSummaryView<TLabourSummaryViewForm>(true));
    AddView(CreateSummaryView<TLabourSummaryViewForm>(false));
    SetCurrentView(FViews.front());
    // setChecked() does not emit buttonClicked, so this marks the button without switching the
    // view a second time.
    ViewButton(1)->setChecked(true);
}

TNodeSummaryViewForm::~TNodeSummaryViewForm() = default;

void TNodeSummaryViewForm::CreateToolBars()
{
    auto* Bar = static_cast<QHBoxLayout*>(TopPanel()->layout());
    FViewButtons = new QButtonGroup(this);
    FViewButtons->setExclusive(true);
    const std::pair<QString, QStyle::StandardPixmap> Buttons[] = {
        {u"Leverandører og rabatgrupper"_s, QStyle::SP_DirOpenIcon},
        {u"Materialer"_s, QStyle::SP_FileDialogListView},
        {u"Ydelseskilder"_s, QStyle::SP_DirClosedIcon},
        {u"Ydelser"_s, QStyle::SP_FileDialogDetailedView}};
    const QString Names[] = {u"SummarySupplierButton"_s, u"SummaryProductButton"_s,
                             u"SummaryLabourGroupButton"_s, u"SummaryLabourButton"_s};
    // Tags start at 1 and serve three purposes: the button's id in the group, its place in the
    // bar, and, less one, the index into Names and FViews.
    int Tag = 1;
    for (const auto& [Hint, Icon] : Buttons) {
        QToolButton* Button = NewToolButton(TopPanel(), Names[Tag - 1], Hint);
        Button->setCheckable(true);
        Button->setIcon(StandardIcon(*style(), Icon));
        FViewButtons->addButton(Button, Tag);
        Bar->insertWidget(Tag, Button);
        ++Tag;
    }
    connect(FViewButtons, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* Button) {
        RunCommand([this, Button] { ViewButtonClick(static_cast<QToolButton*>(Button)); });
    });
    FCopyToFolderAction =
        NewPageAction(u"&Kopier til mappe"_s, {}, [this] { FCurrentView->AskCopyToFolder(); });
    FSaveAction = NewPageAction(u"Gem &som ..."_s, {}, [this] { FCurrentView->SaveAs(); });
    FPrintAction = NewPageAction(u"&Udskriv"_s, {}, [this] { FCurrentView->Print(); });
    const std::tuple<QAction*, QString, QString, QStyle::StandardPixmap> Operations[] = {
        {FCopyToFolderAction, u"CopyToFolderButton"_s, u"Kopier til mappe"_s,
         QStyle::SP_FileDialogNewFolder},
        {FSaveAction, u"SaveAsButton"_s, u"Gem som"_s, QStyle::SP_DialogSaveButton},
        {FPrintAction, u"PrintButton"_s, u"Udskriv"_s, QStyle::SP_FileDialogContentsView}};
    // Tag is 5 after the four view buttons, so the three operations take places 5 to 7 and the
    // upload button place 8.
    int Position = Tag;
    for (const auto& [Action, Name, Hint, Icon] : Operations) {
        Action->setToolTip(Hint);
        Action->setIcon(StandardIcon(*style(), Icon));
        // Stays off until UpdateActions() finds the operation among those of the shown view; the
        // handlers above use FCurrentView without a check of their own.
        Action->setEnabled(false);
        QToolButton* Button = NewToolButton(TopPanel(), Name, Hint);
        // With a default action the button follows the action's icon, tool tip and enabled state,
        // so UpdateActions() need only set the actions.
        Button->setDefaultAction(Action);
        Bar->insertWidget(Position++, Button);
    }
    FUploadButton = NewToolButton(TopPanel(), u"UploadButton"_s, UploadCaption);
    FUploadButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FUploadMenu = new QMenu(FUploadButton);
    FUploadMenu->setObjectName(u"UploadMenu"_s);
    Bar->insertWidget(Position, FUploadButton);
}

// The client panel becomes the parent and thereby the owner of the view; FViews only refers to it.
// The view stays hidden and outside the layout until SetCurrentView() picks it.
void TNodeSummaryViewForm::AddView(TSummaryGridViewForm* View)
{
    View->setParent(ClientPanel());
    View->hide();
    View->GetGrid()->SetHeaderMenu(GridHeaderMenu());
    View->OnChanged = [this](TSummaryGridViewForm&) {
        DoChanged();
    };
    View->OnModified = [this](TSummaryGridViewForm&) {
        MarkModified();
    };
    View->OnUpdateView = [this](TSummaryGridViewForm&) {
        RaiseNodeUpdated();
    };
    FViews.push_back(View);
}

QToolButton* TNodeSummaryViewForm::ViewButton(int Tag) const
{
    return static_cast<QToolButton*>(FViewButtons->button(Tag));
}

void TNodeSummaryViewForm::ViewButtonClick(QToolButton* Button)
{
    // id() is -1 for a button outside the group, which gives index -2 and so no view. Tag 3 gives
    // index 2, the labour by provider.
    const int Index = FViewButtons->id(Button) - 1;
    SetCurrentView(Index >= 0 && Index < int(FViews.size()) ? FViews[Index] : nullptr);
    for (QAbstractButton* Each : FViewButtons->buttons()) {
        const int Tag = FViewButtons->id(Each);
        // The marks are worked out from FCurrentView, not from the click, so they agree with the
        // view that was really set.
        Each->setChecked(Tag > 0 && Tag <= int(FViews.size()) && FViews[Tag - 1] == FCurrentView);
    }
}

void TNodeSummaryViewForm::SetCurrentView(TSummaryGridViewForm* View)
{
    if (View == FCurrentView)
        return;
    // Must come before FCurrentView changes: EditModeChanged() passes the new mode to the current
    // view, which here is still the outgoing one.
    SetEditMode(false);
    if (View) {
        // The incoming view is loaded while it is still hidden. If the refresh throws, the
        // previous view is still shown and current.
        View->SetNode(Node());
        View->Refresh();
    }
    if (FCurrentView) {
        // GetGrid() and GetLayoutSubject() still answer with the outgoing view here;
        // LoadLayoutList() runs after the switch, when they answer with the new one.
        StoreActiveLayout();
        FCurrentView->hide();
        // Only takes the view out of the layout. It remains a child of the client panel and can be
        // shown again later.
        ClientPanel()->layout()->removeWidget(FCurrentView);
    }
    FCurrentView = View;
    if (View) {
        ClientPanel()->layout()->addWidget(View);
        View->show();
    }
    RebuildUploadMenu();
    LoadLayoutList();
}

// Fills the menu from the shown view's uploaders, which that view owns, and decides how the button
// behaves. With exactly one uploader a click runs it directly; with none or several the button
// opens the menu.
void TNodeSummaryViewForm::RebuildUploadMenu()
{
    FUploadMenu->clear();
    std::vector<TSummaryUploader*> Uploaders;
    if (FCurrentView)
        for (const std::unique_ptr<TSummaryUploader>& Each : FCurrentView->GetUploaders())
            Uploaders.push_back(Each.get());
    // Sorts by caption; uploaders with equal captions keep the order in which the view lists them.
    std::stable_sort(Uploaders.begin(), Uploaders.end(),
                     [](TSummaryUploader* A, TSummaryUploader* B) { return A->Caption() < B->Caption(); });
    // A single uploader gets its menu item too, because UpdateActions() hides the button when the
    // menu is empty.
    for (TSummaryUploader* Uploader : Uploaders) {
        QAction* Item =
            FUploadMenu->addAction(QIcon(QPixmap::fromImage(Uploader->Bitmap())), Uploader->Caption());
        connect(Item, &QAction::triggered, this,
                [this, Uploader] { RunCommand([Uploader] { Uploader->Execute(); }); });
    }
    // Without this, the handler of an earlier single uploader would stay connected, and one click
    // would run that one as well.
    disconnect(FUploadButton, &QToolButton::clicked, this, nullptr);
    if (Uploaders.size() == 1) {
        TSummaryUploader* Only = Uploaders.front();
        FUploadButton->setMenu(nullptr);
        FUploadButton->setPopupMode(QToolButton::DelayedPopup);
        FUploadButton->setIcon(QIcon(QPixmap::fromImage(Only->Bitmap())));
        FUploadButton->setText(UploadCaption + u' ' + Only->Caption());
        connect(FUploadButton, &QToolButton::clicked, this,
                [this, Only] { RunCommand([Only] { Only->Execute(); }); });
    } else {
        FUploadButton->setMenu(FUploadMenu);
        FUploadButton->setPopupMode(QToolButton::InstantPopup);
        FUploadButton->setIcon(StandardIcon(*style(), QStyle::SP_ArrowUp));
        FUploadButton->setText(UploadCaption);
    }
}

int TNodeSummaryViewForm::Operations() const
{
    return FCurrentView ? FCurrentView->GetOperations() : 0;
}

// Anything but a folder is read-only here, and CanEdit() builds on this, so the edit toggle is
// enabled for folders alone.
bool TNodeSummaryViewForm::GetReadOnly()
{
    return TNodeGridViewForm::GetReadOnly() || !InstantCast<TAbacusFolder>(Node());
}

TTrenqoDBGrid* TNodeSummaryViewForm::GetGrid()
{
    return FCurrentView ? FCurrentView->GetGrid() : nullptr;
}

const QObject* TNodeSummaryViewForm::GetLayoutSubject() const
{
    return FCurrentView;
}

bool TNodeSummaryViewForm::CanEdit()
{
    return !GetReadOnly() && FCurrentView && FCurrentView->GetIsEditable();
}

void TNodeSummaryViewForm::UpdateActions()
{
    TNodeGridViewForm::UpdateActions();
    // A set of bit flags, 0 without a view, which then turns all the commands off. The grouped
    // materials also answer 0, the plain ones all four flags.
    const int Operations = this->Operations();
    FCopyToFolderAction->setEnabled(Operations & TSummaryGridViewForm::opCopyToFolder);
    FPrintAction->setEnabled(Operations & TSummaryGridViewForm::opPrint);
    FSaveAction->setEnabled(Operations & TSummaryGridViewForm::opSave);
    // The button disappears, instead of being greyed out, both when the view does not offer
    // uploading and when it does but has no uploaders.
    FUploadButton->setVisible((Operations & TSummaryGridViewForm::opUpload) && !FUploadMenu->isEmpty());
    if (FCurrentView)
        FCurrentView->UpdateActions();
}

void TNodeSummaryViewForm::UpdateEditActions()
{
    for (QAction* Unused : {EditCutAction(), EditCopyAction(), EditPasteAction(), EditDeleteAction()})
        Unused->setEnabled(false);
    EditToggleAction()->setEnabled(CanEdit());
}

void TNodeSummaryViewForm::NodeChanged()
{
    TNodeGridViewForm::NodeChanged();
    // Only the shown view reads the node's summary; another gets the node when it is shown.
    if (FCurrentView)
        FCurrentView->SetNode(Node());
}

void TNodeSummaryViewForm::DoRefresh(TLapTimer& Timer)
{
    // Nothing is reloaded in edit mode, so a refresh does not replace the entries under the user's
    // hands.
    if (!FCurrentView || EditMode())
        return;
    Timer.BeginLap(u"Refresh Active View"_s);
    FCurrentView->SetNode(Node());
    FCurrentView->Refresh();
    Timer.EndLap();
}

void TNodeSummaryViewForm::RefreshView()
{
    if (FCurrentView)
        FCurrentView->Exposer().Refresh();
}

void TNodeSummaryViewForm::ApplyEdits()
{
    // The node comes first, so that what the invalidated page reads afterwards is the refreshed
    // node.
    if (Node())
        Node()->Refresh();
    Invalidate();
}

void TNodeSummaryViewForm::EditModeChanged()
{
    if (FCurrentView)
        FCurrentView->SetEditing(EditMode());
}

// Closes the circle with OnModified in AddView(): a view's change marks the page, and the page's
// state is handed to the shown view, also when it is cleared.
void TNodeSummaryViewForm::ModifiedChanged()
{
    if (FCurrentView)
        FCurrentView->SetModified(Modified());
}

void InstallSummaryPage()
{
    // release() gives up the form's ownership, so whoever calls the factory must take it over.
    SetSummaryPageFactory([] { return CreateForm<TNodeSummaryViewForm>().release(); });
}
