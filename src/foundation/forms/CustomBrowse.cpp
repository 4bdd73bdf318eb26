/*
 * Builds a list dialog with a toolbar, a grid, a status bar and a context menu, whose commands
 * edit the listed objects or select one. A mode made of bit flags decides which commands are
 * visible, enabled and bound to Enter. Each command passes through RunCommand to its Execute
 * method, which ends the grid's search, acts on the focused object and refreshes the data set if
 * something changed. NewObject, EditObject and DeleteObject report that change as their result.
 */
#include "foundation/forms/CustomBrowse.h"

#include "foundation/forms/CustomEdit.h"

#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QAction* NewBrowseAction(QWidget* Form, const QString& Text, const QString& Hint,
                         QStyle::StandardPixmap Icon)
{
    auto* Action = new QAction(Form->style()->standardIcon(Icon), Text, Form);
    Action->setToolTip(Hint);
    // The shortcut works while the focus is in the form or one of its children. For that the
    // action must belong to the form itself, hence addAction below, besides being its child.
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Form->addAction(Action);
    return Action;
}

} // namespace

TCustomBrowseForm::TCustomBrowseForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FToolBar(new QToolBar(this))
    , FBrowseGrid(new TTrenqoDBGrid(this))
    , FStatusBar(new QStatusBar(this))
    , FBrowseGridMenu(new QMenu(this))
    , FNewAction(NewBrowseAction(this, u"&Ny"_s, u"Ny"_s, QStyle::SP_FileIcon))
    , FEditAction(NewBrowseAction(this, u"&Rediger"_s, u"Rediger"_s, QStyle::SP_FileDialogDetailedView))
    , FDeleteAction(NewBrowseAction(this, u"&Slet"_s, u"Slet"_s, QStyle::SP_TrashIcon))
    , FSelectAction(NewBrowseAction(this, u"&Vælg"_s, u"Vælg"_s, QStyle::SP_DialogApplyButton))
{
    setWindowTitle(u"Browse"_s);
    setSizeGripEnabled(true);
    resize(507, 378);
    FNewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    FDeleteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Toolbar and context menu share the same action objects, so a change of visibility or state
    // in UpdateMode shows in both.
    for (QAction* Action : {FNewAction, FEditAction, FDeleteAction, FSelectAction}) {
        FToolBar->addAction(Action);
        FBrowseGridMenu->addAction(Action);
    }
    FBrowseGrid->SetPopupMenu(FBrowseGridMenu);
    FBrowseGrid->SetBehaviour(TTrenqoCustomGrid::gbAutoSearch);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FToolBar);
    Layout->addWidget(FBrowseGrid, 1);
    Layout->addWidget(FStatusBar);
    connect(FNewAction, &QAction::triggered, this, [this] { RunCommand([this] { NewActionExecute(); }); });
    connect(FEditAction, &QAction::triggered, this, [this] { RunCommand([this] { EditActionExecute(); }); });
    connect(FDeleteAction, &QAction::triggered, this,
            [this] { RunCommand([this] { DeleteActionExecute(); }); });
    connect(FSelectAction, &QAction::triggered, this,
            [this] { RunCommand([this] { SelectActionExecute(); }); });
    connect(FBrowseGrid, &QAbstractItemView::doubleClicked, this,
            [this] { RunCommand([this] { GridDoubleClicked(); }); });
}

void TCustomBrowseForm::AfterConstruction()
{
    TTrenqoForm::AfterConstruction();
    SetMode(bmEdit);
    ApplyGridColors(*FBrowseGrid, true);
}

void TCustomBrowseForm::SetMode(int Mode)
{
    // An unchanged mode skips the update, so shortcuts and visibility are set only on a real
    // change.
    if (FMode == Mode)
        return;
    FMode = Mode;
    UpdateMode();
}

void TCustomBrowseForm::UpdateMode()
{
    // The mode is a set of bits, so editing and selecting can both be on.
    const bool Editing = FMode & bmEdit;
    const bool Selecting = FMode & bmSelect;
    for (QAction* Action : {FNewAction, FEditAction, FDeleteAction}) {
        Action->setVisible(Editing);
        // Disabling matters besides hiding: a disabled action ignores its shortcut and trigger().
        Action->setEnabled(Editing);
    }
    // Without editing the whole toolbar goes; selecting then remains possible through the context
    // menu, Enter and a double click.
    FToolBar->setVisible(Editing);
    FSelectAction->setVisible(Selecting);
    FSelectAction->setEnabled(Selecting);
    // Return is the main key and Enter the one on the keypad; both must be bound to act alike.
    const QList<QKeySequence> Enter = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    const QList<QKeySequence> AltEnter = {QKeySequence(Qt::ALT | Qt::Key_Return),
                                          QKeySequence(Qt::ALT | Qt::Key_Enter)};
    // Plain Enter belongs to one action at a time, because Qt triggers neither of two enabled
    // actions that share a shortcut. While selecting, Enter selects and Alt+Enter edits; otherwise
    // Enter edits and the select action has no shortcut.
    if (Selecting) {
        FSelectAction->setShortcuts(Enter);
        FEditAction->setShortcuts(AltEnter);
    } else {
        FSelectAction->setShortcuts({});
        FEditAction->setShortcuts(Enter);
    }
}

// Null when the grid has no current row, which the edit and delete commands pass on as it is.
TInstantObject* TCustomBrowseForm::GetFocusedObject() const
{
    return FBrowseGrid->currentIndex().isValid() ? FBrowseGrid->ObjectOf(FBrowseGrid->currentIndex())
                                                 : nullptr;
}

// Deletes nothing here and reports no change, so no refresh follows.
bool TCustomBrowseForm::DeleteObject(TInstantObject*)
{
    return false;
}

bool TCustomBrowseForm::EditObject(TInstantObject* Object, bool AutoApply)
{
    return TCustomEditForm::EditObject(Object, AutoApply);
}

void TCustomBrowseForm::RefreshDataSet(bool Changed)
{
    if (!Changed)
        return;
    // A form without a data set has nothing to refresh.
    if (TInstantExposer* DataSet = GetDataSet())
        DataSet->Refresh();
}

void TCustomBrowseForm::NewActionExecute()
{
    FBrowseGrid->EndSearch();
    RefreshDataSet(NewObject());
}

void TCustomBrowseForm::EditActionExecute()
{
    FBrowseGrid->EndSearch();
    // The object is edited first; its result then decides on the refresh, so a cancelled edit that
    // returns false leaves the grid as it is.
    RefreshDataSet(EditObject(GetFocusedObject(), GetAutoApply()));
}

void TCustomBrowseForm::DeleteActionExecute()
{
    FBrowseGrid->EndSearch();
    RefreshDataSet(DeleteObject(GetFocusedObject()));
}

void TCustomBrowseForm::SelectActionExecute()
{
    FBrowseGrid->EndSearch();
    // Closes the dialog with mrOk; the object chosen is the one still focused in the grid.
    done(mrOk);
}

void TCustomBrowseForm::GridDoubleClicked()
{
    // Selecting goes before editing when both bits are set. Going through trigger() respects the
    // enabled state and takes the same path as the menu.
    if (FMode & bmSelect)
        FSelectAction->trigger();
    else if (FMode & bmEdit)
        FEditAction->trigger();
}
