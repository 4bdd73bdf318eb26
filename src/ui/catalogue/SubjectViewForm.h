#pragma once

#include <QWidget>

#include "platform/persistence/InstantTypes.h"

#include <functional>

class QAction;
class QToolBar;
class QToolButton;
class TFolder;
class TInstantObject;
class TProject;
class TSelectorDataSet;
class TSubject;
class TSubjectGrid;

// The base of the panels that show catalogue subjects and hand a selection of them to a
// project; a host embeds them as borderless children.
class TSubjectViewForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSubjectViewForm(QWidget* Parent = nullptr);

    void AddSelectionTo(TFolder* Folder) { DoAddSelectionTo(Folder); }
    void Reset() { DoReset(); }
    void Refresh() { DoRefresh(); }
    TProject* Project() const { return FProject; }
    // Not owned; a change calls ProjectChanged.
    void SetProject(TProject* Value);
    void DoChoose();
    void DoShowStatus(const QString& Text);

    virtual bool IsViewFocused() { return false; }
    virtual bool IsViewAvailable() { return true; }
    virtual bool HasSubjects() { return false; }
    virtual bool HasSelection() { return false; }

    std::function<void(TSubjectViewForm& Sender)> OnChoose;
    std::function<void(TSubjectViewForm& Sender, const QString& Text)> OnShowStatus;

protected:
    virtual void DoAddSelectionTo(TFolder* Folder) { Q_UNUSED(Folder); }
    virtual void DoReset() {}
    virtual void DoRefresh() {}
    virtual void ProjectChanged() {}

private:
    TProject* FProject = nullptr;
};

// A subject view over a grid of subjects with their assemblies as child rows: the selection
// (subjects or assemblies) goes into a folder as lines, subjects
// open in their edit forms, are deleted after a question and change their working status.
class TSubjectBrowseForm : public TSubjectViewForm
{
    Q_OBJECT

public:
    explicit TSubjectBrowseForm(QWidget* Parent = nullptr);

    bool IsViewFocused() override;
    bool HasSubjects() override;
    bool HasSelection() override;

    virtual bool CanDelete() { return true; }
    virtual bool CanEdit() { return true; }
    virtual bool CanCreate() { return true; }
    // The object of the focused row; none when no row is focused.
    virtual TInstantObject* FocusedObject();
    // The focused row's subject; none on an assembly's row.
    TSubject* FocusedSubject();
    // Without a selected row the focused row's object, else every selected row's in order.
    virtual void GetSelectedObjects(QList<TInstantObject*>& List);

    // The exposer's current object when it is a subject (on an assembly's row, its element).
    TSubject* CurrentSubject() const;
    // Clears the selection and moves to Subject, showing it when it was not shown.
    void LocateSubject(TSubject* Subject);

    TSubjectGrid* Grid() const { return FGrid; }
    TSelectorDataSet& DataSet() const { return *FDataSet; }
    QAction* EditSubjectAction() const { return FEditSubjectAction; }
    QAction* DeleteSubjectAction() const { return FDeleteSubjectAction; }
    QAction* ChangeStatusAction() const { return FChangeStatusAction; }
    // Nyt materiale, arbejde, modul, tillæg.
    QAction* NewAction(int Kind) const { return FNewActions[Kind]; }
    QAction* NewCloneAction() const { return FNewCloneAction; }
    QAction* ShowProductPagesAction() const { return FShowProductPagesAction; }
    QAction* ShowDataSheetsAction() const { return FShowDataSheetsAction; }
    QToolButton* NewSubjectButton() const { return FNewSubjectButton; }
    virtual void UpdateActions();

    // A new product, labour item, module or addition (Kind 0 to 3) in its edit form.
    void NewSubjectActionExecute(int Kind);
    // A copy of the current subject without number in its edit form.
    void NewCloneActionExecute();

    void EditSubjectActionExecute();
    void DeleteSubjectActionExecute();
    void ChangeStatusActionExecute();
    // The status the picker opens with: the first object's when all share it, else 0.
    static int CommonStatus(const QList<TInstantObject*>& Objects);

protected:
    // A new subject: its first step, before its owner is given.
    virtual void PrepareNewSubject(TSubject* Subject) { Q_UNUSED(Subject); }
    // Gives a new subject its owner before it is edited.
    virtual void AttachNewSubject(TSubject* Subject) { Q_UNUSED(Subject); }
    // The edit of a new subject was cancelled.
    virtual void DiscardNewSubject(TSubject* Subject) { Q_UNUSED(Subject); }
    // Whether the view offers the copy of a subject.
    virtual bool OffersClone() const { return true; }
    // After the question: the subject is deleted and leaves the rows.
    virtual void DeleteSubject(TSubject* Subject);
    // "Nyt emne", "&Egenskaber..." and "&Slet emne", for a view's own commands after them.
    QToolBar* SubjectBar() const { return FSubjectBar; }
    void DoAddSelectionTo(TFolder* Folder) override;
    void DoReset() override;
    void DoRefresh() override;
    void RunCommand(const std::function<void()>& Body);

private:
    void NewSubject(const TInstantPtr<TSubject>& Subject);
    // "Nyt emne" with its menu, "&Egenskaber..." and "&Slet emne".
    QToolBar* CreateSubjectBar();

    TSubjectGrid* FGrid;
    QToolBar* FSubjectBar;
    QToolButton* FNewSubjectButton;
    QAction* FNewSubjectButtonAction;
    QAction* FNewActions[4];
    QAction* FNewCloneAction;
    TSelectorDataSet* FDataSet;
    QAction* FEditSubjectAction;
    QAction* FDeleteSubjectAction;
    QAction* FChangeStatusAction;
    QAction* FShowProductPagesAction;
    QAction* FShowDataSheetsAction;
};
