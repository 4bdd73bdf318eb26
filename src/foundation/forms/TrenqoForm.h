#pragma once

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

// The results a form closes with, numbered as the old program numbered them.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8
};

// Gives a button a modal result; a click then closes its dialog with it (unless CloseOnClick is
// false, for buttons whose handler decides).
void SetModalResult(QAbstractButton* Button, int Result, bool CloseOnClick = true);
int ModalResultOf(const QAbstractButton* Button);

// The base of the program's forms: a second step of construction in which a form may call
// its own virtual operations (CreateForm runs it), a cancel button that Escape presses, and
// the update of its actions on a short timer and after each command.
class TTrenqoForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTrenqoForm(QWidget* Parent = nullptr);

    // Runs once the object is complete; the forms' creation handlers live here.
    virtual void AfterConstruction() {}
    // Sets the enabled state of the form's controls and actions; empty in the base.
    virtual void UpdateActions() {}

    QAbstractButton* CancelButton() const { return FCancelButton; }
    // Escape presses this button; without one, Escape closes the form with mrCancel.
    void SetCancelButton(QAbstractButton* Button) { FCancelButton = Button; }
    void reject() override;

    // Runs a command of the form: guarded, followed by an update of the actions.
    template <class TBody>
    void RunCommand(TBody&& Body)
    {
        RunGuarded(std::forward<TBody>(Body));
        UpdateActionsGuarded();
    }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void UpdateActionsGuarded();

private:
    QPointer<QAbstractButton> FCancelButton;
    QTimer FActionTimer;
};

// A new form of class T with its second construction step done.
template <class T, class... TArgs>
std::unique_ptr<T> CreateForm(TArgs&&... Args)
{
    auto Form = std::make_unique<T>(std::forward<TArgs>(Args)...);
    Form->AfterConstruction();
    return Form;
}
