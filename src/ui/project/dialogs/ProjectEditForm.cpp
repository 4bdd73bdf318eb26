/*
 * Extends the folder form to edit a project, adding the running calculation switch and a page with
 * the password. Values enter the controls in LoadControls and return to the project in
 * SaveControls, while the environment type is written in ApplyChanges. Each of these steps also
 * runs the folder form's own part, and the project fields are skipped when the subject is no
 * TProject.
 */
#include "ui/project/dialogs/ProjectEditForm.h"

#include "Common/Model/project/Project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TProjectEditForm::TProjectEditForm(QWidget* Parent)
    : TFolderEditForm(Parent)
    , AutoCalcCheckBox(new QCheckBox(u"&Kalkuler løbende"_s, GeneralSheet()))
    , SecuritySheet(new QWidget)
{
    setWindowTitle(u"Projekt"_s);
    FolderKindLabel->hide();
    FolderKindEdit->hide();
    auto* General = static_cast<QGridLayout*>(GeneralSheet()->layout());
    // rowCount() is the first row after those of the folder form, so its fields keep their places.
    General->addWidget(AutoCalcCheckBox, General->rowCount(), 1);

    PasswordEdit = new QLineEdit(SecuritySheet);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // Each character shows as "*", whatever the style's own mask character.
    PasswordEdit->setStyleSheet(u"lineedit-password-character: 42"_s);
    PasswordEdit->setMaxLength(50);
    PasswordLabel = new QLabel(u"&Adgangskode"_s, SecuritySheet);
    PasswordLabel->setBuddy(PasswordEdit);
    auto* Security = new QGridLayout(SecuritySheet);
    Security->addWidget(PasswordLabel, 0, 0);
    Security->addWidget(PasswordEdit, 0, 1);
    Security->setRowStretch(1, 1);
    // The sheet was made without a parent; adding it as a tab hands it over to the tab widget.
    PageControl()->addTab(SecuritySheet, u"Sikkerhed"_s);
    // With a second page, both pages show their tabs.
    PageControl()->tabBar()->setTabVisible(0, true);
}

const QMetaObject* TProjectEditForm::EditedClass()
{
    return &TProject::staticMetaObject;
}

bool TProjectEditForm::CanApply()
{
    return TFolderEditForm::CanApply() && !TextEdit->text().isEmpty();
}

void TProjectEditForm::ApplyChanges()
{
    TFolderEditForm::ApplyChanges();
    if (auto* Project = InstantCast<TProject>(GetSubject()))
        Project->SetEnvironmentType(SelectedEnvironmentType());
}

void TProjectEditForm::LoadControls()
{
    TFolderEditForm::LoadControls();
    if (auto* Project = InstantCast<TProject>(GetSubject())) {
        AutoCalcCheckBox->setChecked(Project->AutoCalc());
        PasswordEdit->setText(Project->Password());
    }
}

void TProjectEditForm::SaveControls()
{
    if (auto* Project = InstantCast<TProject>(GetSubject())) {
        // Setters are called only for values that differ, so saving an untouched form does not set
        // these fields again.
        if (Project->AutoCalc() != AutoCalcCheckBox->isChecked())
            Project->SetAutoCalc(AutoCalcCheckBox->isChecked());
        if (Project->Password() != PasswordEdit->text())
            Project->SetPassword(PasswordEdit->text());
    }
    // The project's own fields are written before the folder form saves, the reverse of the order
    // used when loading.
    TFolderEditForm::SaveControls();
}

void TProjectEditForm::UpdateControls()
{
    TFolderEditForm::UpdateControls();
    auto* Project = InstantCast<TProject>(GetSubject());
    // A project without a title counts as new, and so does a missing one; the caption and the
    // first focus depend on it.
    const bool New = !Project || Project->GetText().isEmpty();
    setWindowTitle(New ? u"Nyt projekt"_s : u"Projekt"_s);
    // The general page must be in front before the focus is set, since both candidate fields are
    // edited there.
    PageControl()->setCurrentWidget(GeneralSheet());
    (New ? TextEdit : IdEdit)->setFocus();
}
