/*
 * Edits the number of a subject on the general sheet and is the base for editors that add rows of
 * their own. LoadControls fills the field, SaveControls writes a changed number back through the
 * exposer, and ChangesApplied stores the subject where StoresSubject says so and then tells the
 * listeners. CancelChanges notifies them too, since they may have shown values that are now
 * undone.
 */
#include "ui/project/dialogs/SubjectEditForm.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Model/catalogue/Subject.h"
#include "foundation/utils/UserTexts.h"
#include "platform/binding/InstantExposer.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TSubjectEditForm::TSubjectEditForm(QWidget* Parent)
    : TCustomPagedEditForm(Parent)
{
    setWindowTitle(u"Emne"_s);
    auto* Layout = new QGridLayout(GeneralSheet());
    Layout->setColumnStretch(1, 1);
    NumberEdit = new QLineEdit(GeneralSheet());
    NumberLabel = NewLabel(u"&Nummer"_s, NumberEdit);
    AddRow(NumberLabel, NumberEdit);
}

const QMetaObject* TSubjectEditForm::EditedClass()
{
    return &TSubject::staticMetaObject;
}

TSubject* TSubjectEditForm::Subject()
{
    return InstantCast<TSubject>(GetSubject());
}

void TSubjectEditForm::PrepareSubject(TSubject* Value)
{
    Prepare(Value);
}

QLabel* TSubjectEditForm::NewLabel(const QString& Text, QWidget* Buddy)
{
    auto* Label = new QLabel(Text, Buddy->parentWidget());
    Label->setBuddy(Buddy);
    return Label;
}

// Relies on the grid layout that the constructor gives the general sheet before its first call.
void TSubjectEditForm::AddRow(QLabel* Label, QWidget* Edit)
{
    auto* Layout = static_cast<QGridLayout*>(GeneralSheet()->layout());
    // An empty QGridLayout already reports one row, so the first control gets row 1 - 1 = 0.
    const int Row = Layout->rowCount() - (Layout->count() == 0 ? 1 : 0);
    Layout->addWidget(Label, Row, 0, Qt::AlignTop);
    Layout->addWidget(Edit, Row, 1);
    Layout->setRowStretch(Row + 1, 1);
}

bool TSubjectEditForm::CanApply()
{
    return TCustomPagedEditForm::CanApply() && !NumberEdit->text().trimmed().isEmpty();
}

bool TSubjectEditForm::StoresSubject()
{
    TSubject* Edited = Subject();
    return Edited && AutoApply() && !GetReadOnly() && Edited->IsGlobal();
}

void TSubjectEditForm::CancelChanges()
{
    TCustomPagedEditForm::CancelChanges();
    // What auto-apply wrote is gone again: the lines that show the subject follow.
    if (StoresSubject())
        NotifySubjectChange(Subject(), int(TInstantNotification::Changed));
}

// Storing comes first: when the number is already taken, the exception leaves before the base
// class and the listeners hear of any change. Subjects that are not stored here are still
// announced.
void TSubjectEditForm::ChangesApplied()
{
    TSubject* Edited = Subject();
    if (StoresSubject()) {
        try {
            Edited->Store();
        } catch (const EInstantKeyViolation&) {
            throw Exception(Format(SSubjectExists, Edited->GetNumber()));
        }
    }
    TCustomPagedEditForm::ChangesApplied();
    if (Edited)
        NotifySubjectChange(Edited, int(TInstantNotification::Changed));
}

// LoadControls shows this text and SaveControls compares with it, so an override changes both
// sides together.
QString TSubjectEditForm::NumberText()
{
    TSubject* Edited = Subject();
    return Edited ? Edited->GetNumber() : QString();
}

void TSubjectEditForm::LoadControls()
{
    TCustomPagedEditForm::LoadControls();
    // setText also clears the modified flag, so a loaded number does not count as typed by the
    // user.
    NumberEdit->setText(NumberText());
}

void TSubjectEditForm::SaveControls()
{
    // A number shown through its display form is written back only when the user changed it.
    if (Subject() && NumberEdit->isModified() && NumberEdit->text() != NumberText())
        SubjectExposer().FieldByName(u"Number"_s).SetAsString(NumberEdit->text().trimmed());
    TCustomPagedEditForm::SaveControls();
}

void TSubjectEditForm::SetReadOnly(bool Value)
{
    TCustomPagedEditForm::SetReadOnly(Value);
    // The search goes through all levels of the sheet, so line edits added by derived forms are
    // covered, but only those that exist at the time of the call.
    for (QLineEdit* Edit : GeneralSheet()->findChildren<QLineEdit*>())
        Edit->setReadOnly(Value);
}
