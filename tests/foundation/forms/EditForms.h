#pragma once

#include "support/BindingModel.h"

#include "foundation/forms/CustomEdit.h"
#include "platform/binding/InstantExposer.h"
#include "platform/rtl/Exceptions.h"

#include <QLineEdit>

// A line of a special kind, and edit forms for lines and for special lines. The line form
// copies Number to an edit box and back, and refuses the number "bad".
class TSpecialLine : public TBindLine
{
    Q_GADGET
    INSTANT_OBJECT
};

class TLineEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    TLineEditForm()
        : NumberEdit(new QLineEdit(EditPanel()))
    {
    }
    static const QMetaObject* EditedClass() { return &TBindLine::staticMetaObject; }

    void LoadControls() override
    {
        NumberEdit->setText(SubjectExposer().FieldByName(QStringLiteral("Number")).AsString());
    }
    void SaveControls() override
    {
        SubjectExposer().FieldByName(QStringLiteral("Number")).SetAsString(NumberEdit->text());
    }
    void ValidateChanges() override
    {
        if (static_cast<TBindLine*>(GetSubject())->Number() == QStringLiteral("bad"))
            throw Exception(QStringLiteral("Ugyldigt nummer"));
    }
    void ApplyChanges() override
    {
        TCustomEditForm::ApplyChanges();
        if (static_cast<TBindLine*>(GetSubject())->Number() == QStringLiteral("taken"))
            throw EInstantKeyViolation(QStringLiteral("UNIQUE constraint failed"));
    }
    void ChangesApplied() override { ++Applied; }

    QLineEdit* NumberEdit;
    int Applied = 0;
};

class TSpecialLineEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    static const QMetaObject* EditedClass() { return &TSpecialLine::staticMetaObject; }
};

// A second form for lines, registered after the first.
class TOtherLineEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    static const QMetaObject* EditedClass() { return &TBindLine::staticMetaObject; }
};

// A form for folders, registered by no test suite.
class TFolderEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    static const QMetaObject* EditedClass() { return &TBindFolder::staticMetaObject; }
};
