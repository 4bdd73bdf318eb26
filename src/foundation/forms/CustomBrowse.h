#pragma once

#include "foundation/forms/TrenqoForm.h"

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class TInstantExposer;
class TInstantObject;
class TTrenqoDBGrid;

// The base of the browsers: a tool bar, a grid and actions to list, create, edit, delete and
// select objects. Mode flag 1 allows editing (New, Edit, Delete and the tool bar), flag 2
// selecting (Select).
class TCustomBrowseForm : public TTrenqoForm
{
    Q_OBJECT

public:
    enum TMode { bmEdit = 1, bmSelect = 2 };

    explicit TCustomBrowseForm(QWidget* Parent = nullptr);

    // FormCreate: mode 1 and the grid colours with column colours.
    void AfterConstruction() override;
    int Mode() const { return FMode; }
    void SetMode(int Mode);
    // The object of the grid's focused row; none when no row is focused.
    TInstantObject* GetFocusedObject() const;

    virtual bool GetAutoApply() { return true; }
    // The data set shown in the grid.
    virtual TInstantExposer* GetDataSet() = 0;
    virtual bool DeleteObject(TInstantObject* Object);
    // The registered edit form of the object's class.
    virtual bool EditObject(TInstantObject* Object, bool AutoApply);
    virtual bool NewObject() { return false; }
    virtual void UpdateMode();

    TTrenqoDBGrid* BrowseGrid() const { return FBrowseGrid; }
    QToolBar* ToolBar() const { return FToolBar; }
    QStatusBar* StatusBar() const { return FStatusBar; }
    QMenu* BrowseGridMenu() const { return FBrowseGridMenu; }
    QAction* NewAction() const { return FNewAction; }
    QAction* EditAction() const { return FEditAction; }
    QAction* DeleteAction() const { return FDeleteAction; }
    QAction* SelectAction() const { return FSelectAction; }

private:
    void NewActionExecute();
    void EditActionExecute();
    void DeleteActionExecute();
    void SelectActionExecute();
    void GridDoubleClicked();
    void RefreshDataSet(bool Changed);

    int FMode = 0;
    QToolBar* FToolBar;
    TTrenqoDBGrid* FBrowseGrid;
    QStatusBar* FStatusBar;
    QMenu* FBrowseGridMenu;
    QAction* FNewAction;
    QAction* FEditAction;
    QAction* FDeleteAction;
    QAction* FSelectAction;
};
