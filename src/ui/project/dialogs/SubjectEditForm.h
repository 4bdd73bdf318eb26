#pragma once

#include "foundation/forms/CustomEdit.h"

class QLabel;
class QLineEdit;
class TSubject;

// The edit form of any subject: its number. The editors of the kinds of subject derive from
// it; a catalogue subject edited with auto-apply is stored in its database on OK, and Cancel
// returns it to the state it had when the form opened.
class TSubjectEditForm : public TCustomPagedEditForm
{
    Q_OBJECT

public:
    explicit TSubjectEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    TSubject* Subject();
    // Shows another subject in an embedded form.
    void PrepareSubject(TSubject* Value);

    bool CanApply() override;
    void CancelChanges() override;
    void ChangesApplied() override;
    void LoadControls() override;
    void SaveControls() override;
    void SetReadOnly(bool Value) override;

    QLabel* NumberLabel;
    QLineEdit* NumberEdit;

protected:
    // The text the number field shows for the subject.
    virtual QString NumberText();
    // A label whose mnemonic gives the focus to Buddy.
    static QLabel* NewLabel(const QString& Text, QWidget* Buddy);
    // Adds a labelled control as the next row of the general sheet.
    void AddRow(QLabel* Label, QWidget* Edit);

private:
    // A catalogue subject edited with auto-apply lives in its database, not only in memory.
    bool StoresSubject();
};
