#pragma once

#include "foundation/forms/TrenqoForm.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Marker emner": a small dialog of ticked items, each standing for an object the caller keeps.
class TCheckListEditForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TCheckListEditForm(QWidget* Parent = nullptr);

    // Finds the item of Object, or adds it with Text, and sets its tick.
    void SetItem(const QString& Text, const void* Object, bool Ticked);
    // False for an object without item.
    bool IsChecked(const void* Object) const;
    bool ReadOnly() const { return FReadOnly; }
    // Read-only: the list disabled, OK hidden and the cancel button reading "Luk".
    void SetReadOnly(bool Value);

    QListWidget* CheckListBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    QListWidgetItem* FindItem(const void* Object) const;

    bool FReadOnly = false;
};
