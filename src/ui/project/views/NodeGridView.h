#pragma once

#include "ui/project/views/NodeView.h"

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TTrenqoDBGrid;

// The base of the pages that show a grid: a switch between viewing and editing with an
// explicit apply step, the Edit actions the window's menu shows, the grid commands of the
// column header menu, and named column layouts that the user saves per page in the registry.
// Pages are made with CreateForm, whose second step reads the layout list.
class TNodeGridViewForm : public TNodeViewForm
{
    Q_OBJECT

public:
    explicit TNodeGridViewForm(QWidget* Parent = nullptr);
    ~TNodeGridViewForm() override;

    void AfterConstruction() override;
    void UpdateActions() override;

    bool EditMode() const { return FEditMode; }
    void SetEditMode(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    void MarkModified() { SetModified(true); }

    // Ends an open edit mode, applying its changes.
    bool CanLeave() override;

    // The page's grid, none in the base.
    virtual TTrenqoDBGrid* GetGrid() { return nullptr; }
    // The object whose class names the page's layouts; the page itself in the base.
    virtual const QObject* GetLayoutSubject() const { return this; }
    virtual bool CanEdit() { return !GetReadOnly(); }

    // The registry key of the layout Name, or of the page's layouts for an empty Name.
    QString LayoutKey(const QString& Name) const;
    // The layout subject's class name without its first letter; empty without a subject.
    QString LayoutName() const;
    void LoadLayoutList();
    void LoadLayout(const QString& Name);
    void SaveLayout(const QString& Name);
    void SelectLayout(const QString& Name);

    QAction* EditCutAction() const { return FEditCutAction; }
    QAction* EditCopyAction() const { return FEditCopyAction; }
    QAction* EditPasteAction() const { return FEditPasteAction; }
    QAction* EditDeleteAction() const { return FEditDeleteAction; }
    QAction* EditToggleAction() const { return FEditToggleAction; }
    QAction* GridFieldChooserAction() const { return FGridFieldChooserAction; }
    QAction* GridBestFitAction() const { return FGridBestFitAction; }
    QAction* GridAutoWidthAction() const { return FGridAutoWidthAction; }
    QMenu* GridHeaderMenu() const { return FGridHeaderMenu; }
    QToolButton* EditButton() const { return FEditButton; }
    QComboBox* ViewComboBox() const { return FViewComboBox; }
    QToolButton* SaveViewButton() const { return FSaveViewButton; }
    QToolButton* DeleteViewButton() const { return FDeleteViewButton; }

    void ViewComboBoxClick();
    void SaveViewButtonClick();
    void DeleteViewButtonClick();

protected:
    // An action of the page whose keys hold only while the focus is inside it (the window and
    // the explorer keep theirs elsewhere); Handler runs as a command.
    QAction* NewPageAction(const QString& Caption, const QKeySequence& Shortcut,
                           std::function<void()> Handler);
    // A flat button of the page's tool bar.
    static QToolButton* NewToolButton(QWidget* Parent, const QString& Name, const QString& Hint);
    void NodeChanged() override;
    // A change the page made below the shown node while edit mode holds the node's
    // notifications: the node hands it on at once, so that the project is marked changed and
    // the totals that contain the node follow it; the notifications are held again after.
    void PassOnHeldChange();
    virtual void CancelEdits() {}
    virtual void ApplyEdits() {}
    virtual void BeginEdits() {}
    virtual void EditModeChanged() {}
    virtual void ModifiedChanged() {}
    virtual void UpdateEditToggle();
    virtual void UpdateEditActions();
    virtual void StoreActiveLayout();

private:
    QAction* NewAction(const QString& Caption, const QString& Hint, const QKeySequence& Shortcut);
    void CreateTopPanel();
    void BeginEditing();
    // Applies or cancels what edit mode changed on Edited, the node it was suspended on.
    void EndEditing(TAbacusNode* Edited);
    void ShowFieldChooser();

    bool FEditMode = false;
    bool FModified = false;
    // The node whose change notifications edit mode suspended.
    TInstantPtr<TAbacusNode> FSuspendedNode;
    QAction* FEditCutAction;
    QAction* FEditCopyAction;
    QAction* FEditPasteAction;
    QAction* FEditDeleteAction;
    QAction* FGridFieldChooserAction;
    QAction* FGridBestFitAction;
    QAction* FGridAutoWidthAction;
    QAction* FEditToggleAction;
    QMenu* FGridHeaderMenu;
    QToolButton* FEditButton = nullptr;
    QLabel* FViewLabel = nullptr;
    QComboBox* FViewComboBox = nullptr;
    QToolButton* FSaveViewButton = nullptr;
    QToolButton* FDeleteViewButton = nullptr;
};
