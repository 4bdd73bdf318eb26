#pragma once

#include "ui/project/dialogs/SubjectEditForm.h"

class QPlainTextEdit;
class TElement;

// The edit form of a catalogue element: number, alias, text and category, with the change
// log on a hidden page. The kinds of element with an editor of their own derive from it.
class TElementEditForm : public TSubjectEditForm
{
    Q_OBJECT

public:
    explicit TElementEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    TElement* Element();

    void LoadControls() override;
    void SaveControls() override;
    void UpdateControls() override;
    // A local element may not take a number (or alias) that another local subject of its
    // project answers to.
    void ValidateChanges() override;

    QLabel* AliasLabel;
    QLineEdit* AliasEdit;
    QLabel* TextLabel;
    QLineEdit* TextEdit;
    QLabel* CategoryLabel;
    QLineEdit* CategoryEdit;
    QWidget* LogSheet;
    QPlainTextEdit* LogMemo;

protected:
    QString NumberText() override;
};
