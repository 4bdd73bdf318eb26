/*
 * A small dialog with a drop-down of status names, where each item carries its number as text in
 * its data. Status and SetStatus convert through that data, not through the visible name, so the
 * wording can change freely.
 */
#include "ui/catalogue/ElementStatusPicker.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TElementStatusPickerForm::TElementStatusPickerForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FStatusEdit(new QComboBox(this))
{
    setWindowTitle(u"Skift status"_s);
    const QStringList Names = StatusNames();
    for (int I = 0; I < Names.size(); ++I)
        FStatusEdit->addItem(Names[I], QString::number(I));
    auto* Layout = new QFormLayout(this);
    auto* Label = new QLabel(u"&Status"_s, this);
    Label->setBuddy(FStatusEdit);
    Layout->addRow(Label, FStatusEdit);
    auto* Buttons = new QDialogButtonBox(this);
    QPushButton* Ok = Buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    QPushButton* Cancel = Buttons->addButton(u"Annuller"_s, QDialogButtonBox::RejectRole);
    Ok->setDefault(true);
    SetModalResult(Ok, mrOk);
    SetModalResult(Cancel, mrCancel);
    SetCancelButton(Cancel);
    Layout->addRow(Buttons);
    SetStatus(0);
}

// The position in this list is the status number: "Komplet" is 3. A new name belongs at the end,
// or the later numbers shift.
QStringList TElementStatusPickerForm::StatusNames()
{
    return {u"(Ingen)"_s, u"Udvalgt"_s, u"Igangværende"_s, u"Komplet"_s, u"Kandidat"_s, u"Undersøges"_s};
}

int TElementStatusPickerForm::Status() const
{
    bool Ok = false;
    const int Value = FStatusEdit->currentData().toString().toInt(&Ok);
    return Ok ? Value : 0;
}

// A number not in the list, such as 9, finds no item and clears the selection; Status then answers
// 0.
void TElementStatusPickerForm::SetStatus(int Value)
{
    FStatusEdit->setCurrentIndex(FStatusEdit->findData(QString::number(Value)));
}
