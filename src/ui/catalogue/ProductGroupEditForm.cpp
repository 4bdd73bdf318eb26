/*
 * Edits the name of a TProductGroup: LoadControls fills the line edit, each text change updates
 * the form's actions, CanApply requires a name that is not blank, and SaveControls writes it back.
 */
#include "ui/catalogue/ProductGroupEditForm.h"

#include "Common/Model/catalogue/SubjectGroups.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TProductGroupEditForm::TProductGroupEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
    , FNameEdit(new QLineEdit(EditPanel()))
{
    setWindowTitle(u"Montagegruppe"_s);
    FNameEdit->setMaxLength(100);
    auto* Layout = new QFormLayout(EditPanel());
    Layout->addRow(u"&Navn"_s, FNameEdit);
    connect(FNameEdit, &QLineEdit::textChanged, this, [this] { UpdateActionsGuarded(); });
}

const QMetaObject* TProductGroupEditForm::EditedClass()
{
    return &TProductGroup::staticMetaObject;
}

bool TProductGroupEditForm::CanApply()
{
    // Trimming serves only this test: "   " is refused, while " A " is accepted and saved with its
    // spaces.
    return TCustomEditForm::CanApply() && !FNameEdit->text().trimmed().isEmpty();
}

void TProductGroupEditForm::LoadControls()
{
    if (auto* Group = InstantCast<TProductGroup>(GetSubject()))
        FNameEdit->setText(Group->GetName());
}

void TProductGroupEditForm::SaveControls()
{
    auto* Group = InstantCast<TProductGroup>(GetSubject());
    // An unchanged name is not set again.
    if (Group && Group->GetName() != FNameEdit->text())
        Group->SetName(FNameEdit->text());
}
