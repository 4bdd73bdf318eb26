#pragma once

#include <QWidget>

#include <functional>

class QAction;
class TFolder;
class TInstantObject;
class TProject;
class TSelectorDataSet;
class TTrenqoDBGrid;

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

// A subject view over a grid of subjects: the selection goes into a folder as lines, subjects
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
    // Without a selected row the focused row's object, else every selected row's in order.
    virtual void GetSelectedObjects(QList<TInstantObject*>& List);

    TTrenqoDBGrid* Grid() const { return FGrid; }
    TSelectorDataSet& DataSet() const { return *FDataSet; }
    QAction* EditSubjectAction() const { return FEditSubjectAction; }
    QAction* DeleteSubjectAction() const { return FDeleteSubjectAction; }
    QAction* ChangeStatusAction() const { return FChangeStatusAction; }
    virtual void UpdateActions();

    void EditSubjectActionExecute();
    void DeleteSubjectActionExecute();
    void ChangeStatusActionExecute();
    // The status the picker opens with: the first object's when all share it, else 0.
    static int CommonStatus(const QList<TInstantObject*>& Objects);

protected:
    void DoAddSelectionTo(TFolder* Folder) override;
    void DoReset() override;
    void DoRefresh() override;
    void RunCommand(const std::function<void()>& Body);

private:
    TTrenqoDBGrid* FGrid;
    TSelectorDataSet* FDataSet;
    QAction* FEditSubjectAction;
    QAction* FDeleteSubjectAction;
    QAction* FChangeStatusAction;
};
