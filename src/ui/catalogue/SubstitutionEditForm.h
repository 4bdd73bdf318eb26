#pragma once

#include "foundation/forms/CustomEdit.h"

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class TInstantField;
class TSubjectLookupForm;
class TSubstitution;
class TSubstitutionItem;
class TTrenqoDBGrid;

// The editor of a substitution basis: its items in order, each replacing the subject of one
// number by the subject of another, edited in place in a grid; the items move up and down, and
// the basis is saved to a file or exported as CSV. A number that no subject has is kept as
// typed, or looked up when the user asks for the nearest one.
class TSubstitutionEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TSubstitutionEditForm(QWidget* Parent = nullptr);
    ~TSubstitutionEditForm() override;

    static const QMetaObject* EditedClass();
    TSubstitution* Substitution();
    TSubstitutionItem* CurrentItem();

    TInstantObject* DoGetSubject() override;
    void UpdateControls() override;
    void UpdateActions() override;

    void MoveUpActionExecute();
    void MoveDownActionExecute();
    void SaveActionExecute();
    void ExportActionExecute();
    // The lookup over the focused key cell (F4), starting from its text; on OK the cell takes
    // the chosen subject's number, otherwise it is left as it was.
    void LookupKeyCell();
    // Rows made and removed in the grid itself: Insert puts a new item before the current one,
    // Down on the last row (or in an empty grid) appends one once the row typed is posted, and
    // Ctrl+Del deletes the current item.
    void NewItem(bool Append);
    void DeleteCurrentItem();

    // The file dialogs, which a test may answer: the chosen name, empty for Cancel.
    using TFileDialog = std::function<QString(const QString& Filter, const QString& FileName)>;
    TFileDialog AskSaveFileName;

    TTrenqoDBGrid* SubstitutionGrid() const { return FSubstitutionGrid; }
    QAction* MoveUpAction() const { return FMoveUpAction; }
    QAction* MoveDownAction() const { return FMoveDownAction; }
    QAction* SaveAction() const { return FSaveAction; }
    QAction* ExportAction() const { return FExportAction; }
    TSubjectLookupForm& LookupForm();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateGrid();
    void CreateActions();
    void InitKeyField(TInstantField& Field);
    // A number the user wants the nearest subject for opens the lookup; Field takes its choice.
    void FieldError(const class Exception& Error, TInstantField* Field, bool& Handled);
    void MoveCurrentItem(int Offset);
    // The keys of the grid that make, remove and look up rows; true when one was handled.
    bool GridKeyPress(const QKeyEvent& Key);
    void UpdateCaption();

    TTrenqoDBGrid* FSubstitutionGrid;
    QAction* FMoveUpAction;
    QAction* FMoveDownAction;
    QAction* FSaveAction;
    QAction* FExportAction;
    std::unique_ptr<TSubjectLookupForm> FLookupForm;
};
