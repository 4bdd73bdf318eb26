/*
 * Asks for the number of a new module, where the module is to be usable and whether it takes the
 * place of the folder it is made from. The constructor builds the controls and sets the defaults,
 * and UpdateActions keeps OK off until a number is typed. OK passes through done, where
 * MayTakeNumber looks the number up in the catalogue or among the project's local subjects before
 * the dialog may close. Nothing is created or overwritten here: the answers are read back through
 * NumberEdit, InCatalogue and ConvertsFolder.
 */
#include "ui/project/dialogs/PublishDialog.h"

#include "Common/Model/catalogue/Module.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Preferences.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool ConfirmOverwrite(const QString& Caption)
{
    return UserInteraction().Confirm(Format(u"Overskriv \"%s\"?", Caption), true);
}

} // namespace

TPublishDialogForm::TPublishDialogForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , NumberEdit(new QLineEdit(ClientArea()))
{
    setWindowTitle(u"Opret nyt modul"_s);
    resize(400, 300);
    SetHeaderText(
        u"Der oprettes et nyt modul på basis af den valgte mappe, så indholdet af denne kan genanvendes"_s);
    ContextPrivateRadioButton = new QRadioButton(u"I alle projekter"_s, ClientArea());
    ContextLocalRadioButton = new QRadioButton(u"Kun i det aktuelle projekt"_s, ClientArea());
    ConvertRadioButton = new QRadioButton(u"Anvend det nye modul i stedet"_s, ClientArea());
    ConvertNotRadioButton = new QRadioButton(u"Behold mappen"_s, ClientArea());
    // Radio buttons with the same parent exclude one another, so without a group for each pair,
    // choosing what happens to the folder would clear the choice of where the module can be used.
    for (const auto& [First, Second] : {std::pair{ContextPrivateRadioButton, ContextLocalRadioButton},
                                        std::pair{ConvertRadioButton, ConvertNotRadioButton}}) {
        auto* Group = new QButtonGroup(this);
        Group->addButton(First);
        Group->addButton(Second);
        // The first button of a pair is the default, except that the module starts out as local to
        // the current project.
        Second == ContextLocalRadioButton ? Second->setChecked(true) : First->setChecked(true);
    }
    auto* Number = new QLabel(u"&Modul nummer"_s, ClientArea());
    Number->setBuddy(NumberEdit);
    auto* Layout = new QVBoxLayout(ClientArea());
    auto* Row = new QFormLayout;
    Row->addRow(Number, NumberEdit);
    Layout->addLayout(Row);
    Layout->addWidget(new QLabel(u"Hvor skal det nye modul kunne anvendes?"_s, ClientArea()));
    Layout->addWidget(ContextPrivateRadioButton);
    Layout->addWidget(ContextLocalRadioButton);
    Layout->addWidget(new QLabel(u"Hvad skal der ske med mappen?"_s, ClientArea()));
    Layout->addWidget(ConvertRadioButton);
    Layout->addWidget(ConvertNotRadioButton);
    // Catalogue modules only where the installation lets the catalogue change.
    ContextPrivateRadioButton->setEnabled(!GlobalObjects().GetPreferences().DatabaseReadOnly());
    connect(NumberEdit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
}

// A disabled button counts as not chosen, so while the catalogue is read-only the answer is false
// even if a caller has checked the button.
bool TPublishDialogForm::InCatalogue() const
{
    return ContextPrivateRadioButton->isChecked() && ContextPrivateRadioButton->isEnabled();
}

bool TPublishDialogForm::ConvertsFolder() const
{
    return ConvertRadioButton->isChecked() && ConvertRadioButton->isEnabled();
}

// The base class goes first, so that the number has the last word on OK; a number of spaces alone
// counts as empty.
void TPublishDialogForm::UpdateActions()
{
    TCustomConfirmForm::UpdateActions();
    OkButton()->setEnabled(!NumberEdit->text().trimmed().isEmpty());
}

// Looks in one place only, as InCatalogue decides: a local module may carry a number that the
// catalogue also uses. Without a project there is nothing to collide with, and the number is free.
bool TPublishDialogForm::MayTakeNumber(const QString& Number)
{
    if (InCatalogue()) {
        TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
        const TInstantPtr<TInstantObject> Existing = Catalogue.Connector()->RetrieveObject(
            QString::fromLatin1(TModule::staticMetaObject.className()), Number);
        return !Existing || ConfirmOverwrite(Existing->Caption());
    }
    TSubject* Local = FProject ? FProject->FindLocalSubject(Number) : nullptr;
    if (!Local)
        return true;
    // A line finds its local subject by number, the first one: a second subject of the number
    // would be lost at the next opening.
    if (!InstantCast<TModule>(Local)) {
        UserInteraction().ShowError(Format(SSubjectExists, Number));
        return false;
    }
    return ConfirmOverwrite(Local->Caption());
}

void TPublishDialogForm::done(int Result)
{
    if (Result == mrOk) {
        // Starts as false, so a check that ends without an answer keeps the dialog open. Results
        // other than OK skip the check.
        bool Free = false;
        RunCommand([this, &Free] { Free = MayTakeNumber(NumberEdit->text().trimmed()); });
        if (!Free)
            return;
    }
    TCustomConfirmForm::done(Result);
}
