/*
 * Edits five tax amounts through a list that pairs each edit with its field name, and shows their
 * total. Loading, saving and locking all walk that list, so a new amount needs only a new entry
 * there. When the user finishes an amount, the form saves and reloads, which brings the new total
 * from the subject.
 */
#include "ui/catalogue/TaxesEditForm.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "platform/binding/InstantExposer.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TTaxesEditForm::TTaxesEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
    , FTotalEdit(new QLineEdit(EditPanel()))
{
    setWindowTitle(u"Afgifter"_s);
    auto* Form = new QFormLayout(EditPanel());
    const QString Captions[] = {u"Punkt-/&Glødelampeafgift"_s, u"&Miljøafgift"_s, u"&PVC-afgift"_s,
                                u"&Nikkel/cadmium-afgift"_s, u"&Blyakkumulator-afgift"_s};
    // Number drives three things at once: 1 takes Captions[0] and field "Tax1", 5 takes
    // Captions[4] and "Tax5". TaxEdit() relies on the edits being added in this order.
    for (int Number = 1; Number <= 5; ++Number) {
        auto* Edit = new QLineEdit(EditPanel());
        Edit->setAlignment(Qt::AlignRight);
        Form->addRow(Captions[Number - 1], Edit);
        FTaxEdits.emplace_back(Edit, u"Tax"_s + QString::number(Number));
        // The total follows the amounts as they are typed.
        connect(Edit, &QLineEdit::editingFinished, this, [this] {
            // Saving must come first, since loading overwrites the edits with the subject's
            // values. If saving raises, loading is skipped and the typed text stays for
            // correction.
            RunCommand([this] {
                SaveControls();
                LoadControls();
            });
        });
    }
    // The total is not in FTaxEdits, so SaveControls never writes it and SetReadOnly(false) does
    // not open it for typing.
    FTotalEdit->setReadOnly(true);
    FTotalEdit->setAlignment(Qt::AlignRight);
    Form->addRow(u"Samlet afgift"_s, FTotalEdit);
}

const QMetaObject* TTaxesEditForm::EditedClass()
{
    return &TTaxes::staticMetaObject;
}

void TTaxesEditForm::LoadControls()
{
    if (!GetSubject())
        return;
    for (const auto& [Edit, Field] : FTaxEdits) {
        Edit->setText(SubjectExposer().FieldByName(Field).AsString());
        // An edit filled from the subject counts as untouched, so the next save passes over it.
        Edit->setModified(false);
    }
    FTotalEdit->setText(SubjectExposer().FieldByName(u"Total"_s).AsString());
}

void TTaxesEditForm::SaveControls()
{
    if (!GetSubject())
        return;
    for (const auto& [Edit, Field] : FTaxEdits) {
        // An amount that is no number raises the field's message and keeps the form open.
        if (Edit->isModified())
            SubjectExposer().FieldByName(Field).SetAsString(Edit->text());
    }
}

void TTaxesEditForm::SetReadOnly(bool Value)
{
    TCustomEditForm::SetReadOnly(Value);
    for (const auto& [Edit, Field] : FTaxEdits)
        Edit->setReadOnly(Value);
}
