/*
 * Lets the user take or refuse a row, in a form that works both as a modal dialog and inside a
 * popup. The buttons, the keys and a double click on the grid all end in CloseLookup, which gives
 * the answer to a popup host among the parents or else ends the modal loop that Execute runs. Keys
 * come to LookupKeyDown by two ways: from the form's own key events and, through the event filter,
 * from the grid.
 */
#include "foundation/forms/CustomLookup.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCustomLookupForm::TCustomLookupForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FMainToolBar(new QToolBar(this))
    , FOkAction(new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), u"OK"_s, this))
    , FCancelAction(new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), u"Annuller"_s, this))
{
    setWindowTitle(u"Opslag"_s);
    resize(249, 211);
    FMainToolBar->addAction(FOkAction);
    FMainToolBar->addAction(FCancelAction);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FMainToolBar);
    connect(FOkAction, &QAction::triggered, this, [this] { RunCommand([this] { CloseLookup(true); }); });
    connect(FCancelAction, &QAction::triggered, this,
            [this] { RunCommand([this] { CloseLookup(false); }); });
}

bool TCustomLookupForm::Execute()
{
    return exec() == mrOk;
}

void TCustomLookupForm::CloseLookup(bool Accept)
{
    // The nearest host wins, and done() is then not called, so closing is left to that host.
    for (QWidget* Up = parentWidget(); Up; Up = Up->parentWidget()) {
        if (auto* Host = dynamic_cast<ILookupPopupHost*>(Up)) {
            Host->ClosePopup(Accept);
            return;
        }
    }
    done(Accept ? mrOk : mrCancel);
}

bool TCustomLookupForm::LookupKeyDown(const QKeyEvent& Event)
{
    // Enter on the numeric pad carries KeypadModifier, so that bit is masked out; Shift+Enter
    // still goes on unused.
    if ((Event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (Event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A disabled action ignores trigger(), yet the key still counts as used.
        FOkAction->trigger();
        return true;
    case Qt::Key_Escape:
        FCancelAction->trigger();
        return true;
    default:
        return false;
    }
}

bool TCustomLookupForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true keeps a used key from the watched widget.
    if (Event->type() == QEvent::KeyPress && LookupKeyDown(*static_cast<QKeyEvent*>(Event)))
        return true;
    return TTrenqoForm::eventFilter(Watched, Event);
}

void TCustomLookupForm::keyPressEvent(QKeyEvent* Event)
{
    // Key preview: the form sees the key before the dialog's own Enter and Escape handling.
    if (!LookupKeyDown(*Event))
        TTrenqoForm::keyPressEvent(Event);
}

TCustomGridLookupForm::TCustomGridLookupForm(QWidget* Parent)
    : TCustomLookupForm(Parent)
    , FLookupGrid(new TTrenqoDBGrid(this))
{
    layout()->addWidget(FLookupGrid);
    FLookupGrid->SetKeyFieldName(u"Id"_s);
    FLookupGrid->SetBehaviour(TTrenqoCustomGrid::gbAutoSearch | TTrenqoCustomGrid::gbAutoSort |
                              TTrenqoCustomGrid::gbEnterShowEditor);
    FLookupGrid->SetAutoWidth(true);
    // A focused grid gets the keys before the form does, so keyPressEvent alone would come too
    // late.
    FLookupGrid->installEventFilter(this);
    connect(FLookupGrid, &QAbstractItemView::doubleClicked, this,
            [this] { RunCommand([this] { CloseLookup(true); }); });
}
