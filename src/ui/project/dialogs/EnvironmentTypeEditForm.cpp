/*
 * Shows the factors of the type chosen in the picker and lets the user replace two of them, the
 * indirect and the workplace one. A new type runs through EnvironmentTypeChanged, which fills the
 * read-only fields and resets the two to their medians; each change of those ends in FactorEdited,
 * which renews the total, the colours and the reset button. The texts of the two edits are the
 * only store of the user's values, and the getters parse them at each call.
 */
#include "ui/project/dialogs/EnvironmentTypeEditForm.h"

#include "ui/project/dialogs/EnvironmentTypePicker.h"
#include "ui/project/dialogs/PercentText.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A caption padded with dots up to the value columns.
QString Padded(const QString& Caption)
{
    // Brings captions to a common 31 characters: "Samlet tillæg" has 13, so a space and 17 dots
    // follow. From 28 characters on the minimum of 2 dots applies and the result grows longer.
    return Caption + u' ' + QString(qMax(2, 30 - int(Caption.size())), u'.');
}

} // namespace

TEnvironmentTypeEditForm::TEnvironmentTypeEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
    , EnvironmentTypePicker(new TEnvironmentTypePickerFrame(EditPanel()))
{
    setWindowTitle(u"Byggeritype tillægssatser"_s);
    resize(520, 230);
    // The picker's edit button opens this very form, so it is hidden here to keep the form from
    // opening itself again.
    EnvironmentTypePicker->SetAllowEdit(false);
    auto* Grid = new QGridLayout;
    const auto NewEdit = [this](bool Editable) {
        auto* Edit = new QLineEdit(EditPanel());
        Edit->setReadOnly(!Editable);
        Edit->setAlignment(Qt::AlignRight);
        return Edit;
    };
    PersonalTimeFactorDefaultEdit = NewEdit(false);
    IndirectTimeFactorLowEdit = NewEdit(false);
    IndirectTimeFactorMediumEdit = NewEdit(false);
    IndirectTimeFactorHighEdit = NewEdit(false);
    WorkplaceTimeFactorLowEdit = NewEdit(false);
    WorkplaceTimeFactorMediumEdit = NewEdit(false);
    WorkplaceTimeFactorHighEdit = NewEdit(false);
    IndirectTimeFactorEdit = NewEdit(true);
    WorkplaceTimeFactorEdit = NewEdit(true);
    TotalTimeFactorEdit = NewEdit(false);
    ResetButton = new QPushButton(u"&Nulstil"_s, EditPanel());
    const QString Headers[] = {u"N. kvartil"_s, u"Median"_s, u"Ø. kvartil"_s};
    // Column 0 holds the captions, so the three headings stand over columns 1 to 3; the values in
    // force stand in column 4, without a heading.
    for (int Column = 0; Column < 3; ++Column)
        Grid->addWidget(new QLabel(Headers[Column], EditPanel()), 0, Column + 1, Qt::AlignCenter);
    Grid->addWidget(new QLabel(Padded(u"Personlig tid tillæg"_s), EditPanel()), 1, 0);
    Grid->addWidget(PersonalTimeFactorDefaultEdit, 1, 4);
    Grid->addWidget(new QLabel(Padded(u"Indirekte tid tillæg"_s), EditPanel()), 2, 0);
    Grid->addWidget(IndirectTimeFactorLowEdit, 2, 1);
    Grid->addWidget(IndirectTimeFactorMediumEdit, 2, 2);
    Grid->addWidget(IndirectTimeFactorHighEdit, 2, 3);
    Grid->addWidget(IndirectTimeFactorEdit, 2, 4);
    Grid->addWidget(new QLabel(Padded(u"Arbejdsplads tid tillæg"_s), EditPanel()), 3, 0);
    Grid->addWidget(WorkplaceTimeFactorLowEdit, 3, 1);
    Grid->addWidget(WorkplaceTimeFactorMediumEdit, 3, 2);
    Grid->addWidget(WorkplaceTimeFactorHighEdit, 3, 3);
    Grid->addWidget(WorkplaceTimeFactorEdit, 3, 4);
    Grid->addWidget(new QLabel(Padded(u"Samlet tillæg"_s), EditPanel()), 4, 0);
    Grid->addWidget(TotalTimeFactorEdit, 4, 4);
    Grid->addWidget(ResetButton, 5, 4);
    auto* Layout = new QVBoxLayout(EditPanel());
    Layout->addWidget(EnvironmentTypePicker);
    Layout->addLayout(Grid);
    Layout->addStretch();
    // Set only now, after the fields exist, because the handler writes to all of them.
    EnvironmentTypePicker->OnEnvironmentTypeChanged = [this] {
        EnvironmentTypeChanged();
    };
    for (QLineEdit* Edit : {IndirectTimeFactorEdit, WorkplaceTimeFactorEdit})
        connect(Edit, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { FactorEdited(); }); });
    connect(ResetButton, &QPushButton::clicked, this, [this] { RunCommand([this] { Reset(); }); });
    // The picker made its first selection in its own constructor, before the handler was set, so
    // the first filling is done by hand.
    EnvironmentTypeChanged();
}

// A type other than the current one comes back through EnvironmentTypeChanged and resets both
// editable factors. Call this before SetFactors, or the factors given there are lost.
void TEnvironmentTypeEditForm::SetEnvironmentType(TEnvironmentType* Type)
{
    EnvironmentTypePicker->SetEnvironmentType(Type);
}

TEnvironmentType* TEnvironmentTypeEditForm::GetEnvironmentType() const
{
    return EnvironmentTypePicker->GetEnvironmentType();
}

void TEnvironmentTypeEditForm::SetFactors(double Workplace, double Indirect, double Personal)
{
    Q_UNUSED(Personal);
    IndirectTimeFactorEdit->setText(PercentText(Indirect, true));
    WorkplaceTimeFactorEdit->setText(PercentText(Workplace, true));
    // setText does not raise textEdited, so the total, colours and button must be refreshed
    // explicitly.
    FactorEdited();
}

// Without a type both medians are 0, so any other number entered then counts as customized.
double TEnvironmentTypeEditForm::Median(bool Indirect) const
{
    const TEnvironmentType* Type = GetEnvironmentType();
    if (!Type)
        return 0;
    return Indirect ? Type->IndirectFactorMedium() : Type->WorkplaceFactorMedium();
}

// The number is read by the default locale's rules. With a median of 10, "12" gives 12, while a
// text that cannot be read gives 10 and so counts as not customized.
double TEnvironmentTypeEditForm::ValueOf(const QLineEdit* Edit, bool Indirect) const
{
    bool Ok = false;
    const double Value = QLocale().toDouble(PercentNumber(Edit->text()), &Ok);
    return Ok ? Value : Median(Indirect);
}

double TEnvironmentTypeEditForm::GetIndirectFactor() const
{
    return ValueOf(IndirectTimeFactorEdit, true);
}

double TEnvironmentTypeEditForm::GetWorkplaceFactor() const
{
    return ValueOf(WorkplaceTimeFactorEdit, false);
}

// The comparison is exact, so PercentText must write a median precisely enough to be read back as
// the same number.
bool TEnvironmentTypeEditForm::IsCustomized() const
{
    return GetIndirectFactor() != Median(true) || GetWorkplaceFactor() != Median(false);
}

void TEnvironmentTypeEditForm::EnvironmentTypeChanged()
{
    TEnvironmentType* Type = GetEnvironmentType();
    // The base form gets the type as its subject, or null for the unspecified entry.
    SetSubject(Type);
    const auto Show = [](QLineEdit* Edit, double Value) {
        Edit->setText(PercentText(Value, true));
    };
    Show(PersonalTimeFactorDefaultEdit, Type ? Type->PersonalFactor() : 0);
    Show(IndirectTimeFactorLowEdit, Type ? Type->IndirectFactorLow() : 0);
    Show(IndirectTimeFactorMediumEdit, Median(true));
    Show(IndirectTimeFactorHighEdit, Type ? Type->IndirectFactorHigh() : 0);
    Show(WorkplaceTimeFactorLowEdit, Type ? Type->WorkplaceFactorLow() : 0);
    Show(WorkplaceTimeFactorMediumEdit, Median(false));
    Show(WorkplaceTimeFactorHighEdit, Type ? Type->WorkplaceFactorHigh() : 0);
    // Runs last and drops whatever the user had entered for the previous type.
    Reset();
}

void TEnvironmentTypeEditForm::Reset()
{
    IndirectTimeFactorEdit->setText(PercentText(Median(true), true));
    WorkplaceTimeFactorEdit->setText(PercentText(Median(false), true));
    FactorEdited();
}

void TEnvironmentTypeEditForm::FactorEdited()
{
    const TEnvironmentType* Type = GetEnvironmentType();
    // The personal part comes from the type, the other two from the edits, so the total follows
    // each keystroke.
    TotalTimeFactorEdit->setText(
        PercentText(TEnvironmentType::TotalAdditionPercentageOf(Type ? Type->PersonalFactor() : 0,
                                                                GetIndirectFactor(), GetWorkplaceFactor()),
                    true));
    // Blue marks a value that differs from its median. The normal colour is taken from the form,
    // because the edit's own palette may still hold the blue of an earlier call.
    const auto Mark = [this](QLineEdit* Edit, bool Indirect) {
        QPalette Palette = Edit->palette();
        Palette.setColor(QPalette::Text, ValueOf(Edit, Indirect) != Median(Indirect)
                                             ? QColor(Qt::blue)
                                             : palette().color(QPalette::WindowText));
        Edit->setPalette(Palette);
    };
    Mark(IndirectTimeFactorEdit, true);
    Mark(WorkplaceTimeFactorEdit, false);
    UpdateActions();
}

void TEnvironmentTypeEditForm::UpdateActions()
{
    TCustomEditForm::UpdateActions();
    // There is something to reset only while one of the two values differs from its median.
    ResetButton->setEnabled(IsCustomized());
}
