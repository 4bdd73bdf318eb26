/*
 * Shows the program's version together with the version and update time of the database, and lets
 * the user edit the system record behind the latter two. The constructor builds the layout and
 * leaves the changing texts to UpdateTexts, which reads them from the global objects.
 * EditButtonClick calls UpdateTexts again after a confirmed edit, so the labels follow the record.
 */
#include "ui/project/document/AboutForm.h"

#include "ui/project/document/ProgramPictures.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/System.h"
#include "foundation/AppValues.h"
#include "foundation/forms/CustomEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A stored time of 0: the day count 0 of the old files, or none at all.
bool IsZeroTime(const QDateTime& Time)
{
    // A default QDateTime is invalid, so a missing system record also ends up here. The fixed date
    // matches at midnight only; one minute later on that day counts as a real time.
    return !Time.isValid() || Time == QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QLabel* SectionCaption(const QString& Text, QWidget* Parent)
{
    // The font is copied from the label and only its weight changed, so family and size stay those
    // of the other labels.
    auto* Label = new QLabel(Text, Parent);
    QFont Bold = Label->font();
    Bold.setBold(true);
    Label->setFont(Bold);
    return Label;
}

} // namespace

QString FormatAboutDate(const QDateTime& Time)
{
    const QLocale Locale;
    QString Text = Locale.toString(Time.date(), QLocale::LongFormat);
    // The test is exact while the short format usually leaves out seconds: 00:00:20 still gets a
    // time part, although it may read as midnight.
    if (Time.time() != QTime(0, 0))
        Text += u", "_s + Locale.toString(Time.time(), QLocale::ShortFormat);
    return Text;
}

TAboutForm::TAboutForm(QWidget* Parent)
    : TCustomDialogForm(Parent)
    , ProgramVersionText(new QLabel(ClientArea()))
    , DatabaseVersionText(new QLabel(ClientArea()))
    , DatabaseTimeText(new QLabel(ClientArea()))
    , CloseButton(new QPushButton(u"Luk"_s, this))
    , EditButton(new QPushButton(u"&Rediger"_s, this))
{
    const QString Product = GetProductName();
    setWindowTitle(u"Om "_s + Product);
    SetHeaderText(Product);
    // Picture 1 belongs to the second edition and picture 0 to the other case, requested at the
    // size the header image has at this moment.
    HeaderImage()->setPixmap(ProgramPicture(IsSecondEdition() ? 1 : 0, HeaderImage()->size()));
    auto* Grid = new QGridLayout(ClientArea());
    Grid->addWidget(SectionCaption(u"Program information  "_s, ClientArea()), 0, 0, 1, 2);
    Grid->addWidget(new QLabel(u"Program version:"_s, ClientArea()), 1, 0);
    Grid->addWidget(ProgramVersionText, 1, 1);
    Grid->addWidget(SectionCaption(u"Database information  "_s, ClientArea()), 2, 0, 1, 2);
    Grid->addWidget(new QLabel(u"Database version:"_s, ClientArea()), 3, 0);
    Grid->addWidget(DatabaseVersionText, 3, 1);
    Grid->addWidget(new QLabel(u"Database ajourført:"_s, ClientArea()), 4, 0);
    Grid->addWidget(DatabaseTimeText, 4, 1);
    Grid->setColumnStretch(1, 1);
    // Row 5 holds no widget and takes the spare height, which keeps rows 0 to 4 together at the
    // top.
    Grid->setRowStretch(5, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->setContentsMargins(8, 4, 8, 8);
    Buttons->addWidget(EditButton);
    Buttons->addStretch();
    Buttons->addWidget(CloseButton);
    // The buttons are children of the form and not of the client area, so they go into the form's
    // own layout.
    FormLayout()->addLayout(Buttons);
    connect(EditButton, &QPushButton::clicked, this, [this] { RunCommand([this] { EditButtonClick(); }); });
    CloseButton->setDefault(true);
    SetModalResult(CloseButton, mrClose);
    SetCancelButton(CloseButton);
    resize(380, 280);
    UpdateTexts();
}

void TAboutForm::UpdateTexts()
{
    TGlobalObjects& Globals = GlobalObjects();
    ProgramVersionText->setText(Globals.GetProgramVersionText());
    // Without a system record both database texts become empty and editing is disabled, while the
    // program version still shows.
    TSystem* System = Globals.GetPublicDataContext().GetSystem();
    DatabaseVersionText->setText(System ? System->DatabaseVersion() : QString());
    const QDateTime Time = System ? System->DatabaseTime() : QDateTime();
    DatabaseTimeText->setText(IsZeroTime(Time) ? QString() : FormatAboutDate(Time));
    // The null test must come first. metaObject is virtual, so the lookup goes by the record's
    // actual class.
    EditButton->setEnabled(System && TCustomEditForm::HasEditForm(System->metaObject()));
}

void TAboutForm::EditButtonClick()
{
    // The record is fetched again and tested for null, since the button's state only reflects the
    // last UpdateTexts.
    TSystem* System = GlobalObjects().GetPublicDataContext().GetSystem();
    if (System && TCustomEditForm::EditObject(System, false))
        UpdateTexts();
}
