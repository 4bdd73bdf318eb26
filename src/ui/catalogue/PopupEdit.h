#pragma once

#include <QLineEdit>

#include <functional>

class QAction;

// A text field whose drop-down (its button, F4 or Alt+Down) opens a lookup that fills it; a
// read-only field does not drop down.
class TPopupEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TPopupEdit(QWidget* Parent = nullptr);

    // Opens the lookup, unless the field is read-only.
    void DropDown();
    QAction* DropDownAction() const { return FDropDownAction; }

    // Shows the lookup and, when it is accepted, fills the field.
    std::function<void(TPopupEdit& Sender)> OnPopup;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QAction* FDropDownAction;
};
