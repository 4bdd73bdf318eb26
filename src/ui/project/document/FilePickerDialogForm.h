#pragma once

#include "foundation/forms/TrenqoForm.h"

#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Vælg filer": the files of the system update to choose from, ticked where the selection has
// their value; a value may name several files ("x.prv;y.txt"), and is ticked when the selection
// has all of them.
class TFilePickerDialogForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TFilePickerDialogForm(QWidget* Parent = nullptr);

    // Lines of the form name=value; each is listed by its name.
    void SetCandidates(const QStringList& Lines);
    // The files of the ticked entries, in list order, each once, joined with ";".
    QString Selection() const { return FSelection; }
    void SetSelection(const QString& Selection);
    // True when closed with OK.
    bool Execute();

    QListWidget* FileListBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void FillList();
    void ItemChanged(QListWidgetItem* Item);

    QStringList FCandidates;
    QString FSelection;
    bool FFilling = false;
};
