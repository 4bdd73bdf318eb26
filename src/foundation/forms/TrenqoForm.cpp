#include "foundation/forms/TrenqoForm.h"

#include <QAbstractButton>

namespace {

const char* const ModalResultProperty = "ModalResult";
// Often enough that enabled states follow the user, seldom enough to cost nothing.
constexpr int ActionUpdateInterval = 150;

} // namespace

void SetModalResult(QAbstractButton* Button, int Result, bool CloseOnClick)
{
    Button->setProperty(ModalResultProperty, Result);
    if (!CloseOnClick || Result == mrNone)
        return;
    QObject::connect(Button, &QAbstractButton::clicked, Button, [Button] {
        if (auto* Dialog = qobject_cast<QDialog*>(Button->window()))
            Dialog->done(ModalResultOf(Button));
    });
}

int ModalResultOf(const QAbstractButton* Button)
{
    return Button ? Button->property(ModalResultProperty).toInt() : mrNone;
}

TTrenqoForm::TTrenqoForm(QWidget* Parent)
    : QDialog(Parent)
{
    FActionTimer.setInterval(ActionUpdateInterval);
    connect(&FActionTimer, &QTimer::timeout, this, &TTrenqoForm::UpdateActionsGuarded);
}

void TTrenqoForm::reject()
{
    // A form placed in another window is one of its pages: Escape cancels an edit or closes a
    // dialog, and never hides a page.
    if (!isWindow())
        return;
    if (FCancelButton && FCancelButton->isVisible() && FCancelButton->isEnabled())
        FCancelButton->click();
    else
        done(mrCancel);
}

void TTrenqoForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    UpdateActionsGuarded();
    FActionTimer.start();
}

void TTrenqoForm::hideEvent(QHideEvent* Event)
{
    FActionTimer.stop();
    QDialog::hideEvent(Event);
}

void TTrenqoForm::UpdateActionsGuarded()
{
    RunGuarded([this] { UpdateActions(); });
}
