/*
 * Asks the user for consent to store registrations and keeps the answer in the preferences.
 * AskAnalyticsConsent is the way in: it answers from the preferences when it can and otherwise
 * shows the form. The form writes both choices back after it is confirmed, and the function
 * returns the state of the consent box.
 */
#include "ui/project/dialogs/AnalyticsConsentForm.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAnalyticsConsentForm::TAnalyticsConsentForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , ConfirmCheckBox(new QCheckBox(u"Ja tak, mine registreringer må gerne gemmes"_s, ClientArea()))
    , AskNoMoreCheckBox(new QCheckBox(u"Spørg mig ikke igen"_s, ClientArea()))
{
    setWindowTitle(u"Samtykke"_s);
    SetHeaderText(u"Samtykke til dataindsamling"_s);
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->addWidget(new QLabel(u"Må vi gemme dine registreringer?"_s, ClientArea()));
    ConfirmCheckBox->setChecked(true);
    Layout->addWidget(ConfirmCheckBox);
    Layout->addWidget(AskNoMoreCheckBox);
    auto* Note = new QLabel(u"Dit valg kan gemmes, så du kan benyttes det igen senere."_s, ClientArea());
    QFont Bold = Note->font();
    Bold.setBold(true);
    Note->setFont(Bold);
    Layout->addWidget(Note);
    Layout->addWidget(
        new QLabel(u"Oplysningen indsamles og anvendes til forbedring af data og funktionalitet \n"
                   u"for alle brugere af programmet. Du kan læse mere om dataindsamling under \n"
                   u"Indstillinger, hvor du også kan aktivere og deaktivere dit samtykke."_s,
                   ClientArea()));
    connect(ConfirmCheckBox, &QCheckBox::toggled, this, [this] { UpdateActions(); });
    // The box was ticked before the signal was connected, so this call is needed to set the first
    // visibility.
    UpdateActions();
}

void TAnalyticsConsentForm::UpdateActions()
{
    // The choice not to be asked again is offered only while consent is declined.
    AskNoMoreCheckBox->setVisible(!ConfirmCheckBox->isChecked());
}

void TAnalyticsConsentForm::AfterExecute()
{
    // Closing the form in any other way leaves the preferences as they were.
    if (result() != mrOk)
        return;
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    Preferences.SetOptionAnalyticsEnabled(ConfirmCheckBox->isChecked());
    Preferences.SetOptionAnalyticsPromptEnabled(!AskNoMoreCheckBox->isChecked());
    Preferences.Save();
}

// Returns whether consent is given. Cancelled separates the two kinds of false: a declined consent
// leaves it false, a dismissed form sets it to true.
bool AskAnalyticsConsent(bool& Cancelled)
{
    Cancelled = false;
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    // Consent already given is checked first, so it counts even when the prompt is switched off.
    if (Preferences.OptionAnalyticsEnabled())
        return true;
    // With both options off the answer is a plain no: the result is false, Cancelled stays false
    // and no form appears.
    if (!Preferences.OptionAnalyticsPromptEnabled())
        return false;
    auto Form = CreateForm<TAnalyticsConsentForm>();
    if (!Form->Execute()) {
        Cancelled = true;
        return false;
    }
    return Form->ConfirmCheckBox->isChecked();
}
