/*
 * Extends the element form with two percentages, one for articles and one for labour, and hides
 * the alias. PercentFields() ties each edit to its field, and alignment, loading and saving all
 * loop over it. Numbers pass through PercentText on the way in and PercentNumber on the way out.
 */
#include "ui/project/dialogs/AdditionEditForm.h"

#include "ui/project/dialogs/PercentText.h"

#include "Common/Model/catalogue/Addition.h"
#include "platform/binding/InstantExposer.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TAdditionEditForm::TAdditionEditForm(QWidget* Parent)
    : TElementEditForm(Parent)
{
    setWindowTitle(u"Tillæg"_s);
    AliasLabel->hide();
    AliasEdit->hide();
    ArticlePercentEdit = new QLineEdit(GeneralSheet());
    LabourPercentEdit = new QLineEdit(GeneralSheet());
    ArticlePercentLabel = NewLabel(u"&Mat.tillæg"_s, ArticlePercentEdit);
    LabourPercentLabel = NewLabel(u"&Arb.tillæg"_s, LabourPercentEdit);
    for (const auto& [Edit, Field] : PercentFields())
        Edit->setAlignment(Qt::AlignRight);
    AddRow(ArticlePercentLabel, ArticlePercentEdit);
    AddRow(LabourPercentLabel, LabourPercentEdit);
}

const QMetaObject* TAdditionEditForm::EditedClass()
{
    return &TAddition::staticMetaObject;
}

// The pairs are built anew from the edit pointers at each call, so both edits must be created
// before the first use, as the constructor does.
std::vector<std::pair<QLineEdit*, QString>> TAdditionEditForm::PercentFields() const
{
    return {{ArticlePercentEdit, u"ArticlePercent"_s}, {LabourPercentEdit, u"LabourPercent"_s}};
}

void TAdditionEditForm::LoadControls()
{
    TElementEditForm::LoadControls();
    if (!GetSubject())
        return;
    // setText clears an edit's modified flag, which is what lets SaveControls tell typed
    // percentages from loaded ones.
    for (const auto& [Edit, Field] : PercentFields())
        Edit->setText(PercentText(SubjectExposer().FieldByName(Field).Value().toDouble()));
}

void TAdditionEditForm::SaveControls()
{
    if (GetSubject())
        for (const auto& [Edit, Field] : PercentFields()) {
            // An untouched percentage is skipped, so the stored number is not rewritten from its
            // displayed text.
            if (!Edit->isModified())
                continue;
            // A text that is no number raises the field's message and keeps the form open.
            SubjectExposer().FieldByName(Field).SetAsString(PercentNumber(Edit->text()));
        }
    // The base form saves last: a percentage that raises stops the method before the element's own
    // fields are written.
    TElementEditForm::SaveControls();
}
