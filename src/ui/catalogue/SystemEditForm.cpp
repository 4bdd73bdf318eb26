/*
 * Edits the version text and the update moment of the system record. Loading takes the version
 * from the record but the date and time from the clock, and saving joins the two editors into the
 * single DatabaseTime field. Both directions run the base form's step first and then leave the
 * fields alone when there is no subject.
 */
#include "ui/catalogue/SystemEditForm.h"

#include "Common/Model/data/System.h"
#include "platform/binding/InstantExposer.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

TSystemEditForm::TSystemEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
    , FDatabaseVersionEdit(new QLineEdit(EditPanel()))
    , FDatabaseDateEdit(new QDateEdit(EditPanel()))
    , FDatabaseTimeEdit(new QTimeEdit(EditPanel()))
{
    setWindowTitle(u"System oplysninger"_s);
    // The button panel's height is added on top, so the edit area has 165 pixels whatever the
    // buttons need.
    resize(217, 165 + ButtonPanel()->height());
    SubjectExposer().SetObjectClass(&TSystem::staticMetaObject);
    SubjectExposer().SetAutoApply(true);
    FDatabaseVersionEdit->setMaxLength(30);
    FDatabaseDateEdit->setCalendarPopup(true);
    FDatabaseTimeEdit->setDisplayFormat(u"HH:mm:ss"_s);
    auto* Form = new QFormLayout(EditPanel());
    Form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    Form->addRow(u"Database version"_s, FDatabaseVersionEdit);
    auto* Moment = new QHBoxLayout;
    Moment->addWidget(FDatabaseDateEdit, 1);
    Moment->addWidget(FDatabaseTimeEdit);
    Form->addRow(u"Database ajourført"_s, Moment);
}

const QMetaObject* TSystemEditForm::EditedClass()
{
    return &TSystem::staticMetaObject;
}

void TSystemEditForm::LoadControls()
{
    TCustomEditForm::LoadControls();
    if (!GetSubject())
        return;
    FDatabaseVersionEdit->setText(SubjectExposer().FieldByName(u"DatabaseVersion"_s).AsString());
    // One clock reading fills both editors. With two readings around midnight, a date read at
    // 23:59:59 could be paired with a time read at 00:00:00, almost a day too early.
    const QDateTime Now = QDateTime::currentDateTime();
    FDatabaseDateEdit->setDate(Now.date());
    FDatabaseTimeEdit->setTime(Now.time());
}

void TSystemEditForm::SaveControls()
{
    TCustomEditForm::SaveControls();
    if (!GetSubject())
        return;
    // Both fields are written on every save, whether or not the user touched the editors.
    SubjectExposer().FieldByName(u"DatabaseVersion"_s).SetAsString(FDatabaseVersionEdit->text());
    SubjectExposer()
        .FieldByName(u"DatabaseTime"_s)
        .SetValue(QDateTime(FDatabaseDateEdit->date(), FDatabaseTimeEdit->time()));
}
