/*
 * Links a tree view to the summary controller. The constructor registers it with the model, gives
 * the tree its mark delegate and filters the tree's events; from then on the tree's current index
 * gives the focused cell, and key presses become KeyPressed() calls. Tree and model are held
 * through QPointer, so lookups give an empty cell once either is gone.
 */
#include "ui/project/summaries/SummaryTreeList.h"

#include "Common/AbacusFactor.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "foundation/forms/CustomEdit.h"
#include "ui/project/summaries/SummaryMarkDelegate.h"

#include <QKeyEvent>
#include <QTreeView>

TSummaryTreeListController::TSummaryTreeListController(QTreeView* TreeList, TSummaryTreeModel* Model)
    : QObject(TreeList)
    , FTreeList(TreeList)
    , FWatched(TreeList)
    , FModel(Model)
{
    FModel->SetController(this);
    FTreeList->setItemDelegate(new TSummaryMarkDelegate(FTreeList));
    FTreeList->installEventFilter(this);
    Initialize();
}

TSummaryCell TSummaryTreeListController::CellAt(const QModelIndex& Index) const
{
    // An index of another model holds an internal pointer that FModel would misread as one of its
    // rows.
    return FModel && Index.model() == FModel.data() ? FModel->CellAt(Index) : TSummaryCell();
}

TSummaryCell TSummaryTreeListController::GetFocusedCell()
{
    return FTreeList ? CellAt(FTreeList->currentIndex()) : TSummaryCell();
}

bool TSummaryTreeListController::OpenFactorForm(TAbacusFactor* Factor)
{
    return Factor && TCustomEditForm::EditObject(Factor, false);
}

bool TSummaryTreeListController::CanEditAt(const QPoint& Position)
{
    return FTreeList && !ReadOnly() && CanEditEntry(CellAt(FTreeList->indexAt(Position)));
}

bool TSummaryTreeListController::eventFilter(QObject* Watched, QEvent* Event)
{
    // Compared as an object: the tree may be half destroyed when it sends its last events.
    if (Event->type() != QEvent::KeyPress || Watched != FWatched)
        return QObject::eventFilter(Watched, Event);
    auto* Key = static_cast<QKeyEvent*>(Event);
    int Code = 0;
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        Code = KeyEnter;
    else if (Key->key() == Qt::Key_Delete)
        Code = KeyDelete;
    if (!Code)
        return false;
    // Enter on the keypad carries KeypadModifier; left in, it would make a plain key count as one
    // with a modifier.
    const Qt::KeyboardModifiers Shift = Key->modifiers() & ~Qt::KeypadModifier;
    RunGuarded([&] { KeyPressed(Code, Shift); });
    // Ctrl+Enter still reaches KeyPressed(), but the event then goes on to the tree as well.
    return Shift == Qt::NoModifier;
}
