/*
 * Reads the address and header from the preferences once, while the dialog is built, and uses the
 * address again when the dialog is accepted. The start button is enabled only for what
 * IsWebAddress accepts, and closing goes through done, which opens the page before it lets the
 * base class finish.
 */
#include "ui/project/document/RemoteSupportForm.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Preferences.h"
#include "foundation/WebAddress.h"
#include "foundation/forms/AddressOpener.h"
#include "platform/rtl/Format.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TRemoteSupportForm::TRemoteSupportForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
{
    setWindowTitle(u"Fjernsupport"_s);
    resize(420, 260);
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    FAddress = Preferences.RemoteSupportUrl().trimmed();
    SetHeaderText(Preferences.RemoteSupportHeader());
    auto* Layout = new QVBoxLayout(ClientArea());
    for (const QString& Text : {u"Når der etableres en fjernforbindelse til dit skrivebord, vil "
                                u"supportmedarbejderen være i stand til at "
                                u"se dit skærmbillede og, hvis du vælger det, at betjene din computer."_s,
                                u"Klik på knappen nedenfor for at starte fjernforbindelsen."_s}) {
        auto* Label = new QLabel(Text, ClientArea());
        Label->setWordWrap(true);
        Layout->addWidget(Label);
    }
    Layout->addStretch();
    OkButton()->setText(u"Start fjernforbindelse..."_s);
    OkButton()->setEnabled(IsWebAddress(QUrl(FAddress)));
}

void TRemoteSupportForm::done(int Result)
{
    // The result is tested first, so cancelling opens no page.
    if (Result == QDialog::Accepted && !OpenWebAddress(QUrl(FAddress))) {
        UserInteraction().ShowError(Format(u"Siden %s kunne ikke åbnes i din browser.", FAddress));
        // Skipping the base class's done is what leaves the dialog up, so the user can try again
        // or cancel.
        return;
    }
    TCustomConfirmForm::done(Result);
}
