/*
 * Collects a title, a comment and the sender's contact details, and mails them through the
 * infrastructure extension when the dialog is confirmed. Confirming runs from done through Send to
 * Body, and the dialog closes only if the send succeeded. The contact details are then stored in
 * the preferences, from which the constructor fills the fields the next time.
 */
#include "ui/project/dialogs/UserFeedbackForm.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/Extensibility.h"
#include "foundation/Preferences.h"
#include "foundation/utils/Utility.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString LineBreak = u"\r\n"_s;

} // namespace

TUserFeedbackForm::TUserFeedbackForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , TitleEdit(new QLineEdit(ClientArea()))
    , CommentEdit(new QPlainTextEdit(ClientArea()))
    , NameEdit(new QLineEdit(ClientArea()))
    , EmailEdit(new QLineEdit(ClientArea()))
{
    setWindowTitle(u"Feedback"_s);
    resize(420, 400);
    SetHeaderText(u"Hjælp os med at gøre Quorva bedre ved at fortælle os om dine ønsker eller forslag til "
                  u"forbedringer."_s);
    OkButton()->setText(u"Indsend"_s);
    CommentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* Layout = new QGridLayout(ClientArea());
    // The row count is read once, before anything is added, so label and field share a row. A new
    // grid already counts one row, so the first pair lands in row 1.
    const auto AddRow = [Layout](const QString& Caption, QWidget* Edit) {
        auto* Label = new QLabel(Caption, Edit->parentWidget());
        Label->setBuddy(Edit);
        const int Row = Layout->rowCount();
        Layout->addWidget(Label, Row, 0, Qt::AlignTop);
        Layout->addWidget(Edit, Row, 1);
    };
    AddRow(u"Titel"_s, TitleEdit);
    AddRow(u"Kommentarer"_s, CommentEdit);
    auto* Hint =
        new QLabel(u"Angiv dine kontaktoplysninger, så vi kan vende tilbage til dig."_s, ClientArea());
    Hint->setStyleSheet(u"color: grey"_s);
    Layout->addWidget(Hint, Layout->rowCount(), 0, 1, 2);
    AddRow(u"Navn"_s, NameEdit);
    AddRow(u"E-mail adresse"_s, EmailEdit);
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    NameEdit->setText(Preferences.UserFullName());
    EmailEdit->setText(Preferences.UserEmail());
    TitleEdit->setFocus();
}

void TUserFeedbackForm::UpdateActions()
{
    TCustomConfirmForm::UpdateActions();
    // Only title and comment are required; name and mail address may stay empty. Spaces count as
    // text here.
    OkButton()->setEnabled(!TitleEdit->text().isEmpty() && !CommentEdit->toPlainText().isEmpty());
}

QString TUserFeedbackForm::Body() const
{
    // Title A, comment B, name N and address M give A, an empty line, B, an empty line and "N
    // (M)". Both values go into one arg call, so a "%2" typed as part of the name is not replaced.
    return TitleEdit->text() + LineBreak + LineBreak + CommentEdit->toPlainText() + LineBreak + LineBreak +
           u"%1 (%2)"_s.arg(NameEdit->text(), EmailEdit->text());
}

// Returns true only when SendMail answered with an empty string; other answers are shown as the
// error text.
bool TUserFeedbackForm::Send()
{
    QString Answer;
    {
        // The inner block ends Hourglass's lifetime before the messages about the answer appear.
        const THourglass Hourglass;
        TExtension* Infrastructure = Extensions() ? Extensions()->FindInfrastructure() : nullptr;
        if (!Infrastructure) {
            UserInteraction().ShowError(u"Infrastruktur udvidelse mangler"_s);
            return false;
        }
        const QString Text = Body();
        // Holds the calling thread for a full second before the mail is handed over.
        QThread::msleep(1000);
        Answer = Infrastructure->SendMail(u"Quorva Feedback"_s, Text,
                                          GlobalObjects().GetPreferences().FeedbackEmail());
    }
    if (!Answer.isEmpty()) {
        UserInteraction().ShowError(u"Der opstod en fejl under afsendelsen:"_s + LineBreak + Answer);
        return false;
    }
    UserInteraction().ShowMessage(
        u"Tak skal du have!\rVi behandler din besked hurtigst muligt og vender tilbage til dig."_s);
    return true;
}

void TUserFeedbackForm::done(int Result)
{
    if (Result == mrOk) {
        // Starts as false, so the dialog stays open unless Send itself returned true. Sent is
        // captured by reference and read right after, which relies on RunCommand finishing the
        // call before it returns.
        bool Sent = false;
        RunCommand([this, &Sent] { Sent = Send(); });
        if (!Sent)
            return;
        // Reached only after a successful send, so a cancelled or failed attempt leaves the stored
        // contact details as they were.
        TPreferences& Preferences = GlobalObjects().GetPreferences();
        Preferences.SetUserEmail(EmailEdit->text());
        Preferences.SetUserFullName(NameEdit->text());
        RunCommand([&Preferences] { Preferences.Save(); });
    }
    // Results other than mrOk come straight here, with nothing sent or stored.
    TCustomConfirmForm::done(Result);
}
