/*
 * Leads the arrow button and both key combinations to DropDown, each through RunGuarded, and does
 * nothing when no OnPopup handler is set.
 */
#include "ui/catalogue/PopupEdit.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

TPopupEdit::TPopupEdit(QWidget* Parent)
    : QLineEdit(Parent)
    , FDropDownAction(addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition))
{
    connect(FDropDownAction, &QAction::triggered, this, [this] { RunGuarded([this] { DropDown(); }); });
}

void TPopupEdit::DropDown()
{
    if (isReadOnly() || !OnPopup)
        return;
    OnPopup(*this);
}

void TPopupEdit::keyPressEvent(QKeyEvent* Event)
{
    // The modifiers must match exactly, so Shift+F4 or Ctrl+Alt+Down goes on to the line edit as
    // an ordinary key.
    const bool AltDown = Event->key() == Qt::Key_Down && Event->modifiers() == Qt::AltModifier;
    if ((Event->key() == Qt::Key_F4 && Event->modifiers() == Qt::NoModifier) || AltDown) {
        RunGuarded([this] { DropDown(); });
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}
