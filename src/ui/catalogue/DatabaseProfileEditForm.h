#pragma once

#include "foundation/DBProfile.h"
#include "foundation/forms/CustomEdit.h"

#include <QPointer>

#include <memory>

class QLineEdit;
class QPushButton;
class TDatabaseProfileUpdateEditFrame;

// The editor of one database profile: its name and file, and on a page of its own whether it is
// updated periodically. A profile is a plain object, so the form keeps a copy of it to return to
// on Cancel and writes the controls into it on OK. The standard database's name is fixed.
class TDatabaseProfileEditForm : public TCustomPagedEditForm
{
    Q_OBJECT

public:
    explicit TDatabaseProfileEditForm(QWidget* Parent = nullptr);
    ~TDatabaseProfileEditForm() override;

    static const QMetaObject* EditedClass();
    TDatabaseProfile* Profile() const { return FProfile; }

    void PrepareObject(QObject* Object) override;
    bool CanApply() override;
    void CancelChanges() override;
    void LoadControls() override;
    void SaveControls() override;
    void ApplyChanges() override;
    void SetReadOnly(bool Value) override;
    void UpdateControls() override;
    void UpdateActions() override;

    QLineEdit* NameEdit() const { return FNameEdit; }
    QLineEdit* DatabasePathEdit() const { return FDatabasePathEdit; }
    QPushButton* DatabasePathButton() const { return FDatabasePathButton; }
    TDatabaseProfileUpdateEditFrame* UpdateFrame() const { return FUpdateFrame; }

private:
    bool IsSystemProfile() const;

    QPointer<TDatabaseProfile> FProfile;
    std::unique_ptr<TDatabaseProfile> FRemembered;
    QLineEdit* FNameEdit;
    QLineEdit* FDatabasePathEdit;
    QPushButton* FDatabasePathButton;
    TDatabaseProfileUpdateEditFrame* FUpdateFrame;
};
