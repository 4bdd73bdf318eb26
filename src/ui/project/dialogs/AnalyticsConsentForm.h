#pragma once

#include "foundation/forms/CustomConfirm.h"

class QCheckBox;

// "Samtykke": may the user's registrations (the subjects borrowed in place of others) be
// stored? OK writes the answer to the preferences and saves them.
class TAnalyticsConsentForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TAnalyticsConsentForm(QWidget* Parent = nullptr);

    void UpdateActions() override;
    void AfterExecute() override;

    QCheckBox* ConfirmCheckBox;
    QCheckBox* AskNoMoreCheckBox;
};

// Whether registrations may be stored: yes while the preference allows it, asked with the
// consent form while the prompt is on, else no. Cancelled tells that the user cancelled the form.
bool AskAnalyticsConsent(bool& Cancelled);
