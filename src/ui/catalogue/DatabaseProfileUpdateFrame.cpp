/*
 * Lets the user choose whether, from where and how often a database profile is updated, and holds
 * the file picker shared with the profile editor. The frame works on the caller's profile object:
 * setting a profile fills the controls, and saving writes them back. The source is not stored
 * separately, as an empty update path stands for the central server and any other path for a file.
 * Toggled boxes and source buttons run through one method that enables what fits the choice and
 * then emits Changed, while typed text emits Changed directly.
 */
#include "ui/catalogue/DatabaseProfileUpdateFrame.h"

#include "foundation/DBProfile.h"
#include "foundation/forms/FileDialogs.h"
#include "foundation/forms/FormUtils.h"
#include "foundation/utils/Utility.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Edit supplies the suggested file and receives the chosen one; when the dialog is cancelled its
// text stays as it was. A new file goes through the save dialog, an existing one through an open
// dialog that accepts only files that exist.
void BrowseDatabaseFile(QLineEdit& Edit, bool ForNewFile)
{
    const QString Filter = FileFilterItem(u"Database"_s, u"qdb"_s);
    if (ForNewFile) {
        if (const std::optional<TSaveFileChoice> Choice =
                AskSaveFile(Edit.window(), {.Filter = Filter, .FileName = Edit.text()}))
            Edit.setText(Choice->FileName);
        return;
    }
    QFileDialog Dialog(Edit.window());
    Dialog.setFileMode(QFileDialog::ExistingFile);
    // Only the part before the first '|' is used as the name filter: a filter "A|B" gives "A".
    Dialog.setNameFilter(Filter.section(u'|', 0, 0));
    Dialog.selectFile(Edit.text());
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
        Edit.setText(Dialog.selectedFiles().first());
}

TDatabaseProfileUpdateEditFrame::TDatabaseProfileUpdateEditFrame(QWidget* Parent)
    : QFrame(Parent)
    , FEnabledCheckBox(new QCheckBox(u"&Opdater periodisk"_s, this))
    , FSourceGroup(new QGroupBox(this))
    , FFromCentralRadioButton(new QRadioButton(u"Via &central Quorva opdateringsserver"_s, FSourceGroup))
    , FFromFileRadioButton(new QRadioButton(u"Fra en anden &database:"_s, FSourceGroup))
    , FPathEdit(new QLineEdit(FSourceGroup))
    , FPathButton(new QPushButton(u"..."_s, FSourceGroup))
    , FPrivateCheckBox(new QCheckBox(u"Medtag private data"_s, FSourceGroup))
    , FIntervalLabel(new QLabel(u"Op&dateringsinterval:"_s, FSourceGroup))
    , FIntervalEdit(new QLineEdit(FSourceGroup))
    , FDaysLabel(new QLabel(u"dage"_s, FSourceGroup))
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(8, 13, 8, 8);
    Layout->addWidget(FEnabledCheckBox);
    Layout->addWidget(FSourceGroup);
    Layout->addStretch();
    auto* Grid = new QGridLayout(FSourceGroup);
    Grid->addWidget(FFromCentralRadioButton, 0, 0, 1, 3);
    Grid->addWidget(FFromFileRadioButton, 1, 0, 1, 3);
    auto* PathRow = new QHBoxLayout;
    PathRow->setContentsMargins(18, 0, 0, 0);
    PathRow->addWidget(FPathEdit, 1);
    FPathButton->setFixedWidth(25);
    PathRow->addWidget(FPathButton);
    Grid->addLayout(PathRow, 2, 0, 1, 3);
    Grid->addWidget(FPrivateCheckBox, 3, 0, 1, 3);
    Grid->addWidget(FIntervalLabel, 4, 0);
    FIntervalLabel->setBuddy(FIntervalEdit);
    FIntervalEdit->setFixedWidth(40);
    Grid->addWidget(FIntervalEdit, 4, 1);
    Grid->addWidget(FDaysLabel, 4, 2);
    // One source is checked from the start, so the group is never without a choice. It happens
    // before the signals are connected and so triggers nothing.
    FFromCentralRadioButton->setChecked(true);

    for (QCheckBox* Box : {FEnabledCheckBox, FPrivateCheckBox})
        connect(Box, &QCheckBox::toggled, this, [this] { UpdateControlStates(); });
    // The two buttons share a parent and exclude each other, so this one toggles on a change in
    // either direction and a single connection is enough.
    connect(FFromFileRadioButton, &QRadioButton::toggled, this, [this] { UpdateControlStates(); });
    // Text affects what IsValid answers but not which controls are enabled, so Changed is emitted
    // without recomputing the states.
    for (QLineEdit* Edit : {FPathEdit, FIntervalEdit})
        connect(Edit, &QLineEdit::textChanged, this, &TDatabaseProfileUpdateEditFrame::Changed);
    connect(FPathButton, &QPushButton::clicked, this, [this] { BrowseDatabaseFile(*FPathEdit, false); });
    UpdateControlStates();
}

// With null the controls keep their last values and only the enabled states are recomputed.
void TDatabaseProfileUpdateEditFrame::SetProfile(TDatabaseProfile* Profile)
{
    FProfile = Profile;
    if (FProfile)
        LoadControls();
    UpdateControlStates();
}

// Needs a profile, which SetProfile checks. Setting the boxes can emit Changed before the last
// field is filled, so a listener may see the page half loaded.
void TDatabaseProfileUpdateEditFrame::LoadControls()
{
    FEnabledCheckBox->setChecked(FProfile->FUpdateEnabled);
    SetUpdateFrom(FProfile->FUpdatePath);
    FPrivateCheckBox->setChecked(FProfile->FUpdatePrivate);
    FIntervalEdit->setText(QString::number(FProfile->FUpdateInterval));
}

void TDatabaseProfileUpdateEditFrame::SaveControls()
{
    FProfile->FUpdateEnabled = FEnabledCheckBox->isChecked();
    // The path is stored only while the file source is chosen. Choosing the central server clears
    // it, and that is how SetUpdateFrom recognises the source on the next load.
    FProfile->FUpdatePath = FFromFileRadioButton->isChecked() ? FPathEdit->text() : QString();
    // Not a number: no interval (toInt answers 0).
    FProfile->FUpdateInterval = FIntervalEdit->text().trimmed().toInt();
    FProfile->FUpdatePrivate = FPrivateCheckBox->isChecked();
}

// Only one combination is refused: updating on, from a file, with no path. With updating off, or
// from the central server, an empty path does no harm. The interval is not checked.
bool TDatabaseProfileUpdateEditFrame::IsValid() const
{
    return !(FEnabledCheckBox->isChecked() && FFromFileRadioButton->isChecked() &&
             FPathEdit->text().isEmpty());
}

void TDatabaseProfileUpdateEditFrame::SetUpdateFrom(const QString& Path)
{
    (Path.isEmpty() ? FFromCentralRadioButton : FFromFileRadioButton)->setChecked(true);
    FPathEdit->setText(Path);
    // Called even though the buttons are connected, because setChecked emits toggled only when the
    // state really changes.
    UpdateControlStates();
}

// Enabling has two levels. The source buttons and the interval follow the main box; the path, its
// button and the private data box also need the file source. With the box on and the central
// server chosen, the interval can be edited but the path cannot.
void TDatabaseProfileUpdateEditFrame::UpdateControlStates()
{
    const bool Enabled = FEnabledCheckBox->isChecked();
    for (QWidget* Control : std::initializer_list<QWidget*>{FFromCentralRadioButton, FFromFileRadioButton,
                                                            FIntervalLabel, FIntervalEdit, FDaysLabel})
        SetControlEnabled(Control, Enabled);
    const bool FromFile = Enabled && FFromFileRadioButton->isChecked();
    for (QWidget* Control : std::initializer_list<QWidget*>{FPathEdit, FPathButton, FPrivateCheckBox})
        SetControlEnabled(Control, FromFile);
    // Emitted on every call, even when no state changed, so a directly connected slot must not
    // call this method again or the two would run in a circle.
    Q_EMIT Changed();
}
