/*
 * Adds a time text and a choice of two kinds to the general sheet of the element form.
 * LoadControls lets the base fill its controls first and then copies the labour item's values;
 * SaveControls writes those values back before the base saves its own. Both cast the subject
 * statically, which rests on it being a TLabour, the class EditedClass reports.
 */
#include "ui/catalogue/LabourEditForm.h"

#include "Common/Model/catalogue/Labour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TLabourEditForm::TLabourEditForm(QWidget* Parent)
    : TElementEditForm(Parent)
    , FLabourTimeTextEdit(new QLineEdit(GeneralSheet()))
    , FOperationTimeRadioButton(new QRadioButton(u"&Operationstid"_s, GeneralSheet()))
    , FWorkTimeRadioButton(new QRadioButton(u"Ar&bejdstid"_s, GeneralSheet()))
{
    setWindowTitle(u"Ydelse"_s);
    TextLabel->setText(u"T&ekst"_s);
    FLabourTimeTextEdit->setAlignment(Qt::AlignRight);
    AddRow(NewLabel(u"&Tid"_s, FLabourTimeTextEdit), FLabourTimeTextEdit);
    auto* Kinds = new QWidget(GeneralSheet());
    auto* Row = new QHBoxLayout(Kinds);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->addWidget(FOperationTimeRadioButton);
    Row->addWidget(FWorkTimeRadioButton);
    Row->addStretch();
    AddRow(new QLabel(GeneralSheet()), Kinds);
    // The layout made both buttons children of Kinds, and radio buttons with one parent exclude
    // each other, so from here on exactly one is checked.
    FOperationTimeRadioButton->setChecked(true);
}

const QMetaObject* TLabourEditForm::EditedClass()
{
    return &TLabour::staticMetaObject;
}

void TLabourEditForm::LoadControls()
{
    TElementEditForm::LoadControls();
    auto* Labour = static_cast<TLabour*>(GetSubject());
    if (!Labour)
        return;
    FLabourTimeTextEdit->setText(Labour->LabourTimeText());
    // SaveControls stores the time only when this flag is set, so a text the user left alone is
    // not parsed back into the item.
    FLabourTimeTextEdit->setModified(false);
    (Labour->GetIsWorkPrice() ? FWorkTimeRadioButton : FOperationTimeRadioButton)->setChecked(true);
}

void TLabourEditForm::SaveControls()
{
    if (auto* Labour = static_cast<TLabour*>(GetSubject())) {
        Labour->SetIsWorkPrice(FWorkTimeRadioButton->isChecked());
        // A text that is no time raises its message and keeps the form open.
        if (FLabourTimeTextEdit->isModified())
            Labour->SetLabourTimeText(FLabourTimeTextEdit->text());
    }
    TElementEditForm::SaveControls();
}
