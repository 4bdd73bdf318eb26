#pragma once

#include "foundation/forms/CustomEdit.h"

#include <QDateTime>

class QDateEdit;
class QLineEdit;
class QTimeEdit;

// The catalogue's system record: its version text and the moment it was brought up to date.
// The moment shown is when the editor opened, so confirming records the edit as the update.
class TSystemEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TSystemEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    void LoadControls() override;
    void SaveControls() override;

    QLineEdit* DatabaseVersionEdit() const { return FDatabaseVersionEdit; }
    QDateEdit* DatabaseDateEdit() const { return FDatabaseDateEdit; }
    QTimeEdit* DatabaseTimeEdit() const { return FDatabaseTimeEdit; }

private:
    QLineEdit* FDatabaseVersionEdit;
    QDateEdit* FDatabaseDateEdit;
    QTimeEdit* FDatabaseTimeEdit;
};
