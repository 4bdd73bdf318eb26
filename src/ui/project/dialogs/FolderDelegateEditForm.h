#pragma once

#include "ui/project/dialogs/FolderEditForm.h"

// The folder editor over a folder delegate: several folders at once, of which only the kind
// and the precision can be changed.
class TFolderDelegateEditForm : public TFolderEditForm
{
    Q_OBJECT

public:
    explicit TFolderDelegateEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    void AfterConstruction() override;
    void UpdateActions() override;
    // The kind goes into the delegate at once, and with it the precision that belongs to it.
    void FolderKindEditChange();
};
