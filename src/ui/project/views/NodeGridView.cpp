/*
 * Runs the edit mode and the saved column layouts that grid pages share. Entering edit mode holds
 * the node's change notifications and calls BeginEdits; leaving releases them and calls ApplyEdits
 * or CancelEdits, depending on the modified flag. Leaving the page or showing another node ends
 * edit mode in the same way. Layouts live in the registry under a key built from the layout
 * subject's class name, and the view box lists the subkeys found there.
 */
#include "ui/project/views/NodeGridView.h"

#include "Common/AbacusNode.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/Controls/StandardIcons.h"
#include "Common/Trenqo/Controls/TrenqoGridLayout.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/AppValues.h"
#include "foundation/utils/Utility.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The layout that older versions saved as the designed one; it never comes back.
const QString StandardLayoutName = u"(Standard)"_s;

} // namespace

QToolButton* TNodeGridViewForm::NewToolButton(QWidget* Parent, const QString& Name, const QString& Hint)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(Name);
    Button->setToolTip(Hint);
    Button->setAutoRaise(true);
    return Button;
}

TNodeGridViewForm::TNodeGridViewForm(QWidget* Parent)
    : TNodeViewForm(Parent)
{
    setWindowTitle(u"Node Grid View"_s);
    FEditCutAction = NewAction(u"&Klip"_s, u"Klip"_s, QKeySequence(Qt::CTRL | Qt::Key_X));
    FEditCopyAction = NewAction(u"K&opier"_s, u"Kopier"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    FEditPasteAction = NewAction(u"&Sæt ind"_s, u"Sæt ind"_s, QKeySequence(Qt::CTRL | Qt::Key_V));
    FEditDeleteAction = NewAction(u"Sle&t"_s, u"Slet"_s, QKeySequence(Qt::Key_Delete));
    FGridFieldChooserAction = NewAction(u"&Feltvælger"_s, {}, {});
    FGridBestFitAction = NewAction(u"&Tilpas"_s, {}, {});
    FGridAutoWidthAction = NewAction(u"&Fast bredde"_s, {}, {});
    FGridAutoWidthAction->setCheckable(true);
    FGridAutoWidthAction->setChecked(true);
    FEditToggleAction = NewAction(u"&Rediger"_s, u"Skift mellem visning og redigering"_s, {});
    FEditToggleAction->setCheckable(true);
    FGridHeaderMenu = new QMenu(this);
    FGridHeaderMenu->setObjectName(u"GridHeaderMenu"_s);
    FGridHeaderMenu->addActions({FGridFieldChooserAction, FGridBestFitAction, FGridAutoWidthAction});

    // A click has already flipped the action's check mark when this runs, so the new mode is taken
    // from FEditMode. UpdateEditToggle then sets the mark to match; setChecked does not send
    // triggered, so this cannot loop.
    connect(FEditToggleAction, &QAction::triggered, this,
            [this] { RunCommand([this] { SetEditMode(!FEditMode); }); });
    connect(FGridFieldChooserAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ShowFieldChooser(); }); });
    connect(FGridBestFitAction, &QAction::triggered, this, [this] {
        RunCommand([this] {
            if (TTrenqoDBGrid* Grid = GetGrid())
                Grid->BestFitColumns();
        });
    });
    connect(FGridAutoWidthAction, &QAction::triggered, this, [this](bool Checked) {
        RunCommand([this, Checked] {
            if (TTrenqoDBGrid* Grid = GetGrid())
                Grid->SetAutoWidth(Checked);
        });
    });
    // Must come after the actions are made, because the edit button takes FEditToggleAction as its
    // default action.
    CreateTopPanel();
}

TNodeGridViewForm::~TNodeGridViewForm()
{
    // A page destroyed in edit mode still has to undo its DisableChanges, or the node, which can
    // outlive the page, would stay silent. The edits themselves are not applied here.
    if (FSuspendedNode)
        FSuspendedNode->EnableChanges();
}

QAction* TNodeGridViewForm::NewAction(const QString& Caption, const QString& Hint,
                                      const QKeySequence& Shortcut)
{
    auto* Action = new QAction(Caption, this);
    // Without a hint the caption serves, freed of its shortcut mark: "&Tilpas" shows as "Tilpas".
    Action->setToolTip(Hint.isEmpty() ? QString(Caption).remove(u'&') : Hint);
    Action->setShortcut(Shortcut);
    // The page's keys are its own only while the focus is inside it; the window keeps the rest.
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut works through the widget that the action is added to; having it as parent is
    // not enough.
    addAction(Action);
    return Action;
}

QAction* TNodeGridViewForm::NewPageAction(const QString& Caption, const QKeySequence& Shortcut,
                                          std::function<void()> Handler)
{
    QAction* Action = NewAction(Caption, {}, Shortcut);
    connect(Action, &QAction::triggered, this,
            [this, Handler = std::move(Handler)] { RunCommand([&Handler] { Handler(); }); });
    return Action;
}

void TNodeGridViewForm::CreateTopPanel()
{
    auto* Layout = new QHBoxLayout(TopPanel());
    Layout->setContentsMargins(4, 4, 4, 4);
    FEditButton = NewToolButton(TopPanel(), u"EditButton"_s, FEditToggleAction->toolTip());
    FEditButton->setDefaultAction(FEditToggleAction);
    FEditButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FEditButton->setFixedWidth(82);
    QFont Bold = FEditButton->font();
    Bold.setBold(true);
    FEditButton->setFont(Bold);
    Layout->addWidget(FEditButton);
    Layout->addStretch(1);
    FViewLabel = new QLabel(u"Visning"_s, TopPanel());
    FViewLabel->setObjectName(u"ViewLabel"_s);
    Layout->addWidget(FViewLabel);
    FViewComboBox = new QComboBox(TopPanel());
    FViewComboBox->setObjectName(u"ViewComboBox"_s);
    FViewComboBox->setFixedWidth(145);
    Layout->addWidget(FViewComboBox);
    FSaveViewButton = NewToolButton(TopPanel(), u"SaveViewButton"_s, u"Gem visning"_s);
    FSaveViewButton->setIcon(StandardIcon(*style(), QStyle::SP_DialogSaveButton));
    Layout->addWidget(FSaveViewButton);
    FDeleteViewButton = NewToolButton(TopPanel(), u"DeleteViewButton"_s, u"Slet visning"_s);
    FDeleteViewButton->setIcon(StandardIcon(*style(), QStyle::SP_TrashIcon));
    Layout->addWidget(FDeleteViewButton);

    // The activated signal comes from a user's choice and not from setCurrentIndex, so refilling
    // the list or SelectLayout does not load a layout over the columns shown.
    connect(FViewComboBox, &QComboBox::activated, this,
            [this] { RunCommand([this] { ViewComboBoxClick(); }); });
    connect(FSaveViewButton, &QToolButton::clicked, this,
            [this] { RunCommand([this] { SaveViewButtonClick(); }); });
    connect(FDeleteViewButton, &QToolButton::clicked, this,
            [this] { RunCommand([this] { DeleteViewButtonClick(); }); });
}

// GetGrid and GetLayoutSubject are virtual and would reach just the base versions from the
// constructor, so the work that depends on them waits for this second step.
void TNodeGridViewForm::AfterConstruction()
{
    TNodeViewForm::AfterConstruction();
    if (TTrenqoDBGrid* Grid = GetGrid())
        Grid->SetHeaderMenu(FGridHeaderMenu);
    if (!LayoutName().isEmpty()) {
        TRegistry Registry;
        Registry.DeleteKey(LayoutKey(StandardLayoutName));
    }
    LoadLayoutList();
    SetEditMode(false);
}

void TNodeGridViewForm::UpdateActions()
{
    TNodeViewForm::UpdateActions();
    UpdateEditActions();
    FDeleteViewButton->setEnabled(!FViewComboBox->currentText().isEmpty());
}

void TNodeGridViewForm::SetEditMode(bool Value)
{
    if (Value == FEditMode)
        return;
    // Set before the edits begin or end, so that a nested call with the same value returns at once
    // and does not start or apply them twice.
    FEditMode = Value;
    if (Value) {
        if (Node()) {
            // The held node is remembered separately, because by the time NodeChanged ends edit
            // mode Node() is already the new one, and the release must reach the old one.
            FSuspendedNode = Node();
            FSuspendedNode->DisableChanges();
        }
        BeginEditing();
    } else {
        // Emptying the member first makes sure the node is released once: neither the destructor
        // nor PassOnHeldChange finds it any more. Changes are enabled before EndEditing so that
        // what ApplyEdits and Changed report gets through.
        TInstantPtr<TAbacusNode> Edited = std::move(FSuspendedNode);
        if (Edited)
            Edited->EnableChanges();
        EndEditing(Edited.get());
    }
    EditModeChanged();
    UpdateEditToggle();
}

void TNodeGridViewForm::BeginEditing()
{
    SetModified(false);
    BeginEdits();
}

void TNodeGridViewForm::EndEditing(TAbacusNode* Edited)
{
    // Without a modification the page just drops its edit state: nothing is applied, refreshed or
    // announced.
    if (!FModified) {
        CancelEdits();
        return;
    }
    THourglass Hourglass;
    ApplyEdits();
    // The request goes out before Refresh, so that views whose data is out of date are marked
    // first and this page can then rebuild its own.
    if (Edited && Edited->GetIsDirty())
        RequestInvalidateAll();
    Refresh();
    // Comes after ApplyEdits and Refresh to clear any mark they set on the way.
    SetModified(false);
    if (Edited)
        Edited->Changed();
}

void TNodeGridViewForm::PassOnHeldChange()
{
    if (!FSuspendedNode)
        return;
    // Held, the node let neither its container's dirty state nor its owners' changed state
    // follow what was added, removed or changed below it.
    FSuspendedNode->EnableChanges();
    FSuspendedNode->SetIsDirty(true);
    FSuspendedNode->Changed();
    // Restores the held state, so that the single EnableChanges at the end of edit mode still has
    // its counterpart.
    FSuspendedNode->DisableChanges();
}

void TNodeGridViewForm::SetModified(bool Value)
{
    // ModifiedChanged runs on real transitions only; marking an already modified page again does
    // nothing.
    if (Value == FModified)
        return;
    FModified = Value;
    ModifiedChanged();
}

bool TNodeGridViewForm::CanLeave()
{
    SetEditMode(false);
    return true;
}

// SetNode has already stored the new node when this runs, so edit mode ends here on the node held
// in FSuspendedNode.
void TNodeGridViewForm::NodeChanged()
{
    TNodeViewForm::NodeChanged();
    SetEditMode(false);
}

void TNodeGridViewForm::UpdateEditToggle()
{
    FEditToggleAction->setChecked(FEditMode);
}

// Copying needs an active clipboard but no right to edit. On a read-only page Copy can therefore
// stay enabled while Cut, Paste and Delete are off.
void TNodeGridViewForm::UpdateEditActions()
{
    TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    const bool Usable = Clipboard.GetIsActive();
    const bool Editable = CanEdit();
    FEditCopyAction->setEnabled(Usable);
    FEditCutAction->setEnabled(Usable && Editable);
    FEditPasteAction->setEnabled(Clipboard.CanPasteNodes() && Editable);
    FEditDeleteAction->setEnabled(Editable);
}

QString TNodeGridViewForm::LayoutName() const
{
    const QObject* Subject = GetLayoutSubject();
    // The meta object gives the class of the actual page, so each page class gets its own layouts:
    // TNodeGridViewForm becomes "NodeGridViewForm".
    return Subject ? QString::fromLatin1(Subject->metaObject()->className()).mid(1) : QString();
}

QString TNodeGridViewForm::LayoutKey(const QString& Name) const
{
    // A layout "Wide" of that page ends in \Layouts\NodeGridViewForm\Wide, and an empty name stops
    // at the page's own key, which holds them all.
    QString Key = ProgramRegistryKey() + u"\\Layouts\\"_s + LayoutName();
    if (!Name.isEmpty())
        Key += u'\\' + Name;
    return Key;
}

void TNodeGridViewForm::LoadLayoutList()
{
    QStringList Names;
    TRegistry Registry;
    if (Registry.OpenKeyReadOnly(LayoutKey({})))
        Names = Registry.GetKeyNames();
    // The shown name is kept across the refill. If it is gone from the registry, indexOf gives -1
    // and the box shows no layout instead of the first one.
    const QString Shown = FViewComboBox->currentText();
    FViewComboBox->clear();
    FViewComboBox->addItems(Names);
    FViewComboBox->setCurrentIndex(int(Names.indexOf(Shown)));
}

void TNodeGridViewForm::LoadLayout(const QString& Name)
{
    if (TTrenqoDBGrid* Grid = GetGrid())
        LoadGridLayout(*Grid, TRegistryRoot::CurrentUser, LayoutKey(Name));
}

void TNodeGridViewForm::SaveLayout(const QString& Name)
{
    // An empty name is refused, because its key is the parent of all the page's layouts and not a
    // layout.
    if (TTrenqoDBGrid* Grid = GetGrid(); Grid && !Name.isEmpty())
        SaveGridLayout(*Grid, TRegistryRoot::CurrentUser, LayoutKey(Name));
}

// Changes the shown name and stores it as active without loading its columns. A name that is
// already shown or not in the list changes nothing.
void TNodeGridViewForm::SelectLayout(const QString& Name)
{
    const int Index = FViewComboBox->findText(Name);
    if (Name == FViewComboBox->currentText() || Index < 0)
        return;
    FViewComboBox->setCurrentIndex(Index);
    StoreActiveLayout();
}

void TNodeGridViewForm::StoreActiveLayout()
{
    TRegistry Registry;
    // The active name is a value in the page's key, while the layouts are subkeys, so it does not
    // turn up in the list that LoadLayoutList reads.
    if (!Registry.OpenKey(LayoutKey({}), true) ||
        !Registry.WriteString(u"Active"_s, FViewComboBox->currentText()) || !Registry.CloseKey())
        throw Exception(Registry.LastError());
}

void TNodeGridViewForm::ViewComboBoxClick()
{
    LoadLayout(FViewComboBox->currentText());
    StoreActiveLayout();
}

void TNodeGridViewForm::SaveViewButtonClick()
{
    QString Name = FViewComboBox->currentText();
    if (!UserInteraction().Input(u"Gem Visning"_s, u"Gem visning som"_s, Name, false))
        return;
    // The order matters: the layout must be saved before the list is read again, and the list must
    // hold the name before SelectLayout can find it.
    SaveLayout(Name);
    LoadLayoutList();
    SelectLayout(Name);
}

void TNodeGridViewForm::DeleteViewButtonClick()
{
    const QString Name = FViewComboBox->currentText();
    // The check for an empty name also protects the other layouts, as LayoutKey would give the key
    // above them all.
    if (Name.isEmpty() || !UserInteraction().Confirm(u"Slet \"%1\"?"_s.arg(Name), true))
        return;
    {
        TRegistry Registry;
        Registry.DeleteKey(LayoutKey(Name));
    }
    LoadLayoutList();
}

void TNodeGridViewForm::ShowFieldChooser()
{
    TTrenqoDBGrid* Grid = GetGrid();
    if (!Grid)
        return;
    const QPoint Corner = Grid->mapToGlobal(QPoint(0, 0));
    // Opens the chooser 20 pixels in from the left and 20 below the header: a header 24 high gives
    // an offset of (20, 44) from the grid's corner.
    Grid->ShowColumnChooser(Corner + QPoint(20, 20 + Grid->header()->height()), u"Feltvælger"_s);
}
