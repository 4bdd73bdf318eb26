/*
 * Lists subjects for the user to mark for conversion, with a check box that sets the whole choice
 * aside. Toggling the box runs UpdateActions, which disables the list and greys its background.
 */
#include "ui/project/dialogs/SubjectConvertPickForm.h"

#include "Common/Model/catalogue/Subject.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>

using namespace Qt::StringLiterals;

TSubjectConvertPickForm::TSubjectConvertPickForm(QWidget* Parent)
    : TCustomPickForm(Parent)
    , IgnoreAllCheckBox(new QCheckBox(u"Udfør i stedet erstatning i de globale emner"_s, ClientArea()))
{
    setWindowTitle(u"Omdan emner"_s);
    SetHeaderText(
        u"Erstatning i nedenstående emner kræver, at disse omdannes til lokale emner. Marker de emner, "
        u"der skal omdannes."_s);
    // Below the list, left of the buttons.
    if (auto* Layout = qobject_cast<QGridLayout*>(ClientArea()->layout()))
        Layout->addWidget(IgnoreAllCheckBox, 1, 0);
    connect(IgnoreAllCheckBox, &QCheckBox::toggled, this, [this] { UpdateActions(); });
}

// The tab separates the number from the text. An item whose object is no subject keeps the text
// the base class gave it.
void TSubjectConvertPickForm::InitItem(QListWidgetItem* Item)
{
    TCustomPickForm::InitItem(Item);
    if (auto* Subject = InstantCast<TSubject>(ObjectOfItem(Item)))
        Item->setText(Subject->GetDisplayNumber() + u'\t' + Subject->GetText());
}

void TSubjectConvertPickForm::UpdateActions()
{
    TCustomPickForm::UpdateActions();
    const bool Ignored = IgnoreAllCheckBox->isChecked();
    PickListView()->setEnabled(!Ignored);
    QPalette Palette = PickListView()->palette();
    // The colour is taken from the form's palette, not from the list's own, which this method has
    // changed: so clearing the box brings the normal background back.
    Palette.setColor(QPalette::Base, palette().color(Ignored ? QPalette::Button : QPalette::Base));
    PickListView()->setPalette(Palette);
}
