/*
 * Builds a small modal dialog with a number field, a check box and two buttons. Typing in the
 * field runs UpdateControls, which enables or disables OK; the buttons close the dialog through
 * their modal results, and the caller reads the answers from the controls.
 */
#include "ui/project/views/FinishFolderDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFinishFolderDialogForm::TFinishFolderDialogForm(QWidget* Parent)
    : TCustomDialogForm(Parent)
{
    setWindowTitle(u"Færdiggørelse"_s);
    SetHeaderText(u"Den lokale mappe vil blive omdannet til et modul, som kan genanvendes andre steder i "
                  u"projektet."_s);
    auto* Layout = new QVBoxLayout(ClientArea());
    auto* NumberRow = new QHBoxLayout;
    auto* NumberLabel = new QLabel(u"&Modul nummer"_s, ClientArea());
    FNumberEdit = new QLineEdit(ClientArea());
    FNumberEdit->setObjectName(u"NumberEdit"_s);
    // The buddy makes the label's Alt+M shortcut move the focus to the number field.
    NumberLabel->setBuddy(FNumberEdit);
    NumberRow->addWidget(NumberLabel);
    NumberRow->addWidget(FNumberEdit, 1);
    Layout->addLayout(NumberRow);
    FReplaceAllSimilarFoldersCheckBox =
        new QCheckBox(u"&Erstat alle lignende mapper i projektet med det nye modul"_s, ClientArea());
    FReplaceAllSimilarFoldersCheckBox->setObjectName(u"ReplaceAllSimilarFoldersCheckBox"_s);
    // Replacing the similar folders is the preset choice, so the user has to clear the box to
    // convert just the one folder.
    FReplaceAllSimilarFoldersCheckBox->setChecked(true);
    Layout->addWidget(FReplaceAllSimilarFoldersCheckBox);
    Layout->addStretch(1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    FOkButton = new QPushButton(u"OK"_s, ClientArea());
    FOkButton->setObjectName(u"OkButton"_s);
    FOkButton->setDefault(true);
    SetModalResult(FOkButton, mrOk);
    FCancelButton = new QPushButton(u"Annuller"_s, ClientArea());
    FCancelButton->setObjectName(u"CancelButton"_s);
    SetModalResult(FCancelButton, mrCancel);
    SetCancelButton(FCancelButton);
    Buttons->addWidget(FOkButton);
    Buttons->addWidget(FCancelButton);
    Layout->addLayout(Buttons);
    // Every folder without a number would match an empty one: a module needs its number.
    connect(FNumberEdit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
}

void TFinishFolderDialogForm::UpdateControls()
{
    // Trimming is for the test alone: three spaces count as empty and keep OK disabled, while " 12
    // " enables it and stays in the field as typed.
    FOkButton->setEnabled(!FNumberEdit->text().trimmed().isEmpty());
}
