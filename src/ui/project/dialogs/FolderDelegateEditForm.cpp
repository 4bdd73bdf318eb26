/*
 * Narrows the folder editor to the kind and the precision by disabling the other text edits. A
 * kind picked by the user is written to the exposer at once, and the precision is read back from
 * there into its edit. UpdateActions then locks the precision while the delegate's kind is fixed
 * costs.
 */
#include "ui/project/dialogs/FolderDelegateEditForm.h"

#include "Common/Model/project/FolderDelegate.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TFolderDelegateEditForm::TFolderDelegateEditForm(QWidget* Parent)
    : TFolderEditForm(Parent)
{
    setWindowTitle(u"Mapper"_s);
    // Disabling does more than grey them out: the inherited SaveControls skips disabled text
    // edits, so what they show is not written back.
    for (QWidget* Control : std::initializer_list<QWidget*>{IdLabel, IdEdit, TextLabel, TextEdit,
                                                            DescriptionLabel, DescriptionEdit, UnitsLabel,
                                                            UnitsEdit, UnitNameLabel, UnitNameEdit})
        Control->setEnabled(false);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so loading
    // the controls does not run the command.
    connect(FolderKindEdit, &QComboBox::activated, this,
            [this] { RunCommand([this] { FolderKindEditChange(); }); });
}

const QMetaObject* TFolderDelegateEditForm::EditedClass()
{
    return &TFolderDelegate::staticMetaObject;
}

void TFolderDelegateEditForm::AfterConstruction()
{
    TFolderEditForm::AfterConstruction();
    FolderKindEdit->setFocus();
}

void TFolderDelegateEditForm::FolderKindEditChange()
{
    TInstantExposer& Exposer = SubjectExposer();
    TInstantField* Kind = Exposer.Active() ? Exposer.FindField(u"FolderKind"_s) : nullptr;
    if (!Kind)
        return;
    // The index is the kind's value. The precision has to be read after this assignment, or the
    // edit would show the one from before the change.
    Kind->SetValue(FolderKindEdit->currentIndex());
    PrecisionEdit->setText(Exposer.FieldByName(u"Precision"_s).AsString());
}

void TFolderDelegateEditForm::UpdateActions()
{
    TFolderEditForm::UpdateActions();
    auto* Delegate = InstantCast<TFolderDelegate>(GetSubject());
    const bool FixedCosts = Delegate && Delegate->FolderKind() == TFolder::fkFixedCosts;
    PrecisionEdit->setEnabled(!FixedCosts);
    // Enabled edits in the window's colour, disabled ones in the buttons' face.
    QPalette Palette = PrecisionEdit->palette();
    Palette.setColor(QPalette::Base, palette().color(FixedCosts ? QPalette::Button : QPalette::Base));
    PrecisionEdit->setPalette(Palette);
}
