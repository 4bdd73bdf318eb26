#pragma once

#include "foundation/forms/TrenqoForm.h"

class QAction;
class QKeyEvent;
class QToolBar;
class TInstantObject;
class TTrenqoDBGrid;

// A window that shows a lookup form as the drop-down of a grid column: the lookup closes it
// rather than itself.
class ILookupPopupHost
{
public:
    virtual ~ILookupPopupHost() = default;
    virtual void ClosePopup(bool Accept) = 0;
};

// A small modal list or drop-down from which the user takes one row: OK and "Annuller" on a
// tool bar, Enter and Escape for them.
class TCustomLookupForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TCustomLookupForm(QWidget* Parent = nullptr);

    // Shown modally; true when closed with OK.
    bool Execute();
    // The object the lookup offers as its answer; none in the base.
    virtual TInstantObject* GetSelectedObject() { return nullptr; }
    // Closes the drop-down it sits in (accepting or not), else the form with OK or Cancel.
    void CloseLookup(bool Accept);
    // Without a modifier key, Enter runs OK and Escape Cancel; true when the key was used.
    bool LookupKeyDown(const QKeyEvent& Event);

    QToolBar* MainToolBar() const { return FMainToolBar; }
    QAction* OkAction() const { return FOkAction; }
    QAction* CancelAction() const { return FCancelAction; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QToolBar* FMainToolBar;
    QAction* FOkAction;
    QAction* FCancelAction;
};

// A lookup over a grid whose key field is "Id"; a double click takes the row.
class TCustomGridLookupForm : public TCustomLookupForm
{
    Q_OBJECT

public:
    explicit TCustomGridLookupForm(QWidget* Parent = nullptr);

    TTrenqoDBGrid* LookupGrid() const { return FLookupGrid; }

private:
    TTrenqoDBGrid* FLookupGrid;
};
