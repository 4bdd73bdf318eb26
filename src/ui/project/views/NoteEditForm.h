#pragma once

#include "foundation/forms/TrenqoForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class TAbacusNote;
class TInstantExposer;

// The editor of one node's note: its severity and plain text, and its name/value list, which
// the dialog keeps out of sight but still writes back on OK. Esc discards what was typed.
class TNoteEditForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TNoteEditForm(QWidget* Parent = nullptr);
    ~TNoteEditForm() override;

    void ShowNote(TAbacusNote* Note);

    void OkActionExecute();
    void CancelActionExecute();
    // Empties the text and the values, keeps the severity, and closes as OK.
    void DeleteActionExecute();
    void reject() override;

    QComboBox* SeverityEdit() const { return FSeverityEdit; }
    QTextEdit* NoteEdit() const { return FNoteEdit; }
    QTableWidget* PropertiesEditor() const { return FPropertiesEditor; }
    QTabWidget* PageControl() const { return FPageControl; }
    QWidget* StatusPanel() const { return FStatusPanel; }
    QAction* OkAction() const { return FOkAction; }
    QAction* CancelAction() const { return FCancelAction; }
    QAction* DeleteAction() const { return FDeleteAction; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QAction* NewAction(const QString& Caption, const QKeySequence& Shortcut,
                       void (TNoteEditForm::*Handler)());
    // The values list as "Name=Value" items; raises with a Danish message on an empty or a
    // repeated name.
    QStringList EditedProperties() const;
    void WriteField(const QString& Name, const QVariant& Value);

    TInstantExposer* FExposer;
    QComboBox* FSeverityEdit;
    QTextEdit* FNoteEdit;
    QTableWidget* FPropertiesEditor;
    QTabWidget* FPageControl;
    QWidget* FStatusPanel;
    QCheckBox* FCompletedCheckBox;
    QAction* FOkAction;
    QAction* FCancelAction;
    QAction* FDeleteAction;
    // Controls are being filled from the note: their changes are not edits.
    bool FLoading = false;
};

// The note editor on Note, modally; true when it closed with OK.
bool EditNote(TAbacusNote* Note);
